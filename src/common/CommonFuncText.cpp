/*
 * Cuts, replaces and formats text, and converts between JSON text and Json::Value. Writing goes
 * through the recursive writeJson; reading goes through stringToJson, which limits the nesting and
 * answers a failure with a null value, and fileToJson passes that on. jsonMerge lays one parsed
 * object over another. Besides these, the file maps the device's language to the game's codes and
 * supplies the wrapping millisecond clock. Nothing here keeps state between calls.
 */
#include <json/reader.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"

namespace {

/// Deeper JSON than this is no file or reply of ours.
constexpr int kJsonDepth = 200;

// Appends to out instead of returning text, so that all levels of nesting build one string,
// without blanks or line breaks.
void writeJson(const Json::Value& value, std::string& out) {
    switch (value.type()) {
        case Json::nullValue: out += "null"; break;
        case Json::intValue: out += std::to_string(value.asInt64()); break;
        case Json::uintValue: out += std::to_string(value.asUInt64()); break;
        case Json::realValue: {
            const double number = value.asDouble();
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(number)) {
                out += "null";
                break;
            }
            std::string text = fmt::format("{}", number);
            // A real stays a real when it is read back.
            if (text.find_first_of(".eE") == std::string::npos) text += ".0";
            out += text;
            break;
        }
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            // Taken as a range, so a zero byte inside the text does not cut it short.
            value.getString(&begin, &end);
            json::appendFileQuoted(out, std::string_view(begin, static_cast<std::size_t>(end - begin)));
            break;
        }
        case Json::booleanValue: out += value.asBool() ? "true" : "false"; break;
        case Json::arrayValue: {
            out += '[';
            for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
                if (i > 0) out += ',';
                writeJson(value[i], out);
            }
            out += ']';
            break;
        }
        case Json::objectValue: {
            out += '{';
            bool first = true;
            // jsoncpp keeps members sorted by name, so the output does not follow the order in
            // which they were read or added.
            for (const std::string& name : value.getMemberNames()) {
                if (!first) out += ',';
                first = false;
                json::appendFileQuoted(out, name);
                out += ':';
                writeJson(value[name], out);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

// A separator at the end adds no empty piece, but one in the middle does: "a,,b," gives a, an
// empty piece and b. Empty text gives no pieces.
std::vector<std::string> CommonFunc::split2(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        const std::size_t at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return pieces;
}

// Unlike split2, a separator at the end counts: a::b:: cut at :: gives a, b and an empty piece
// with keepEmpty, and a and b without it. With keepEmpty, empty text gives one empty piece.
std::vector<std::string> CommonFunc::split3(std::string_view text, std::string_view separator, bool keepEmpty) {
    // An empty separator is found at 0 each time, so the loop below would never advance.
    if (separator.empty()) return {std::string(text)};
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t at = text.find(separator);
        const std::string_view piece = text.substr(0, at);
        if (keepEmpty || !piece.empty()) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + separator.size());
    }
    return pieces;
}

engine::Array CommonFunc::split(std::string_view text, std::string_view separator) {
    engine::Array pieces;
    while (!text.empty()) {
        // An empty separator makes the whole text one piece. Otherwise the ends are treated as in
        // split2.
        const std::size_t at = separator.empty() ? std::string_view::npos : text.find(separator);
        pieces.emplace_back(std::string(text.substr(0, at)));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + separator.size());
    }
    return pieces;
}

// One pass from left to right that does not search what it has put in, so it ends even when to
// contains from: a replaced by aa turns aba into aabaa.
std::string CommonFunc::replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    while (true) {
        const std::size_t at = text.find(from);
        result += text.substr(0, at);
        if (at == std::string_view::npos) break;
        result += to;
        text.remove_prefix(at + from.size());
    }
    return result;
}

// last is the index of the final character, not one past it: hello from 1 to 3 gives ell. A last
// beyond the end is cut to the text.
std::string CommonFunc::substring(std::string_view text, int start, int last) {
    if (start < 0) start = 0;
    // substr throws when the start lies beyond the end, so that case must leave here.
    if (last < start || static_cast<std::size_t>(start) >= text.size()) return "";
    return std::string(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(last - start) + 1));
}

// Expects a whole number, since every character after the sign is counted as a digit. With
// 1234567, commas go in where 6 and 3 digits remain, giving 1,234,567.
std::string CommonFunc::str2comma(std::string digits) {
    std::string grouped;
    const bool negative = digits.starts_with('-');
    // If the sign were counted, -123 would become -,123.
    if (negative) digits.erase(0, 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return negative ? "-" + grouped : grouped;
}

std::string CommonFunc::int2comma(int number) {
    return str2comma(std::to_string(number));
}

std::string CommonFunc::long2comma(long number) {
    return str2comma(std::to_string(number));
}

std::string CommonFunc::jsonToString(const Json::Value& value) {
    std::string text;
    writeJson(value, text);
    text += '\n';
    return text;
}

Json::Value CommonFunc::stringToJson(std::string_view text) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kJsonDepth;
    builder["failIfExtra"] = false;  // A server may add a notice after the value.
    Json::Value value;
    std::string errors;
    bool parsed = false;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        parsed = reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception&) {
        parsed = false;
    }
    // The text null also parses to a null value, so a caller cannot tell it from a failure.
    if (parsed) return value;
    // The text may be a reply or a form: only its size goes to the log.
    engine::log("## CommonFunc::stringToJson result : false ## : {} bytes", text.size());
    return Json::Value();
}

Json::Value CommonFunc::fileToJson(const std::string& path) {
    const std::optional<std::string> bytes = engine::files::read(path);
    if (!bytes) return Json::Value();
    // Replaced in the raw text before parsing, so it reaches every string of the file, member
    // names included.
    return stringToJson(replaceAll(*bytes, "[br]", "\r\n"));
}

// Works on its own copy of base. {"a":{"x":1},"b":2} under {"a":{"y":3},"b":4} gives
// {"a":{"x":1,"y":3},"b":4}. Arrays are replaced whole, not joined.
Json::Value CommonFunc::jsonMerge(Json::Value base, const Json::Value& overlay) {
    if (!overlay.isObject()) return base;
    if (!base.isObject()) base = Json::Value(Json::objectValue);
    for (const std::string& name : overlay.getMemberNames()) {
        const Json::Value& laid = overlay[name];
        const Json::Value& under = json::get(base, name);
        if (under.isObject() && !under.empty()) {
            // An object with members gives way to no other type: 5 laid over {"x":1} changes
            // nothing. An empty object is replaced.
            if (laid.isObject()) base[name] = jsonMerge(under, laid);
        } else {
            base[name] = laid;
        }
    }
    return base;
}

float CommonFunc::getMilliCount() {
    const std::int64_t ms = engine::wallClockMs();
    constexpr std::int64_t kWrap = 1048576;
    // Seconds wrap first and the milliseconds are added after: 1048577500 ms is second 1048577,
    // which wraps to 1, giving 1500. The result stays below 2^31, so effectClick can store it as
    // an int, but a later reading can be smaller than an earlier one.
    return static_cast<float>((ms / 1000) % kWrap * 1000 + ms % 1000);
}

std::string CommonFunc::getDeviceLang() {
    const std::string code = engine::deviceLanguage();
    if (code == "ko") return "kor";
    if (code == "ja") return "jpn";
    if (code == "zh") return "chn";
    // Every other language falls back to English.
    return "eng";
}

bool CommonFunc::isLanguageCode(const std::string& code) {
    // idn is accepted here although getDeviceLang does not return it. The comparison is
    // case-sensitive.
    constexpr std::string_view kCodes[] = {"eng", "kor", "jpn", "chn", "idn"};
    return std::ranges::find(kCodes, code) != std::end(kCodes);
}

std::string CommonFunc::getDeviceID() {
    return "100001";
}
