// Fills printf formats that come from the language pack, where a wrong placeholder must not crash the game.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>

struct FormatArgument {
    template <class Integer>
    requires std::is_integral_v<Integer> FormatArgument(Integer number) : value(static_cast<std::int64_t>(number)) {}
    FormatArgument(double number) : value(number) {}
    FormatArgument(std::string text) : value(std::move(text)) {}
    FormatArgument(const char* text) : value(std::string(text)) {}

    std::variant<std::int64_t, double, std::string> value;
};

std::string formatArguments(const std::string& format, std::initializer_list<FormatArgument> arguments);

/// Knows %d, %i, %u, %x, %f, %g, %s and %%, with flags, width and precision. An argument of another kind is shown as
/// what it is; a placeholder that is unknown or has no argument stays in the text.
template <class... Args>
std::string formatText(const std::string& format, const Args&... arguments) {
    return formatArguments(format, {FormatArgument(arguments)...});
}
