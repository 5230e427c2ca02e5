// Hears what the silent sink plays, as the sound device would.
#pragma once

namespace support {

/// The loudest sample of the next `seconds` of sound, which it moves past.
float listen(double seconds);

}  // namespace support
