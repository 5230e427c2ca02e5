// A stereo recording that sounds are mixed into, and the effects that work on a whole one.
#pragma once

#include <cstddef>
#include <vector>

namespace sound {

constexpr int kRate = 44100;

using Mono = std::vector<float>;

constexpr std::size_t framesIn(double seconds) {
    return static_cast<std::size_t>(seconds * kRate + 0.5);
}

struct Track {
    explicit Track(double seconds) : left(framesIn(seconds)), right(left.size()) {}

    std::size_t frames() const { return left.size(); }

    /// `pan` runs from -1 (left) to 1 (right).
    void add(const Mono& sound, double seconds, float gain, float pan = 0);
    void add(const Track& other);

    /// Repeats that bounce from side to side.
    void echo(double delaySeconds, float feedback);
    /// Dips the level for a moment, to make room for a kick drum.
    void duck(double seconds);
    /// Rounds the peaks off, brings the loudest to `peak` and fades the last `fadeSeconds` out.
    void master(float peak, double fadeSeconds);

    Mono left, right;
};

}  // namespace sound
