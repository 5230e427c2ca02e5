// Reading the score and ranking caches and the server's answers, which come from files and from the network and so
// may hold anything: a missing or mistyped member reads as "", 0 or null.
#pragma once

#include <json/value.h>

#include <cstdlib>
#include <string>
#include <string_view>

/// The member, or null when the value is no object or lacks it.
inline const Json::Value* jsonMember(const Json::Value& object, std::string_view key) {
    if (!object.isObject()) return nullptr;
    return object.find(key.data(), key.data() + key.size());
}

/// A number, or a text that holds one; cut toward zero.
inline double jsonReal(const Json::Value& object, std::string_view key) {
    const Json::Value* value = jsonMember(object, key);
    if (!value) return 0;
    if (value->isNumeric()) return value->asDouble();
    if (value->isString()) return std::strtod(value->asCString(), nullptr);
    return 0;
}

inline int jsonInt(const Json::Value& object, std::string_view key) {
    const double real = jsonReal(object, key);
    return real >= -2147483648.0 && real <= 2147483647.0 ? static_cast<int>(real) : 0;
}

/// A text, or a whole number written out.
inline std::string jsonText(const Json::Value& object, std::string_view key) {
    const Json::Value* value = jsonMember(object, key);
    if (!value) return "";
    if (value->isString()) return value->asString();
    if (value->isIntegral()) return std::to_string(value->asLargestInt());
    return "";
}
