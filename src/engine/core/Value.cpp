/*
 * Reads a value of varying type without throwing: the wrong type gives false, 0, an empty string
 * or null. Text is not parsed into numbers.
 */
#include "engine/core/Value.h"

#include "engine/core/Numbers.h"

namespace engine {

Value::Value(Array value) : held_(std::make_shared<const Array>(std::move(value))) {}
Value::Value(Dictionary value) : held_(std::make_shared<const Dictionary>(std::move(value))) {}

bool Value::asBool() const {
    const auto* value = std::get_if<bool>(&held_);
    return value && *value;
}

int Value::asInt() const {
    // A double holds every int exactly, so nothing is lost on the way. 2.9 gives 2, and 1e12 gives
    // the largest int.
    return saturate(asDouble());
}

double Value::asDouble() const {
    if (const auto* value = std::get_if<int>(&held_)) return *value;
    const auto* value = std::get_if<double>(&held_);
    return value ? *value : 0;
}

std::string Value::asString() const {
    const auto* value = std::get_if<std::string>(&held_);
    return value ? *value : std::string();
}

const Array* Value::asArray() const {
    const auto* value = std::get_if<std::shared_ptr<const Array>>(&held_);
    // The pointer is borrowed and lasts only while something still holds the array.
    return value ? value->get() : nullptr;
}

const Dictionary* Value::asDictionary() const {
    const auto* value = std::get_if<std::shared_ptr<const Dictionary>>(&held_);
    return value ? value->get() : nullptr;
}

const Value& Dictionary::get(const std::string& key) const {
    // Static, so that the reference given for an absent key stays valid.
    static const Value kNull;
    const auto found = find(key);
    return found == end() ? kNull : found->second;
}

}  // namespace engine
