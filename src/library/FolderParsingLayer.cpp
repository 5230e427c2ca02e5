// The scan: the folder walk on a worker, and the hand-over of its list on the main thread.
#include "library/FolderParsingLayer.h"

#include <sys/stat.h>

#include <algorithm>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/files/Files.h"
#include "library/Parallel.h"

namespace {

// Rows are matched by full path, not by setID, so two copies of one set under different names stay
// separate rows.
const std::string& keyOf(const MusicInfo& row) {
    return row.fileInfo.fullnamepath;
}

// Rows that are not local are left out, so deliver() takes them neither for deleted sets nor for
// new ones.
std::set<std::string> localKeys(const FolderParsingLayer::Rows& rows) {
    std::set<std::string> keys;
    for (const MusicInfo& row : rows) {
        if (row.isLocal()) keys.insert(keyOf(row));
    }
    return keys;
}

}  // namespace

// Reads the globals, so call it on the thread that owns them, before a worker starts. The stop
// token stays a default one, which never asks for a stop, until the worker puts its own in.
FolderParsingLayer::Snapshot FolderParsingLayer::Snapshot::take() {
    Snapshot snapshot;
    snapshot.songsFolder = __settingInfo.songsFolder;
    snapshot.documentFolder = getSongsFolderName(FolderType::Documents);
    snapshot.builtInFolder = getSongsFolderName(FolderType::BuiltIn);
    snapshot.cachePath = jsonCachePath(kMusicListFile, __docPath);
    snapshot.docPath = __docPath;
    snapshot.sortType = __musicPlayer.sortType;
    // Lets getUnZipFileList() tell an archive that is still arriving from one that is broken.
    for (const auto& [url, entry] : __downloadMusicList) snapshot.downloading.insert(entry.fileInfo.zipFileName);
    return snapshot;
}

engine::Scene* FolderParsingLayer::scene() {
    return engine::Scene::with(create());
}

void FolderParsingLayer::requestMusicList(bool rescanFlag) {
    engine::log("## requestMusicList ## {}", rescanFlag ? 1 : 0);
    // A dropped request gets no answer of its own, and its rescan flag is lost. The thread pointer
    // stays set until deliver() runs, so the wait for the main thread still counts as scanning.
    if (thread) return;
    rescan = rescanFlag;
    // The state against which deliver() later finds out what was added or deleted during the scan.
    listAtRequest_ = __musicPlayer.musicList;
    // The captures are evaluated here, so the weak reference and the snapshot are made on the
    // calling thread; only the body runs on the worker.
    thread = std::make_unique<Worker>([this, self = engine::Weak<engine::Object>(this), snapshot = Snapshot::take(),
                                       rescanFlag](std::stop_token stop) mutable {
        snapshot.stop = std::move(stop);
        FolderParsingMusicListUpdate(self, snapshot, rescanFlag);
    });
}

void FolderParsingLayer::FolderParsingMusicListUpdate(const engine::Weak<engine::Object>& self,
                                                      const Snapshot& snapshot, bool rescanFlag) {
    engine::log("retain::FolderParsingMusicListUpdate");
    bool scanned = false;
    Rows sets = getMusicList(snapshot, rescanFlag, &scanned);
    // A stopped walk returns what it had found so far. Handing that over would save a shortened
    // list as the cache.
    if (!snapshot.stop.stop_requested()) {
        engine::mainThread::post(
            self, [this, sets = std::move(sets), scanned]() mutable { deliver(std::move(sets), scanned); });
    }
    engine::log("release::FolderParsingMusicListUpdate");
}

void FolderParsingLayer::deliver(Rows sets, bool scanned) {
    // Cleared before the delegate is called, so that responseMusicList() can ask for another scan
    // at once.
    thread.reset();
    // The hub may have added a download or deleted a set while the scan ran; those changes stand.
    const std::set<std::string> before = localKeys(listAtRequest_);
    const Rows& now = __musicPlayer.musicList;
    const std::set<std::string> current = localKeys(now);
    // Drops what was deleted meanwhile. With A and B listed at the request, only A now, and A, B
    // and C scanned, B goes; C stays, because it was not listed before.
    bool changed = std::erase_if(sets, [&](const MusicInfo& row) {
                       return before.contains(keyOf(row)) && !current.contains(keyOf(row));
                   }) > 0;
    for (const MusicInfo& row : now) {
        if (!row.isLocal() || before.contains(keyOf(row))) continue;
        // A set added during the scan may have been found by it or missed. If found, the current
        // row replaces the scanned one, so the path is not listed twice; if missed, it is
        // appended.
        const auto same = std::ranges::find_if(sets, [&](const MusicInfo& set) { return keyOf(set) == keyOf(row); });
        if (same == sets.end()) {
            sets.push_back(row);
        } else {
            *same = row;
        }
        changed = true;
    }
    // Has to come before the delegate call, since a new request made from there fills this list
    // again.
    listAtRequest_.clear();

    // Saving comes before the sort and the downloads are added, so the cache gets neither special
    // rows nor queue entries, and because the next step moves the sets away.
    if (scanned || changed) {
        saveMusicList(sets);
    } else {
        noteSavedMusicList(sets);
    }
    // The sort type is read now rather than from the snapshot, so a choice made during the scan
    // counts. Downloads are appended after sorting and therefore stand last.
    Rows list = addDownloadList(sortMusicList(std::move(sets), __musicPlayer.sortType));
    engine::log("getMusicList #4 : {}, {}", list.size(), __downloadMusicList.size());
    if (delegate) delegate->responseMusicList(std::move(list), rescan);
}

FolderParsingLayer::Rows FolderParsingLayer::getMusicList(const Snapshot& snapshot, bool rescanFlag, bool* scanned) {
    engine::log("getMusicList #1");
    if (!rescanFlag) {
        // Tests the optional, not the rows: a cache of no sets is a valid answer and starts no
        // scan.
        if (std::optional<Rows> cached = readMusicList(snapshot)) {
            if (scanned) *scanned = false;
            return std::move(*cached);
        }
        engine::log("getMusicList : no usable cache, scanning");
    }
    std::vector<FileInfoStruct> found =
        getFolderSongsList(1, snapshot.songsFolder, {}, FolderType::Songs, snapshot.stop);
    found = getFolderSongsList(1, snapshot.documentFolder, std::move(found), FolderType::Documents, snapshot.stop);
    engine::log("getMusicList #2 : {} sets", found.size());
    if (scanned) *scanned = true;
    return getSearchMusic(found, snapshot);
}

// The list is moved down through the recursion and back, so each early return has to give back
// what was found before. A path at depth 1 must end in a slash, because archive paths are joined
// without one.
std::vector<FileInfoStruct> FolderParsingLayer::getFolderSongsList(int depth, const std::string& path,
                                                                   std::vector<FileInfoStruct> found,
                                                                   FolderType folderType, const std::stop_token& stop) {
    constexpr int kDeepest = 2;
    // The root is depth 1 and its direct subfolders depth 2; anything below is not read.
    if (depth > kDeepest || path.empty()) return found;
    for (const FileType& entry : CommonFunc::getFolderList(path)) {
        if (stop.stop_requested()) break;
        const std::string& name = entry.name;
        if (entry.type == FileType::Folder) {
            if (name != "." && name != ".." && name != "tmp") {
                found = getFolderSongsList(depth + 1, path + "/" + name, std::move(found), folderType, stop);
            }
            continue;
        }
        // For a shorter name the unsigned subtraction below would wrap round and substr() would
        // throw.
        if (entry.type != FileType::Regular || name.size() < 3) continue;

        const std::string ending = name.substr(name.size() - 3);
        struct stat status {};
        // Archives count only in a root. The archive that MusicDownloadLayer::unzip() moves into
        // its set's folder lies at depth 2 and so is not listed beside that folder.
        if ((ending == "osz" || ending == "zip") && depth == 1) {
            FileInfoStruct file{.zipFilePath = path,
                                .zipFileName = name,
                                .fullnamepath = path + name,
                                .folderType = folderType,
                                .fileType = SetFileType::Archive,
                                .depth = depth};
            if (::stat(file.fullnamepath.c_str(), &status) == 0) {
                file.size = status.st_size;
                // This field holds the time of the last modification, and the sort by time uses
                // it. If stat() fails, the archive is still listed, without size and time.
                file.ctime = static_cast<int>(status.st_mtime);
            }
            found.push_back(std::move(file));
        } else if (ending == "osu" && depth > 1) {
            // A beatmap loose in a root is no set; the folder of one is, and nothing below it is looked at.
            const std::size_t slash = path.find_last_of('/');
            // The doubled slash from the recursion matters here: "/docs/" and "Set" arrive as
            // "/docs//Set", which splits into "/docs/" and "Set" and joins again as "/docs/Set".
            FileInfoStruct folder{.zipFilePath = path.substr(0, slash),
                                  .zipFileName = path.substr(slash + 1),
                                  .folderType = folderType,
                                  .fileType = SetFileType::Folder,
                                  .depth = depth};
            folder.fullnamepath = folder.zipFilePath + folder.zipFileName;
            folder.size = static_cast<std::int64_t>(CommonFunc::getFolderSize(folder.fullnamepath));
            if (::stat(folder.fullnamepath.c_str(), &status) == 0) folder.ctime = static_cast<int>(status.st_mtime);
            found.push_back(std::move(folder));
            return found;
        }
    }
    return found;
}

FolderParsingLayer::Rows FolderParsingLayer::getSearchMusic(const std::vector<FileInfoStruct>& found,
                                                            const Snapshot& snapshot) {
    // Sized beforehand so that each index writes its own slot without a lock, and the rows keep
    // the order of the walk.
    Rows rows(found.size());
    forEachIndex(
        found.size(),
        [&](std::size_t i) {
            rows[i] = getUnZipFileList(found[i], found[i].fileType != SetFileType::Archive, snapshot);
        },
        snapshot.stop);
    // These sets are still in the download queue; addDownloadList() shows the queue's row for them
    // instead.
    std::erase_if(rows, [](const MusicInfo& row) { return row.status == STATUS_INCOMPLETE; });
    return rows;
}

FolderParsingLayer::Rows FolderParsingLayer::addDownloadList(Rows list) {
    std::erase_if(__downloadMusicList, [&](const auto& entry) {
        // Relies on the numeric order of the statuses: a download that is still wanted must have a
        // value at or above STATUS_INCOMPLETE, or it is erased here.
        if (entry.second.status >= STATUS_INCOMPLETE) {
            list.push_back(entry.second);
            return false;
        }
        return true;
    });
    return list;
}

std::string FolderParsingLayer::getSongsFolderName(FolderType folderType) {
    switch (folderType) {
        case FolderType::BuiltIn: {
            constexpr std::string_view kMarker = "HelloWorld.png";
            // The folder is found by resolving a known file and cutting off its name:
            // "res/HelloWorld.png" leaves "res/".
            std::string path = engine::files::fullPath(std::string(kMarker));
            if (path.ends_with(kMarker)) path.resize(path.size() - kMarker.size());
            return path + "/songs/";
        }
        case FolderType::Songs: return __userInfo ? __userInfo->sdcard : "";
        case FolderType::Documents: return __docPath + "/";
    }
    return "";
}
