/*
 * Saves the game's caches, download queue, favourites and settings, and checks what a later load
 * makes of them. Tests that touch the disk set up a GameFolder first, then go through Common's
 * save and load functions, sometimes reading or damaging the raw file in between. Loading is not a
 * plain copy: stale rankings, finished downloads and unmarked favourites are gone, and some fields
 * are reset. Writes that the disk refuses are held by waitingFiles until writeAgain finds room.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdint>

#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Folder.h"
#include "common/WaitingFiles.h"
#include "support/base/FileSizeLimit.h"

using testing::ElementsAre;
using testing::Pair;

namespace {

// Derives the archive's name and url from the id, so a loaded entry can be checked against its own
// setID: "1" belongs to 1.osz.
MusicInfo row(const std::string& setID, MusicInfoStatus status) {
    MusicInfo info;
    info.setID = setID;
    info.status = status;
    info.url = "https://example.org/" + setID + ".osz";
    info.fileInfo.zipFileName = setID + ".osz";
    info.fileInfo.zipFilePath = "/songs/";
    info.fileInfo.folderType = FolderType::Songs;
    info.mp3 = "song.mp3";
    info.musicExt = "mp3";
    return info;
}

}  // namespace

TEST(CacheFiles, EveryCacheLivesUnderTheDoubledSeparator) {
    GameFolder folder;
    EXPECT_EQ(jsonCachePath(kRankingFile), __docPath + "tmp//musicRank.json");
    // The second argument takes the place of __docPath as the root. The double slash matters for
    // the string alone; the file system treats it as one, so other tests read such files with a
    // single slash.
    EXPECT_EQ(jsonCachePath(kMusicListFile, "/data/"), "/data/tmp//musicList.json");
}

TEST(CacheFiles, AnyIdBecomesOneHarmlessFileName) {
    // Slashes, backslashes and control characters turn into a percent sign and two lower-case hex
    // digits. The percent sign is escaped too, otherwise "a/b" and "a%2fb" would share a file.
    // Dots are escaped when the whole id is "..", while in "../../x" they may stay because the
    // slashes are gone.
    const struct {
        std::string id, name;
    } cases[] = {
        {"123456", "123456"},
        {"123456.jpg", "123456.jpg"},
        {"A_AC/DC", "A_AC%2fDC"},
        {"BeatmapSetID:../../x", "BeatmapSetID:..%2f..%2fx"},
        {"..", "%2e%2e"},
        {"", "%00"},
        {"a\nb\\c%d", "a%0ab%5cc%25d"},
        {"한글", "한글"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(cacheFileName(id), name) << id;

    // Both names are 304 bytes long and agree in their first 299, so simply cutting them at 200
    // would make two ids share one file. The extension has to survive the shortening.
    std::string longA(300, 'a'), longB(299, 'a');
    longA += ".png";
    longB += "b.png";
    EXPECT_LE(cacheFileName(longA).size(), 200u);
    EXPECT_TRUE(cacheFileName(longA).ends_with(".png"));
    EXPECT_NE(cacheFileName(longA), cacheFileName(longB));

    MusicInfo set;
    set.setID = "A_AC/DC";
    set.background = "bg/back.JPG";
    // The thumbnail takes its name from the id and only the extension, case kept, from the
    // background.
    EXPECT_EQ(thumbnailName(set), "tmp/A_AC%2fDC.JPG");
    set.background = "noextension";
    EXPECT_EQ(thumbnailName(set), "tmp/A_AC%2fDC");
}

TEST(CacheFiles, OnlyPathsThatStayInTheirFolderPass) {
    // Two dots are refused as a whole path part, not inside a name, so "x..y/z" passes. "a/.." is
    // refused although it climbs no higher than the folder itself.
    for (const char* path : {"a.png", "images/a.png", "x..y/z"}) EXPECT_TRUE(staysInFolder(path)) << path;
    for (const char* path : {"", "/etc/passwd", "../a", "a/../../b", "a/..", "a/", "a\\b"}) {
        EXPECT_FALSE(staysInFolder(path)) << path;
    }
}

TEST(CacheFiles, WritingReplacesTheFileWholeAndSaysWhenItCannot) {
    GameFolder folder;
    const std::string path = folder.dir / "tmp/file.txt";
    EXPECT_TRUE(Common::writeFile(path, "first"));
    EXPECT_TRUE(Common::writeFile(path, "second"));
    EXPECT_EQ(folder.dir.read("tmp/file.txt"), "second");
    // writeFile does not make the parent folder, so that has to exist beforehand.
    EXPECT_FALSE(Common::writeFile(folder.dir / "missing/file.txt", "x"));

    // False also means that the folder was already there, so it does not prove that the folder is
    // missing.
    EXPECT_FALSE(Common::createFolder(folder.dir / "tmp"));
    EXPECT_TRUE(Common::createFolder(folder.dir / "made"));
    EXPECT_FALSE(Common::createFolder(folder.dir / "missing/deeper"));
}

TEST(CacheFiles, TheBackgroundMusicListHoldsPlayableSetsOnly) {
    GameFolder folder;
    const std::string file = "tmp//musicBGList.json";
    EXPECT_TRUE(Common::saveBackgroundMusicList({row("1", STATUS_PLAYABLE), row("2", STATUS_UNREADABLE)}));
    const Json::Value list = Common::loadBackgroundMusicList();
    ASSERT_EQ(list.size(), 1u);
    // The name is built from the set's id and the music extension, "1" and "mp3", not from the
    // "song.mp3" inside the archive.
    EXPECT_EQ(list[0]["tmpMp3"], "1.mp3");
    // The folder type is stored as a number, so renumbering FolderType would change the meaning of
    // lists already on disk.
    EXPECT_EQ(list[0]["folderType"], 1);
    EXPECT_EQ(list[0]["zipFilePath"], "/songs/");

    // An empty list leaves the file alone; a list without playable sets writes null.
    EXPECT_TRUE(Common::saveBackgroundMusicList({}));
    EXPECT_EQ(Common::loadBackgroundMusicList().size(), 1u);
    EXPECT_TRUE(Common::saveBackgroundMusicList({row("3", STATUS_INCOMPLETE), row("4", STATUS_UNREADABLE)}));
    EXPECT_EQ(folder.dir.read(file), "null\n");
}

TEST(CacheFiles, TheDownloadQueueComesBackQueued) {
    GameFolder folder;
    std::map<std::string, MusicInfo> queue;
    for (const auto& [id, status] :
         {std::pair{"1", STATUS_PLAYABLE}, {"3", STATUS_QUEUED}, {"4", STATUS_DOWNLOADING}}) {
        queue["https://example.org/" + std::string(id) + ".osz"] = row(id, status);
    }
    EXPECT_TRUE(Common::saveDownloadMusic(queue));
    const auto loaded = Common::loadDownloadMusic();
    // The playable set has nothing left to download and drops out. The one that was downloading
    // comes back as queued, so that it starts again.
    ASSERT_EQ(loaded.size(), 2u);
    for (const auto& [url, info] : loaded) {
        EXPECT_EQ(info.status, STATUS_QUEUED);
        EXPECT_EQ(info.url, url);
        EXPECT_EQ(info.fileInfo.zipFileName, info.setID + ".osz");
    }

    // Damage loses the queue, and nothing else.
    folder.dir.write("tmp/musicDownload.json", "{\"https://x\": [1, ");
    EXPECT_TRUE(Common::loadDownloadMusic().empty());
    folder.dir.write("tmp/musicDownload.json", "{\"https://x\": 7, \"https://y\": {\"setID\": 5}}");
    const auto odd = Common::loadDownloadMusic();
    // Well-formed JSON of the wrong shape does not drop an entry: the number 7 still yields a
    // MusicInfo, and a numeric setID is read as text.
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd.at("https://y").setID, "5");
}

TEST(CacheFiles, AnyByteStringInACacheReadsBackUnchanged) {
    GameFolder folder;
    // Mixes bytes that are invalid UTF-8, a control character, JSON's own special characters and a
    // NUL. The NUL is appended as a separate string because a literal would end there.
    const std::string nasty = std::string("A_[br]\xff\xfe\x01\"\\/") + "\xc3\xa9" + std::string(1, '\0') + "end";
    Json::Value scores;
    scores["7"][nasty][nasty] = nasty;
    ASSERT_TRUE(Common::saveUserMusicScore(scores));
    // The raw file must not show the text as it is, so the strings are encoded on the way out and
    // decoded on loading.
    EXPECT_EQ(folder.dir.read("tmp/userMusicScore.json").find("[br]"), std::string::npos);
    EXPECT_EQ(Common::loadUserMusicScore(), scores);
}

TEST(CacheFiles, RankingsYoungerThanAnHourAreKeptToBeAskedForAgain) {
    GameFolder folder;
    const int now = Common::getNow();
    Json::Value stored;
    stored["10"]["100"] = Json::Value(Json::objectValue);
    stored["10"]["100"]["list"].append("row");
    // Status and time come back as 0, which marks the ranking for a new request, while its list
    // stays available until then.
    stored["10"]["100"]["status"] = 5;
    stored["10"]["100"]["time"] = now - 60;
    // Exactly an hour old is already too old. The entry with an empty id goes as well, and set
    // "11" disappears altogether because none of its rankings is left.
    stored["10"]["101"]["time"] = now - 3600;
    stored["10"][""]["time"] = now;
    stored["11"]["110"] = Json::Value();
    ASSERT_TRUE(Common::saveMusicRank(stored));

    const Json::Value loaded = Common::loadMusicRank();
    EXPECT_EQ(loaded.getMemberNames(), std::vector<std::string>{"10"});
    EXPECT_EQ(loaded["10"].getMemberNames(), std::vector<std::string>{"100"});
    EXPECT_EQ(loaded["10"]["100"]["status"], 0);
    EXPECT_EQ(loaded["10"]["100"]["time"], 0);
    EXPECT_EQ(loaded["10"]["100"]["list"][0], "row");
}

TEST(CacheFiles, ARankingOfAnyStoredTimeIsKeptOnlyWithinItsHour) {
    GameFolder folder;
    const int now = Common::getNow();
    // Times in the future are dropped too, as after a clock was set back. The extreme values would
    // overflow a 32-bit subtraction from now, and the last does not even fit 32 bits. The case at
    // 3000 seconds leaves ten minutes to spare, so a slow run cannot tip it over.
    const struct {
        std::int64_t time;
        bool kept;
    } cases[] = {{now, true},        {now - 3000, true}, {now - 3600, false}, {now + 60, false},
                 {INT32_MIN, false}, {INT32_MAX, false}, {-1, false},         {std::int64_t(INT32_MAX) + 1, false}};
    Json::Value stored;
    for (auto [time, kept] : cases) stored["10"][std::to_string(time)]["time"] = Json::Int64(time);
    ASSERT_TRUE(Common::saveMusicRank(stored));
    const Json::Value loaded = Common::loadMusicRank();
    for (auto [time, kept] : cases) EXPECT_EQ(loaded["10"].isMember(std::to_string(time)), kept) << time;
}

TEST(CacheFiles, FavouritesKeepOnlyTheMarkedSets) {
    GameFolder folder;
    EXPECT_TRUE(Common::loadFavoriteMusicList().empty());
    Common::saveFavoriteMusicList({{"1", true}, {"2", false}});
    EXPECT_THAT(Common::loadFavoriteMusicList(), ElementsAre(Pair("1", true)));
    Common::saveFavoriteMusicList({});
    // Unlike the background music list, an empty favourites list must overwrite the stored one, or
    // the last favourite could never be removed.
    EXPECT_EQ(Common::loadStringData("FAVORITE_LIST"), "null\n");
    EXPECT_TRUE(Common::loadFavoriteMusicList().empty());
}

TEST(CacheFiles, SettingsOutliveTheProcess) {
    GameFolder folder;
    // A key that was never stored reads as 0 or empty text, so callers cannot tell it from a
    // stored 0.
    EXPECT_EQ(Common::loadIntData("never"), 0);
    EXPECT_EQ(Common::loadStringData("never"), "");
    Common::saveIntData("GAME_NOTE_SPEED", 7);
    Common::saveStringData("LANG", "eng");
    // Closing the store makes the next load open it again, as a new start of the game would.
    engine::store::close();
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_SPEED"), 7);
    EXPECT_EQ(Common::loadStringData("LANG"), "eng");
}

TEST(CacheFiles, WhatAFullDiskRefusesWaitsForRoomAndThePlayerHearsOfItOnce) {
    GameFolder folder;
    Common::saveIntData("GAME_NOTE_SPEED", 3);
    Json::Value scores;
    scores["1"]["2"]["3"]["score"] = 900;
    ASSERT_TRUE(Common::saveUserMusicScore(scores));
    const std::string stored = folder.dir.read("tmp/userMusicScore.json");
    {
        // While this object lives, files cannot grow past 0 bytes, so writes with content fail.
        // The end of the block lifts the limit.
        const support::FileSizeLimit full(0);
        scores["1"]["2"]["3"]["score"] = 950;
        EXPECT_FALSE(Common::saveUserMusicScore(scores));
        Common::saveIntData("GAME_NOTE_SPEED", 7);
        // The score was refused before the setting, so the notice is the one about the run. Taking
        // it clears it.
        EXPECT_EQ(waitingFiles::takeNotice(), std::string(waitingFiles::kRunNotSaved)) << "the first refusal is told";
        // A later best takes the place of the one that waits; the tries in between say nothing more.
        scores["1"]["2"]["3"]["score"] = 990;
        EXPECT_FALSE(Common::saveUserMusicScore(scores));
        EXPECT_FALSE(waitingFiles::writeAgain());
        EXPECT_EQ(waitingFiles::takeNotice(), std::nullopt);
    }
    // A refused save must not truncate the existing file, or the 900 points would be lost along
    // with the 950.
    EXPECT_EQ(folder.dir.read("tmp/userMusicScore.json"), stored) << "the old file stands whole";
    // Both the score and the setting were waiting. Of the two refused scores the later one, 990,
    // is written.
    EXPECT_TRUE(waitingFiles::writeAgain());
    EXPECT_EQ(Common::loadUserMusicScore()["1"]["2"]["3"]["score"], 990);
    engine::store::close();
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_SPEED"), 7);

    // The disk took everything: a refusal after that is news again.
    const support::FileSizeLimit full(0);
    Common::saveIntData("GAME_NOTE_SPEED", 5);
    EXPECT_EQ(waitingFiles::takeNotice(), std::string(waitingFiles::kSettingNotSaved));
}

TEST(CacheFiles, TheUserRecordStartsFromWhatIsStored) {
    GameFolder folder;
    Common::saveStringData("FACEBOOK_NAME", "Mina");
    Common::saveIntData("gameover.ads", 2);
    Json::Value scores;
    scores["1"]["2"]["3"]["score"] = 900;
    ASSERT_TRUE(Common::saveUserMusicScore(scores));

    Common::createUserInfo();
    ASSERT_TRUE(__userInfo);
    EXPECT_EQ(__userInfo->facebookInfo.user_name, "Mina");
    EXPECT_EQ(__userInfo->facebookInfo.facebook_id, "");
    // The count is read from the key "gameover.ads", so the key and the field have to stay
    // matched.
    EXPECT_EQ(__userInfo->gameoverAdsCount, 2);
    EXPECT_EQ(__userInfo->game_ads_max, 1);
    EXPECT_EQ(__userInfo->app_version, "0.57");
    EXPECT_FALSE(__userInfo->hasNoAds() || __userInfo->isUnlimited());
    EXPECT_EQ(__userInfo->userMusicScore, scores);
    EXPECT_TRUE(__userInfo->musicRank.isNull());
}
