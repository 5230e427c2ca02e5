// The disk in trouble: full, a songs folder that is gone or read-only. The player is told, and nothing stored is lost.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "support/base/ScriptedServer.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::Game;
using support::shownText;

/// Files of the process can grow no further than this while it lives, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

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

TEST(DiskFaultJourney, AFullDiskRefusesADownloadWithAWordAndLosesNoSetting) {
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
    const int listType = __settingInfo.musicListType;
    const std::string settings = support::readFile(game.dataFolder() + "settings.txt");

    {
        const FileSizeLimit full(64);
        download(game, web.url("/big.osz"));
        EXPECT_EQ(waitForAlert(game), shownText("download::downloadNotSaved"));
        // Settings saved meanwhile cannot be written whole; the old file stands.
        game.driver.tapButton(TAG_ALERT_OK);
        game.driver.run(0.3);
        game.driver.tapButton(TAG_MENU_LIST_TYPE);
        game.driver.step();
    }
    EXPECT_EQ(support::readFile(game.dataFolder() + "settings.txt"), settings);
    for (const auto& entry : std::filesystem::directory_iterator(game.songsFolder())) {
        EXPECT_EQ(entry.path().filename(), "disk.osz") << "a piece of the download was left";
    }

    game.restart();
    game.logIn();
    EXPECT_EQ(__settingInfo.musicListType, listType) << "the settings from before the full disk hold";
    EXPECT_NE(game.tile("901"), nullptr);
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
