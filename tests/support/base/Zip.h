// Makes zip archives, such as .osz beatmap sets.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct ZipEntry {
    std::string name;  ///< Stored as it is, however unsafe. A folder ends in "/".
    std::string bytes;
    /// When larger than the bytes, the fill follows them up to this many: an entry that inflates far beyond what it
    /// takes in the archive.
    std::size_t size = 0;
    char fill = '\0';
};

/// Makes the folders on the way. Throws when the archive cannot be written.
void writeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

/// The archive as bytes, to serve or to damage.
std::string zipBytes(const std::vector<ZipEntry>& entries);

}  // namespace support
