// The arithmetic of the play display: the height law, hidden modes, shadows, the spinner's fade and the gauges.
#include <fmt/format.h>

#include <algorithm>

#include "game/GameRules.h"

namespace rules {

// Turns times, shares and gauge values into heights, opacities and texts; each function works from
// its arguments alone and keeps no state. noteHeight divides the time left by the travel time less
// half of it, so a distant note moves faster than a near one. With 3.5 s of travel, a field of 600
// and the line at 100, a note due in 1 s stands at 1 / 3 * 500, about 166.7. An overdue note gets
// a negative height.
std::optional<float> noteHeight(float d, float travelTime, float viewHeight, float judgeLine) {
    const float left = travelTime - d * 0.5f;
    // Near the pole of the law a note would leap; it waits above the field instead.
    if (double(left) < 0.1) return std::nullopt;
    const float y = d / left * (viewHeight - judgeLine);
    if (y > viewHeight) return std::nullopt;
    return y;
}

std::optional<int> hiddenOpacity(int hiddenMode, int y, float viewHeight) {
    float lo = 0, hi = 0;
    if (hiddenMode == HIDDEN_HALF) {
        lo = 0.2f;
        hi = 0.3f;
    } else if (hiddenMode == HIDDEN_ALL) {
        lo = 0.01f;
        hi = 0.05f;
    } else {
        return std::nullopt;
    }
    if (viewHeight <= 0) return 255;
    const float f = float(y) / viewHeight;
    if (f > hi) return 0;
    // A tenth of the field's height takes the opacity from 255 to 0: in HIDDEN_HALF a note at 0.25
    // of the height gets about 127.
    if (f > lo) return int((1.0f - (f - lo) * 10.0f) * 255.0f);
    return 255;
}

int shadowOpacity(float d) {
    // A note 0.25 s away gives 127. Nothing is clamped here: only d from 0 to 0.5 stays within 0
    // to 255.
    return int(255 - 2 * d * 255);
}

double spinnerOpacity(float now, float s, float e) {
    constexpr double kPerSecond = 3.3333333333333335;  // over 0.3 s
    const double in = now - s;
    if (in >= 0 && in <= 0.3) return in * kPerSecond * 255;
    const double out = e - now;
    if (out >= 0 && out <= 0.3) return out * kPerSecond * 255;
    return now < e ? 255 : 0;
}

float heartBeatTime(float share) {
    constexpr struct {
        float above, seconds;
    } kBands[] = {{0.9f, 0.2f}, {0.8f, 0.18f}, {0.6f, 0.15f}, {0.4f, 0.13f}, {0.2f, 0.11f}, {0.1f, 0.08f}, {0, 0.07f}};
    for (const auto& band : kBands) {
        // The bands run from the highest down and the test is strict: a share of exactly 0.9 beats
        // at 0.18 s, and 0 matches none.
        if (share > band.above) return band.seconds;
    }
    return 0;
}

std::string leftTimeText(float secondsLeft) {
    const float left = std::max(secondsLeft, 0.0f);
    const int seconds = int(left);
    const int minutes = int(left / 60);
    // 125.7 seconds left reads 02:05.
    return fmt::format("{:02d}:{:02d}", minutes, seconds - 60 * minutes);
}

float feverFill(float feverTime, int feverPoint) {
    // In fever the gauge shows the time left, 5 s as 0.5; outside it the points, 50 as 0.25.
    const float f = feverTime > 0 ? feverTime / kFeverSeconds : float(feverPoint) / float(kFeverGaugeFull);
    return std::clamp(f, 0.0f, 1.0f);
}

Fit fitBetween(float width, float x, float left, float right) {
    const float room = right - left;
    if (width <= 0 || room <= 0) return {x, 1};
    if (width > room) return {(left + right) / 2, room / width};
    // The width test above keeps clamp's lower bound from passing its upper one.
    return {std::clamp(x, left + width / 2, right - width / 2), 1};
}

}  // namespace rules
