/*
 * Expands printf placeholders against arguments that carry their own type, so the format text
 * never decides how an argument is read from memory. Plain text is copied up to each percent sign,
 * readPlaceholder() parses what follows, and fill() picks a conversion that suits the argument's
 * real type before print() passes that single value to snprintf. Arguments are used from left to
 * right, one for each placeholder that is recognized, and surplus ones are ignored.
 */
#include "common/Format.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

constexpr int kMaxWidth = 256;  ///< A wider field or longer precision is no text of ours.

struct Placeholder {
    std::string flags;
    // -1 means not given, here and for the precision. A precision of 0 is different: "%.0f" prints
    // no decimals, "%f" prints six.
    int width = -1;
    int precision = -1;
    char conversion = 0;
    std::size_t length = 0;  ///< Of the whole placeholder, from its "%".
};

/// Nothing for a text that is no placeholder we know.
std::optional<Placeholder> readPlaceholder(std::string_view text) {
    Placeholder placeholder;
    // The text has to begin with its percent sign, which is skipped here.
    std::size_t at = 1;
    while (at < text.size() && std::string_view("-+ #0").find(text[at]) != std::string_view::npos) {
        placeholder.flags += text[at++];
    }
    // Gives -1 when no digit stands here and -2 once the value passes kMaxWidth. Testing after
    // each digit also keeps the int from overflowing: 9999 is given up at 999.
    const auto number = [&]() {
        int value = 0;
        bool any = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            if (value > kMaxWidth) return -2;
            any = true;
        }
        return any ? value : -1;
    };
    placeholder.width = number();
    if (placeholder.width == -2) return std::nullopt;
    if (at < text.size() && text[at] == '.') {
        ++at;
        placeholder.precision = number();
        if (placeholder.precision == -2) return std::nullopt;
        // A point without digits means precision 0, as in printf.
        if (placeholder.precision == -1) placeholder.precision = 0;
    }
    // Length modifiers say nothing here: the argument knows its own size.
    while (at < text.size() && std::string_view("hlLqjzt").find(text[at]) != std::string_view::npos) ++at;
    // A lone percent sign at the end, as in "50%", stops here and stays in the text.
    if (at >= text.size()) return std::nullopt;
    placeholder.conversion = text[at];
    if (std::string_view("diuxXfFgGeEs").find(placeholder.conversion) == std::string_view::npos) return std::nullopt;
    placeholder.length = at + 1;
    return placeholder;
}

// The conversion has to match Value, since snprintf cannot check it: "lld" for a long long, a real
// conversion for a double.
template <class Value>
std::string print(const Placeholder& placeholder, const char* conversion, Value value) {
    std::string format = "%" + placeholder.flags;
    if (placeholder.width >= 0) format += std::to_string(placeholder.width);
    if (placeholder.precision >= 0) format += "." + std::to_string(placeholder.precision);
    format += conversion;
    // Holds the longest number: 1e308 with "%.256f" takes 309 digits, a point and 256 decimals,
    // 566 characters out of 912 bytes.
    char buffer[2 * kMaxWidth + 400];
    const int written = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return written < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(written, sizeof buffer - 1));
}

std::string fill(const Placeholder& placeholder, const FormatArgument& argument) {
    const char c = placeholder.conversion;
    const bool wantsInteger = c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X';
    const bool wantsReal = c == 'f' || c == 'F' || c == 'g' || c == 'G' || c == 'e' || c == 'E';
    if (const auto* integer = std::get_if<std::int64_t>(&argument.value)) {
        if (wantsReal) return print(placeholder, std::string(1, c).c_str(), static_cast<double>(*integer));
        if (c == 'u' || c == 'x' || c == 'X') {
            // The argument was widened to 64 bits, hence "ll". A negative number shows its 64-bit
            // pattern, so -1 with %x prints sixteen f's.
            const char conversion[] = {'l', 'l', c, '\0'};
            return print(placeholder, conversion, static_cast<unsigned long long>(*integer));
        }
        // Serves %s as well as %d and %i, so a number may stand where the text expects a string.
        return print(placeholder, "lld", static_cast<long long>(*integer));
    }
    if (const auto* real = std::get_if<double>(&argument.value)) {
        if (wantsInteger) {
            Placeholder whole = placeholder;
            // The conversion brings its own ".0", and a second precision would spoil the format.
            // The value is rounded, not cut: 2.7 prints as 3.
            whole.precision = -1;
            return print(whole, ".0f", *real);
        }
        if (wantsReal) return print(placeholder, std::string(1, c).c_str(), *real);
        return print(placeholder, "g", *real);
    }
    // A text is shown whatever the conversion. Width and precision count bytes, and of the flags
    // only "-" matters: "ab" gets three spaces before it with "%5s" and after it with "%-5s".
    std::string text = std::get<std::string>(argument.value);
    if (c == 's' && placeholder.precision >= 0 && text.size() > static_cast<std::size_t>(placeholder.precision)) {
        text.resize(placeholder.precision);
    }
    if (placeholder.width > 0 && text.size() < static_cast<std::size_t>(placeholder.width)) {
        const std::string padding(placeholder.width - text.size(), ' ');
        text = placeholder.flags.find('-') != std::string::npos ? text + padding : padding + text;
    }
    return text;
}

}  // namespace

std::string formatArguments(const std::string& format, std::initializer_list<FormatArgument> arguments) {
    std::string result;
    result.reserve(format.size());
    auto next = arguments.begin();
    std::string_view rest = format;
    while (!rest.empty()) {
        const std::size_t percent = rest.find('%');
        result += rest.substr(0, percent);
        if (percent == std::string_view::npos) break;
        rest.remove_prefix(percent);
        if (rest.size() >= 2 && rest[1] == '%') {
            result += '%';
            rest.remove_prefix(2);
            continue;
        }
        const std::optional<Placeholder> placeholder = readPlaceholder(rest);
        // Only the percent sign is copied and the scan goes on right behind it, so the rest comes
        // out as plain text and no argument is used up. Without arguments, "%d%%" gives "%d%".
        if (!placeholder || next == arguments.end()) {
            result += '%';
            rest.remove_prefix(1);
            continue;
        }
        result += fill(*placeholder, *next++);
        rest.remove_prefix(placeholder->length);
    }
    return result;
}
