// What the game asks of the machine: the date, the language and chance. Tests replace each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

/// Milliseconds since the epoch. Any thread may ask.
std::int64_t wallClockMs();
/// Null restores the system's clock.
void setWallClock(std::function<std::int64_t()> clock);

/// A two-letter code such as "ko", from the locale's variables; "en" when they name none.
std::string deviceLanguage();

/// Uniform over all 32 bits. Any thread may ask.
std::uint32_t random32();
void seedRandom(std::uint32_t seed);

}  // namespace engine
