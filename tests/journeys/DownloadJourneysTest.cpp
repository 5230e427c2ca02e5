// Downloads chosen on the download page, as the player's browser sends them: one that breaks off, one that the player
// cancels, and one that arrives.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "library/MusicDownloadLayer.h"
#include "support/base/ScriptedServer.h"
#include "support/base/Song.h"
#include "support/base/Zip.h"
#include "support/desktop/Game.h"

namespace {

using support::Game;
using support::ScriptedServer;
using support::shownText;

// Each test starts at rest on the list with set 401 in the songs folder. Set 402 exists just as
// bytes for the scripted web server to hand out, so a tile of 402 has to come from a download.
class DownloadJourney : public testing::Test {
protected:
    void SetUp() override {
        game.addSet({.file = "home.osz", .setId = 401, .title = "Home"});
        // Written to a temporary folder apart from the songs folder, then read back as bytes, so
        // the game's scan does not find this set by itself.
        const std::string made = Game::writeSet(folder / "", {.file = "away.osz", .setId = 402, .title = "Away"});
        archive = support::readFile(made);
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    /// Opens the download page from its tile.
    void openPage() {
        MusicInfoObject* more = game.tileOf(STATUS_ROW_GET_MORE);
        ASSERT_NE(more, nullptr) << "the list offers no downloads";
        // Counted before the tap, because a test opens the page more than once and each opening
        // has to add one entry of its own.
        const std::size_t opened = game.browsed.size();
        game.driver.tap(more->getBackground());
        game.driver.run(0.3);
        ASSERT_EQ(game.browsed.size(), opened + 1) << "no browser was opened";
    }

    /// The row of that download in the game's list of downloads, if any.
    const MusicInfo* download(const std::string& url) const {
        // Looked up with find, since indexing a map would add an empty row. The pointer leads into
        // the list itself, so fetch it anew after each step that may erase the row.
        const auto found = __downloadMusicList.find(url);
        return found == __downloadMusicList.end() ? nullptr : &found->second;
    }

    /// The archives in the songs folder besides the first one.
    int archivesInSongs() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(game.songsFolder())) {
            // The condition adds 1 or 0. A file with another extension is not counted, so this
            // speaks of finished names, not of every stray file.
            count += entry.path().extension() == ".osz" && entry.path().filename() != "home.osz";
        }
        return count;
    }

    // Members are destroyed in reverse order: the game ends first, while the web server and the
    // folder it was fed from still exist.
    support::TempDir folder;
    std::string archive;
    ScriptedServer web;
    Game game;
};

TEST_F(DownloadJourney, ABrokenDownloadIsToldAndLeavesNothingAndACancelledOneLeavesNothing) {
    web.on("/broken.osz", {.body = archive, .cutAfterBytes = archive.size() / 2});
    web.on("/slow.osz", {.body = archive, .holdAfterBytes = 100});
    web.on("/good.osz", {.body = archive});

    // A download that breaks off.
    openPage();
    const std::string broken = web.url("/broken.osz");
    EXPECT_NE(game.chooseInBrowser(broken), "");
    // Both signs are awaited together, as the row may go before the alert is up. The condition
    // steps the game itself, so every check sees a new frame.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return !download(broken) && game.alert();
    })) << "the broken download never ended with a word to the player";
    EXPECT_EQ(game.alertText(), shownText("download::downloadFailed"));
    game.driver.run(0.5);
    EXPECT_EQ(game.tile(broken), nullptr);
    EXPECT_EQ(archivesInSongs(), 0) << "no half archive is left";
    EXPECT_TRUE(game.findWayBackToList());

    // A download that the player cancels on its tile.
    openPage();
    const std::string slow = web.url("/slow.osz");
    game.chooseInBrowser(slow);
    // The cancel has to meet a transfer in progress, so the tile must exist and say so before the
    // test goes on.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        const MusicInfoObject* tile = game.tile(slow);
        return tile && tile->info.status == STATUS_DOWNLOADING;
    })) << "the slow download never showed as under way";
    ASSERT_TRUE(game.findWayBackToList());
    game.longPressTile(game.tile(slow));
    game.tapTile(slow);
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "a cancel asks first";
    game.driver.tapButton(TAG_DELETE_MUSIC);
    game.driver.run(0.5);
    // The held reply is let go after the cancel, and two seconds pass, so that a late end of the
    // transfer would show up in the three checks below.
    web.release();
    game.driver.run(2);
    EXPECT_EQ(download(slow), nullptr);
    EXPECT_EQ(game.tile(slow), nullptr);
    EXPECT_EQ(archivesInSongs(), 0) << "no cancelled archive is left";

    // And one that arrives.
    openPage();
    const std::string good = web.url("/good.osz");
    game.chooseInBrowser(good);
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        // While it runs, a download's tile is found by its address; once the archive is in, by the
        // set id, here 402.
        return game.tile("402") && game.tile("402")->info.status == STATUS_PLAYABLE;
    })) << "the good download never became playable";
    EXPECT_EQ(archivesInSongs(), 1);
    ASSERT_TRUE(game.findWayBackToList());

    game.restart();
    game.logIn();
    EXPECT_NE(game.tile("402"), nullptr) << "the downloaded set is listed after a restart";
    EXPECT_EQ(game.tile(broken), nullptr) << "the broken download is not offered again as under way";
}

TEST_F(DownloadJourney, ADownloadDeletedWhileItRunsAndAskedForAgainArrives) {
    web.on("/slow.osz", {.body = archive, .holdAfterBytes = 100});
    const std::string slow = web.url("/slow.osz");
    // Reads the row in the download list, not the tile, and serves both requests for the same
    // address.
    const auto underWay = [&] {
        game.driver.step();
        const MusicInfo* entry = download(slow);
        return entry && entry->status == STATUS_DOWNLOADING;
    };
    openPage();
    game.chooseInBrowser(slow);
    ASSERT_TRUE(game.driver.waitUntil(underWay)) << "the download never started";
    ASSERT_TRUE(game.findWayBackToList());
    game.longPressTile(game.tile(slow));
    game.tapTile(slow);
    game.driver.step();
    game.driver.tapButton(TAG_DELETE_MUSIC);
    game.driver.run(0.5);
    // The first row must be gone here, or the second wait for a running download could be met by
    // the old one.
    ASSERT_EQ(download(slow), nullptr);

    // Asked for again before the first transfer has ended.
    openPage();
    game.chooseInBrowser(slow);
    ASSERT_TRUE(game.driver.waitUntil(underWay)) << "the download asked for again never started";
    ASSERT_TRUE(game.findWayBackToList());
    // Released once the second request is under way, so the deleted transfer's end can fall into
    // the second one's time. Neither its row nor its archive may suffer from that.
    web.release();
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return !download(slow);
    }));
    game.driver.run(0.5);
    EXPECT_EQ(game.alert(), nullptr);
    ASSERT_NE(game.tile("402"), nullptr) << "the download asked for again was lost";
    EXPECT_EQ(game.tile("402")->info.status, STATUS_PLAYABLE);
    // Two requests for one address still leave a single archive.
    EXPECT_EQ(archivesInSongs(), 1);
}

}  // namespace
