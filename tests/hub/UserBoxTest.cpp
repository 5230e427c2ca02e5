// The menu's user box on its own scene.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "engine/scene/Director.h"
#include "hub/MenuLayer.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"

namespace {

class UserBox : public testing::Test {
protected:
    UserBox() {
        __winSize = engine::Director::shared().getWinSize();
        __userInfo = std::make_unique<UserInfo>();
        __userInfo->userName = "Mina";
    }

    support::Driver driver;
    support::GameText text{"eng"};
};

TEST_F(UserBox, TheExperienceOfTheLevelStopsAtTheEndsOfAnInt) {
    // The first figure is exp minus levelStart, the second nextLevel minus levelStart: 75, 60 and
    // 130 give 15/70. In the other rows a difference passes the range of an int and stays at its
    // end: INT32_MAX minus -1 shows 2147483647.
    const struct {
        int exp, levelStart, nextLevel;
        const char* shown;
    } cases[] = {{75, 60, 130, "(15/70)"},
                 {INT32_MAX, -1, 0, "(2147483647/1)"},
                 {INT32_MIN, 1, INT32_MAX, "(-2147483648/2147483646)"},
                 {0, INT32_MIN, INT32_MAX, "(2147483647/2147483647)"}};
    MenuLayer* menu = MenuLayer::create();
    driver.show(menu);
    for (auto [exp, levelStart, nextLevel, shown] : cases) {
        __userInfo->rankExp = exp;
        __userInfo->rankCurrentLevelExp = levelStart;
        __userInfo->rankNextLevelExp = nextLevel;
        // One menu serves all the rows, so the box shows new figures only after this call.
        menu->reloadUserInfo();
        driver.step();
        EXPECT_NE(driver.findByText(shown), nullptr) << shown;
    }
}

}  // namespace
