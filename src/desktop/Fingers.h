// Turns the mouse, the touch screen and the lane keys into the fingers that the game expects.
#pragma once

#include <map>
#include <optional>

#include "engine/input/Input.h"

namespace desktop {

/// The home row from left to right, by position: S D F, Space, J K L on a QWERTY keyboard.
enum class LaneKey { S, D, F, Space, J, K, L };

/// Nothing for a key that has no lane at that lane count.
std::optional<int> laneOfKey(LaneKey key, int laneCount);

class Fingers {
public:
    void down(engine::input::Pointer pointer, engine::Point at);
    void move(engine::input::Pointer pointer, engine::Point to);
    void up(engine::input::Pointer pointer);

    /// Presses only during a play, and never a button.
    void keyDown(LaneKey key);
    void keyUp(LaneKey key);

    /// Once a frame. A finger on glass never lies quite still, and slider chains and the spinner count on that.
    void tremble();
    void cancelAll();

private:
    std::map<engine::input::Pointer, engine::Point> held_;
    bool trembleUp_ = false;
};

}  // namespace desktop
