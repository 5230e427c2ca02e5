// Reads the text of an .osu file. Lines that fit no rule are passed over, so any bytes give a result.
#pragma once

#include <string_view>

#include "app/GameScheduleInfo.h"
#include "app/MusicInfo.h"

namespace osu {

/// The key-value sections, with the derived Events/background and Difficulty/Grade. What lies beyond the bounds of a
/// beatmap's text is cut or passed over, and told in the log under the name of its origin.
MetaInfo readMetaInfo(std::string_view text, std::string_view origin = {});

/// The timed lines of [Events], [TimingPoints] and [HitObjects].
GameSchedule readSchedule(std::string_view text);

}  // namespace osu
