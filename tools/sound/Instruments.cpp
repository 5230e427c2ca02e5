/*
 * Computes each instrument sample by sample from a function of time. The public functions hand
 * such a function to render, which sizes the buffer, calls it once a sample in rising order and
 * fades the end. That order matters, because phases, noise and filters carry their state from one
 * sample to the next. The state is made anew for each sound, so the same arguments give the same
 * samples.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sound {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Pitch 69 is 440 Hz and twelve more doubles it: 81 gives 880. Fractions are allowed, which the
// detuning in Synth relies on.
double hertz(double pitch) {
    return 440 * std::exp2((pitch - 69) / 12);
}

/// Samples a function of time, with the last milliseconds faded so that no sound ends in a click.
Mono render(double seconds, auto sampleAt) {
    // The frame count is rounded to the nearest, so the last sample lies at least half a frame
    // before the end and the fade never turns negative.
    Mono sound(framesIn(seconds));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        sound[i] = static_cast<float>(sampleAt(t) * std::min(1.0, (seconds - t) / 0.005));
    }
    return sound;
}

/// The same noise in every build.
struct Noise {
    std::minstd_rand random;
    double next() { return 2.0 * random() / std::minstd_rand::max() - 1; }
};

/// Twelve decibels an octave.
struct LowPass {
    double first = 0, second = 0;
    double next(double input, double cutoffHz) {
        // Dividing by 1 + w keeps the pull below 1 at whatever cutoff, so the filter cannot
        // overshoot. At 900 Hz w is about 0.128 and the pull 0.114.
        const double w = kTurn * cutoffHz / kRate, pull = w / (1 + w);
        first += pull * (input - first);
        return second += pull * (first - second);
    }
};

/// A saw whose jump is smoothed over two samples, which keeps high notes from aliasing.
struct Saw {
    double step, phase;
    double next() {
        phase += step;
        if (phase >= 1) phase -= 1;
        // Each term is above zero only within one step of the jump, `after` behind it and `before`
        // ahead of it. With a step of 0.01 and a phase of 0.005 the saw gives -0.99 + 0.25 =
        // -0.74. The step must stay below 1, as the phase wraps once a sample.
        const double after = std::max(0.0, 1 - phase / step), before = std::max(0.0, 1 - (1 - phase) / step);
        return 2 * phase - 1 + after * after - before * before;
    }
};

}  // namespace

Mono kick() {
    double phase = 0;
    return render(0.32, [&](double t) {
        // The pitch falls from 198 Hz towards 48, so the phase is summed up; multiplying the
        // current frequency by t would bend the pitch wrongly.
        phase += (48 + 150 * std::exp(-t / 0.022)) / kRate;
        return std::tanh(1.6 * std::sin(kTurn * phase) * std::exp(-t / 0.09));
    });
}

Mono snare() {
    Noise noise;
    LowPass top, bottom;
    return render(0.28, [&](double t) {
        const double white = noise.next();
        // The difference of the two filters leaves the band between about 900 and 11000 Hz. Both
        // must hear the same noise.
        const double rattle = top.next(white, 11000) - bottom.next(white, 900);
        return 1.5 * rattle * std::exp(-t / 0.06) + 0.5 * std::sin(kTurn * 190 * t) * std::exp(-t / 0.035);
    });
}

Mono cymbal(double seconds) {
    Noise noise;
    LowPass body;
    return render(seconds, [&](double t) {
        const double white = noise.next();
        return (white - body.next(white, 12000)) * std::exp(-5 * t / seconds);
    });
}

Mono riser(double seconds) {
    Noise noise;
    LowPass filter;
    return render(seconds, [&](double t) {
        // Halfway through, the swell is 0.25: a quarter of the level and a cutoff of 2650 Hz.
        const double swell = (t / seconds) * (t / seconds);
        return filter.next(noise.next(), 400 + 9000 * swell) * swell;
    });
}

Mono bell(int pitch, double seconds) {
    const double speed = kTurn * hertz(pitch);
    return render(seconds, [&](double t) {
        // Bends the phase at twice the pitch, which adds overtones; they die away faster than the
        // tone itself.
        const double shimmer = 1.4 * std::exp(-9 * t / seconds) * std::sin(2 * speed * t);
        return std::sin(speed * t + shimmer) * std::exp(-5 * t / seconds) * std::min(1.0, t / 0.001);
    });
}

Mono Synth::play(int pitch, double seconds) const {
    Saw flat{hertz(pitch - detune) / kRate, 0.5}, sharp{hertz(pitch + detune) / kRate, 0.62};
    LowPass filter;
    // `closing` is applied once a sample, so after closeSeconds `open` is down to 1/e, about 0.37,
    // and the cutoff has gone 63% of the way to closedHz.
    const double speed = kTurn * hertz(pitch), closing = std::exp(-1 / (closeSeconds * kRate));
    double open = 1;
    return render(seconds + release, [&](double t) {
        open *= closing;
        const double saws = filter.next((flat.next() + sharp.next()) / 2, std::lerp(closedHz, openHz, open));
        // The release comes on top of `seconds`, so the sound outlasts the note. Attack and
        // release are divisors and must be above zero.
        const double level = std::min({1.0, t / attack, (seconds + release - t) / release});
        return (saws + (sine > 0 ? sine * std::sin(speed * t) : 0)) * level;
    });
}

}  // namespace sound
