/*
 * Writes a list of entries into a zip archive through minizip, padding an entry with its fill
 * character up to the size it asks for. For an archive in memory, it writes one into a temporary
 * folder and reads it back.
 */
#include "support/base/Zip.h"

#include <minizip/zip.h>

#include <algorithm>
#include <string_view>

#include "support/base/TempDir.h"

namespace support {
namespace {

bool addEntry(zipFile archive, const ZipEntry& entry) {
    const auto write = [&](std::string_view bytes) {
        return zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    };
    // Large entries need the 64-bit fields, which a small one does without.
    const int large = entry.size >= 0xffffffffu;
    if (zipOpenNewFileInZip64(archive, entry.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, large) != ZIP_OK ||
        !write(entry.bytes)) {
        return false;
    }
    // With 4 bytes and a size of 10, 6 are left to fill; the default size of 0 adds none.
    std::size_t left = entry.size > entry.bytes.size() ? entry.size - entry.bytes.size() : 0;
    // One block of at most 1 MiB is written again and again, so a huge entry costs little memory:
    // 2.5 MiB goes out as 1, 1 and 0.5.
    const std::string fill(std::min(left, std::size_t{1} << 20), entry.fill);
    while (left > 0) {
        const std::size_t count = std::min(left, fill.size());
        if (!write(std::string_view(fill).substr(0, count))) return false;
        left -= count;
    }
    return zipCloseFileInZip(archive) == ZIP_OK;
}

}  // namespace

void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    const bool filled = std::ranges::all_of(entries, [&](const ZipEntry& entry) { return addEntry(archive, entry); });
    // zipClose stands first in the condition so that the archive is closed even after an entry
    // failed.
    if (zipClose(archive, nullptr) != ZIP_OK || !filled) throw std::runtime_error("cannot write " + path.string());
}

std::string zipBytes(const std::vector<ZipEntry>& entries) {
    const TempDir folder;
    writeZip(folder / "archive.zip", entries);
    return folder.read("archive.zip");
}

}  // namespace support
