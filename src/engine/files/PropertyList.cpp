/*
 * Loads an XML property list and turns its elements into engine values by mutual recursion between
 * dictionaries and arrays. The file is read whole and parsed, and conversion starts at the dict
 * directly under plist.
 */
#include "engine/files/PropertyList.h"

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine {
namespace {

// Bounds the recursion. The root's members start at depth 0, so 17 levels of containers below the
// root are read and the next one becomes null.
constexpr int kMaxDepth = 16;

Dictionary toDictionary(pugi::xml_node element, int depth);

// Plain values are handled before the depth test and so are read at any level. An unknown element,
// or the empty node after a last key without a value, gives null.
Value toValue(pugi::xml_node element, int depth) {
    const std::string_view kind = element.name();
    if (kind == "string") return element.text().as_string();
    if (kind == "integer") return element.text().as_int();
    if (kind == "real") return element.text().as_double();
    if (kind == "true" || kind == "false") return kind == "true";
    if (depth > kMaxDepth) return {};
    if (kind == "dict") return toDictionary(element, depth + 1);
    if (kind != "array") return {};

    Array array;
    // Unknown children are kept as nulls, so the other elements keep their index.
    for (const auto child : element.children()) array.push_back(toValue(child, depth + 1));
    return array;
}

Dictionary toDictionary(pugi::xml_node element, int depth) {
    Dictionary dictionary;
    // The value is whatever node follows the key; the parser's default options drop comments and
    // blank text between them. For a repeated key the last value wins.
    for (const auto key : element.children("key")) dictionary[key.child_value()] = toValue(key.next_sibling(), depth);
    return dictionary;
}

}  // namespace

std::optional<Dictionary> readPropertyList(const std::string& path) {
    pugi::xml_document document;
    if (const auto text = files::read(path); text && document.load_buffer(text->data(), text->size())) {
        if (const auto root = document.child("plist").child("dict")) return toDictionary(root, 0);
    }
    log("not a property list : {}", path);
    return std::nullopt;
}

}  // namespace engine
