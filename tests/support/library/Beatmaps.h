// Beatmap files made to order, and a songs folder to put them in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/MusicInfo.h"
#include "support/base/TempDir.h"
#include "support/base/Zip.h"

namespace support {

struct Osu {
    std::string title = "Neon Tide";
    std::string artist = "Tamvelo";
    std::string creator = "mapper";
    std::string version = "Normal";
    std::string setId = "1000";
    std::string beatmapId = "2000";
    std::string audio = "song.mp3";
    std::string background = "bg.jpg";
    std::string hp = "5", cs = "4", ar = "5", od = "5";
    std::vector<std::string> hitObjects = {"64,192,1000,1,0", "192,192,1500,1,0"};
    std::string extra;  ///< Lines added at the end, as they stand.

    /// The whole file, with LF line ends.
    std::string text() const;
};

/// A picture of that size in one colour. Pictures are known by their content, so any name fits it.
std::string pictureBytes(int width = 64, int height = 48);

/// A writable folder and a songs folder below it, set in the globals with an empty download queue. The list cache's
/// writes end before the folder goes, so that none of them lays it out again.
class Library {
public:
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    const std::string& songs() const { return songs_; }
    const std::string& documents() const { return documents_; }

    /// Writes an archive into the songs folder and returns its full path.
    std::string archive(const std::string& name, const std::vector<ZipEntry>& entries) const;
    /// A set folder below the songs folder, with these files.
    std::string folder(const std::string& name, const std::vector<ZipEntry>& files) const;

    /// Scans with the rescan flag, on this thread.
    std::vector<MusicInfo> scan() const;

private:
    TempDir root_;
    std::string documents_, songs_;
};

/// The set rows of a list, without the special rows and the downloads.
std::vector<MusicInfo> localRows(const std::vector<MusicInfo>& list);
const MusicInfo* findBySetId(const std::vector<MusicInfo>& list, const std::string& setID);

}  // namespace support
