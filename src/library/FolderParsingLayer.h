// The beatmap library: finds and reads the player's sets, caches and sorts their list, and builds a play's schedule.
// Only the scan needs an object. Hold it in an engine::Ref; letting go of it stops a scan under way.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "app/GameScheduleInfo.h"
#include "app/MusicInfo.h"
#include "engine/scene/Layer.h"
#include "library/Worker.h"

class FolderParsingLayerDelegate {
public:
    virtual ~FolderParsingLayerDelegate() = default;
    /// Once for each accepted request, on the main thread.
    virtual void responseMusicList(std::vector<MusicInfo> list, bool rescan) = 0;
};

class FolderParsingLayer : public engine::Layer {
public:
    using Rows = std::vector<MusicInfo>;

    /// What a scan needs of the global records, copied so that it can run off the main thread.
    struct Snapshot {
        static Snapshot take();

        std::string songsFolder, documentFolder, builtInFolder;
        std::string cachePath;
        std::string docPath;
        int sortType = 0;
        std::set<std::string> downloading;  ///< Archive names in the download queue.
        std::stop_token stop;
    };

    static FolderParsingLayer* create() { return engine::make<FolderParsingLayer>(); }
    static engine::Scene* scene();

    /// Builds the list on a worker, from the folders or else from the cache. Dropped while a scan is under way.
    void requestMusicList(bool rescan);
    bool isScanning() const { return thread != nullptr; }

    /// The local sets in the snapshot's order. A cache that cannot be read is made anew, as by a rescan, which
    /// `scanned` then tells.
    static Rows getMusicList(const Snapshot& snapshot, bool rescan, bool* scanned = nullptr);
    static std::vector<FileInfoStruct> getFolderSongsList(int depth, const std::string& path,
                                                          std::vector<FileInfoStruct> found, FolderType folderType,
                                                          const std::stop_token& stop = {});
    static Rows getSearchMusic(const std::vector<FileInfoStruct>& found, const Snapshot& snapshot);
    /// Appends the queued and running downloads, and takes the finished ones off the queue.
    static Rows addDownloadList(Rows list);
    static std::string getSongsFolderName(FolderType folderType);

    static MusicInfo initMusicInfoStruct();
    static MusicInfo getUnZipFileList(const FileInfoStruct& fileInfo, bool isFolder);
    static MusicInfo getUnZipFileList(const FileInfoStruct& fileInfo, bool isFolder, const Snapshot& snapshot);
    static MusicInfo getFolderFileList(const FileInfoStruct& fileInfo);
    static MetaInfo getMetaInfo(const std::string& path, const std::string& file, bool isFolder);
    static GameSchedule getScheduleInfo(const MusicInfo& info);

    /// Returns at once: the cache is written on a worker, and only when the local rows have changed.
    static void saveMusicList(const Rows& list);
    static void saveMusicList(const Rows& list, const std::string& docPath);
    /// Waits for those writes. The host calls it before it exits or resets the globals.
    static void flushMusicList();
    static Rows loadMusicList();
    /// Nothing for a cache that is missing or damaged; a cache of no sets holds null and gives no rows.
    static std::optional<Rows> readMusicList(const Snapshot& snapshot);

    /// The special rows, then the rows in that order. Sets that the list holds leave the recommend list.
    static Rows sortMusicList(Rows list, int sortType);
    /// The orders that the sort popup offers run from 0 to this one.
    static constexpr int kLastSortType = 7;

    FolderParsingLayerDelegate* delegate = nullptr;

private:
    void FolderParsingMusicListUpdate(const engine::Weak<engine::Object>& self, const Snapshot& snapshot, bool rescan);
    void deliver(Rows sets, bool scanned);
    /// What a cache that has just been read holds, so that saving it again is skipped.
    static void noteSavedMusicList(const Rows& list);

    static void orderRows(Rows& rows, int sortType);
    static Rows addSpecialRows(Rows rows);

    bool rescan = false;
    Rows listAtRequest_;
    std::unique_ptr<Worker> thread;
};
