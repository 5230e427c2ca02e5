// Each instrument renders one stroke or note, peaking near 1. Pitches are MIDI numbers, times seconds.
#pragma once

#include "Track.h"

namespace sound {

Mono kick();
Mono snare();
/// A hi-hat when short, a crash when long.
Mono cymbal(double seconds);
/// Noise that swells and brightens to its end.
Mono riser(double seconds);
Mono bell(int pitch, double seconds);

/// Two detuned saws through a low-pass filter that closes as the note goes on.
struct Synth {
    double detune;  ///< Semitones either way.
    double attack, release;
    double openHz, closedHz, closeSeconds;
    double sine;  ///< How much of the plain fundamental is added.

    Mono play(int pitch, double seconds) const;
};

}  // namespace sound
