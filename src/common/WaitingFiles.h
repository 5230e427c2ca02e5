// Files that the disk refused, as a full one does. What each should hold waits in memory, whole, and is written again
// until the disk takes it, so that a run or a setting stands once there is room. The player hears of it once, and again
// only when the disk refuses more after it had taken everything. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/files/Files.h"

namespace waitingFiles {

/// What the player is told could not be stored.
inline constexpr char kRunNotSaved[] = "alert::runNotSaved";
inline constexpr char kSettingNotSaved[] = "alert::settingNotSaved";

/// Writes the file, or keeps the text waiting for it and gives false; the player is then told `notice`. A later text of
/// the same file takes the place of the one that waits, whether the disk takes it or not.
bool write(const std::string& path, const std::string& text, engine::files::Durability durability, const char* notice);
/// The text that waits for the file, newer than what the file holds; null when none waits.
const std::string* waiting(const std::string& path);
/// A write that keeps what it could not write itself, as the stored settings do, was refused.
void refused(const char* notice);
/// Tries again to write what waits, and the stored settings. True when nothing waits any more.
bool writeAgain();
/// The language key of what the player should now hear could not be stored, once.
std::optional<std::string> takeNotice();
/// Forgets what waits and what the player has heard, as the end of a game does.
void forget();

}  // namespace waitingFiles
