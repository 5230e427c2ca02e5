// The game in trouble: its server gone, its songs folder gone or read-only, a song deleted after the scan, its caches
// damaged, its disk full. The player goes on, or is told why not, and nothing stored is lost.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "online/LoginLayer.h"
#include "online/ServerRequest.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::Game;
using support::shownText;

// Two sets are laid out so that a test can spoil one and use the other to show that the game still
// plays.
class FaultJourney : public testing::Test {
protected:
    void SetUp() override {
        game.addSet({.file = "f1.osz", .setId = 801, .title = "Fault One"});
        game.addSet({.file = "f2.osz", .setId = 802, .title = "Fault Two"});
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    /// Touches the title whenever it waits for a touch, until an alert shows.
    [[nodiscard]] bool touchTitleUntilAlert() {
        return game.driver.waitUntil([&] {
            game.driver.step();
            // The title is looked up again on every step, because it may be replaced or closed
            // meanwhile. A tap is sent just in the waiting state, so it does not land on a title
            // that is busy asking the server.
            if (auto* login = game.driver.find<LoginLayer>();
                login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch) {
                game.driver.tap(__winSize.center());
            }
            return game.driver.find<MAlertLayer>() != nullptr;
        });
    }

    Game game;
};

TEST_F(FaultJourney, TheTitleThatCouldNotReachTheServerGetsThereOnceItIsBack) {
    // Stopped while the player is still logged in, so the logout and the title that follows both
    // meet a server that is gone.
    game.stopServer();
    game.driver.tapButton(TAG_MENU_SETTING);
    game.driver.run(0.3);
    game.driver.tapButton(TAG_SETTING_LOGOUT);
    game.driver.step();
    game.driver.tapButton(TAG_LOGOUT_GUEST);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<LoginLayer>() != nullptr; }));
    // The title asks, and tells the player that the server cannot be reached.
    ASSERT_TRUE(touchTitleUntilAlert()) << "the player was never told";
    EXPECT_EQ(support::asDrawn(game.driver.find<MAlertLayer>()->getMessage()->getString()),
              shownText("login::errorFailedAppInfo"));

    // The server has to be back before the alert is confirmed, since the confirmation is what
    // sends the title on.
    game.startServer();
    game.driver.tap(game.driver.find<MAlertLayer>()->getConfirmButton());
    ASSERT_TRUE(game.findWayBackToList()) << "the title never got through to the list once the server was back";
}

}  // namespace

namespace {

TEST_F(FaultJourney, ANewLanguageChosenWhileTheServerIsGoneGetsThroughOnceItIsBack) {
    game.stopServer();
    game.driver.tapButton(TAG_MENU_SETTING);
    game.driver.run(0.3);
    game.driver.tapButton(TAG_SETTING_LANG);
    game.driver.run(0.3);
    // The tag of the language's button is read from the text table, not from a constant, so the
    // table decides which button is pressed.
    game.driver.tapButton(Common::langInt("setting::lang::idn::tag"));
    game.driver.run(0.5);
    ASSERT_TRUE(touchTitleUntilAlert()) << "the player was never told";
    game.startServer();
    // More than one alert may come in a row, so up to three are confirmed, and the loop ends early
    // once none shows. After each, the wait lasts until the title has left its AppInfo state or is
    // gone; otherwise the next look for an alert could fall before the answer. A wait that runs
    // out is no failure here, as the way back to the list decides.
    for (int press = 0; press < 3 && game.driver.find<MAlertLayer>(); ++press) {
        game.driver.tap(game.driver.find<MAlertLayer>()->getConfirmButton());
        game.driver.run(1);
        (void)game.driver.waitUntil([&] {
            game.driver.step();
            auto* login = game.driver.find<LoginLayer>();
            return !login || login->getLoginStatus() != LoginLayer::Status::AppInfo;
        });
    }
    // Gathered before the walk back to the list, so that a failure names the texts of the screen
    // where the player was stuck.
    std::string shown;
    for (const std::string& text : game.driver.texts()) shown += text + " | ";
    ASSERT_TRUE(game.findWayBackToList()) << "on show: " << shown;
}

}  // namespace

namespace {

TEST_F(FaultJourney, ASongDeletedAfterTheScanIsToldWhenChosenAndTheListGoesOn) {
    // The scan is over by now, so the list still shows a tile for an archive that no longer
    // exists.
    std::filesystem::remove(game.songsFolder() + "f1.osz");
    game.tapTile("801");
    game.driver.run(0.5);
    // The missing archive may be told at once or further on. The steps through the sub list and
    // the ready screen are therefore taken just as far as the game offers them, and the checks
    // after this block judge either way.
    if (game.view() == VIEW_SUB_MUSIC_LIST) {
        auto* sub = dynamic_cast<MusicSubLayer*>(game.hub()->getContentLayer()->getChildByTag(TAG_MUSIC_SUB_LAYER));
        ASSERT_NE(sub, nullptr);
        if (auto* first = dynamic_cast<MusicSubCellLayer*>(sub->getTableView()->visibleCell(0))) {
            game.driver.tap(first->getCard());
            game.driver.run(0.5);
            if (game.driver.find<GameReady>()) game.driver.tapButton(GameReady::TAG_START);
            (void)game.driver.runUntil([&] { return game.alert() || game.driver.find<MAlertLayer>(); }, 15);
        }
    }
    EXPECT_NE(game.view(), VIEW_GAME) << "no play of a song that is gone";
    // Fatal, because the next line reads the alert's message through this pointer.
    ASSERT_NE(game.driver.find<MAlertLayer>(), nullptr) << "the player is told";
    EXPECT_EQ(support::asDrawn(game.driver.find<MAlertLayer>()->getMessage()->getString()),
              shownText("alert::noReadOSUFile"));
    ASSERT_TRUE(game.findWayBackToList());
    // The other set still plays.
    game.openReady("802");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());
}

/// The points and the grade of the one best score, by user, set and beatmap.
std::pair<int, std::string> bestOf(const Json::Value& scores) {
    // A missing user, set or beatmap yields a null value on this const access, which reads as 0
    // and an empty grade. A lost score thus shows as an unequal pair and not as a crash.
    const Json::Value& best = scores[std::to_string(__userInfo->user_idx)]["801"]["1"];
    return {best["score"].asInt(), best["rank"].asString()};
}

TEST_F(FaultJourney, EachDamagedCacheIsMadeAgainAndNothingStoredIsLost) {
    game.openReady("801");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());
    ASSERT_TRUE(game.waitForBestScores());
    // A copy, because the global is filled anew at every login below and could not serve as its
    // own measure.
    const Json::Value best = __userInfo->userMusicScore;
    const int sort = __musicPlayer.sortType;

    for (const char* cache : {"musicList.json", "musicBGList.json", "musicDownload.json", "userMusicScore.json",
                              "musicRank.json", "resultQueue.json", "settings.txt", "device-id"}) {
        SCOPED_TRACE(cache);
        // The running game is ended before its file is damaged, so it cannot write a good one over
        // it on its way out.
        game.host.reset();
        // The JSON caches lie in tmp/ under the data folder and the other two files directly in
        // it: musicRank.json becomes tmp/musicRank.json, while device-id stays at the top.
        const std::string path =
            std::string(cache).ends_with(".json") ? game.dataFolder() + "tmp/" + cache : game.dataFolder() + cache;
        support::writeFile(path, std::string("{\"garbage\": [1, 2,\n\x01\xff", 14));
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
        EXPECT_NE(game.tile("801"), nullptr);
        EXPECT_NE(game.tile("802"), nullptr);
        ASSERT_TRUE(game.waitForBestScores()) << "the best scores never came back";
        EXPECT_EQ(bestOf(__userInfo->userMusicScore), bestOf(best)) << __userInfo->userMusicScore.toStyledString();
        // The chosen sort has to outlast damage to each file but settings.txt, whose loss may cost
        // it.
        if (std::string(cache) != "settings.txt") {
            EXPECT_EQ(__musicPlayer.sortType, sort);
        }
    }
}

TEST_F(FaultJourney, TheServerGoneDuringAPlayLeavesAResultAndAWayOn) {
    game.openReady("801");
    game.driver.tapButton(GameReady::TAG_START);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.view() == VIEW_GAME; }));
    game.stopServer();
    // Either ending will do: the result's button within the limit of 60, or, if that runs out, an
    // alert on show. What is refused is a run that leaves the player with neither.
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.findButton(GameResult::TAG_MAIN) != nullptr; }, 60) ||
                game.driver.find<MAlertLayer>() != nullptr)
        << "the run ended in nothing";
    game.startServer();
    ASSERT_TRUE(game.findWayBackToList());
    // Another play goes through with the server back.
    game.openReady("802");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());
}

/// What the server holds of the one player and one beatmap.
struct ServerRecord {
    int experience = 0;
    int plays = 0;  ///< Of every grade.
    int best = 0;
    std::size_t rankingRows = 0;
    // Compares all four numbers, so a default record stands for a server that holds nothing of the
    // player's runs, and tests compare against it directly.
    bool operator==(const ServerRecord&) const = default;
};

// GoogleTest prints a record through this when a comparison fails, which makes the differing
// number readable.
std::ostream& operator<<(std::ostream& out, const ServerRecord& record) {
    return out << "experience " << record.experience << ", plays " << record.plays << ", best " << record.best
               << ", ranking rows " << record.rankingRows;
}

ServerRecord serverRecordOf(const Game& game, const std::string& setId) {
    server::Records records = game.serverRecords();
    // Two are asked for though one is expected; asking for one would hide a second user made by
    // mistake.
    const std::vector<server::User> users = records.topUsers(2);
    if (users.size() != 1) {
        ADD_FAILURE() << users.size() << " users";
        // This equals the record of an untouched server, so the failure added above is what keeps
        // a caller's comparison from passing on it.
        return {};
    }
    // Plays start with the failed runs, and the loop adds those of each passing grade: one failed
    // run and two passed ones give 3.
    ServerRecord record{.experience = users[0].experience,
                        .plays = records.gradeCount(users[0], server::kFailedGrade),
                        .rankingRows = records.topScores(setId, "1", 50).size()};
    for (const server::PassingGrade& grade : server::kPassingGrades) {
        record.plays += records.gradeCount(users[0], grade.name);
    }
    // Without a best score the field keeps its 0.
    if (const auto best = records.bestScore(users[0], setId, "1")) record.best = best->points;
    return record;
}

class ResultResendJourney : public testing::Test {
protected:
    void SetUp() override {
        // Long enough to earn experience.
        game.addSet({.file = "long.osz", .setId = 803, .title = "Long Haul", .songSeconds = 125});
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    Game game;
};

TEST_F(ResultResendJourney, ARunThatTheServerMissedCountsOnceWhenItIsBackAfterARestart) {
    game.openReady("803");
    // The server is stopped from within the play, so the run is completed but its report finds no
    // one to answer.
    game.playToResult(true, [&] { game.stopServer(); });
    const auto* result = game.driver.find<GameResult>();
    ASSERT_NE(result, nullptr);
    // Points and experience are noted from the finished run now, as the restart ends the game that
    // holds them.
    const int points = __gameInfo.totalPoint;
    const int gained = result->getGainedExp();
    EXPECT_GT(gained, 0) << "a passed run of two minutes earns experience";
    ASSERT_TRUE(game.driver.runUntil([] { return ServerRequest::queuedResults().size() == 1; }, 30))
        << "the report that got no answer was not kept";
    // The server must hold nothing yet; this is what ties the record found after the restart to
    // the kept report.
    EXPECT_EQ(serverRecordOf(game, "803"), ServerRecord{});

    // The player quits at the result; the next start finds the server there again.
    game.restart();
    game.logIn();
    ASSERT_TRUE(game.driver.runUntil([] { return ServerRequest::queuedResults().empty(); }, 30))
        << "the kept report was never sent again";
    game.driver.run(1);
    // One play and one ranking row, with experience equal to a single gain, show that the report
    // counted once. Counted twice, it would give 2 plays or double the experience.
    EXPECT_EQ(serverRecordOf(game, "803"),
              (ServerRecord{.experience = gained, .plays = 1, .best = points, .rankingRows = 1}));
    EXPECT_EQ(__userInfo->rankExp, gained);
}

}  // namespace

namespace {

class UnplayableJourney : public testing::Test {
protected:
    void SetUp() override {
        // Every note of this beatmap falls in the song's first second.
        game.addSet({.file = "early.osz",
                     .setId = 804,
                     .title = "Too Early",
                     .difficulties = {{.noteTimes = {0, 250, 500, 999}}},
                     .songSeconds = 6});
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    Game game;
};

TEST_F(UnplayableJourney, ABeatmapWhoseNotesAllFallInTheFirstSecondIsToldBeforeTheCountDownAndCostsNothing) {
    game.openReady("804");
    // Hearts are noted both in the game's memory and in the server's records, because a charge
    // could show in one and not in the other.
    const int hearts = __userInfo->heart;
    const int serverHearts = game.serverRecords().topUsers(1).at(0).hearts;
    game.driver.tapButton(GameReady::TAG_START);
    bool countedDown = false;
    ASSERT_TRUE(game.driver.runUntil(
        [&] {
            // Once set, the flag stays set, so a short countdown is not forgotten. It also ends
            // the wait, which lets a wrong start fail at once instead of running into the limit.
            countedDown = countedDown || __gameInfo.playState == PlayState::CountDown;
            return countedDown || game.driver.find<MAlertLayer>() != nullptr;
        },
        15));
    EXPECT_FALSE(countedDown) << "a run that can make no note began";
    if (auto* told = game.driver.find<MAlertLayer>()) {
        EXPECT_EQ(support::asDrawn(told->getMessage()->getString()), shownText("alert::noReadOSUFile"));
    } else {
        ADD_FAILURE() << "the player is not told";
    }

    // Gives a late charge or report time to arrive before the absence of both is checked.
    game.driver.run(3);
    EXPECT_EQ(__userInfo->heart, hearts);
    EXPECT_EQ(game.serverRecords().topUsers(1).at(0).hearts, serverHearts);
    EXPECT_EQ(serverRecordOf(game, "804"), ServerRecord{}) << "nothing was reported";
    ASSERT_TRUE(game.findWayBackToList());
}

}  // namespace
