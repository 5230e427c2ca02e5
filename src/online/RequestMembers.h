// Writes the members of a request in the order and the forms that the server expects, each with a closing comma.
#pragma once

#include <string>

#include "common/Base64.h"
#include "common/Json.h"

class RequestMembers {
public:
    RequestMembers& bare(const char* name, const std::string& jsonText) {
        text_ += json::quote(name) + ':' + jsonText + ',';
        return *this;
    }
    RequestMembers& number(const char* name, std::int64_t value) { return bare(name, std::to_string(value)); }
    RequestMembers& quoted(const char* name, const std::string& text) { return bare(name, json::quote(text)); }
    RequestMembers& encoded(const char* name, const std::string& bytes) { return quoted(name, base64::encode(bytes)); }

    /// These copy members of a caller's arguments. Numbers are cut toward zero.
    RequestMembers& texts(const Json::Value& args, std::initializer_list<const char*> names) {
        for (const char* name : names) quoted(name, json::getString(args, name));
        return *this;
    }
    RequestMembers& numbers(const Json::Value& args, std::initializer_list<const char*> names) {
        for (const char* name : names) number(name, json::getInt64(args, name));
        return *this;
    }

    operator std::string() const { return text_; }

private:
    std::string text_;
};
