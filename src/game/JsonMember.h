// Reading the score and ranking caches, which come from files and from the server and so may hold anything.
#pragma once

#include <json/value.h>

#include <string_view>

/// The member, or null when the value is no object or lacks it.
inline const Json::Value* jsonMember(const Json::Value& object, std::string_view key) {
    if (!object.isObject()) return nullptr;
    return object.find(key.data(), key.data() + key.size());
}
