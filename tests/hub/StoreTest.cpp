// The store's purchase answer: what it takes from the dia and adds to the hearts of the user's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "common/CommonFunc.h"
#include "engine/scene/Director.h"
#include "hub/StoreLayer.h"
#include "online/ServerRequest.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"

namespace hub {
namespace {

class Store : public testing::Test {
protected:
    Store() {
        __winSize = engine::Director::shared().getWinSize();
        __userInfo = std::make_unique<UserInfo>();
        store = StoreLayer::create();
        driver.show(store);
    }

    /// A successful purchase of hearts for dia, with the two figures given as JSON; null leaves one out.
    void answer(const char* spent, const char* hearts) {
        Json::Value reply =
            CommonFunc::stringToJson(R"({"result": "success", "purchaseType": "dia", "chargeType": "heart"})");
        const auto figure = [](const char* json) {
            return CommonFunc::stringToJson(std::string(R"({"n": )") + json + "}")["n"];
        };
        if (spent) reply["purchaseCnt"] = figure(spent);
        if (hearts) reply["chargeCnt"] = figure(hearts);
        ServerResult result;
        result.success = true;
        result.data["requestBuyProduct"] = reply;
        store->responseBuyProduct(result);
    }

    support::Driver driver;
    support::GameText text{"eng"};
    engine::Ref<StoreLayer> store;
};

TEST_F(Store, APurchaseTakesTheDiaItTellsAndNeverPassesTheLimits) {
    const struct {
        const char* spent;  ///< The answer's purchaseCnt, as JSON; null leaves it out.
        int dia;
    } cases[] = {
        {"30", 10},        {R"("30")", 10},   {R"(" 30 ")", 10}, {"99", 0},    {nullptr, 40},
        {"null", 40},      {R"("some")", 40}, {"[30]", 40},      {"1e12", 40}, {"-2147483648", INT32_MAX},
        {"2147483647", 0},
    };
    for (auto [spent, dia] : cases) {
        __userInfo->dia = 40;
        __userInfo->heart = 5;
        answer(spent, "1");
        EXPECT_EQ(__userInfo->dia, dia) << (spent ? spent : "missing");
        EXPECT_EQ(__userInfo->heart, 6) << (spent ? spent : "missing");
    }
}

TEST_F(Store, APurchaseAddsTheHeartsItTellsUpToTheLimitOfTheCount) {
    const struct {
        int before;
        const char* hearts;  ///< The answer's chargeCnt, as JSON; null leaves it out.
        int after;
    } cases[] = {
        {5, "2", 7},
        {5, R"("2")", 7},
        {5, nullptr, 5},
        {5, R"("two")", 5},
        {5, "{}", 5},
        {INT32_MAX, "1", INT32_MAX},
        {INT32_MAX - 1, "5", INT32_MAX},
        {INT32_MIN, "-1", INT32_MIN},
        {0, "2147483647", INT32_MAX},
    };
    for (auto [before, hearts, after] : cases) {
        __userInfo->dia = 40;
        __userInfo->heart = before;
        answer("30", hearts);
        EXPECT_EQ(__userInfo->heart, after) << before << " + " << (hearts ? hearts : "missing");
        EXPECT_EQ(__userInfo->dia, 10) << before << " + " << (hearts ? hearts : "missing");
    }
}

}  // namespace
}  // namespace hub
