// Reads the text of an .osu file. Lines that fit no rule are passed over, so any bytes give a result.
#pragma once

#include <string_view>

#include "app/GameScheduleInfo.h"
#include "app/MusicInfo.h"

namespace osu {

/// The key-value sections, with the derived Events/background and Difficulty/Grade.
MetaInfo readMetaInfo(std::string_view text);

/// The timed lines of [Events], [TimingPoints] and [HitObjects].
GameSchedule readSchedule(std::string_view text);

}  // namespace osu
