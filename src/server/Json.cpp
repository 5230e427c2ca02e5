/*
 * Moves JSON between text and checked C++ values. parse fills a Json::Value, a Fields wraps an
 * object inside it and checks the kind of a member before handing it over, and toText writes a
 * value out again. A Fields keeps only a pointer, so the parsed value must outlive it and those
 * that object and objects make from it.
 */
#include "server/Json.h"

#include <fmt/format.h>
#include <json/reader.h>
#include <json/writer.h>

#include "server/Cipher.h"

namespace server {
namespace {

constexpr int kMaxDepth = 16;

[[noreturn]] void reject(const char* name, std::string_view kind) {
    throw BadInput(fmt::format("\"{}\" must be {}", name, kind));
}

}  // namespace

Fields::Fields(const Json::Value& object) : object_(&object) {
    if (!object.isObject()) throw BadInput("an object was expected");
}

// On a const value, operator[] adds nothing and gives a null for a missing member, so the
// comparison of types turns down absent and mistyped members alike.
const Json::Value& Fields::member(const char* name, Json::ValueType type, const char* kind) const {
    const Json::Value& value = (*object_)[name];
    if (value.type() != type) reject(name, kind);
    return value;
}

bool Fields::flag(const char* name) const {
    return member(name, Json::booleanValue, "true or false").asBool();
}

// isInt looks at the value: 2147483648 is rejected before asInt could throw, and so is -1 when
// least is 0.
int Fields::number(const char* name, int least) const {
    const Json::Value& value = (*object_)[name];
    if (!value.isInt() || value.asInt() < least) reject(name, fmt::format("a whole number of at least {}", least));
    return value.asInt();
}

std::string Fields::text(const char* name) const {
    return member(name, Json::stringValue, "a text").asString();
}

std::string Fields::base64(const char* name) const {
    std::optional<std::string> bytes = base64Decode(text(name));
    if (!bytes) reject(name, "base64");
    return std::move(*bytes);
}

Fields Fields::object(const char* name) const {
    return Fields(member(name, Json::objectValue, "an object"));
}

std::vector<Fields> Fields::objects(const char* name) const {
    std::vector<Fields> items;
    for (const Json::Value& item : member(name, Json::arrayValue, "a list")) {
        // Checked here so that the message names the list, which the constructor of Fields could
        // not.
        if (!item.isObject()) reject(name, "a list of objects");
        items.emplace_back(item);
    }
    return items;
}

std::vector<std::string> Fields::texts(const char* name) const {
    std::vector<std::string> items;
    for (const Json::Value& item : member(name, Json::arrayValue, "a list")) {
        if (!item.isString()) reject(name, "a list of texts");
        items.push_back(item.asString());
    }
    return items;
}

bool parse(std::string_view text, Json::Value& value, std::string* problem) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Must follow strictMode, which writes a stack limit of its own into the same settings.
    builder["stackLimit"] = kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &value, problem);
    } catch (const Json::Exception& tooDeep) {
        // The reader throws on too deep a nesting instead of returning false, so both failures are
        // made to look the same to the caller.
        if (problem) *problem = tooDeep.what();
        return false;
    }
}

std::string toText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Starting from objectValue makes an empty list {} and not null; of two members with one name, the
// later wins.
Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [name, member] : members) value[name] = member;
    return value;
}

}  // namespace server
