// The disk in trouble: full, a songs folder that is gone or read-only. The player is told, and nothing stored is lost.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <optional>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/Json.h"
#include "online/ServerRequest.h"
#include "support/base/FileSizeLimit.h"
#include "support/base/ScriptedServer.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::FileSizeLimit;
using support::Game;
using support::shownText;

/// Files may grow no further than this on the full disk: nothing that the game or its server keeps is as small.
constexpr rlim_t kFullDisk = 64;

/// Opens the download page from its tile and chooses the archive there.
void download(Game& game, const std::string& url) {
    MusicInfoObject* more = game.tileOf(STATUS_ROW_GET_MORE);
    ASSERT_NE(more, nullptr);
    game.driver.tap(more->getBackground());
    game.driver.run(0.3);
    game.chooseInBrowser(url);
}

std::string waitForAlert(Game& game) {
    EXPECT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return game.alert() != nullptr;
    })) << "the player was never told";
    return game.alertText();
}

TEST(DiskFaultJourney, AFullDiskRefusesADownloadWithAWordAndKeepsASettingForWhenThereIsRoom) {
    Game game;
    game.addSet({.file = "disk.osz", .setId = 901, .title = "Disk"});
    support::TempDir away;
    const std::string archive =
        support::readFile(Game::writeSet(away / "", {.file = "big.osz", .setId = 902, .songSeconds = 40}));
    support::ScriptedServer web;
    web.on("/big.osz", {.body = archive});
    game.launch();
    game.logIn();
    game.driver.tapButton(TAG_MENU_LIST_TYPE);
    game.driver.step();
    const std::string settings = support::readFile(game.dataFolder() + "settings.txt");

    {
        const FileSizeLimit full(kFullDisk);
        download(game, web.url("/big.osz"));
        EXPECT_EQ(waitForAlert(game), shownText("download::downloadNotSaved"));
        // Settings saved meanwhile cannot be written whole: the old file stands, and the player hears of it.
        game.driver.tapButton(TAG_ALERT_OK);
        game.driver.run(0.3);
        game.driver.tapButton(TAG_MENU_LIST_TYPE);
        EXPECT_EQ(waitForAlert(game), shownText("alert::settingNotSaved"));
    }
    const int chosen = __settingInfo.musicListType;
    EXPECT_EQ(support::readFile(game.dataFolder() + "settings.txt"), settings);
    for (const auto& entry : std::filesystem::directory_iterator(game.songsFolder())) {
        EXPECT_EQ(entry.path().filename(), "disk.osz") << "a piece of the download was left";
    }

    // The player quits as soon as there is room: the game's last try writes the setting.
    game.restart();
    game.logIn();
    EXPECT_EQ(__settingInfo.musicListType, chosen) << "the setting chosen on the full disk";
    EXPECT_NE(game.tile("901"), nullptr);
}

/// The best score that the local server keeps of the one player, or nothing.
std::optional<int> serverBest(const Game& game, const std::string& setId) {
    server::Records records = game.serverRecords();
    const std::vector<server::User> users = records.topUsers(2);
    if (users.size() != 1) return std::nullopt;
    const auto best = records.bestScore(users[0], setId, "1");
    return best ? std::optional(best->points) : std::nullopt;
}

TEST(DiskFaultJourney, ARunOnAFullDiskIsToldOnceAndStandsOnceThereIsRoom) {
    Game game;
    game.addSet({.file = "before.osz", .setId = 906, .title = "Before"});
    game.addSet({.file = "full.osz", .setId = 907, .title = "Full Disk"});
    game.launch();
    game.logIn();
    // A best from before: the next start then has scores of its own, and asks the server for none.
    game.openReady("906");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());

    game.openReady("907");
    std::optional<FileSizeLimit> full;
    game.playToResult(true, [&] { full.emplace(kFullDisk); });
    const int points = __gameInfo.totalPoint;
    ASSERT_GT(points, 0);
    EXPECT_EQ(waitForAlert(game), shownText("alert::runNotSaved"));
    ASSERT_TRUE(game.findWayBackToList());
    // A setting chosen on the same full disk waits as well, and the player, who knows, hears no more of it.
    game.driver.tapButton(TAG_MENU_LIST_TYPE);
    game.driver.run(12);
    EXPECT_EQ(game.alert(), nullptr) << "the player was told again";
    const int listType = __settingInfo.musicListType;
    full.reset();
    EXPECT_EQ(serverBest(game, "907"), std::nullopt) << "the server could store nothing";

    // Room again: what waited is written while the game runs.
    game.driver.run(12);
    const std::string scores = support::readFile(game.dataFolder() + "tmp/userMusicScore.json");
    EXPECT_NE(scores.find("\"907\""), std::string::npos) << scores;
    EXPECT_EQ(ServerRequest::queuedResults().size(), 1u);
    EXPECT_NE(support::readFile(game.dataFolder() + "tmp/resultQueue.json").find("907"), std::string::npos);

    game.restart();
    game.logIn();
    ASSERT_TRUE(game.driver.runUntil([] { return ServerRequest::queuedResults().empty(); }, 30))
        << "the run never went to the server again";
    EXPECT_EQ(serverBest(game, "907"), points);
    const Json::Value& best =
        json::get(json::get(json::get(__userInfo->userMusicScore, std::to_string(__userInfo->user_idx)), "907"), "1");
    EXPECT_EQ(json::getLooseInt(best, "score"), points) << best.toStyledString();
    EXPECT_EQ(__settingInfo.musicListType, listType) << "the setting chosen on the full disk";
    EXPECT_EQ(game.alert(), nullptr);
}

TEST(DiskFaultJourney, AMissingSongsFolderIsMadeAgain) {
    Game game;
    std::filesystem::remove_all(game.songsFolder());
    game.launch();
    game.logIn();
    EXPECT_TRUE(game.hub()->isShowingTutorial()) << "no songs: the tutorial";
    EXPECT_TRUE(std::filesystem::is_directory(game.songsFolder()));
}

TEST(DiskFaultJourney, AReadOnlySongsFolderStillPlaysAndRefusesDownloadsAndDeletesWithAWord) {
    Game game;
    game.addSet({.file = "ro.osz", .setId = 903, .title = "Read Only"});
    game.addSet({.file = "kept.osz", .setId = 905, .title = "Kept"});
    const std::string folder = game.songsFolder();
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount(folder.c_str());
        GTEST_SKIP() << "a read-only folder needs the right to mount";
    }
    struct Unmount {
        std::string folder;
        ~Unmount() { ::umount(folder.c_str()); }
    } unmount{folder};

    support::TempDir away;
    support::ScriptedServer web;
    web.on("/new.osz", {.body = support::readFile(Game::writeSet(away / "", {.file = "new.osz", .setId = 904}))});
    game.launch();
    game.logIn();
    ASSERT_NE(game.tile("903"), nullptr) << "the sets of a read-only folder are listed";
    game.openReady("903");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());

    download(game, web.url("/new.osz"));
    EXPECT_EQ(waitForAlert(game), shownText("download::downloadNotSaved"));
    ASSERT_TRUE(game.findWayBackToList());

    // The set that was not just played, since a playing song cannot be deleted anyway.
    game.longPressTile(game.tile("905"));
    game.tapTile("905");
    game.driver.step();
    game.driver.tapButton(TAG_DELETE_MUSIC);
    EXPECT_EQ(waitForAlert(game), shownText("alert::noDeleteMusic"));
    EXPECT_TRUE(std::filesystem::exists(folder + "kept.osz"));
    ASSERT_TRUE(game.findWayBackToList());
    EXPECT_NE(game.tile("905"), nullptr) << "the set that could not be deleted stays listed";
}

}  // namespace
