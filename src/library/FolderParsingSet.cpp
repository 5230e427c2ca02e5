// Reading one set, one beatmap's metadata and one beatmap's schedule.
#include <algorithm>

#include "library/FolderParsingLayer.h"
#include "library/OsuText.h"
#include "library/SetFiles.h"

namespace {

// Changes ASCII letters only, so the bytes of UTF-8 names stay intact and the locale plays no
// part.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/// The last three characters, lower-cased; there is no dot test. A shorter name has none.
std::string endingOf(const std::string& name) {
    return name.size() < 3 ? std::string() : lowerAscii(name.substr(name.size() - 3));
}

// Returns a reference to one of its arguments. A caller that passes temporaries must copy the
// result in the same statement.
const std::string& firstFilled(const std::string& preferred, const std::string& other) {
    return preferred.empty() ? other : preferred;
}

/// Unsubmitted beatmaps carry 0 or -1, which would make them all one.
bool isMissingId(const std::string& id) {
    return id.empty() || id == "0" || id.front() == '-';
}

// Tests the last path component for the "._" prefix that macOS gives its companion files, so
// "Set/._a.osu" matches and "Set/a.osu" does not.
bool isResourceFork(const std::string& entry) {
    const std::size_t slash = entry.find_last_of('/');
    return entry.compare(slash == std::string::npos ? 0 : slash + 1, 2, "._") == 0;
}

}  // namespace

MusicInfo FolderParsingLayer::initMusicInfoStruct() {
    MusicInfo info;
    info.status = STATUS_PLAYABLE;
    info.albumStatus = AlbumStatus::None;
    return info;
}

// Reads the globals through Snapshot::take(). Code on a worker has to use the overload that takes
// a snapshot.
MusicInfo FolderParsingLayer::getUnZipFileList(const FileInfoStruct& fileInfo, bool isFolder) {
    return getUnZipFileList(fileInfo, isFolder, Snapshot::take());
}

MusicInfo FolderParsingLayer::getUnZipFileList(const FileInfoStruct& fileInfo, bool isFolder,
                                               const Snapshot& snapshot) {
    MusicInfo row = initMusicInfoStruct();
    row.fileInfo = fileInfo;

    SetFiles files(fileInfo.fullnamepath, isFolder);
    const std::vector<std::string>& entries = files.entries();
    if (entries.empty()) {
        // No entries means that the archive could not be read or is empty. While its name is in
        // the download queue it counts as incomplete, and getSearchMusic() then drops the row.
        row.status = snapshot.downloading.contains(fileInfo.zipFileName) ? STATUS_INCOMPLETE : STATUS_UNREADABLE;
        row.setID = fileInfo.zipFileName;
        return row;
    }

    auto& arrFile = row.arrFile.edit();
    auto& arrMetaInfo = row.arrMetaInfo.edit();
    bool setIdIsSound = false;  // Decided by a readable beatmap rather than by a damaged file or a resource fork.
    for (const std::string& entry : entries) {
        if (entry.size() < 3) continue;
        const std::string ending = endingOf(entry);
        if (ending == "jpg" || ending == "png") {
            // The last picture and the last song in the set win here. That is final only for a set
            // without beatmaps; otherwise backgroundOf() and songOf() decide below.
            row.background = entry;
        } else if (ending == "mp3" || ending == "ogg") {
            row.mp3 = entry;
            row.musicExt = ending;
        } else if (ending == "osu") {
            const std::string text = files.read(entry, EntryKind::Beatmap);
            MetaInfo meta = osu::readMetaInfo(text, fileInfo.fullnamepath + "/" + entry);
            const auto& metadata = meta["Metadata"];
            const auto value = [&](const char* key) {
                const auto found = metadata.find(key);
                return found == metadata.end() ? std::string() : found->second;
            };
            const std::string title = firstFilled(value("TitleUnicode"), value("Title"));
            row.title = title;  // What stays when the selected beatmap has no title.
            std::string setId = value("BeatmapSetID");
            // Made-up IDs keep unsubmitted beatmaps apart: title "Sky" and version "Hard" give the
            // set "A_Sky" and the beatmap "A_Sky_Hard".
            if (isMissingId(setId)) setId = "A_" + title;
            std::string beatmapId = value("BeatmapID");
            if (isMissingId(beatmapId)) beatmapId = "A_" + title + "_" + value("Version");

            // Both maps get the same key, on which the lookup of the selected beatmap relies. If
            // two beatmaps share an ID, the later one replaces the earlier in both.
            arrFile[beatmapId] = entry;
            // This must follow the lookups above: metadata and value() refer into meta, which is
            // emptied here.
            arrMetaInfo[beatmapId] = std::move(meta);
            const std::size_t slash = entry.find('/');
            // The top folder inside the set: "Set/a.osu" gives "Set/", and "a.osu" gives an empty
            // prefix.
            row.prefix = slash == std::string::npos ? "" : entry.substr(0, slash + 1);

            const bool sound = !text.empty() && !isResourceFork(entry);
            // The first beatmap sets a provisional ID, the first sound one replaces it, and later
            // ones change nothing. If "._a.osu" comes first, its "A_" gives way to the ID from
            // "a.osu", and "b.osu" no longer matters.
            if (row.setID.empty() || (sound && !setIdIsSound)) {
                row.setID = setId;
                setIdIsSound = sound;
            }
        }
    }
    // The selection below needs at least one beatmap. A set without any keeps its playable status
    // and an empty beatmapID.
    if (arrFile.empty()) return row;

    row.beatmapID = arrFile.begin()->first;
    const auto& selected = arrMetaInfo.at(row.beatmapID);
    const auto value = [&](const char* section, const char* key) -> std::string {
        const auto part = selected.find(section);
        if (part == selected.end()) return {};
        const auto found = part->second.find(key);
        return found == part->second.end() ? std::string() : found->second;
    };
    row.background = files.backgroundOf(row);
    row.mp3 = files.songOf(row);
    // When no song is named, the extension noted in the loop stays.
    if (!row.mp3.empty()) row.musicExt = endingOf(row.mp3);
    if (const std::string title = firstFilled(value("Metadata", "TitleUnicode"), value("Metadata", "Title"));
        !title.empty()) {
        row.title = title;
    }
    row.artist = firstFilled(value("Metadata", "ArtistUnicode"), value("Metadata", "Artist"));
    row.creator = value("Metadata", "Creator");
    row.source = value("Metadata", "Source");
    return row;
}

// Checks only that the folder has entries; no beatmap is read, so title, artist and beatmap maps
// stay unfilled.
MusicInfo FolderParsingLayer::getFolderFileList(const FileInfoStruct& fileInfo) {
    MusicInfo row = initMusicInfoStruct();
    row.fileInfo = fileInfo;
    if (SetFiles(fileInfo.fullnamepath, true).entries().empty()) {
        row.status = STATUS_UNREADABLE;
        row.setID = fileInfo.zipFileName;
    }
    return row;
}

MetaInfo FolderParsingLayer::getMetaInfo(const std::string& path, const std::string& file, bool isFolder) {
    return osu::readMetaInfo(SetFiles(path, isFolder).read(file, EntryKind::Beatmap), path + file);
}

GameSchedule FolderParsingLayer::getScheduleInfo(const MusicInfo& info) {
    const std::string& entry = info.arrFile.get(info.beatmapID);
    // A row without a path, a selected beatmap or a file for it, such as a special row, gives an
    // empty schedule and no set is opened.
    if (info.fileInfo.fullnamepath.empty() || info.beatmapID.empty() || entry.empty()) return {};
    return osu::readSchedule(SetFiles(info.fileInfo).read(entry, EntryKind::Beatmap));
}
