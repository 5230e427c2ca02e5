// The game sent to the background and brought back in each of its views: the music rests meanwhile, a play pauses,
// and every view is as it was, with the way back to the list open.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "engine/audio/Audio.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "hub/StoreLayer.h"
#include "support/desktop/Game.h"

namespace {

using support::Game;

// One view of the tour. Apart from the title, reach() starts from the list or, for the list
// itself, from the login; isThere() is asked after the return from the background.
struct Stop {
    const char* name;
    std::function<void(Game&)> reach;
    std::function<bool(Game&)> isThere;
};

// The order of the stops matters. The title comes first, while nobody is logged in, the list stop
// logs in, and the later ones rely on that login and on the way back to the list that ends each
// round.
TEST(BackgroundJourney, EveryViewSurvivesAStayInTheBackground) {
    Game game;
    game.addSet({.file = "bg.osz", .setId = 501, .title = "Away And Back"});
    game.launch();
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<LoginLayer>() != nullptr; }));

    const auto ready = [](Game& g) { return g.driver.find<GameReady>() != nullptr; };
    const Stop stops[] = {
        {"title", [](Game&) {}, [](Game& g) { return g.driver.find<LoginLayer>() != nullptr; }},
        {"list", [](Game& g) { g.logIn(); }, [](Game& g) { return g.atRestOnList(); }},
        {"difficulties",
         [](Game& g) {
             g.tapTile("501");
             ASSERT_TRUE(g.driver.runUntil([&] { return g.view() == VIEW_SUB_MUSIC_LIST; }));
         },
         [](Game& g) { return g.view() == VIEW_SUB_MUSIC_LIST; }},
        {"ready", [](Game& g) { g.openReady("501"); }, ready},
        {"play",
         [](Game& g) {
             g.openReady("501");
             g.driver.tapButton(GameReady::TAG_START);
             ASSERT_TRUE(g.driver.runUntil([&] { return __gameInfo.playState == PlayState::CountDown; }));
             ASSERT_TRUE(g.driver.runUntil([&] { return __gameInfo.playState == PlayState::Playing; }));
         },
         [](Game& g) { return __gameInfo.playState == PlayState::Paused && g.driver.find<GamePopup>(); }},
        {"result",
         [](Game& g) {
             g.openReady("501");
             g.playToResult(false);
         },
         [](Game& g) { return g.driver.findButton(GameResult::TAG_MAIN) != nullptr; }},
        {"store",
         [](Game& g) {
             g.driver.tapButton(TAG_MENU_STORE);
             g.driver.run(0.3);
         },
         [](Game& g) { return g.driver.find<StoreLayer>() != nullptr; }},
        {"settings",
         [](Game& g) {
             g.driver.tapButton(TAG_MENU_SETTING);
             g.driver.run(0.3);
         },
         [](Game& g) { return g.driver.find<SettingLayer>() != nullptr; }},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        stop.reach(game);
        game.driver.run(0.5);
        // Some views may be silent anyway, so the state from before is kept and compared after the
        // return.
        const bool musicBefore = engine::audio::isMusicPlaying();
        game.host->setInBackground(true);
        game.driver.run(2);
        EXPECT_FALSE(engine::audio::isMusicPlaying()) << "the music rests in the background";
        game.host->setInBackground(false);
        game.driver.run(0.5);
        EXPECT_TRUE(stop.isThere(game)) << "the view changed while away";
        // A play comes back paused, so its music is not expected to resume with the game.
        if (__gameInfo.currentView != VIEW_GAME) {
            EXPECT_EQ(engine::audio::isMusicPlaying(), musicBefore) << "the music comes back with the game";
        }
        // The title has no list behind it yet; the next stop logs in from there. The std::string
        // makes this a comparison of the text, not of two pointers.
        if (stop.name != std::string("title")) {
            ASSERT_TRUE(game.findWayBackToList());
        }
    }
}

}  // namespace
