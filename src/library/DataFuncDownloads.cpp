// The download queue: starting archive downloads, their progress on the tiles, and their end.
#include <sys/stat.h>

#include <algorithm>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/MusicDownloadLayer.h"

namespace {

constexpr float kStartedNoticeDelay = 0.1f;
constexpr float kEndedNoticeDelay = 0.2f;

bool downloadsAllowed() {
    const int network = __settingInfo.networkStatus;
    return network != NETWORK_NONE && !(network == NETWORK_MOBILE && __settingInfo.downloadLte == LTE_REFUSED);
}

}  // namespace

void DataFunc::updateDownload(float /*seconds*/) {
    MusicDownloadLayer::getDownloadLimit();  // The limit arrives with the app information.
    // While downloads are held, thumbnails wait as well, so that the tiles keep to one state.
    if (!__downloadMusicList.empty() && !downloadsAllowed()) return;
    for (auto& [url, entry] : __downloadMusicList) {
        const auto running = __settingInfo.assetsManagerList.find(url);
        if (running != __settingInfo.assetsManagerList.end() && running->second && entry.status == STATUS_DOWNLOADING) {
            MusicTile* tile = findMusicTile(url);
            if (tile && tile->info.status == STATUS_DOWNLOADING) {
                tile->downloadProgress = static_cast<float>(running->second->percent.load());
            }
        } else if (entry.status == STATUS_QUEUED) {
            startDownload(url, entry);
        }
    }
    updateAlbumImages();
}

void DataFunc::startDownload(const std::string& url, MusicInfo& entry) {
    const std::string& folder = __settingInfo.songsFolder;
    entry.status = STATUS_DOWNLOADING;
    entry.fileInfo.zipFilePath = folder;
    entry.fileInfo.fullnamepath = folder + entry.fileInfo.zipFileName;
    entry.fileInfo.folderType = FolderType::Documents;

    auto& manager = __settingInfo.assetsManagerList[url];
    // Asked for again while it runs: the running transfer goes on, since a second one would write the same file. One
    // that the player deleted is wanted after all.
    if (manager && manager->isRunning()) {
        manager->cancelFlag = false;
    } else {
        manager = std::make_shared<QNAssetsManager>(url, folder, entry.fileInfo.zipFileName);
        manager->setDelegate(this);
        manager->key = url;
        manager->update();
    }
    Common::saveDownloadMusic(__downloadMusicList);
    runAction(engine::after(kStartedNoticeDelay, [this] { reloadMusicList(); }));
}

void DataFunc::onError(QNAssetsManager* manager, QNAssetsManager::ErrorCode code) {
    const std::string url = manager->key;
    engine::log("## download failed ## {} : {}", url, static_cast<int>(code));
    // The deleted download's entry went with it, so an entry here was asked for again too late to keep the file:
    // it waits for the next tick and a transfer of its own.
    if (const auto again = __downloadMusicList.find(url);
        code == QNAssetsManager::ErrorCode::Cancelled && again != __downloadMusicList.end()) {
        again->second.status = STATUS_QUEUED;
        Common::saveDownloadMusic(__downloadMusicList);
        endDownload(url);
        return;
    }
    __arrMusicListBtn.erase(url);
    __downloadMusicList.erase(url);
    Common::saveDownloadMusic(__downloadMusicList);
    endDownload(url);
    // The tile goes; the player who chose the song is told why, unless they cancelled it themselves.
    if (code != QNAssetsManager::ErrorCode::Cancelled) {
        const bool notSaved = code == QNAssetsManager::ErrorCode::CreateFile;
        Common::notiAlert(NOTI_ALERT,
                          Common::lang(notSaved ? "download::downloadNotSaved" : "download::downloadFailed"),
                          TAG_ALERT_OK, TAG_CANCEL, false, false);
    }
}

void DataFunc::onSuccess(QNAssetsManager* manager) {
    const std::string url = manager->key;
    const auto queued = __downloadMusicList.find(url);
    if (queued == __downloadMusicList.end()) {
        endDownload(url);
        return;
    }
    FileInfoStruct file = queued->second.fileInfo;
    struct stat status {};
    if (::stat(file.fullnamepath.c_str(), &status) == 0) {
        file.size = status.st_size;
        file.ctime = static_cast<int>(status.st_mtime);
    }
    // A large archive takes seconds to read, so a worker reads it, as the scan reads a set. Until it has, the tile
    // stays at the end of its download.
    FolderParsingLayer::Snapshot snapshot = FolderParsingLayer::Snapshot::take();
    snapshot.downloading.erase(file.zipFileName);
    const auto running = __settingInfo.assetsManagerList.find(url);
    DownloadRead& read = downloadReads_.emplace_back();
    read.url = url;
    if (running != __settingInfo.assetsManagerList.end()) read.manager = running->second;
    read.worker = std::make_unique<Worker>(
        [this, self = self_, url, file, snapshot = std::move(snapshot)](const std::stop_token&) {
            MusicInfo row = FolderParsingLayer::getUnZipFileList(file, false, snapshot);
            engine::mainThread::post(
                self, [this, url, row = std::move(row)]() mutable { downloadRead(url, std::move(row)); });
        });
}

void DataFunc::downloadRead(const std::string& url, MusicInfo row) {
    const auto read = std::ranges::find(downloadReads_, url, &DownloadRead::url);
    if (read == downloadReads_.end()) return;
    read->row = std::move(row);
    // In the order in which the downloads ended.
    while (!downloadReads_.empty() && downloadReads_.front().row) {
        DownloadRead done = std::move(downloadReads_.front());
        downloadReads_.pop_front();
        listDownload(done);
    }
}

void DataFunc::listDownload(DownloadRead& read) {
    const std::string& url = read.url;
    // Asked for again after the player deleted it while it was read: the new transfer goes on.
    const auto running = __settingInfo.assetsManagerList.find(url);
    if (running != __settingInfo.assetsManagerList.end() && running->second != read.manager.lock()) return;
    const auto queued = __downloadMusicList.find(url);
    if (queued == __downloadMusicList.end()) {
        endDownload(url);
        return;
    }
    __arrMusicListBtn.erase(url);
    __downloadMusicList.erase(queued);

    MusicInfo& row = *read.row;
    row.fileInfo.folderType = FolderType::Songs;
    // The same address again replaces its archive, and so its row.
    auto& list = __musicPlayer.musicList;
    const auto listed = std::ranges::find_if(list, [&](const MusicInfo& set) {
        return set.isLocal() && set.fileInfo.fullnamepath == row.fileInfo.fullnamepath;
    });
    if (listed == list.end()) {
        list.push_back(std::move(row));
    } else {
        *listed = std::move(row);
    }
    Common::saveDownloadMusic(__downloadMusicList);
    FolderParsingLayer::saveMusicList(list);
    endDownload(url);
}

void DataFunc::endDownload(const std::string& url) {
    // The manager is done with; this may be its own report.
    __settingInfo.assetsManagerList.erase(url);
    runAction(engine::after(kEndedNoticeDelay, [this] { reloadMusicList(); }));
}
