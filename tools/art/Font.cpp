/*
 * Asks cairo for the bold outline and measurements of one character and returns them as SVG path
 * data with its box and advance. Nothing is painted: the one-pixel surface exists because a cairo
 * context needs a target.
 */
#include "art/Font.h"

#include <cairo.h>

#include <memory>

#include "art/Template.h"

namespace art {
namespace {

std::string pathData(const cairo_path_t& path) {
    constexpr char kCommands[] = "MLCZ";  // in the order of cairo_path_data_type_t
    std::string text;
    // A header's length counts the header itself, so its points sit at 1 to length - 1 and the
    // next header follows them. A move to (1.5, -12) becomes "M1.5 -12 ", and a close has no
    // points.
    for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
        text += kCommands[path.data[i].header.type];
        for (int p = 1; p < path.data[i].header.length; ++p)
            text += toText(path.data[i + p].point.x) + ' ' + toText(path.data[i + p].point.y) + ' ';
    }
    return text;
}

}  // namespace

Outline outlineOf(char character, const std::string& family, bool italic, double size) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> canvas(cairo_create(surface.get()), cairo_destroy);
    cairo_select_font_face(canvas.get(), family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(canvas.get(), size);

    const char text[] = {character, '\0'};
    cairo_text_extents_t box;
    cairo_text_extents(canvas.get(), text, &box);
    // A new context has no current point, so the text starts at (0, 0) and the coordinates are
    // relative to the pen.
    cairo_text_path(canvas.get(), text);
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(cairo_copy_path(canvas.get()),
                                                                      cairo_path_destroy);
    return {pathData(*path), box.x_bearing, box.y_bearing, box.width, box.height, box.x_advance};
}

}  // namespace art
