/*
 * Plays a guest through the server's shop and matches each JSON answer, then reads the stored user
 * back to confirm the sums. Both tests rest on a new guest's stock of 30 dia and 5 hearts, which
 * follows from the expected totals. Order matters within a test, since the answers depend on what
 * the earlier requests left behind.
 */
#include "Fixture.h"

namespace server::test {
namespace {

using Store = ServerTest;

TEST_F(Store, PurchasesCostTheServersPriceAndARefusalCostsNothing) {
    logIn(guest);
    const struct {
        const char* type;
        const char* product;
        const char* expected;
    } purchases[] = {
        {"unlock", "speed", R"({"id": "requestBuyProduct", "result": "success", "productID": "speed",
                                "purchaseType": "dia", "purchaseCnt": 4, "chargeType": "speed", "chargeCnt": 8})"},
        {"unlock", "speed", R"({"purchaseCnt": 6, "chargeCnt": 9})"},
        {"unlock", "speed", R"({"result": "failure", "reason": "already_unlocked"})"},
        {"unlock", "line", R"({"result": "failure", "reason": "lack_of_dia"})"},
        {"unlock", "pack", R"({"result": "failure", "reason": "unknown_product"})"},
        {"heart", "ads.to.heart", R"({"result": "failure", "reason": "unknown_product"})"},
        {"coin", "pack", R"({"result": "failure", "reason": "unknown_product"})"},
        {"heart", "pack", R"({"result": "success", "purchaseCnt": 20, "chargeType": "heart", "chargeCnt": 12})"},
        {"heart", "pack", R"({"result": "failure", "reason": "lack_of_dia"})"},
    };
    // Dia runs 30, 26, 20 over the two speed unlocks; line is refused at 20, and the heart pack
    // then takes exactly the last 20, so a second pack fails.
    for (const auto& [type, product, expected] : purchases) {
        // The order carries a price of -100, yet the answers charge 4, 6 and 20.
        const Json::Value order = object({{"productType", type}, {"productID", product}, {"price", -100}});
        EXPECT_THAT(report(guest, "requestBuyProduct", order), Has(expected));
    }
    EXPECT_THAT(userInfo(guest), Has(R"({"dia": 0, "heart": 17, "allow_speed": 9, "allow_line": 4})"));
}

TEST_F(Store, AnAdvertPaysItsOwnUserItsOwnRewardOnce) {
    Player other{.loginId = "device-2"};
    logIn(guest);
    logIn(other);
    const auto open = [&](const char* product) {
        return report(guest, "requestCreateAdsPayloadID", object({{"productType", "ads"}, {"productID", product}}));
    };
    // Claims ads.to.dia whatever was opened, so an answer paying hearts proves that the payload
    // decides the reward.
    const auto watch = [&](const Player& player, const Json::Value& opened) {
        return report(player, "reportAdsShowSuccess",
                      object({{"payloadID", opened["payloadID"]}, {"productID", "ads.to.dia"}}));
    };
    const auto unpaid = Has(R"({"id": "reportAdsShowSuccess", "result": "failure", "chargeCnt": 0})");

    const Json::Value hearts = open("ads.to.heart");
    EXPECT_THAT(hearts, Has(R"({"id": "createPayloadID", "productID": "ads.to.heart", "productType": "ads"})"));
    // The stranger's report must fail without using up the payload, because the owner's report
    // right after it still has to pay.
    EXPECT_THAT(watch(other, hearts), unpaid);
    EXPECT_THAT(watch(guest, hearts), Has(R"({"result": "success", "productID": "ads.to.heart", "chargeCnt": 3})"));
    EXPECT_THAT(watch(guest, hearts), unpaid);
    EXPECT_THAT(watch(guest, open("ads.to.dia")), Has(R"({"productID": "ads.to.dia", "chargeCnt": 2})"));
    EXPECT_THAT(watch(guest, open("ads.to.revive")), unpaid);
    EXPECT_THAT(watch(guest, open("gameover.ads")), unpaid);
    EXPECT_TRUE(open("ads.to.gold").isNull());
    // Only the two paid reports count: 5 + 3 hearts and 30 + 2 dia.
    EXPECT_THAT(userInfo(guest), Has(R"({"heart": 8, "dia": 32})"));
}

}  // namespace
}  // namespace server::test
