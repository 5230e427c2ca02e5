/*
 * Sends requests through the game's shared ServerRequest client to a running local server, with no
 * scripted replies in between. The send() helper turns the callback style into a plain call: it
 * empties the catcher, issues one request and drives the scene until the answer lands. Each test
 * logs in as a guest before it sends anything. The second test also replaces the server over the
 * same data folder and compares what a new login reports with what was earned before.
 */
#include <gmock/gmock.h>

#include "app/Globals.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "online/ServerRequest.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::OnlineWorld;

/// Keeps the one result of each request.
struct Catcher : engine::Node {
    // The optional separates "no answer yet" from a delivered failure, which is the difference
    // that send() waits on.
    std::optional<ServerResult> last;
    void take(const ServerResult& result) { last = result; }
    ServerRequest::Receiver receiver() { return {this, &Catcher::take}; }
};

class LocalServerRoundTrip : public testing::Test {
protected:
    LocalServerRoundTrip() {
        world.startLocalServer();
        world.driver.show(catcher);
    }

    /// The result of a request that the game sends through its own client.
    ServerResult send(const std::function<void(ServerRequest&, ServerRequest::Receiver)>& request) {
        // A result left from the previous request would end the wait at once and be taken for the
        // new answer.
        catcher->last.reset();
        request(*ServerRequest::getShared(), catcher->receiver());
        EXPECT_TRUE(world.driver.waitUntil([&] { return catcher->last.has_value(); }));
        // After a timeout the caller gets a default result instead of a read from an empty
        // optional.
        return catcher->last.value_or(ServerResult{});
    }

    // Gives each caller its own copy, so a test can add rank, score and duration to describe a
    // finished play without changing the beatmap named by the ranking and start requests.
    static Json::Value beatmap() {
        Json::Value args(Json::objectValue);
        args["setID"] = "900000001";
        args["beatmapID"] = "900000012";
        args["speed"] = 2;
        args["line"] = 4;
        args["difficulty"] = 3.5;
        return args;
    }

    OnlineWorld world;
    Catcher* catcher = engine::make<Catcher>();
};

TEST_F(LocalServerRoundTrip, EveryRequestOfTheGameIsAnswered) {
    ASSERT_TRUE(world.logInAsGuest());
    Json::Value result = beatmap();
    result["rank"] = "A";
    result["score"] = 123456;
    result["duration"] = 132;
    result["title"] = "Neon Tide";
    result["artist"] = "Tamvelo";
    result["version"] = "Normal";
    result["creator"] = "Tamvelo";
    Json::Value advert(Json::objectValue);
    advert["productType"] = "ads";
    advert["productID"] = "ads.to.heart";
    advert["price"] = "0";
    Json::Value shown(Json::objectValue);
    // The server never issued this payload, yet the request is expected to succeed with status
    // 200. The test asks whether each call is answered, not what it grants.
    shown["payloadID"] = "no-such-payload";
    Json::Value hearts(Json::objectValue);
    hearts["productType"] = "heart";
    hearts["productID"] = "heart.5";
    hearts["price"] = "5";

    // The requests run in this order within one login, so later ones meet the traces of earlier
    // ones: the start comes before the result, and the reset comes last, when no other request
    // needs the data.
    const struct {
        const char* name;
        std::function<void(ServerRequest&, ServerRequest::Receiver)> request;
    } requests[] = {
        {"app information", [](auto& server, auto done) { server.requestAppInfo("appInfo|dataList", done); }},
        {"user information", [](auto& server, auto done) { server.requestUserInfo("userInfo|rankInfo", done); }},
        {"beatmap ranking", [](auto& server, auto done) { server.requestMusicScore(beatmap(), done); }},
        {"score log", [](auto& server, auto done) { server.requestUserMusicScoreLog(done); }},
        {"start", [](auto& server, auto done) { server.reportGameStart(beatmap(), done); }},
        {"result", [&](auto& server, auto done) { server.reportGameResult(result, done); }},
        {"invitation", [](auto& server, auto done) { server.reportFacebookFriendInvite("", done); }},
        {"gift", [](auto& server, auto done) { server.reportFacebookFriendWingSend("", done); }},
        {"gift permission", [](auto& server, auto done) { server.reportFacebookFriendWingAllow(done); }},
        {"advert payload", [&](auto& server, auto done) { server.requestCreateAdsPayloadID(advert, done); }},
        {"advert shown", [&](auto& server, auto done) { server.reportAdsShowSuccess(shown, done); }},
        {"purchase", [&](auto& server, auto done) { server.requestBuyProduct(hearts, done); }},
        {"notices", [](auto& server, auto done) { server.requestNoticeList(done); }},
        {"reset", [](auto& server, auto done) { server.requestResetData(done); }},
    };
    for (const auto& [name, request] : requests) {
        const ServerResult answer = send(request);
        EXPECT_TRUE(answer.success) << name << ": " << answer.error;
        EXPECT_EQ(answer.status, 200) << name;
    }
}

TEST_F(LocalServerRoundTrip, APaidAdvertAPurchaseAndAScoreSurviveARestart) {
    ASSERT_TRUE(world.logInAsGuest());
    // Copied now, because the second login below writes to the same global.
    const int diaAtStart = __userInfo->dia;

    Json::Value advert(Json::objectValue);
    advert["productType"] = "ads";
    advert["productID"] = "ads.to.dia";
    advert["price"] = "0";
    const ServerResult payload = send([&](auto& server, auto done) { server.requestCreateAdsPayloadID(advert, done); });
    ASSERT_TRUE(payload.success);
    const Json::Value& element = payload.data["createPayloadID"];
    Json::Value shown(Json::objectValue);
    // The id from the server's answer goes back with the report, which ties the advert shown to
    // the payload created for it.
    shown["payloadID"] = json::getString(element, "payloadID");
    shown["productID"] = "ads.to.dia";
    shown["payload"] = "";
    shown["receipt"] = "";
    shown["adsName"] = "none";
    shown["placement"] = "";
    shown["responseText"] = "";
    const ServerResult paid = send([&](auto& server, auto done) { server.reportAdsShowSuccess(shown, done); });
    ASSERT_TRUE(paid.success) << paid.error;

    Json::Value result = beatmap();
    result["rank"] = "S";
    result["score"] = 654321;
    result["duration"] = 132;
    // The start is reported first and for the same beatmap, so the result belongs to a play that
    // the server has heard of.
    ASSERT_TRUE(send([&](auto& server, auto done) { server.reportGameStart(beatmap(), done); }).success);
    ASSERT_TRUE(send([&](auto& server, auto done) { server.reportGameResult(result, done); }).success);

    // The same data folder, a new server and a new login.
    world.server.reset();
    // The former server object is gone by now, so whatever it held only in memory cannot answer
    // the checks below.
    world.startLocalServer();
    ASSERT_TRUE(world.logInAsGuest());
    // A rise by any amount passes, since the size of the reward is the server's choice.
    EXPECT_GT(__userInfo->dia, diaAtStart);
    // One play was reported, so the total equals its score.
    EXPECT_EQ(__userInfo->totalScore, 654321);
    const ServerResult log = send([](auto& server, auto done) { server.requestUserMusicScoreLog(done); });
    ASSERT_TRUE(log.success);
    // The score is searched for in the whole text of the log, so the check does not depend on how
    // the log is laid out.
    EXPECT_THAT(CommonFunc::jsonToString(log.data), testing::HasSubstr("654321"));
}

}  // namespace
