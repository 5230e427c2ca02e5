// What notifications and bridge answers carry: a value, an array of values or a dictionary of them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
class Dictionary;
using Array = std::vector<Value>;

/// A reader gives "", 0, false or null for a value of another kind; the two kinds of number read as each other.
class Value {
public:
    Value() = default;
    Value(bool value) : held_(value) {}
    Value(int value) : held_(value) {}
    Value(double value) : held_(value) {}
    Value(std::string value) : held_(std::move(value)) {}
    Value(const char* value) : held_(std::string(value)) {}
    Value(Array value);
    Value(Dictionary value);

    bool isNull() const { return std::holds_alternative<std::monostate>(held_); }
    bool isInt() const { return std::holds_alternative<int>(held_); }
    bool isDouble() const { return std::holds_alternative<double>(held_); }
    bool isString() const { return std::holds_alternative<std::string>(held_); }

    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    std::string asString() const;
    const Array* asArray() const;
    const Dictionary* asDictionary() const;

private:
    std::variant<std::monostate, bool, int, double, std::string, std::shared_ptr<const Array>,
                 std::shared_ptr<const Dictionary>>
        held_;
};

class Dictionary : public std::map<std::string, Value> {
public:
    using map::map;

    /// A null value for a missing key.
    const Value& get(const std::string& key) const;

    bool getBool(const std::string& key) const { return get(key).asBool(); }
    int getInt(const std::string& key) const { return get(key).asInt(); }
    double getDouble(const std::string& key) const { return get(key).asDouble(); }
    std::string getString(const std::string& key) const { return get(key).asString(); }
    const Array* getArray(const std::string& key) const { return get(key).asArray(); }
    const Dictionary* getDictionary(const std::string& key) const { return get(key).asDictionary(); }
};

}  // namespace engine
