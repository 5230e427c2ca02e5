// Turns the score's tune into beatmaps.
#pragma once

#include <string>

#include "Score.h"

namespace sound {

constexpr const char* kAudioName = "neon-tide.ogg";
constexpr const char* kBackgroundName = "background.png";

struct Difficulty {
    const char* name;
    int beatmapId;
    int rating;  ///< Drain, accuracy and approach alike; with the circle size it decides the grade icon.
    int circleSize;
    int minSteps;     ///< Between two notes of the tune; closer ones are left out.
    int holdSteps;    ///< A note at least this long is held.
    bool flourishes;  ///< Slides across lanes, two-note chords, and taps on the drums between the tune's notes.
};

constexpr Difficulty kDifficulties[] = {
    {"Easy", 900000011, 2, 2, 3, 4, false},
    {"Normal", 900000012, 4, 4, 2, 4, false},
    {"Hard", 900000013, 6, 4, 1, 4, true},
};

/// The text of a .osu file.
std::string beatmap(const Song& song, const Difficulty& difficulty);

}  // namespace sound
