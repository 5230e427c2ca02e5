// Conversions that stay defined for every input.
#pragma once

#include <limits>

namespace engine {

/// Cuts toward zero and stops at the type's limits; NaN gives 0.
template <class Integer = int>
constexpr Integer saturate(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    if (value > static_cast<double>(Limits::min())) return static_cast<Integer>(value);
    return value < 0 ? Limits::min() : 0;
}

}  // namespace engine
