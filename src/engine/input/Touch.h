// One finger on the screen.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

struct Touch {
    int id = 0;  ///< The lowest number that was free when the touch began.
    Point location;
    Point previousLocation;
    Point startLocation;
};

/// A touch that has moved further than the root of this, in points, is a drag and no longer a tap.
inline constexpr float kTapToleranceSquared = 300;

enum class TouchMode {
    Swallowing,  ///< One touch at a time; a claimed touch goes no further.
    Passing,     ///< One touch at a time; a claimed touch goes on to the others.
    Multi,       ///< Every touch that nothing swallowed.
};

}  // namespace engine
