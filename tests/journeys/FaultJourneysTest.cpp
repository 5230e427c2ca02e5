// The game in trouble: its server gone, its songs folder gone or read-only, a song deleted after the scan, its caches
// damaged, its disk full. The player goes on, or is told why not, and nothing stored is lost.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "online/LoginLayer.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::Game;
using support::shownText;

class FaultJourney : public testing::Test {
protected:
    void SetUp() override {
        game.addSet({.file = "f1.osz", .setId = 801, .title = "Fault One"});
        game.addSet({.file = "f2.osz", .setId = 802, .title = "Fault Two"});
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    Game game;
};

TEST_F(FaultJourney, TheTitleThatCouldNotReachTheServerGetsThereOnceItIsBack) {
    game.stopServer();
    game.driver.tapButton(TAG_MENU_SETTING);
    game.driver.run(0.3);
    game.driver.tapButton(TAG_SETTING_LOGOUT);
    game.driver.step();
    game.driver.tapButton(TAG_LOGOUT_GUEST);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<LoginLayer>() != nullptr; }));
    // The title asks, and tells the player that the server cannot be reached.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        if (auto* login = game.driver.find<LoginLayer>();
            login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch) {
            game.driver.tap(__winSize.center());
        }
        return game.driver.find<MAlertLayer>() != nullptr;
    })) << "the player was never told";
    EXPECT_EQ(game.driver.find<MAlertLayer>()->getMessage()->getString(), shownText("login::errorFailedAppInfo"));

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
    game.driver.tapButton(Common::langInt("setting::lang::idn::tag"));
    game.driver.run(0.5);
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        if (auto* login = game.driver.find<LoginLayer>();
            login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch) {
            game.driver.tap(__winSize.center());
        }
        return game.driver.find<MAlertLayer>() != nullptr;
    })) << "the player was never told";
    game.startServer();
    for (int press = 0; press < 3 && game.driver.find<MAlertLayer>(); ++press) {
        game.driver.tap(game.driver.find<MAlertLayer>()->getConfirmButton());
        game.driver.run(1);
        (void)game.driver.waitUntil([&] {
            game.driver.step();
            auto* login = game.driver.find<LoginLayer>();
            return !login || login->getLoginStatus() != LoginLayer::Status::AppInfo;
        });
    }
    std::string shown;
    for (const std::string& text : game.driver.texts()) shown += text + " | ";
    ASSERT_TRUE(game.findWayBackToList()) << "on show: " << shown;
}

}  // namespace
