// What the local server's settings make the title screen say: closed for maintenance but to the listed devices, and a
// newer version to fetch.
#include <gtest/gtest.h>

#include "common/Common.h"
#include "common/Format.h"
#include "online/LoginFunc.h"
#include "online/LoginLayer.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace {

using support::Game;

/// The title screen's alert, once the app information has come; null when none came.
MAlertLayer* titleAlert(Game& game) {
    // Each look follows a frame, so an alert raised in that frame is found. When the wait runs
    // out, shown is false and the caller gets null.
    const bool shown = game.driver.waitUntil([&] {
        game.driver.step();
        return game.driver.find<MAlertLayer>() != nullptr;
    });
    return shown ? game.driver.find<MAlertLayer>() : nullptr;
}

TEST(TitleNoticesJourney, MaintenanceLetsOnlyTheListedDevicesInAndANewVersionLeadsToItsPage) {
    Game game;
    game.addSet({.file = "t.osz", .setId = 701, .title = "Title"});
    game.serverOverrides["maintenance"] = "server";
    game.serverOverrides["maintenanceTime"] = "until 10:00";
    // Another device on the list shows that having a list is not enough: this device has to be
    // named in it.
    game.serverOverrides["maintenanceDevices"].append("someone-else");
    game.launch();
    // The expected text is built with the same time as the override above, so an alert that leaves
    // the time out fails.
    const std::string closed = support::asDrawn(formatText(Common::lang("login::alertServerCheck"), "until 10:00"));
    MAlertLayer* alert = titleAlert(game);
    ASSERT_NE(alert, nullptr) << "the title never said that the server is closed";
    EXPECT_EQ(support::asDrawn(alert->getMessage()->getString()), closed);
    EXPECT_EQ(alert->getConfirmButton()->getBtnTag(), TAG_ALERT_MAINTENANCE) << "its button ends the game";

    const std::string device = support::readFile(game.dataFolder() + "device-id");
    // Cuts the id before its line break, which would keep it from matching. Without a break find
    // gives npos, and substr then takes the whole text.
    game.serverOverrides["maintenanceDevices"].append(device.substr(0, device.find('\n')));
    game.restart();
    alert = titleAlert(game);
    ASSERT_NE(alert, nullptr) << "a listed device is told of the maintenance too";
    EXPECT_EQ(support::asDrawn(alert->getMessage()->getString()), closed);
    // Checked before the tap below, because the other button would end the game instead of going
    // on.
    ASSERT_EQ(alert->getConfirmButton()->getBtnTag(), TAG_ALERT_OK) << "and goes on";
    game.driver.tap(alert->getConfirmButton());
    game.logIn();
    EXPECT_TRUE(game.atRestOnList());

    game.serverOverrides["maintenance"] = "";
    game.serverOverrides["latestAppVersion"] = "0.58";
    game.serverOverrides["appDownloadUrl"] = "https://game.example/download";
    game.restart();
    alert = titleAlert(game);
    ASSERT_NE(alert, nullptr) << "the title never offered the new version";
    ASSERT_EQ(alert->getConfirmButton()->getBtnTag(), TAG_ALERT_UPDATE_APP);
    game.driver.tap(alert->getConfirmButton());
    game.driver.step();
    // The whole list is compared, so a page opened twice would fail as well.
    EXPECT_EQ(game.browsed, std::vector<std::string>{"https://game.example/download"});
}

}  // namespace
