// Members that nothing in the game calls, kept whole so that the class is complete.
#include <cmath>
#include <cstdint>

#include "common/CommonFunc.h"
#include "engine/core/Platform.h"

namespace {

/// first + a random step below (second - first), after second is lifted above first.
std::int64_t randomBetween(std::int64_t first, std::int64_t second) {
    // Keeps the divisor below from being zero: (5, 3) becomes (5, 6) and gives 5. The second end
    // is never drawn: (1, 4) gives 1, 2 or 3.
    if (first >= second) second = first + 1;
    return first + static_cast<std::int64_t>(engine::random32() % static_cast<std::uint64_t>(second - first));
}

std::int64_t tenths(double value) {
    constexpr double kLimit = 1e15;
    // Casting NaN or a double outside the 64-bit range is undefined, hence the 0 and the limits.
    // The cast cuts toward zero: 1.25 gives 12.
    return static_cast<std::int64_t>(std::isnan(value) ? 0 : std::fmax(-kLimit, std::fmin(kLimit, value * 10)));
}

}  // namespace

float CommonFunc::getRand(const engine::Array& range, const std::string& kind) {
    if (range.empty() || (kind != "int" && kind != "float")) return 0;
    if (range.size() == 1) return static_cast<float>(range[0].asDouble());
    if (kind == "int") return static_cast<float>(randomBetween(range[0].asInt(), range[1].asInt()));
    // Drawn in whole tenths: 0.5 to 1.0 becomes 5 to 10, so the results run from 0.5 to 0.9.
    return static_cast<float>(randomBetween(tenths(range[0].asDouble()), tenths(range[1].asDouble()))) / 10;
}

float CommonFunc::getFloat(const engine::Value& flag) {
    return flag.asBool() ? 1.0f : 0.0f;
}

engine::Dictionary CommonFunc::setRect(double x, double y, double width, double height) {
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

float CommonFunc::getDistanceAngle(engine::Point from, engine::Point to, float offset) {
    return offset - static_cast<float>(std::atan2(from.y - to.y, from.x - to.x) * 57.29578);
}

engine::Point CommonFunc::getRadians(float distance, float degrees) {
    const double radians = degrees * M_PI / 180;
    // Sine goes to x and cosine to y, so 0 degrees points along +y, and distance 10 at 90 degrees
    // gives about (10, 0).
    return {static_cast<float>(distance * std::sin(radians)), static_cast<float>(distance * std::cos(radians))};
}
