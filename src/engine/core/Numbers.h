// Conversions and sums that stay defined for every input.
#pragma once

#include <concepts>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Cuts toward zero and stops at the type's limits; NaN gives 0.
template <class Integer = int>
constexpr Integer saturate(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    if (value > static_cast<double>(Limits::min())) return static_cast<Integer>(value);
    return value < 0 ? Limits::min() : 0;
}

/// a + b, or the type's limit that the sum would pass.
template <std::integral Integer>
constexpr Integer addSaturated(Integer a, std::type_identity_t<Integer> b) {
    Integer sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < 0 ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
}

/// a - b, or the type's limit that the difference would pass.
template <std::integral Integer>
constexpr Integer subtractSaturated(Integer a, std::type_identity_t<Integer> b) {
    Integer difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<Integer>::max() : std::numeric_limits<Integer>::min();
}

/// The whole number that a text begins with, after blanks and with its sign, stopped at the int's limits; 0 for none.
inline int leadingInt(std::string_view text) {
    return saturate(static_cast<double>(std::strtoll(std::string(text).c_str(), nullptr, 10)));
}

}  // namespace engine
