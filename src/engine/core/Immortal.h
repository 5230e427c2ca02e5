// The engine's process-wide state.
#pragma once

namespace engine {

/// The one T, which is never destroyed: the game's global records still let go of nodes while the process exits.
template <class T>
T& immortal() {
    static T& instance = *new T;
    return instance;
}

}  // namespace engine
