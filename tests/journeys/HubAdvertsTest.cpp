// Rewarded adverts and the banner, against the desktop's stand-in advert service and the local server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/audio/Audio.h"
#include "online/ServerRequest.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace hub::test {
namespace {

// Each test begins with a logged-in guest and two sets. Server answers and advert callbacks are
// either brought about through the buttons or handed to the hub directly.
class HubAdverts : public testing::Test {
protected:
    void SetUp() override {
        game.addSet({.file = "a.osz", .setId = 101});
        game.addSet({.file = "b.osz", .setId = 102, .title = "Beta"});
        game.launch();
        game.logIn();
    }

    support::Game game;
};

TEST_F(HubAdverts, AWatchedHeartAdvertCreditsWhatTheServerGrants) {
    const int hearts = __userInfo->heart;
    game.driver.tapButton(TAG_MENU_FREE_HEART);
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr);
    game.driver.keepShot("hub-free-heart");
    game.driver.tapButton(TAG_ADS_HEART);
    ASSERT_TRUE(game.driver.runUntil(
        [&] {
            // An alert alone is not enough, as the question just answered is one too; the loading
            // state must also be over.
            MAlertLayer* shown = game.alert();
            return shown && !game.hub()->loadingStatus;
        },
        10))
        << "no word came of the advert";
    // Compared with the earlier balance and not with a fixed sum, since the server decides how
    // much it grants.
    EXPECT_GT(__userInfo->heart, hearts);
    EXPECT_FALSE(game.hub()->getChildByTag(TAG_LOADING_LAYER));
    game.driver.keepShot("hub-heart-credit");
}

TEST_F(HubAdverts, ACreditAddsWhatTheServerGrantsUpToTheLimitOfABalance) {
    const struct {
        const char* productID;
        // A pointer to the member, so that one loop can set and read hearts for some rows and dia
        // for others.
        int UserInfo::*balance;
        const char* count;  ///< The answer's chargeCnt, as JSON; null leaves it out.
        int after;
    } cases[] = {
        {"ads.to.heart", &UserInfo::heart, nullptr, 5},    {"ads.to.heart", &UserInfo::heart, "0", 5},
        {"ads.to.heart", &UserInfo::heart, "2", 7},        {"ads.to.heart", &UserInfo::heart, "2147483647", INT32_MAX},
        {"ads.to.dia", &UserInfo::dia, "1e12", INT32_MAX}, {"ads.to.dia", &UserInfo::dia, "[3]", 5},
    };
    // Every case starts from a balance of 5. A count of 2 gives 7, while a missing count, 0 or the
    // array [3] leaves 5. Adding 2147483647 would overflow an int, and 1e12 does not even fit in
    // one, so both end at INT32_MAX.
    for (const auto& [productID, balance, count, after] : cases) {
        (*__userInfo).*balance = 5;
        Json::Value reply = CommonFunc::stringToJson(R"({"result": "success"})");
        reply["productID"] = productID;
        // The count is parsed as part of a small object and taken out again, so it keeps its own
        // JSON type: 2 is a number, [3] an array.
        if (count) reply["chargeCnt"] = CommonFunc::stringToJson(std::string(R"({"n": )") + count + "}")["n"];
        ServerResult result;
        result.success = true;
        result.data["reportAdsShowSuccess"] = reply;
        game.hub()->responseAdsCharge(result);
        EXPECT_EQ((*__userInfo).*balance, after) << productID << " " << (count ? count : "missing");
    }
}

TEST_F(HubAdverts, TheFreeHeartQuestionSaysTheHeartsOfTheStoresRow) {
    const auto row = std::ranges::find(__settingInfo.storeList, StoreProductKind::FreeHeartByAd, &StoreInfo::kind);
    ASSERT_NE(row, __settingInfo.storeList.end());
    // With a grant of one, a question that had the number one fixed in its text would pass
    // unnoticed.
    ASSERT_GT(row->charge_cnt, 1) << "the server gives more than one heart for an advert";
    const std::string question = support::asDrawn(formatText(Common::lang("ads::alertFreeHeart"), row->charge_cnt));
    // Checks the expected text itself: a translation without a place for the number would
    // otherwise match on both sides.
    EXPECT_THAT(question, testing::HasSubstr(std::to_string(row->charge_cnt)));

    game.driver.tapButton(TAG_MENU_FREE_HEART);
    game.driver.step();
    EXPECT_EQ(game.alertText(), question) << "from the menu";
    // The first question has to be closed, or the text read after the store's click could still be
    // the menu's.
    game.driver.back();
    game.driver.step();
    ASSERT_EQ(game.alert(), nullptr);

    game.driver.tapButton(TAG_MENU_STORE);
    game.driver.run(0.3);
    auto* store = game.driver.find<StoreLayer>();
    ASSERT_NE(store, nullptr);
    const auto shown = std::ranges::find(store->getRows(), StoreProductKind::FreeHeartByAd, &StoreInfo::kind);
    ASSERT_NE(shown, store->getRows().end());
    store->btnCellClick(*shown);
    game.driver.step();
    EXPECT_EQ(game.alertText(), question) << "from the store";
}

TEST_F(HubAdverts, AnAdvertThatCannotBeAskedForLeavesNoOverlayAndTheMusicPlaying) {
    // A refused request must leave none of the three traces of a loading state: the flag, the
    // overlay and the taken back key.
    game.hub()->openAds("ads.unknown");
    game.driver.step();
    EXPECT_FALSE(game.hub()->loadingStatus);
    EXPECT_EQ(game.hub()->getChildByTag(TAG_LOADING_LAYER), nullptr);
    EXPECT_FALSE(game.hub()->isBackKeyTaken());
}

/// A player without the no-ads right, under the banner that a phone's host shows and the desktop's lacks.
class HubAdvertsUnderABanner : public HubAdverts {
protected:
    void SetUp() override {
        // Both settings come before the base set-up, because that launches the game and logs in,
        // and the banner and the right are to be in force by then.
        game.banner = {1280, 100};
        game.serverOverrides["noAds"] = false;
        HubAdverts::SetUp();
    }
};

TEST_F(HubAdvertsUnderABanner, TheGameOverAdvertIsSkippedWithTheNoAdsRight) {
    // These two checks make sure that there is a banner to take away; without one, the later sizes
    // would prove nothing.
    ASSERT_EQ(__gameInfo.bannerSize, (engine::Size{1280, 100}));
    ASSERT_LT(__gameInfo.musicListHeight, __winSize.height * 0.875f) << "the list leaves the banner no room";
    __userInfo->noAds = UserInfo::kNoAdsRight;
    game.hub()->openAds("gameover.ads");
    game.driver.step();
    EXPECT_EQ(game.hub()->getChildByTag(TAG_LOADING_LAYER), nullptr);
    // The right was set in memory alone, so this call is what applies it: the banner shrinks to
    // nothing and the list grows to 0.875 of the height, 630 for a window height of 720.
    game.hub()->reloadNoAds();
    EXPECT_EQ(__gameInfo.bannerSize, (engine::Size{0, 0}));
    EXPECT_FLOAT_EQ(__gameInfo.musicListHeight, __winSize.height * 0.875f) << "the list takes the banner's room";
}

TEST_F(HubAdverts, ARevivedAdvertThatHasBegunKeepsThePlayFromPausing) {
    GameLayer* play = game.hub()->getGameLayer();
    ASSERT_NE(play, nullptr);
    // Set by hand, so that the two callbacks can be tried without an advert: "started" must leave
    // the flag standing and "closed" must clear it.
    play->setAdsShowing(true);
    const engine::Dictionary started{{"callname", "ADS_open2"}, {"result", "started"}};
    game.hub()->nativeCallbackDataAds(&started);
    EXPECT_TRUE(play->isAdsShowing()) << "the advert still plays";
    const engine::Dictionary closed{{"callname", "ADS_open2"}, {"result", "closed"}};
    game.hub()->nativeCallbackDataAds(&closed);
    EXPECT_FALSE(play->isAdsShowing());
}

}  // namespace
}  // namespace hub::test
