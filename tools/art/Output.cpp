/*
 * Writes a baked asset to disk in the form its kind calls for. A loose picture becomes one PNG,
 * while a sheet or font becomes an atlas texture and a property list that says where each picture
 * lies in it. filesOf settles the paths for writing and for the baker's freshness check, so both
 * agree on what must exist.
 */
#include "art/Output.h"

#include <fstream>
#include <pugixml.hpp>

namespace art {
namespace {

namespace fs = std::filesystem;

// These limit the atlas rather than set its size, since makeAtlas crops to the part in use.
constexpr int kSheetSide = 4096;
constexpr int kFontSide = 1024;

// A property list dictionary holds each key and its value as neighbouring elements, so the two are
// appended together. The value is returned for the caller to fill.
pugi::xml_node addEntry(pugi::xml_node dictionary, const std::string& key, const char* type) {
    dictionary.append_child("key").text() = key.c_str();
    return dictionary.append_child(type);
}

void writeIndex(const Asset& asset, const Atlas& atlas, const fs::path& texture, const fs::path& file) {
    const bool isFont = asset.kind == Asset::Kind::Font;
    pugi::xml_document document;
    auto root = document.append_child("plist").append_child("dict");
    // Just the file name is stored, so the texture has to stay in the same folder as the index.
    addEntry(root, "texture", "string").text() = texture.filename().c_str();
    if (isFont) addEntry(root, "lineHeight", "integer").text() = asset.lineHeight;

    auto list = addEntry(root, isFont ? "glyphs" : "frames", "dict");
    for (size_t i = 0; i < asset.pictures.size(); ++i) {
        const Picture& picture = asset.pictures[i];
        auto entry = addEntry(list, picture.name, "dict");
        auto add = [&](const char* key, int number) { addEntry(entry, key, "integer").text() = number; };
        // Places already point past the border, so x, y, width and height describe the picture
        // alone.
        add("x", atlas.places[i].x);
        add("y", atlas.places[i].y);
        add("width", picture.width);
        add("height", picture.height);
        if (!isFont) continue;
        add("offsetX", picture.offsetX);
        add("offsetY", picture.offsetY);
        add("advance", picture.advance);
    }
    if (!document.save_file(file.c_str())) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::vector<fs::path> filesOf(const Asset& asset, const fs::path& folder) {
    fs::path file = folder / asset.name;
    if (asset.kind == Asset::Kind::File) return {file};
    // Asset names carry their own extension, which is swapped on a copy: "menu.plist" as a sheet
    // also gives "menu.pvr.ccz". The index comes first and the texture last, as writeAsset relies
    // on.
    return {file, fs::path(file).replace_extension(asset.kind == Asset::Kind::Sheet ? ".pvr.ccz" : ".png")};
}

void writeAsset(const Asset& asset, const std::vector<Image>& images, const fs::path& folder) {
    const auto files = filesOf(asset, folder);
    fs::create_directories(files.front().parent_path());
    if (asset.kind == Asset::Kind::File) return writePng(images.front(), files.front());

    const bool isSheet = asset.kind == Asset::Kind::Sheet;
    const Atlas atlas = makeAtlas(images, isSheet ? kSheetSide : kFontSide);
    if (isSheet)
        writeFile(files.back(), packPixels(atlas.image));
    else
        writePng(atlas.image, files.back());
    writeIndex(asset, atlas, files.back(), files.front());
}

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // Flushing here brings out a failed write, such as on a full disk, which the stream's
    // destructor would swallow.
    if (!(std::ofstream(file, std::ios::binary) << bytes << std::flush))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace art
