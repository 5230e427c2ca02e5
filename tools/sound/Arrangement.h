// Who plays what: the score performed by the band, and the two interface sounds.
#pragma once

#include "Score.h"
#include "Track.h"

namespace sound {

Track perform(const Song& song);
Track logoSound();
Track clickSound();

}  // namespace sound
