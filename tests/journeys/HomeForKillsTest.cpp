// Not part of the suite's run: lays out a real home for the program, with a guest who has played, a best score, a
// chosen sort and a songs folder of many sets, for the script that kills the program at random moments.
//
//     TAMVELO_HOME=DIR journeys_tests --gtest_also_run_disabled_tests --gtest_filter='HomeForKills.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GameResult.h"
#include "support/desktop/Game.h"

namespace {

using support::Game;

TEST(HomeForKills, DISABLED_Prepare) {
    const char* home = std::getenv("TAMVELO_HOME");
    ASSERT_TRUE(home && *home) << "TAMVELO_HOME names the home to lay out";
    Game game{std::filesystem::path(home)};
    for (int set = 0; set < 40; ++set) {
        game.addSet({.file = "user-" + std::to_string(set) + ".osz",
                     .setId = 700 + set,
                     .title = "Kept Song " + std::to_string(set),
                     .difficulties = {{.version = "Easy", .beatmapId = 7000 + set, .overall = 2},
                                      {.version = "Hard", .beatmapId = 8000 + set, .overall = 8}},
                     .songSeconds = 6});
    }
    game.launch();
    game.logIn();
    ASSERT_TRUE(game.atRestOnList());
    game.driver.tapButton(TAG_MENU_SORT);
    game.driver.step();
    game.driver.tapButton(Common::langInt("sortList::titleAsc::seq"));
    game.driver.run(1);
    game.openReady("700");
    game.playToResult(true);
    ASSERT_TRUE(game.findWayBackToList());
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return !__userInfo->userMusicScore.empty();
    }));

    // Where the list's buttons are in a window of 1280 x 720, for the script's clicks.
    std::ofstream places(std::filesystem::path(home) / "buttons.txt");
    const float scale = 720.f / __winSize.height;
    for (const auto& [name, tag] : {std::pair{"listType", int(TAG_MENU_LIST_TYPE)},
                                    {"sort", int(TAG_MENU_SORT)},
                                    {"favorite", int(TAG_MENU_FAVORITE)}}) {
        engine::Node* button = game.driver.findButton(tag);
        ASSERT_NE(button, nullptr) << name;
        const engine::Point at = button->getWorldBox().center();
        places << name << ' ' << int(at.x * scale) << ' ' << int((__winSize.height - at.y) * scale) << '\n';
    }
}

}  // namespace
