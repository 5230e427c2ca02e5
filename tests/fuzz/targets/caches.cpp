// The files that the game keeps between runs, damaged in any way, read back by their loaders and by what reads the
// loaded records. The first byte chooses the file and the rest is its contents.
#include <filesystem>

#include "Target.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "game/ResultRules.h"
#include "library/FolderParsingLayer.h"
#include "support/base/TempDir.h"

namespace {

/// Looks up every record of the best-score cache the way the ready and result screens do.
void readBestScores(const Json::Value& scores) {
    for (const std::string& user : json::memberNames(scores)) {
        const int userIdx = std::atoi(user.c_str());
        for (const std::string& setID : json::memberNames(json::get(scores, user))) {
            for (const std::string& beatmapID : json::memberNames(json::get(json::get(scores, user), setID))) {
                const StoredBest best = findStoredBest(scores, userIdx, setID, beatmapID);
                judgeBestRecord(best, "S", 1000);
                bestLineScore(scores, userIdx, setID, beatmapID);
            }
        }
    }
}

}  // namespace

FUZZ_TARGET(caches) {
    static const support::TempDir folder;
    const std::filesystem::path tmp = folder.path() / "tmp";
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(tmp);
    engine::files::setWritablePath(folder / "");
    __docPath = folder / "";
    __userInfo.reset();

    if (bytes.empty()) return;
    // "0" to "5" name the files in the order below.
    const int kind = static_cast<unsigned char>(bytes.front() - '0') % 6;
    const std::string contents(bytes.substr(1));

    switch (kind) {
        case 0:
            support::writeFile(jsonCachePath(kBackgroundMusicFile), contents);
            Common::loadBackgroundMusicList();
            break;
        case 1:
            support::writeFile(jsonCachePath(kDownloadQueueFile), contents);
            // The queue joins the list as the hub shows it.
            __downloadMusicList = Common::loadDownloadMusic();
            for (const auto& [url, row] : __downloadMusicList) cacheFilePath(row.setID);
            FolderParsingLayer::sortMusicList(FolderParsingLayer::addDownloadList({}), 0);
            break;
        case 2: {
            support::writeFile(jsonCachePath(kBestScoreFile), contents);
            Common::createUserInfo();
            const Json::Value scores = __userInfo->userMusicScore;
            readBestScores(scores);
            // What is saved reads back the same.
            Common::saveUserMusicScore(scores);
            if (Common::loadUserMusicScore() != scores) {
                std::fprintf(stderr, "the best scores changed on their way through the cache\n");
                std::abort();
            }
            break;
        }
        case 3:
            support::writeFile(jsonCachePath(kRankingFile), contents);
            Common::createUserInfo();
            Common::saveMusicRank(__userInfo->musicRank);
            break;
        case 4:
            support::writeFile(folder.path() / "settings.txt", contents);
            engine::store::close();
            Common::loadFavoriteMusicList();
            Common::loadIntData("gameover.ads");
            engine::store::close();
            break;
        case 5: {
            // The list's rows name sets in the songs folder, and an archive that is gone drops its row.
            __settingInfo.songsFolder = folder / "songs/";
            support::writeFile(folder.path() / "songs/a.osz", "");
            support::writeFile(jsonCachePath(kMusicListFile), contents);
            const FolderParsingLayer::Rows rows = FolderParsingLayer::loadMusicList();
            for (int sortType = 0; sortType < 8; ++sortType) {  // Every order that the list offers.
                FolderParsingLayer::sortMusicList(rows, sortType);
            }
            break;
        }
    }
    resetGlobals();
}
