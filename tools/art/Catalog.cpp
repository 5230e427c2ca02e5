/*
 * Turns a folder of SVG drawings and its catalog.xml into assets whose pictures are complete SVG
 * documents. Reader first collects the drawings and shared definitions, then walks the catalogue
 * from the root down, handing each element the values of its parents. A picture is its listed
 * drawings stacked in order, with the placeholders filled in last. A font goes the same way, one
 * picture per character, with the outline and size passed in as values.
 */
#include "art/Catalog.h"

#include <cmath>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "art/Font.h"
#include "art/Image.h"
#include "art/Template.h"

namespace art {
namespace {

namespace fs = std::filesystem;

pugi::xml_document load(const fs::path& file) {
    pugi::xml_document document;
    if (auto result = document.load_file(file.c_str()); !result)
        throw std::runtime_error(file.string() + ": " + result.description() + " at byte " +
                                 std::to_string(result.offset));
    return document;
}

std::string markupOf(pugi::xml_node node) {
    std::ostringstream text;
    node.print(text, "", pugi::format_raw);
    return text.str();
}

int toPixels(double points) {
    return int(std::lround(points * kPixelsPerPoint));
}

/// The values that hold inside an element: its attributes over those of the elements around it.
Values valuesIn(pugi::xml_node element, Values values) {
    // Attributes are expanded in order against what is known so far, so one may use an earlier one
    // or the outer value of its own name. With w at 40 outside, w="{w + 4}" gives 44.
    for (auto attribute : element.attributes()) values[attribute.name()] = expand(attribute.value(), values);
    // A tone of "red" copies redLight, red and redDeep to light, mid and deep, so one drawing
    // serves several colours. Children without a tone inherit the three.
    if (element.attribute("tone")) {
        const std::string tone = values["tone"];
        values["light"] = textOf(values, tone + "Light");
        values["mid"] = textOf(values, tone);
        values["deep"] = textOf(values, tone + "Deep");
    }
    return values;
}

class Reader {
public:
    explicit Reader(const fs::path& folder) {
        // The order of a directory listing is unspecified. Sorting keeps the definitions, and so
        // the fingerprints made from the SVG text, the same from run to run.
        std::set<fs::path> files(fs::directory_iterator(folder), fs::directory_iterator{});
        for (const auto& file : files)
            if (file.extension() == ".svg") readDrawings(load(file).document_element());
        // The loaded document is a temporary that lives until this call returns, so nodes must not
        // be kept in members. Drawings have to be in place by now, as makePicture looks them up.
        readElement(load(folder / "catalog.xml").document_element(), {}, false);
    }

    std::vector<Asset> assets;

private:
    void readDrawings(pugi::xml_node svg) {
        for (auto defs : svg.children("defs")) definitions += markupOf(defs);
        // A group without an id is stored under an empty name, so a second one counts as a
        // duplicate.
        for (auto group : svg.children("g"))
            if (std::string id = group.attribute("id").value(); !drawings.emplace(id, markupOf(group)).second)
                throw std::runtime_error("two drawings are called \"" + id + "\"");
    }

    void readElement(pugi::xml_node element, const Values& outer, bool inSheet) {
        // The name comes from the element itself rather than from the values, which would pass a
        // parent's name on to its children.
        const std::string tag = element.name(), name = element.attribute("name").value();
        Values values;
        try {
            values = valuesIn(element, outer);
            if (!name.empty() && !names.insert(name).second) throw std::runtime_error("is listed twice");

            if (tag == "sheet")
                assets.push_back({Asset::Kind::Sheet, name});
            else if (tag == "font")
                assets.push_back(makeFont(name, values));
            else if (tag == "picture" && inSheet)
                assets.back().pictures.push_back(makePicture(name, values));
            else if (tag == "picture")
                assets.push_back({Asset::Kind::File, name, {makePicture(name, values)}});
            else if (tag != "art" && tag != "group")
                throw std::runtime_error("<" + tag + "> is unknown");
        } catch (const std::exception& error) {
            throw std::runtime_error((name.empty() ? tag : name) + ": " + error.what());
        }
        // Children are read outside the try block, so an error carries the name of the innermost
        // element and not those of its parents too.
        for (auto child : element.children()) readElement(child, values, inSheet || tag == "sheet");
    }

    Picture makePicture(const std::string& name, Values values) const {
        // emplace keeps an x or y that is already set, so the middle is just the default: a w of
        // 100 gives an x of 50.
        values.emplace("x", toText(numberOf(values, "w") / 2));
        values.emplace("y", toText(numberOf(values, "h") / 2));
        // Placeholders stay in the text until the expand below, which also covers definitions and
        // drawings, so a brace in those files is read as a placeholder. Since every picture holds
        // all definitions, changing one rebakes everything.
        std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}">)" + definitions;
        std::istringstream layers(textOf(values, "draw"));
        for (std::string id; layers >> id;) {
            if (!drawings.contains(id)) throw std::runtime_error("no drawing is called \"" + id + "\"");
            svg += drawings.at(id);
        }
        // Shrinking lowers the pixel size but not the viewBox. A w of 120 bakes to 240 pixels, or
        // to 120 with a shrink of 2.
        double shrink = values.contains("shrink") ? numberOf(values, "shrink") : 1;
        Picture picture{name, expand(svg + "</svg>", values), toPixels(numberOf(values, "w") / shrink),
                        toPixels(numberOf(values, "h") / shrink)};
        if (picture.width < 1 || picture.height < 1) throw std::runtime_error("has no size");
        return picture;
    }

    Asset makeFont(const std::string& name, Values values) const {
        Asset font{Asset::Kind::Font, name, {}, toPixels(numberOf(values, "line"))};
        const double margin = numberOf(values, "margin"), baseline = numberOf(values, "baseline");
        for (char character : textOf(values, "characters")) {
            auto shape = outlineOf(character, textOf(values, "family"), textOf(values, "slant") == "italic",
                                   numberOf(values, "size"));
            // Rounding down to whole points keeps the pen on a whole pixel. A left of 1.3 with a
            // margin of 2 gives -1, so penX is 1 and offsetX is -2 pixels.
            double left = std::floor(shape.left - margin), top = std::floor(shape.top - margin);
            values["outline"] = shape.path;
            values["penX"] = toText(-left);
            values["penY"] = toText(-top);
            // A space has no ink, so its size comes from the margin alone, and a margin of 0 makes
            // makePicture reject it.
            values["w"] = toText(std::ceil(shape.width + 2 * margin));
            values["h"] = toText(std::ceil(shape.height + 2 * margin));

            Picture glyph = makePicture(character == ' ' ? "space" : std::string(1, character), values);
            glyph.offsetX = toPixels(left);
            // The baseline is measured from the top of the line and top from the baseline: 30 and
            // -19 give 11 points, or 22 pixels.
            glyph.offsetY = toPixels(baseline + top);
            glyph.advance = toPixels(shape.advance + numberOf(values, "tracking"));
            font.pictures.push_back(std::move(glyph));
        }
        return font;
    }

    std::string definitions;
    std::map<std::string, std::string> drawings;
    std::set<std::string> names;
};

}  // namespace

std::vector<Asset> readCatalog(const fs::path& folder) {
    return Reader(folder).assets;
}

}  // namespace art
