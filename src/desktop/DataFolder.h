// The folder of settings, scores and caches, which one copy of the game holds at a time.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace desktop {

/// 32 hexadecimal digits that nobody can guess.
std::string randomToken();

class DataFolder {
public:
    /// Makes the folder when it is missing, and clears the drafts that a killed copy left in it. Throws
    /// std::runtime_error, with a message for the player, when it cannot be written or another copy holds it.
    explicit DataFolder(const std::string& path);

    /// Ends in "/".
    const std::string& path() const { return path_; }
    /// Drawn on the first run. It is all that a guest logs in with, so only the owner may read its file.
    const std::string& deviceId() const { return deviceId_; }

private:
    void lock();
    void loadDeviceId();

    std::string path_;
    std::string deviceId_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> lock_{nullptr, std::fclose};
};

}  // namespace desktop
