/*
 * Indexes a zip archive once, when it is constructed, and afterwards finds entries by name without
 * scanning the directory again. Reads share the one archive handle and move its current position,
 * so they must not overlap.
 */
#include "engine/files/ZipArchive.h"

#include <sys/stat.h>
#include <unzip.h>

#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

struct ZipArchive::State {
    struct Entry {
        // Where the entry stands in the archive's directory, so that a read can jump straight to
        // it.
        unz64_file_pos position;
        ZPOS64_T size;
    };

    std::string path;
    // The handle closes itself; unzClose is not called for a null one.
    std::unique_ptr<void, int (*)(unzFile)> zip{nullptr, unzClose};
    std::vector<std::string> names;
    std::unordered_map<std::string, Entry> byName;
};

ZipArchive::ZipArchive(const std::string& path) : state_(std::make_unique<State>()) {
    state_->path = path;
    const std::string file = files::fullPath(path);
    struct stat status {};
    // Only a regular file is handed to the zip library. Otherwise the handle stays null and the
    // index empty.
    if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) state_->zip.reset(unzOpen64(file.c_str()));
    if (!isOpen()) {
        log("not a zip archive : {}", path);
        return;
    }

    unzFile zip = state_->zip.get();
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        unz64_file_pos position;
        char name[4096];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        // A name needs room for its closing zero, so 4095 bytes is the longest that is listed. A
        // longer one would arrive cut off and is skipped.
        if (info.size_filename >= sizeof name || unzGetFilePos64(zip, &position) != UNZ_OK) continue;
        state_->names.emplace_back(name);
        // When a name is stored twice the first entry stays, so size() and read() use that one,
        // though the list of names shows both.
        state_->byName.try_emplace(name, State::Entry{position, info.uncompressed_size});
    }
}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::isOpen() const {
    return state_->zip != nullptr;
}

const std::string& ZipArchive::path() const {
    return state_->path;
}

const std::vector<std::string>& ZipArchive::entries() const {
    return state_->names;
}

std::optional<std::uint64_t> ZipArchive::size(const std::string& entry) const {
    const auto found = state_->byName.find(entry);
    if (found == state_->byName.end()) return std::nullopt;
    return found->second.size;
}

std::optional<std::string> ZipArchive::read(const std::string& entry, std::size_t limit) {
    const auto found = state_->byName.find(entry);
    // In an archive that did not open every lookup ends here, before the null handle is used.
    if (found == state_->byName.end()) return std::nullopt;
    const auto& [position, size] = found->second;

    unzFile zip = state_->zip.get();
    // The stated size is compared with the limit before any memory is set aside for it.
    if (size <= limit && unzGoToFilePos64(zip, &position) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        std::string bytes(size, '\0');
        const int count = unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(size));
        // Closing is what checks the CRC.
        if (unzCloseCurrentFile(zip) == UNZ_OK && count >= 0 && static_cast<ZPOS64_T>(count) == size) return bytes;
    }
    log("damaged or oversized zip entry : {}", entry);
    return std::nullopt;
}

}  // namespace engine
