// tamvelo-kill-home HOME: lays out a real home for the program, with a guest who has played, a best score, a chosen
// sort and a songs folder of many sets, for kill-at-random.sh, and writes HOME/buttons.txt with the list's buttons in
// a window of 1280 x 720. Every failure of the way there is printed, and the exit code is then 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GameResult.h"
#include "support/desktop/Game.h"

namespace {

using support::Game;

void layOut(const std::filesystem::path& home) {
    Game game{home};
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
    ASSERT_TRUE(game.waitForBestScores());

    // Where the list's buttons are in a window of 1280 x 720, for the script's clicks.
    std::ofstream places(home / "buttons.txt");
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

int main(int argc, char** argv) {
    // The game's fixture reports what goes wrong as the test framework's failures, which it prints.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: tamvelo-kill-home HOME\n");
        return 2;
    }
    layOut(argv[1]);
    return testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
}
