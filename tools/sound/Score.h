// "Neon Tide", the starter song. The music and its beatmaps are both made from this score, so they cannot drift apart.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace sound {

/// The score's grid is the eighth note, at 125 beats a minute.
constexpr int kStepMs = 240;
constexpr int kStepsPerBeat = 2;
constexpr int kStepsPerBar = 8;

constexpr double secondsAt(double step) {
    return step * kStepMs / 1000;
}

/// How the band plays a section.
enum class Mood { Calm, Verse, Build, Chorus, Peak, Break };

/// Three pitches, the root first. Pitches are MIDI numbers.
using Chord = std::array<int, 3>;

struct Note {
    int step;  ///< From the start of the song.
    int length;
    int pitch;
};

struct Section {
    Mood mood;
    int step;
    std::vector<Chord> chords;  ///< One a bar.
    std::vector<Note> tune;

    int length() const { return static_cast<int>(chords.size()) * kStepsPerBar; }
    int end() const { return step + length(); }
};

using Song = std::vector<Section>;

/// Throws if a tune does not fill its bars exactly.
Song neonTide();

}  // namespace sound
