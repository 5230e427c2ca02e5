// One beatmap set, which is also one row of the beatmap list. Lists of thousands are copied, so a copy is cheap.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/Codes.h"
#include "app/SharedMap.h"

/// Where a set lives.
struct FileInfoStruct {
    std::string zipFilePath;  ///< The folder that holds the archive or the beatmap folder.
    std::string zipFileName;
    std::int64_t size = 0;
    int ctime = 0;  ///< Modification time, seconds since the epoch.
    std::string fullnamepath;
    FolderType folderType = FolderType::BuiltIn;
    SetFileType fileType = SetFileType::Archive;
    int depth = 0;  ///< How deep the scan found it; not saved.

    friend bool operator==(const FileInfoStruct&, const FileInfoStruct&) = default;
};

/// One difficulty's metadata: section, key, value.
using MetaInfo = std::map<std::string, std::map<std::string, std::string>>;

struct MusicInfo {
    FileInfoStruct fileInfo;
    std::string setID;
    std::string prefix;                           ///< The folder inside an archive, with its "/".
    std::string background;                       ///< Entry name of the picture.
    std::string beatmapID;                        ///< The selected difficulty.
    SharedMap<std::string, std::string> arrFile;  ///< Beatmap id to .osu entry name.
    std::string mp3;                              ///< Entry name of the song.
    std::string musicExt;
    SharedMap<std::string, MetaInfo> arrMetaInfo;  ///< By beatmap id.
    MusicInfoStatus status = STATUS_UNREADABLE;
    std::string url;  ///< Of a queued or running download.
    std::string title;
    std::string artist;
    std::string creator;
    std::string source;
    AlbumStatus albumStatus = AlbumStatus::None;

    /// A metadata value of that difficulty, or of the selected one; "" when it has none.
    const std::string& meta(const std::string& beatmap, const std::string& section, const std::string& key) const;
    const std::string& meta(const std::string& section, const std::string& key) const {
        return meta(beatmapID, section, key);
    }

    /// A set on the disk, readable or not. Only these are cached.
    bool isLocal() const { return status < STATUS_INCOMPLETE; }
    bool isDownload() const { return status == STATUS_QUEUED || status == STATUS_DOWNLOADING; }

    friend bool operator==(const MusicInfo&, const MusicInfo&) = default;
};
