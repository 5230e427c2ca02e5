/*
 * Reads members of a Json::Value by checking the stored kind before asking for the value, since
 * the library's own accessors throw on a wrong one. The keyed readers go through get(), which
 * gives a shared null for whatever is missing, and then through a converter for the wanted type.
 * The loose readers are a second path, for numbers written as text. edit() is the one function
 * here that changes a Json::Value, and the quoting functions share a single escaping routine.
 */
#include "common/Json.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace json {
namespace {

// get() and at() return references, so their null has to outlive the call.
const Json::Value& nullValue() {
    static const Json::Value null;
    return null;
}

// Text, booleans, null, arrays and objects give 0. For an int, 3000000000 gives 2147483647 and
// -2.9 gives -2.
template <class Integer>
Integer saturate(const Json::Value& value) {
    using Limits = std::numeric_limits<Integer>;
    if (value.isInt64()) {
        const Json::Int64 number = value.asInt64();
        if (number < static_cast<Json::Int64>(Limits::min())) return Limits::min();
        if (number > static_cast<Json::Int64>(Limits::max())) return Limits::max();
        return static_cast<Integer>(number);
    }
    // Whatever fits a signed 64-bit integer was handled above, so what arrives here is larger and
    // ends at the maximum.
    if (value.isUInt64()) {
        const Json::UInt64 number = value.asUInt64();
        return number > static_cast<Json::UInt64>(Limits::max()) ? Limits::max() : static_cast<Integer>(number);
    }
    if (value.isDouble()) {
        const double number = std::trunc(value.asDouble());
        // NaN fails both comparisons below and would reach the cast, which is undefined for it.
        if (std::isnan(number)) return 0;
        // The limits of a 64-bit integer are not doubles, so compare against the next power of two.
        if (number <= static_cast<double>(Limits::min())) return Limits::min();
        // digits is 31 for an int, so the bound is 2147483648: 2147483647.5 was cut to 2147483647
        // and still passes.
        if (number >= std::ldexp(1.0, Limits::digits)) return Limits::max();
        return static_cast<Integer>(number);
    }
    return 0;
}

/// Only the quotation mark, the backslash and controls are escaped; every other byte goes as it is, whether or not
/// it is UTF-8. Readers of the cache files turn "[br]" into a line break, so a file gets no bracket as it is, and no
/// DEL.
void appendEscaped(std::string& out, std::string_view text, bool forFile) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || (forFile && (c == '[' || c == 0x7f))) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

// The result refers into `object`, or to the shared null, so `object` must outlive its use and
// must not be a temporary.
const Json::Value& get(const Json::Value& object, std::string_view key) {
    const Json::Value* member = find(object, key);
    return member ? *member : nullValue();
}

// The key is passed as a begin and an end, so it needs no terminating zero. The kind is tested
// first because the library's find() does not accept every kind.
const Json::Value* find(const Json::Value& object, std::string_view key) {
    return object.isObject() ? object.find(key.data(), key.data() + key.size()) : nullptr;
}

const Json::Value& at(const Json::Value& array, int index) {
    if (!array.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= array.size()) return nullValue();
    return array[static_cast<Json::ArrayIndex>(index)];
}

// Lets a caller loop without a test of its own. An object gives the empty array too; looping over
// it directly would visit its members.
const Json::Value& elements(const Json::Value& array) {
    static const Json::Value empty(Json::arrayValue);
    return array.isArray() ? array : empty;
}

// The names are copies, so the object may be changed while they are walked.
std::vector<std::string> memberNames(const Json::Value& object) {
    return object.isObject() ? object.getMemberNames() : std::vector<std::string>{};
}

std::string asString(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue: return value.asString();
        case Json::intValue: return std::to_string(value.asInt64());
        case Json::uintValue: return std::to_string(value.asUInt64());
        case Json::realValue: {
            const double number = value.asDouble();
            // A whole number loses its fraction part, so an id stored as 12345.0 reads "12345",
            // while 1.5 stays "1.5". Below 1e15 a double holds whole numbers exactly and the cast
            // is in range.
            if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15) {
                return std::to_string(static_cast<long long>(number));
            }
            return fmt::format("{}", number);
        }
        // Booleans end here as well, so true gives an empty text.
        default: return "";
    }
}

int asInt(const Json::Value& value) {
    return saturate<int>(value);
}

std::int64_t asInt64(const Json::Value& value) {
    return saturate<std::int64_t>(value);
}

double asDouble(const Json::Value& value) {
    // A boolean gives 0, as it does in asInt().
    return value.isNumeric() && !value.isBool() ? value.asDouble() : 0.0;
}

float asFloat(const Json::Value& value) {
    const double number = asDouble(value);
    if (std::isnan(number)) return 0;
    constexpr double kMax = std::numeric_limits<float>::max();
    // Clamped before the cast, because a double beyond a float's range has no defined conversion.
    // 1e300 and infinity both give the largest float.
    return static_cast<float>(number > kMax ? kMax : number < -kMax ? -kMax : number);
}

bool asBool(const Json::Value& value) {
    if (value.isBool()) return value.asBool();
    if (value.isIntegral()) return asInt64(value) != 0 || (value.isUInt64() && value.asUInt64() != 0);
    // Tested as a double, so 0.5 is true although asInt() makes it 0. A text is false, even "1".
    if (value.isDouble()) return value.asDouble() != 0;
    return false;
}

std::string getString(const Json::Value& object, std::string_view key) {
    return asString(get(object, key));
}

int getInt(const Json::Value& object, std::string_view key) {
    return asInt(get(object, key));
}

std::int64_t getInt64(const Json::Value& object, std::string_view key) {
    return asInt64(get(object, key));
}

double getDouble(const Json::Value& object, std::string_view key) {
    return asDouble(get(object, key));
}

float getFloat(const Json::Value& object, std::string_view key) {
    return asFloat(get(object, key));
}

bool getBool(const Json::Value& object, std::string_view key) {
    return asBool(get(object, key));
}

double getLooseDouble(const Json::Value& object, std::string_view key) {
    const Json::Value& value = get(object, key);
    if (value.isNumeric()) return value.asDouble();
    // Takes the number at the start of the text and ignores the rest: "12abc" gives 12 and "abc"
    // gives 0.
    if (value.isString()) return std::strtod(value.asCString(), nullptr);
    return 0;
}

int getLooseInt(const Json::Value& object, std::string_view key) {
    const double real = getLooseDouble(object, key);
    // The range is tested before the cast, and NaN fails the test. Unlike asInt(), this does not
    // stop at the limit: 3000000000 gives 0.
    return real >= -2147483648.0 && real <= 2147483647.0 ? static_cast<int>(real) : 0;
}

std::optional<int> findLooseInt(const Json::Value& object, std::string_view key) {
    const Json::Value& value = get(object, key);
    double real = 0;
    if (value.isNumeric()) {
        real = value.asDouble();
    } else if (value.isString()) {
        const char* text = value.asCString();
        char* end = nullptr;
        real = std::strtod(text, &end);
        while (end != text && std::isspace(static_cast<unsigned char>(*end))) ++end;
        // strtod leaves `end` at the start when it finds no number, as for an empty text. Spaces
        // behind the number are accepted, so "12 " gives 12 and "12a" gives nothing.
        if (end == text || *end != '\0') return std::nullopt;
    } else {
        return std::nullopt;
    }
    real = std::trunc(real);
    // Written as a negation so that NaN is refused too. The cut comes first, so 2147483647.5
    // passes here as 2147483647, while getLooseInt() gives 0 for it.
    if (!(real >= -2147483648.0 && real <= 2147483647.0)) return std::nullopt;
    return static_cast<int>(real);
}

// A missing member is added as null. The reference can be passed to edit() again to build nested
// objects, as Common::loadMusicRank() does.
Json::Value& edit(Json::Value& object, const std::string& key) {
    if (!object.isObject()) object = Json::Value(Json::objectValue);
    return object[key];
}

std::string quote(std::string_view text) {
    std::string quoted;
    // Room for the two quotes; escapes make the text grow beyond it.
    quoted.reserve(text.size() + 2);
    appendQuoted(quoted, text);
    return quoted;
}

void appendQuoted(std::string& out, std::string_view text) {
    appendEscaped(out, text, false);
}

void appendFileQuoted(std::string& out, std::string_view text) {
    appendEscaped(out, text, true);
}

}  // namespace json
