// Reads JSON that came from outside. No reader throws or inserts a member: a wrong kind gives "", 0, false or null,
// and a number stops at its type's limits.
//     json::getInt(json::get(reply, "userInfo"), "heart")
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

/// Null for a missing member or element.
const Json::Value& get(const Json::Value& object, std::string_view key);
/// The member itself, or null when the value is no object or lacks it.
const Json::Value* find(const Json::Value& object, std::string_view key);
const Json::Value& at(const Json::Value& array, int index);
/// The value itself when it is an array, else an empty one.
const Json::Value& elements(const Json::Value& array);
std::vector<std::string> memberNames(const Json::Value& object);

/// A text as it is, and a number in decimal, since ids arrive as either.
std::string asString(const Json::Value& value);
/// A fraction is cut toward zero.
int asInt(const Json::Value& value);
std::int64_t asInt64(const Json::Value& value);
double asDouble(const Json::Value& value);
float asFloat(const Json::Value& value);
/// True, or a number other than 0.
bool asBool(const Json::Value& value);

std::string getString(const Json::Value& object, std::string_view key);
int getInt(const Json::Value& object, std::string_view key);
std::int64_t getInt64(const Json::Value& object, std::string_view key);
double getDouble(const Json::Value& object, std::string_view key);
float getFloat(const Json::Value& object, std::string_view key);
bool getBool(const Json::Value& object, std::string_view key);

/// For records that write numbers as text as well, such as the score caches and some answers: a number, or a text
/// that holds one. The int is cut toward zero, and one beyond its range reads as 0.
double getLooseDouble(const Json::Value& object, std::string_view key);
int getLooseInt(const Json::Value& object, std::string_view key);
/// The same for a figure that an answer may leave out: nothing when the member is missing, of another kind, a text
/// that holds no number, or a number beyond an int.
std::optional<int> findLooseInt(const Json::Value& object, std::string_view key);

/// A member to write to. Whatever `object` held that is no object is replaced by one.
Json::Value& edit(Json::Value& object, const std::string& key);

/// The bytes as a JSON string, with its quotes: the quotation mark, the backslash and controls escaped, every other
/// byte as it is.
std::string quote(std::string_view text);
/// The same, added to the end of `out`, for writers that build a long text.
void appendQuoted(std::string& out, std::string_view text);
/// For the cache files, which are read back through CommonFunc::fileToJson(): a bracket and DEL are escaped as well.
void appendFileQuoted(std::string& out, std::string_view text);

}  // namespace json
