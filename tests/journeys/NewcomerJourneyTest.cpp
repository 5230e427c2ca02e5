// A newcomer's first evening with the assembled game, and what a restart finds of it.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "online/AttendanceLayer.h"
#include "support/desktop/Game.h"
#include "support/game/PlayBot.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::Game;

// Plays one evening as a single test: log in with an empty library, fetch the song the tutorial
// offers, play it with a pause, take the new level, change the list type, then restart and
// compare. Each stage builds on what the one before left behind, so steps that the rest depends on
// are ASSERTs. PlayBot does the playing, and progress is read from the game's globals. The values
// to keep are copied before the restart and checked after the second login.
constexpr char kStarter[] = "900000001";

TEST(NewcomerJourney, FromTheTitleThroughTheStarterSongAndAPlayToARestartThatKeepsItAll) {
    Game game;
    game.launch();
    game.logIn();
    MainLayer* hub = game.hub();
    ASSERT_TRUE(hub->isShowingTutorial()) << "an empty library shows the tutorial";

    // The tutorial offers the local server's starter song.
    MusicInfoObject* offer = game.tileOf(STATUS_ROW_RECOMMEND);
    ASSERT_NE(offer, nullptr) << "the tutorial offers no song";
    game.driver.tap(offer->getBackground());
    // The step inside the condition keeps frames running while the song is fetched. The tile is
    // looked up anew each time, since none with this id need exist yet.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        const MusicInfoObject* tile = game.tile(kStarter);
        return tile && tile->info.status == STATUS_PLAYABLE;
    })) << "the starter song never became playable";
    game.driver.run(0.5);
    EXPECT_FALSE(game.hub()->isShowingTutorial());
    EXPECT_TRUE(std::filesystem::exists(game.songsFolder())) << "it lands in the songs folder";

    // A harder note setting on the ready screen, kept as a setting.
    game.openReady(kStarter);
    auto* ready = game.driver.find<GameReady>();
    ASSERT_NE(ready, nullptr);
    // Taken before the start, so that the check after the play can see exactly one heart gone.
    const int hearts = __userInfo->heart;

    // The play, with a pause and a resume.
    game.driver.tapButton(GameReady::TAG_START);
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.playState == PlayState::CountDown; }, 15));
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.playState == PlayState::Playing; }, 15));
    support::PlayBot bot(game.driver);
    for (int frame = 0; frame < 90; ++frame) {
        // The bot acts before the step, so its touches are in place when the frame runs.
        bot.onFrame();
        game.driver.step();
    }
    // Lifts what the bot still holds, so that no finger stays down into the pause.
    bot.releaseAll();
    game.driver.back();
    game.driver.step();
    ASSERT_EQ(__gameInfo.playState, PlayState::Paused) << "the back key pauses a play";
    ASSERT_NE(game.driver.find<GamePopup>(), nullptr);
    game.driver.run(1);
    game.driver.tapButton(GamePopup::TAG_RESUME);
    ASSERT_TRUE(game.driver.runUntil(
        [&] {
            // The bot plays on from inside the condition, once for each check, until the result
            // offers its button.
            bot.onFrame();
            return game.driver.findButton(GameResult::TAG_MAIN) != nullptr;
        },
        180))
        << "the run never ended";
    bot.releaseAll();
    EXPECT_EQ(__userInfo->heart, hearts - 1) << "a play spends a heart";
    // The total is still 0 before a first score, so any value above 0 shows that the reply has
    // come.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return __userInfo->totalScore > 0;
    })) << "the server never took the score";
    game.driver.run(1);
    // The first play's experience is a new level, which the player takes in first.
    auto* levelUp = game.driver.find<MAlertLayer>();
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(levelUp->getMessage()->getString(), Common::lang("game::result::levelUpDesc"));
    game.driver.tap(levelUp->getConfirmButton());
    game.driver.tapButton(GameResult::TAG_MAIN);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.atRestOnList(); }))
        << "view " << game.view() << ", taken " << game.hub()->isBackKeyTaken() << ", alert " << game.alertText();
    EXPECT_NE(game.tile(kStarter), nullptr);

    // A setting changes on the list.
    game.driver.tapButton(TAG_MENU_LIST_TYPE);
    game.driver.step();
    // Read back after the tap and not written down as a number, so the check after the restart
    // holds whichever type the button moves to.
    const int listType = __settingInfo.musicListType;
    const int level = __userInfo->rankLevel, exp = __userInfo->rankExp, total = __userInfo->totalScore;
    // A copy, because a reference would follow __userInfo through the restart and compare the
    // scores with themselves.
    const Json::Value best = __userInfo->userMusicScore;
    // Two empty values would be equal too, and the comparison after the restart would then prove
    // nothing.
    ASSERT_FALSE(best.empty()) << "no best score was kept";

    game.restart();
    game.logIn();
    EXPECT_FALSE(game.hub()->isShowingTutorial());
    EXPECT_NE(game.tile(kStarter), nullptr) << "the downloaded song is listed again";
    EXPECT_EQ(__settingInfo.musicListType, listType);
    EXPECT_EQ(__userInfo->rankLevel, level);
    EXPECT_EQ(__userInfo->rankExp, exp);
    EXPECT_EQ(__userInfo->totalScore, total);
    EXPECT_EQ(__userInfo->userMusicScore, best);
}

}  // namespace
