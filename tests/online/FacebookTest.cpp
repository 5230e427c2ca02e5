/*
 * Checks the Facebook code on three levels: conversions between text, JSON and engine values,
 * transfers that return their response directly, and a client whose results reach a handler later,
 * while the scene runs. GraphTest points the global graphBaseUrl at a scripted server, and
 * FacebookClientTest adds a listener node that collects results in order of arrival. Replies are
 * scripted with web.on() or host.answer() before the request that needs them. Tests then look at
 * the returned response, the collected results or the requests that the server recorded.
 */
#include <gmock/gmock.h>
#include <json/reader.h>

#include "app/AppConfig.h"
#include "online/Facebook.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::FakeHost;
using support::OnlineWorld;
using support::ScriptedServer;
using testing::ElementsAre;

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(FacebookUtil, SplitKeepsEveryPieceButATrailingEmptyOne) {
    // A separator closes a piece, so "a,b," gives two pieces and "," gives a single empty one, not
    // two. Empty pieces at the front or in the middle stay, which keeps later pieces at their
    // index.
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {{"", {}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}}, {",", {""}}};
    for (const auto& [text, pieces] : cases) EXPECT_EQ(FacebookUtil::split(text, ','), pieces) << text;
}

TEST(FacebookUtil, DictionariesBecomeTextMapsAndJsonText) {
    // A null dictionary is accepted and gives the same result as an empty one.
    EXPECT_TRUE(FacebookUtil::dicToMapData(nullptr).empty());
    EXPECT_EQ(FacebookUtil::dicToJsonStr(nullptr), "{}");
    const engine::Dictionary empty;
    EXPECT_EQ(FacebookUtil::dicToJsonStr(&empty), "{}");

    // Members come out in key order, not in the order written here. Quote and backslash are
    // escaped in the JSON text, while the map keeps the raw characters.
    const engine::Dictionary answer = {{"result", "say \"hi\"\\"}, {"callname", "FB_requestLogin"}};
    EXPECT_EQ(FacebookUtil::dicToJsonStr(&answer), R"({"callname":"FB_requestLogin","result":"say \"hi\"\\"})");
    EXPECT_EQ(FacebookUtil::dicToMapData(&answer).at("result"), "say \"hi\"\\");
}

TEST(FacebookUtil, JsonBecomesEngineValuesByKind) {
    const engine::Array array =
        FacebookUtil::jsonToArray(parse(R"([7, 2.5, "s", true, null, {"x": 1}, [3], 3000000000])"));
    // Eight elements go in and six come out, so indexes shift. Between true and [3], the null and
    // the object leave one entry, an empty array. The last number, 3000000000, exceeds the int32
    // limit of 2147483647 and has no entry.
    ASSERT_EQ(array.size(), 6u);
    EXPECT_TRUE(array[0].isInt());
    EXPECT_EQ(array[0].asInt(), 7);
    EXPECT_TRUE(array[1].isDouble());
    EXPECT_DOUBLE_EQ(array[1].asDouble(), 2.5);
    EXPECT_EQ(array[2].asString(), "s");
    EXPECT_TRUE(array[3].asBool());
    ASSERT_NE(array[4].asArray(), nullptr);
    EXPECT_TRUE(array[4].asArray()->empty());
    ASSERT_NE(array[5].asArray(), nullptr);
    EXPECT_EQ(array[5].asArray()->at(0).asInt(), 3);

    const engine::Dictionary object = FacebookUtil::jsonToDictionary(parse(R"({"b": 1, "a": [{"c": 2}], "n": null})"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : object) keys.push_back(key);
    // Iteration follows the key order, not the JSON text, which has "b" first. The null member
    // keeps its key and becomes an empty array.
    EXPECT_THAT(keys, ElementsAre("a", "b", "n"));
    ASSERT_NE(object.getArray("a"), nullptr);
    EXPECT_EQ(object.getArray("a")->at(0).asDictionary()->getInt("c"), 2);
    EXPECT_TRUE(object.get("b").isInt());
    EXPECT_TRUE(object.getArray("n")->empty());
}

class GraphTest : public testing::Test {
protected:
    // Both members are constructed before this body runs, so the server already has the address
    // that is stored here.
    GraphTest() { appConfig().graphBaseUrl = web.url("/v1.0/"); }

    OnlineWorld world;
    ScriptedServer web;
};

TEST_F(GraphTest, TransfersCountAsCompletedWhateverTheStatus) {
    web.on("/page", {.status = 500, .body = "an error page"});
    const FacebookUtil::CURLResponse page = FacebookUtil::CURLRequest(web.url("/page"), "", false, 3);
    // Success means that the transfer finished. The server's 500 is reported as 200, so a caller
    // must judge the body to recognise an error page.
    EXPECT_TRUE(page.success);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "an error page");

    ScriptedServer secure(ScriptedServer::Scheme::Https);
    secure.on("/page", {.body = "secret"});
    // One address refuses the connection. The other speaks HTTPS, and its server records no
    // request, so that transfer breaks off before anything is asked. Both end with status -1.
    for (const std::string& url : {support::refusedUrl("/page"), secure.url("/page")}) {
        const FacebookUtil::CURLResponse failed = FacebookUtil::CURLRequest(url, "", false, 3);
        EXPECT_FALSE(failed.success) << url;
        EXPECT_EQ(failed.status, -1) << url;
        EXPECT_EQ(failed.body, "") << url;
    }
    EXPECT_TRUE(secure.requests().empty());
}

TEST_F(GraphTest, FriendPagesAreFollowedUntilOneRepeats) {
    appConfig().socialAppId = "77";
    // This address is the next page of the first page and also of itself. Following stops at an
    // address that was already read, which gives two requests instead of an endless loop.
    const std::string second = web.url("/friends2?after=x");
    web.on("/friends",
           {.body = R"({"data": [{"id": "1", "name": "A \"one\"", "picture": {"data": {"url": "http://p/1"}},
                                              "scores": {"data": [{"score": 5, "application": {"id": "77"}},
                                                                  {"score": 9, "application": {"id": "12"}}]}}],
                                     "paging": {"next": ")" +
                    second + R"("}})"});
    web.on("/friends2", {.body = R"({"data": [{"id": "2", "name": "B", "scores": {"data": [{"score": 4}]}}],
                                      "paging": {"next": ")" +
                                 second + R"("}})"});
    const FacebookUtil::CURLResponse list = FacebookUtil::requestFriendsInfoUrl(web.url("/friends?token=t"));
    EXPECT_TRUE(list.success);
    // The body is a run of objects joined by commas, without enclosing brackets. Friend 1 gets the
    // 5 scored in application 77, not the 9 of application 12. Friend 2's entry names no
    // application, so that object has no "score" member.
    EXPECT_EQ(list.body,
              R"({"id":"1","facebook_id":"1","name":"A \"one\"","first_name":"","last_name":"","score":5,)"
              R"("img":"http://p/1"},{"id":"2","facebook_id":"2","name":"B","first_name":"","last_name":"","img":""})");
    EXPECT_EQ(web.requests().size(), 2u);

    // The transfer itself completes, but an error object in the body makes the request fail. Its
    // numeric code 190 is handed on as text.
    web.on("/friends", {.body = R"({"error": {"code": 190, "message": "expired"}})"});
    const FacebookUtil::CURLResponse refused = FacebookUtil::requestFriendsInfoUrl(web.url("/friends"));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.errorCode, "190");
    EXPECT_EQ(refused.errorMessage, "expired");

    // A body that is not JSON counts as a failure too.
    web.on("/friends", {.body = "<html>"});
    EXPECT_FALSE(FacebookUtil::requestFriendsInfoUrl(web.url("/friends")).success);
}

TEST_F(GraphTest, OnlyScoreEntriesOfTheGamesOwnApplicationCount) {
    // Entries that are not objects are stepped over, so the 5 and "x" do not hide the valid entry
    // behind them. An entry for application 12, or one that names none, does not count for
    // application 77.
    const struct {
        const char* appId;
        const char* entries;
        const char* score;  ///< The "score" member the friend's object gets, or "" for none.
    } cases[] = {
        {"77", R"([5, "x", {"score": 3, "application": {"id": "77"}}])", R"("score":3)"},
        {"77", R"([{"score": 3, "application": {"id": "12"}}, {"score": 4}])", ""},
        {"", R"([5])", ""},
        {"", R"([{"score": 3}, {"score": 4, "application": {"id": ""}}])", ""},
    };
    for (const auto& [appId, entries, score] : cases) {
        appConfig().socialAppId = appId;
        web.on("/friends", {.body = std::string(R"({"data": [{"id": "1", "scores": {"data": )") + entries + "}}]}"});
        const FacebookUtil::CURLResponse list = FacebookUtil::requestFriendsInfoUrl(web.url("/friends"));
        EXPECT_TRUE(list.success) << appId << entries;
        if (*score) {
            EXPECT_THAT(list.body, testing::HasSubstr(score)) << appId << entries;
        } else {
            // The search covers the whole body, so nothing else in a friend's object may contain
            // the word "score".
            EXPECT_THAT(list.body, testing::Not(testing::HasSubstr("score"))) << appId << entries;
        }
    }
}

TEST_F(GraphTest, OnlyWebAddressesAreFetched) {
    const support::TempDir folder;
    // The file exists and holds a valid friend page, so the failure can come only from the kind of
    // address.
    const std::string page = folder.write("page.json", R"({"data": [{"id": "local"}]})");
    const FacebookUtil::CURLResponse read = FacebookUtil::CURLRequest("file://" + page, "", false, 3);
    EXPECT_FALSE(read.success);
    EXPECT_EQ(read.body, "");

    // Here the file address arrives through a server's "next" link. The page read so far is kept
    // and the list still succeeds, but the friend "local" from the file does not join it.
    web.on("/friends", {.body = R"({"data": [{"id": "1"}], "paging": {"next": "file://)" + page + R"("}})"});
    const FacebookUtil::CURLResponse list = FacebookUtil::requestFriendsInfoUrl(web.url("/friends"));
    EXPECT_TRUE(list.success);
    EXPECT_EQ(list.body, R"({"id":"1","facebook_id":"1","name":"","first_name":"","last_name":"","img":""})");
}

struct Listener : engine::Node {
    std::vector<Facebook::Result> results;
    // Handlers from repeated calls append to the same list, so the results of different requests
    // line up in order of arrival.
    Facebook::Handler handler() {
        return {this, [this](const Facebook::Result& result) { results.push_back(result); }};
    }
};

class FacebookClientTest : public GraphTest {
protected:
    FacebookClientTest() {
        world.driver.show(listener);
        client = Facebook::create(listener);
    }

    // Waits until there is one more result than on entry, so call it after the request but before
    // the scene runs again: a result that is already in the list does not count. The reference
    // points into the vector, and a later result may invalidate it.
    const Facebook::Result& next() {
        const std::size_t before = listener->results.size();
        EXPECT_TRUE(world.driver.runUntil([&] { return listener->results.size() > before; }, 1));
        return listener->results.back();
    }

    engine::Ref<Listener> listener = engine::make<Listener>();
    Facebook* client = nullptr;
};

TEST_F(FacebookClientTest, GraphReadsCarryTheTokenAndBecomeRows) {
    // The double slash arises because graphBaseUrl ends in a slash and the client's path begins
    // with one.
    web.on("/v1.0//me/friends",
           {.body = R"({"data": [{"id": "1", "name": "Ann", "installed": true, "picture": {"data": {"url": "u"}},
                                 "scores": {"data": [{"score": 10}, {"score": 20}]}},
                                {"id": "2", "name": "Bo"}], "paging": {"next": "ignored"}})"});
    client->requestFriends(listener->handler());
    // The handler must not run inside the request call; the result comes only once the driver runs
    // the scene.
    EXPECT_TRUE(listener->results.empty());
    const Facebook::Result& friends = next();
    EXPECT_EQ(friends.callname, Facebook::kFriends);
    EXPECT_EQ(friends.result, "success");
    EXPECT_EQ(friends.reason, "200");
    ASSERT_EQ(friends.rows.size(), 2u);
    // Of the two scores 10 and 20 the row takes 20. Values are text here, and a friend without
    // scores or an installed flag gets "0" for both, so at() finds the keys in each row.
    EXPECT_EQ(friends.rows[0].at("score"), "20");
    EXPECT_EQ(friends.rows[0].at("installed"), "1");
    EXPECT_EQ(friends.rows[0].at("img"), "u");
    EXPECT_EQ(friends.rows[1].at("score"), "0");
    EXPECT_EQ(friends.rows[1].at("installed"), "0");
    EXPECT_EQ(web.requests().back().query,
              "access_token=&fields=picture,name,first_name,last_name,scores,installed"
              "&locale=ko_KR");

    web.on("/v1.0//me", {.body = R"({"id": "7", "name": "Mia"})"});
    client->requestUserInfo(listener->handler());
    const Facebook::Result& profile = next();
    EXPECT_EQ(profile.result, "success");
    EXPECT_EQ(profile.info.at("id"), "7");
    // A profile without a picture still has the "img" key.
    EXPECT_EQ(profile.info.at("img"), "");
}

TEST_F(FacebookClientTest, AFailedOrRefusedReadIsAFailure) {
    // The client already exists at this point, so the test also shows that the address is read at
    // the time of the request.
    appConfig().graphBaseUrl = support::refusedUrl("/v1.0/");
    client->requestInvitableFriends(listener->handler());
    const Facebook::Result& offline = next();
    EXPECT_EQ(offline.result, "failure");
    EXPECT_EQ(offline.reason, "Network Error");
    EXPECT_TRUE(offline.rows.empty());

    appConfig().graphBaseUrl = web.url("/v1.0/");
    // This transfer completes; the error object in its body is what makes the result a failure.
    web.on("/v1.0//me/friends", {.body = R"({"error": {"message": "expired", "code": 190}})"});
    client->requestFriends(listener->handler());
    EXPECT_EQ(next().result, "failure");
}

TEST_F(FacebookClientTest, TokenAnswersSetTheTokenAndOnlyRegisteredCallsAreHeard) {
    // The prepared answer lies with the host until the client makes the call of that name.
    world.host.answer("FB_requestLogin", {{"result", "success"}, {"accessToken", "abc"}, {"status", "open"}});
    client->requestLogin(listener->handler());
    const Facebook::Result& login = next();
    EXPECT_EQ(login.info.at("accessToken"), "abc");
    EXPECT_EQ(login.info.at("status"), "open");
    EXPECT_THAT(login.rawText, testing::HasSubstr(R"("callname":"FB_requestLogin")"));

    web.on("/v1.0//me", {.body = R"({"id": "7"})"});
    client->requestUserInfo(listener->handler());
    next();
    // The token from the login answer is carried by the reads that follow it.
    EXPECT_EQ(web.requests().back().query, "access_token=abc&fields=picture,name,scores&locale=ko_KR");

    // Nobody asked for this message, but requestLogin has registered its name, so it is still
    // heard. It brings no token, and the earlier "abc" is not repeated.
    FakeHost::send("FB_requestLogin", {{"result", "success"}});
    EXPECT_EQ(next().info.at("accessToken"), "");
    FakeHost::send("FB_ready", {{"result", "success"}, {"accessToken", "xyz"}});
    world.driver.run(0.1);
    // No handler was registered for "FB_ready", so the count stays at three: the login, the
    // profile and the unasked login message.
    EXPECT_EQ(listener->results.size(), 3u);

    world.host.answer("FB_requestLogout", {{"result", "success"}});
    client->requestLogout();
    world.driver.run(0.1);
    // Logout takes no handler: the host is called once, and its answer adds no result.
    EXPECT_EQ(listener->results.size(), 3u);
    EXPECT_EQ(world.host.calls("FB_requestLogout").size(), 1u);
}

}  // namespace
