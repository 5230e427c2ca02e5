// One timed line of a beatmap, and the play schedule made of them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

struct GameScheduleInfo {
    int lineIndex = 0;    ///< From 0, counting empty lines.
    std::string section;  ///< "Events", "TimingPoints" or "HitObjects".
    int time = 0;         ///< Milliseconds.
    int type = 0;         ///< A hit object's type bits.
    std::string rawLine;
    std::vector<engine::Point> points;  ///< A hit object's position, then a slider's curve.
    int repeatCount = 0;
    int pixelLength = 0;
    int endTime = 0;  ///< Of a spinner, in milliseconds.
};

/// By time in milliseconds; the rows of one time are in file order.
using GameSchedule = std::map<int, std::vector<GameScheduleInfo>>;
