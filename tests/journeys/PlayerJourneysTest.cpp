// Journeys through the assembled game that a player takes after the first evening: a failed run and its revive, an
// option bought with dia, hearts spent to the last and bought again.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "game/ReadyRules.h"
#include "hub/StoreLayer.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"
#include "widgets/QNMenu.h"

namespace {

using support::Game;
using support::shownText;

// Three journeys that start from the same place: two sets added, logged in and at rest on the
// list. Each drives the real screens by button tags and reads the outcome from the game's globals,
// and replies of the server are awaited through waitFor. The option bought with dia is also
// checked after a restart. The helpers hold ASSERTs, which leave only the helper itself, so after
// a failure in one the test is marked failed but its body goes on.
class PlayerJourney : public testing::Test {
protected:
    /// A short set and a long one, in which a player who never touches runs out of life.
    void SetUp() override {
        game.addSet({.file = "short.osz", .setId = 201, .title = "Short Song"});
        game.addSet({.file = "long.osz", .setId = 202, .title = "Long Song", .songSeconds = 40});
        game.launch();
        game.logIn();
        // A fatal failure in SetUp keeps the test body from running, so the journeys can rely on
        // starting from the list.
        ASSERT_TRUE(game.atRestOnList());
    }

    /// Taps the confirm button of whatever alert is on show.
    void confirmAlert() {
        auto* shown = game.driver.find<MAlertLayer>();
        ASSERT_NE(shown, nullptr) << "no alert";
        game.driver.tap(shown->getConfirmButton());
        game.driver.step();
    }

    /// Waits for a reply of the server, frame by frame.
    void waitFor(const std::function<bool()>& condition, const char* what) {
        ASSERT_TRUE(game.driver.waitUntil([&] {
            // The frame runs before the question, so a reply that has arrived is handled before
            // the condition looks for its effect.
            game.driver.step();
            return condition();
        })) << what;
    }

    Game game;
};

TEST_F(PlayerJourney, AFailedRunIsRevivedAndPlayedToItsEnd) {
    game.openReady("202");
    game.driver.tapButton(GameReady::TAG_START);
    // No bot plays here, so life runs out on its own. Set 202 is the long one.
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.findButton(GameResult::TAG_REVIVE) != nullptr; }, 60))
        << "an untouched run never failed";
    // Copied now, because the clock moves on once the run is revived.
    const float failedAt = __musicPlayer.musicTime;
    // The song lasts 40 seconds, so a time below 38 cannot be its end.
    EXPECT_LT(failedAt, 38) << "the run ended by failing, not by its end";
    game.driver.run(1);
    game.driver.tapButton(GameResult::TAG_REVIVE);
    // The desktop has no adverts: the revive is granted, and the player says when to go on.
    waitFor([&] { return game.driver.find<MAlertLayer>() != nullptr; }, "no prompt to go on");
    EXPECT_EQ(support::asDrawn(game.driver.find<MAlertLayer>()->getMessage()->getString()),
              shownText("game::play::alertStartGame"));
    confirmAlert();
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.playState == PlayState::Playing; }, 10));
    // The first result must be gone, or the wait below could be met at once by its button.
    EXPECT_EQ(game.driver.find<GameResult>(), nullptr);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.findButton(GameResult::TAG_MAIN) != nullptr; }, 90))
        << "the revived run never ended";
    EXPECT_GT(__musicPlayer.musicTime, failedAt) << "the revived run went on from where it failed";
    ASSERT_TRUE(game.findWayBackToList());
}

TEST_F(PlayerJourney, AnOptionBeyondTheFreeOnesIsBoughtWithDiaAndKept) {
    game.openReady("201");
    // The first row of the table is taken to be the speed, and the checks on allow_speed depend on
    // that order.
    const OptionRow& speed = kOptionRows[0];
    const int allowed = __userInfo->allow_speed, dia = __userInfo->dia;
    ASSERT_GT(dia, 0);
    // Up to the last free speed, and once more: that asks to unlock.
    auto* ready = game.driver.find<GameReady>();
    // Stops at the first press that hangs an alert on the ready screen. Twenty presses are the
    // limit if none comes.
    for (int press = 0; press < 20 && !ready->getChildByTag(TAG_ALERT_LAYER); ++press) {
        game.driver.tapButton(speed.raiseTag);
    }
    // The cast gives null both for a missing child and for one of another type, so one assertion
    // covers the two.
    auto* offer = dynamic_cast<MAlertLayer*>(ready->getChildByTag(TAG_ALERT_LAYER));
    ASSERT_NE(offer, nullptr) << "the speed never asked to be unlocked";
    game.driver.tap(offer->getConfirmButton());
    waitFor([&] { return __userInfo->allow_speed == allowed + 1; }, "the purchase never came through");
    EXPECT_LT(__userInfo->dia, dia);
    game.driver.run(0.5);
    ASSERT_NE(game.alert(), nullptr) << "the player is told";
    EXPECT_EQ(game.alertText(), shownText("game::ready::unlock::success"));
    // Taken after the purchase, as the restart has to bring back the state the player left with.
    const int speedNow = __gameInfo.speed;
    const int diaNow = __userInfo->dia;
    ASSERT_TRUE(game.findWayBackToList());

    game.restart();
    game.logIn();
    EXPECT_EQ(__userInfo->allow_speed, allowed + 1) << "the server keeps what was bought";
    EXPECT_EQ(__userInfo->dia, diaNow);
    EXPECT_EQ(__gameInfo.speed, speedNow) << "the chosen speed is a setting";
}

TEST_F(PlayerJourney, HeartsRunOutAndTheStoreSellsMoreForDia) {
    int plays = 0;
    // The limit of twenty plays ends the loop even if hearts are never spent. The assertion below
    // then fails with the number of plays.
    while (__userInfo->heart > 0 && plays < 20) {
        game.openReady("201");
        game.playToResult(false);
        ASSERT_TRUE(game.findWayBackToList());
        ++plays;
    }
    ASSERT_EQ(__userInfo->heart, 0) << "after " << plays << " plays";

    game.openReady("201");
    game.driver.tapButton(GameReady::TAG_START);
    game.driver.run(0.3);
    EXPECT_NE(game.view(), VIEW_GAME) << "no play without a heart";
    ASSERT_NE(game.alert(), nullptr);
    EXPECT_EQ(game.alertText(), shownText("alert::lackOfHeart"));
    game.driver.tapButton(TAG_MENU_STORE);
    game.driver.run(0.5);
    ASSERT_NE(game.driver.find<StoreLayer>(), nullptr) << "the alert leads to the store";

    StoreLayerCell* pack = nullptr;
    for (engine::Node* node : game.driver.nodes()) {
        auto* cell = dynamic_cast<StoreLayerCell*>(node);
        // Keeps the first matching cell in node order and passes over later ones.
        if (cell && cell->info.kind == StoreProductKind::HeartForDia && !pack) pack = cell;
    }
    ASSERT_NE(pack, nullptr) << "the store sells no hearts";
    // Copied out of the cell before buying, since frames run between the purchase and the checks.
    const int dia = __userInfo->dia, price = pack->info.price, count = pack->info.charge_cnt;
    ASSERT_GE(dia, price);
    QNMenu* buy = nullptr;
    for (engine::Node* node : game.driver.nodes()) {
        // Climbs from each node through its parents. When the climb meets the pack, the node it
        // began at lies inside that cell, and the cast leaves buy null unless that node is a
        // QNMenu, so the search goes on to the first button.
        for (engine::Node* up = node; up && !buy; up = up->getParent()) {
            if (up == pack) buy = dynamic_cast<QNMenu*>(node);
        }
    }
    ASSERT_NE(buy, nullptr);
    game.driver.tap(buy);
    waitFor([&] { return __userInfo->dia < dia; }, "the hearts never came");
    // At least the number sold, which leaves room for hearts from elsewhere, while the dia must
    // fall by the exact price.
    EXPECT_GE(__userInfo->heart, count);
    EXPECT_EQ(__userInfo->dia, dia - price);
    ASSERT_TRUE(game.findWayBackToList());

    game.openReady("201");
    game.driver.tapButton(GameReady::TAG_START);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.view() == VIEW_GAME; }));
}

}  // namespace
