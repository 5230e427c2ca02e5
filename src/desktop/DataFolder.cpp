/*
 * Claims a folder for one running copy, then clears leftovers and reads or draws the device id.
 * The lock comes first, so that a second copy fails before it touches any file.
 */
#include "desktop/DataFolder.h"

#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "engine/files/Files.h"

namespace desktop {

std::string randomToken() {
    // Each draw is padded to eight digits, so 0x1f gives "0000001f" and the length never varies.
    std::random_device source;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", source(), source(), source(), source());
}

DataFolder::DataFolder(const std::string& path) : path_(path.ends_with('/') ? path : path + '/') {
    std::error_code ignored;  // Taking the lock shows whether the folder can be used.
    if (std::filesystem::create_directories(path, ignored)) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    }
    lock();
    // Holding the folder, this copy is the only one that writes there, and it has written nothing yet.
    engine::files::removeDrafts(path_);
    loadDeviceId();
}

void DataFolder::lock() {
    lock_.reset(std::fopen((path_ + "lock").c_str(), "ae"));
    if (!lock_ || access(path_.c_str(), W_OK) != 0)
        throw std::runtime_error("cannot write to the data folder " + path_);
    // The kernel drops this lock when the file closes, so a killed copy leaves none behind. Errors
    // other than EWOULDBLOCK are let through.
    if (flock(fileno(lock_.get()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw std::runtime_error("another copy of the game is running on the data folder " + path_);
    }
}

void DataFolder::loadDeviceId() {
    const std::string file = path_ + "device-id";
    deviceId_ = engine::files::read(file).value_or("");
    // Only the first line counts, and if it is empty a new id is drawn.
    deviceId_ = deviceId_.substr(0, deviceId_.find('\n'));
    if (!deviceId_.empty()) return;

    deviceId_ = randomToken();
    if (!engine::files::write(file, deviceId_ + '\n', engine::files::Durability::Power)) {
        throw std::runtime_error("cannot write " + file);
    }
}

}  // namespace desktop
