#include "support/base/Zip.h"

#include <minizip/zip.h>

#include <algorithm>

#include "support/base/TempDir.h"

namespace support {
namespace {

bool addEntry(zipFile archive, const ZipEntry& entry) {
    return zipOpenNewFileInZip(archive, entry.name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_BEST_SPEED) == ZIP_OK &&
           zipWriteInFileInZip(archive, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(archive) == ZIP_OK;
}

}  // namespace

void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!archive) throw std::runtime_error("cannot create " + path.string());
    const bool filled = std::ranges::all_of(entries, [&](const ZipEntry& entry) { return addEntry(archive, entry); });
    if (zipClose(archive, nullptr) != ZIP_OK || !filled) throw std::runtime_error("cannot write " + path.string());
}

std::string zipBytes(const std::vector<ZipEntry>& entries) {
    const TempDir folder;
    writeZip(folder / "archive.zip", entries);
    return folder.read("archive.zip");
}

}  // namespace support
