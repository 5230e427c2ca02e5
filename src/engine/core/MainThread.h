// The one road from a worker thread back to the game.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/core/Object.h"

namespace engine::mainThread {

/// Runs `work` in the next frame, in order of posting, unless the receiver is gone by then. Any thread may post;
/// a worker gets its Weak from the main thread when it starts.
void post(Weak<Object> receiver, std::function<void()> work);
void post(std::function<void()> work);

/// Runs what was posted before this call. The director calls it.
void drain();
/// Work posted that has not run yet.
std::size_t waiting();
void clear();

}  // namespace engine::mainThread
