// Reads JSON without trusting it, and writes it as literals.
#pragma once

#include <json/value.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// What was read breaks a rule. The message names the member, never its value.
struct BadInput : std::runtime_error {
    using runtime_error::runtime_error;
};

/// A view of one object. Each read throws BadInput when the member is missing or of another kind.
class Fields {
public:
    explicit Fields(const Json::Value& object);

    bool has(const char* name) const { return !(*object_)[name].isNull(); }
    bool flag(const char* name) const;
    /// A 32-bit integer of at least `least`.
    int number(const char* name, int least = 0) const;
    std::string text(const char* name) const;
    /// The bytes of a base64 text.
    std::string base64(const char* name) const;
    Fields object(const char* name) const;
    std::vector<Fields> objects(const char* name) const;
    std::vector<std::string> texts(const char* name) const;

private:
    const Json::Value& member(const char* name, Json::ValueType type, const char* kind) const;

    const Json::Value* object_;
};

/// Strict JSON. False, with the reason in `problem` if given, for anything else.
bool parse(std::string_view text, Json::Value& value, std::string* problem = nullptr);
/// Compact, with bytes that are not UTF-8 left as they are: beatmap titles and ids come in any encoding.
std::string toText(const Json::Value& value);

Json::Value object(std::initializer_list<std::pair<const char*, Json::Value>> members);

template <class Items = std::initializer_list<Json::Value>>
Json::Value array(const Items& items) {
    Json::Value list(Json::arrayValue);
    for (const auto& item : items) list.append(item);
    return list;
}

}  // namespace server
