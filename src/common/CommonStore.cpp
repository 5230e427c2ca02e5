// Stored settings, the JSON caches of the temporary folder and the user record that they feed.
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/WaitingFiles.h"
#include "engine/core/Numbers.h"
#include "engine/files/Store.h"

namespace {

constexpr int kRankingLifetime = 3600;  ///< Seconds; an older ranking is asked for again.
constexpr char kFavoriteKey[] = "FAVORITE_LIST";

bool writeCache(const std::string& file, const Json::Value& value, const std::string& docPath) {
    return Common::writeFile(jsonCachePath(file, docPath), CommonFunc::jsonToString(value));
}

// The value can be of any kind. The loaders below that walk it take their keys from
// json::memberNames(), which gives none for a null or an array, so such a file reads as empty.
Json::Value readCache(const std::string& file) {
    return CommonFunc::fileToJson(jsonCachePath(file));
}

}  // namespace

// Callers get no result: a refusal by the store goes to waitingFiles and nowhere else.
void Common::saveStringData(const std::string& key, const std::string& text) {
    if (!engine::store::setString(key, text)) waitingFiles::refused(waitingFiles::kSettingNotSaved);
}

void Common::saveIntData(const std::string& key, int value) {
    if (!engine::store::setInt(key, value)) waitingFiles::refused(waitingFiles::kSettingNotSaved);
}

std::string Common::loadStringData(const std::string& key) {
    return engine::store::getString(key);
}

int Common::loadIntData(const std::string& key) {
    return engine::store::getInt(key);
}

// An empty list counts as success and leaves the earlier file as it is. Otherwise the file is
// replaced as a whole, with the playable rows in their given order.
bool Common::saveBackgroundMusicList(const std::vector<MusicInfo>& rows, const std::string& docPath) {
    if (rows.empty()) return true;
    // Starts as null and turns into an array with the first append.
    Json::Value list;
    for (const MusicInfo& row : rows) {
        if (row.status != STATUS_PLAYABLE) continue;
        Json::Value entry(Json::objectValue);
        entry["fileType"] = static_cast<int>(row.fileInfo.fileType);
        entry["folderType"] = static_cast<int>(row.fileInfo.folderType);
        entry["zipFilePath"] = row.fileInfo.zipFilePath;
        entry["zipFileName"] = row.fileInfo.zipFileName;
        entry["mp3"] = row.mp3;
        // The dot is added here: a setID of 123 with a musicExt of "mp3" gives "123.mp3".
        entry["tmpMp3"] = row.setID + "." + row.musicExt;
        // The start-up player looks for these two, which also find a set among the assets.
        entry["path"] = row.fileInfo.zipFilePath;
        entry["musicExt"] = row.musicExt;
        list.append(std::move(entry));
    }
    return writeCache(kBackgroundMusicFile, list, docPath);
}

bool Common::saveBackgroundMusicList(const std::vector<MusicInfo>& rows) {
    return saveBackgroundMusicList(rows, __docPath);
}

Json::Value Common::loadBackgroundMusicList() {
    return readCache(kBackgroundMusicFile);
}

// The file is built anew on each call, so a row that is no longer a download drops out of it. The
// URL is both the member name and a field, because loadDownloadMusic() takes its map key from the
// one and row.url from the other.
bool Common::saveDownloadMusic(const std::map<std::string, MusicInfo>& queue) {
    Json::Value file;
    for (const auto& [url, row] : queue) {
        if (!row.isDownload()) continue;
        Json::Value& entry = file[url];
        entry["url"] = url;
        entry["zipFileName"] = row.fileInfo.zipFileName;
        // Written for the record only as far as loading goes: loadDownloadMusic() does not read it
        // back.
        entry["status"] = static_cast<int>(row.status);
        entry["setID"] = row.setID;
    }
    return writeCache(kDownloadQueueFile, file, __docPath);
}

std::map<std::string, MusicInfo> Common::loadDownloadMusic() {
    const Json::Value file = readCache(kDownloadQueueFile);
    std::map<std::string, MusicInfo> queue;
    for (const std::string& url : json::memberNames(file)) {
        const Json::Value& entry = json::get(file, url);
        MusicInfo row;
        // Whatever it was doing, a download starts queued again.
        row.status = STATUS_QUEUED;
        row.albumStatus = AlbumStatus::None;
        row.fileInfo.zipFileName = json::getString(entry, "zipFileName");
        row.url = json::getString(entry, "url");
        row.setID = json::getString(entry, "setID");
        queue.emplace(url, std::move(row));
    }
    return queue;
}

bool Common::saveUserMusicScore(const Json::Value& scores) {
    // The best scores of runs cannot be made again: what the disk refuses waits for room.
    return waitingFiles::write(jsonCachePath(kBestScoreFile), CommonFunc::jsonToString(scores),
                               engine::files::Durability::Process, waitingFiles::kRunNotSaved);
}

Json::Value Common::loadUserMusicScore() {
    return readCache(kBestScoreFile);
}

bool Common::saveMusicRank(const Json::Value& rankings) {
    return writeCache(kRankingFile, rankings, __docPath);
}

// Keeps the rankings that are still fresh and rebuilds each with its list alone, so other members
// of a stored entry are not carried over.
Json::Value Common::loadMusicRank() {
    const Json::Value file = readCache(kRankingFile);
    const int now = getNow();
    // json::edit() adds a set only once one of its rankings has passed the checks, so no set ends
    // up empty. If nothing passes, the result is null.
    Json::Value kept;
    for (const std::string& setID : json::memberNames(file)) {
        const Json::Value& set = json::get(file, setID);
        for (const std::string& beatmapID : json::memberNames(set)) {
            const Json::Value& entry = json::get(set, beatmapID);
            if (setID.empty() || beatmapID.empty() || entry.isNull()) continue;
            // A ranking stored at 1000 has an age of 3599 at 4599 and stays; at 4600 it is 3600
            // and goes. A negative age, as after the clock was set back, drops it too. A missing
            // time reads as 0, which makes the age the whole of getNow(); the same holds for an
            // entry rebuilt below and saved again before it was refreshed.
            const int age = engine::subtractSaturated(now, json::getInt(entry, "time"));
            if (age < 0 || age >= kRankingLifetime) continue;
            // Time 0 makes the ready screen ask again, while it shows what is kept.
            Json::Value& rebuilt = json::edit(json::edit(kept, setID), beatmapID);
            rebuilt["status"] = 0;
            rebuilt["time"] = 0;
            rebuilt["list"] = json::get(entry, "list");
        }
    }
    return kept;
}

// Favorites go into the settings store as one JSON text, not into a cache file.
void Common::saveFavoriteMusicList(const std::map<std::string, bool>& favorites) {
    Json::Value stored;
    for (const auto& [setID, favorite] : favorites) {
        // Sets marked false are left out, because loadFavoriteMusicList() takes the mere presence
        // of a name as true and does not look at its value.
        if (favorite) stored[setID] = true;
    }
    saveStringData(kFavoriteKey, CommonFunc::jsonToString(stored));
}

std::map<std::string, bool> Common::loadFavoriteMusicList() {
    std::map<std::string, bool> favorites;
    const Json::Value stored = CommonFunc::stringToJson(loadStringData(kFavoriteKey));
    for (const std::string& setID : json::memberNames(stored)) favorites[setID] = true;
    return favorites;
}

// Fills a new record from what the device has stored and puts it into __userInfo last, so the
// global never holds a half-loaded user. The server's part follows through
// CommonParse::setUserInfo(), which does nothing until this has run.
void Common::createUserInfo() {
    auto user = std::make_unique<UserInfo>();
    // The scores come as the file holds them, while the rankings on the next line have been
    // filtered by age.
    user->userMusicScore = loadUserMusicScore();
    user->musicRank = loadMusicRank();
    user->facebookInfo.facebook_id = loadStringData("FACEBOOK_ID");
    user->facebookInfo.user_name = loadStringData("FACEBOOK_NAME");
    user->facebookInfo.user_photo = loadStringData("FACEBOOK_IMAGE");
    user->gameoverAdsCount = loadIntData("gameover.ads");
    user->game_ads_max = 1;
    __userInfo = std::move(user);
}
