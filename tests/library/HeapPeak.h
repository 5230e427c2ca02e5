// The most heap that the library tests' program holds at once, counted by its own global operator new.
#pragma once

#include <cstddef>
#include <functional>

namespace support {

/// The most bytes that operator new held at once while `run` ran, beyond those held when it began, over every thread.
std::size_t heapPeakDuring(const std::function<void()>& run);

}  // namespace support
