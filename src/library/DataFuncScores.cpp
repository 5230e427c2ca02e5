// The ranking and best-score caches, and the album thumbnails of the list tiles.
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/files/Files.h"
#include "library/DataFunc.h"
#include "library/SetFiles.h"
#include "library/Worker.h"
#include "online/ServerRequest.h"

namespace {

constexpr int kMostAlbumLoaders = 3;
constexpr int kThumbnailWidth = 300;  ///< Points, which are pixels for a player's own pictures.
/// A picture may be 32 times as wide as it is high; so may its thumbnail, which is read back as a picture too.
constexpr int kLowestThumbnail = (kThumbnailWidth + 31) / 32;

Json::Value& entryOf(Json::Value& cache, const std::string& setID, const std::string& beatmapID) {
    return json::edit(json::edit(cache, setID), beatmapID);
}

const Json::Value& replyOf(const ServerResult& result) {
    return json::get(result.data, "requestMusicScore");
}

bool hasMembers(const Json::Value& value) {
    return value.isObject() && !value.empty();
}

/// A beatmap's ranking holds one row for each player, by the user id that the ready screen tells players apart by:
/// a newer row of that player takes the place of the ones it has.
void putRankingRow(Json::Value& list, const Json::Value& row) {
    if (!list.isArray()) list = Json::Value(Json::arrayValue);
    const std::string player = json::getString(row, "user_id");
    Json::Value kept(Json::arrayValue);
    bool placed = false;
    for (Json::Value& held : list) {
        if (!held.isObject() || json::getString(held, "user_id") != player) {
            kept.append(std::move(held));
        } else if (!placed) {
            kept.append(row);
            placed = true;
        }
    }
    if (!placed) kept.append(row);
    list = std::move(kept);
}

}  // namespace

struct DataFunc::AlbumImageJob {
    std::string setID;
    SetFiles files;
    std::string picture;  ///< The set's picture entry.
    std::string savePath;
};

void DataFunc::requestMusicScoreRank(const MusicInfo& set) {
    Json::Value arguments;
    arguments["setID"] = set.setID;
    arguments["beatmapID"] = set.beatmapID;
    ServerRequest::getShared()->requestMusicScore(
        arguments, {this, [this, setID = set.setID, beatmapID = set.beatmapID](const ServerResult& result) {
                        rankingArrived(result, setID, beatmapID);
                    }});
}

void DataFunc::responseMusicScoreRank(const ServerResult& result) {
    rankingArrived(result, "", "");
}

void DataFunc::rankingArrived(const ServerResult& result, const std::string& askedSet,
                              const std::string& askedBeatmap) {
    if (!__userInfo) return;
    Json::Value& rankings = __userInfo->musicRank;
    // The ready screen waits for its mark to clear, also when no ranking came.
    const auto clearMark = [&] {
        if (!askedSet.empty() && !askedBeatmap.empty()) entryOf(rankings, askedSet, askedBeatmap)["status"] = 0;
    };
    const Json::Value& reply = replyOf(result);
    if (!result.success || !hasMembers(reply)) {
        clearMark();
        return;
    }

    const Json::Value& list = json::get(reply, "list");
    const std::string setID = json::getString(reply, "setID");
    const std::string beatmapID = json::getString(reply, "beatmapID");
    if (setID.empty() || beatmapID.empty()) {
        clearMark();
        return;
    }
    if (list.isArray() && !list.empty()) entryOf(rankings, setID, beatmapID)["list"] = list;
    Common::saveMusicRank(rankings);
    clearMark();
    Json::Value& entry = entryOf(rankings, setID, beatmapID);
    entry["status"] = 0;
    entry["time"] = Common::getNow();
}

void DataFunc::requestUserMusicScoreAll() {
    Json::Value arguments;
    arguments["setID"] = "all";
    ServerRequest::getShared()->requestMusicScore(arguments, {this, &DataFunc::responseUserMusicScoreAll});
}

void DataFunc::responseUserMusicScoreAll(const ServerResult& result) {
    const Json::Value& reply = replyOf(result);
    if (!result.success || !hasMembers(reply) || !__userInfo) return;

    UserInfo& user = *__userInfo;
    Json::Value& scores = json::edit(user.userMusicScore, std::to_string(user.user_idx));
    for (const Json::Value& row : json::elements(json::get(reply, "list"))) {
        const std::string setID = json::getString(row, "setID");
        const std::string beatmapID = json::getString(row, "beatmapID");
        if (!setID.empty() && !beatmapID.empty()) {
            putRankingRow(json::edit(entryOf(user.musicRank, setID, beatmapID), "list"), row);
        }
        entryOf(scores, setID, beatmapID) = row;
    }
    Common::saveUserMusicScore(user.userMusicScore);
}

void DataFunc::updateAlbumImages() {
    for (auto& [key, entry] : __scheduleMusicImageCreate) {
        if (entry.albumStatus == AlbumStatus::None && albumImageCount < kMostAlbumLoaders) {
            ++albumImageCount;
            entry.albumStatus = AlbumStatus::Requested;
            const engine::Ref<RemoteImage> loader = RemoteImage::create();
            loader->delegate = this;
            loader->requestZipImage(entry);
            albumImageLoaders[key] = loader;
            albumImageWork_[key] = std::make_unique<Worker::Busy>();
        } else if (entry.albumStatus == AlbumStatus::Made) {
            --albumImageCount;
            entry.albumStatus = AlbumStatus::Shown;
            MusicTile* tile = findMusicTile(key);
            if (tile && tile->info.status == STATUS_PLAYABLE && tile->info.setID == entry.setID) tile->setAlbumImage();
            albumImageLoaders.erase(key);
        }
    }
}

void DataFunc::responseZipImage(const MusicInfo& set) {
    // On the loader's worker: the picture is read, decoded, scaled and written here, and the main thread only hears
    // whether the thumbnail is there.
    AlbumImageJob job{set.setID, SetFiles(set.fileInfo), {}, docPath_ + thumbnailName(set)};
    job.picture = job.files.backgroundOf(set);
    const bool made = createAlbumImage(job);
    engine::mainThread::post(self_, [this, setID = set.setID, made] { albumImageDone(setID, made); });
}

bool DataFunc::createAlbumImage(AlbumImageJob& job) {
    const std::optional<engine::Image> picture =
        job.picture.empty() ? std::nullopt : job.files.readPicture(job.picture);
    if (!picture || picture->width <= 0) {
        engine::log("no album picture for {}", job.setID);
        return false;
    }
    const int height = std::max(kLowestThumbnail, picture->height * kThumbnailWidth / picture->width);
    return engine::files::write(job.savePath, picture->scaled(kThumbnailWidth, height).encodePng());
}

void DataFunc::albumImageDone(const std::string& setID, bool made) {
    albumImageWork_.erase(setID);
    const auto entry = __scheduleMusicImageCreate.find(setID);
    if (entry == __scheduleMusicImageCreate.end() || entry->second.albumStatus != AlbumStatus::Requested) return;
    if (made) {
        entry->second.albumStatus = AlbumStatus::Made;
        return;
    }
    // A picture that cannot be read gives its place to the next set.
    --albumImageCount;
    entry->second.albumStatus = AlbumStatus::Shown;
    albumImageLoaders.erase(setID);
}
