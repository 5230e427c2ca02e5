// Stored settings: texts and integers by key, in one file of the writable folder. Main thread only.
#pragma once

#include <string>

namespace engine::store {

/// "" and 0 for a missing key.
std::string getString(const std::string& key);
int getInt(const std::string& key);
/// The value is in the file when the call returns. When it cannot be written it still holds for this run, and the
/// call gives false; every later set, and flush(), tries the whole file again.
bool setString(const std::string& key, const std::string& value);
bool setInt(const std::string& key, int value);
/// Writes the values again when the last write failed. True when the file holds them all.
bool flush();

/// Forgets what was read, so that the next use reads the file again. A damaged file is then set aside.
void close();

}  // namespace engine::store
