/*
 * Sends the client's requests to a scripted HTTP server and checks both the text that reaches the
 * server and the result that reaches a node in the scene. The fixture points the game's settings
 * at that server before a test body runs. A test scripts a page, makes a request, runs frames
 * until a new result has come, and only then reads the server's log. The later tests follow
 * reports of played results that wait in a queue, filled either by a lost answer or by writing its
 * file directly, and go again after another request succeeds.
 */
#include <gmock/gmock.h>
#include <json/reader.h>

#include <cstdlib>
#include <regex>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/WaitingFiles.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "online/ServerRequest.h"
#include "server/Json.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::OnlineWorld;
using support::ScriptedServer;
using testing::HasSubstr;

/// Keeps every result that reaches it.
struct Catcher : engine::Node {
    // Grows in order of arrival and is never cleared, so a wait compares its size with the number
    // of results already seen.
    std::vector<ServerResult> results;
    void take(const ServerResult& result) { results.push_back(result); }
    ServerRequest::Receiver receiver() { return {this, &Catcher::take}; }
};

// The reader's verdict is dropped, so unreadable text shows only in the members a test looks up
// afterwards. Tests that depend on readable text check that separately.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class ServerRequestTest : public testing::Test {
protected:
    // The catcher has to be in the scene, because a receiver outside it is told nothing. The three
    // pages answer with an empty data list, which counts as a success, so a test that cares only
    // about the outgoing text needs no script of its own.
    ServerRequestTest() {
        world.driver.show(catcher);
        web.on("/tamvelo/api/app.html", {.body = OnlineWorld::reply("[]")});
        web.on("/tamvelo/api/report.html", {.body = OnlineWorld::reply("[]")});
        web.on("/tamvelo/api/user.html", {.body = OnlineWorld::reply("[]")});
        // The app page has an address of its own, while the other pages are found under the base
        // address set on the next line. Both must lead to the scripted server.
        OnlineWorld::pointAt(web.url("/tamvelo/api/app.html"));
        __settingInfo.serverStatus.api_url_real = web.url("/tamvelo/api");
    }

    /// The text of the last request that reached the scripted server.
    std::string lastText() {
        // A result is awaited before the log is read, which makes sure that the request has
        // arrived. The log's last entry is taken, so this suits one request at a time; with two
        // under way the text could belong to either.
        EXPECT_TRUE(world.driver.runUntil([&] { return catcher->results.size() > delivered; }, 1));
        // Everything received so far now counts as seen, even if several results came during one
        // wait.
        delivered = catcher->results.size();
        const auto requests = web.requests();
        return requests.empty() ? "" : world.requestText(requests.back().body);
    }

    // The page is scripted before the request goes out, so the reply is in place when it is asked
    // for. The result is returned as a copy, since a later result can make the vector move its
    // elements.
    ServerResult answerTo(ScriptedServer::Reply reply) {
        web.on("/tamvelo/api/reset.html", std::move(reply));
        ServerRequest::getShared()->requestResetData(catcher->receiver());
        EXPECT_TRUE(world.driver.runUntil([&] { return catcher->results.size() > delivered; }, 1));
        delivered = catcher->results.size();
        return catcher->results.back();
    }

    // Members are built in this order and destroyed in reverse, so the world is there before the
    // server and the catcher, and outlives both.
    OnlineWorld world;
    ScriptedServer web;
    engine::Ref<Catcher> catcher = engine::make<Catcher>();
    // How many of the catcher's results have been looked at. A wait ends when the vector is longer
    // than this, so an old result cannot pass for a new one.
    std::size_t delivered = 0;
};

TEST_F(ServerRequestTest, TheRequestTextIsTheProcTypeTheCommonMembersItsOwnAndTheClosingMember) {
    __settingInfo.loginType = LoginType::Guest;
    ServerRequest::getShared()->requestAppInfo("AppInfo|Update", catcher->receiver());
    const std::string text = lastText();

    // The number differs from request to request, so it is cut out and replaced by N. The rest can
    // then be compared as one string, which also fixes the order of the members.
    const std::regex uuid(R"re("uuid":"([0-9]{8,10})",)re");
    std::smatch number;
    ASSERT_TRUE(std::regex_search(text, number, uuid)) << text;
    EXPECT_EQ(std::regex_replace(text, uuid, R"("uuid":"N",)"),
              R"({"procType":"requestAppInfo","device_type":"linux","device_id":"device-1","d_ip":"127.0.0.1",)"
              R"("d_info":"eDg2XzY0","os_ver":"Ni4x","user_id":"","user_idx":0,"login_type":1,"login_id":"device-1",)"
              R"("login_name":"","app_version":0.57,"uuid":"N","requestData":"AppInfo|Update","null":""})");

    const auto request = web.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/tamvelo/api/app.html");

    // A second request must carry another number. The match holds iterators into the first text,
    // so that string has to stay alive and unchanged until here.
    ServerRequest::getShared()->requestAppInfo("", catcher->receiver());
    EXPECT_THAT(lastText(), testing::Not(HasSubstr(number[0].str())));
}

TEST_F(ServerRequestTest, TheLoginIdFollowsTheLoginType) {
    // Both ids are set in every round, so a case passes only if the login type picks the right
    // one, not because just one was filled in.
    __userInfo->googlePlayId = "g-7";
    __userInfo->facebookInfo.facebook_id = "f-9";
    __userInfo->userName = "Åsa \"A\"";
    const struct {
        LoginType type;
        const char* loginId;
    } cases[] = {{LoginType::None, ""},
                 {LoginType::Guest, "device-1"},
                 {LoginType::GooglePlay, "g-7"},
                 {LoginType::Facebook, "f-9"}};
    for (const auto& [type, loginId] : cases) {
        __settingInfo.loginType = type;
        ServerRequest::getShared()->requestUserMusicScoreLog(catcher->receiver());
        const Json::Value request = parse(lastText());
        EXPECT_EQ(request["login_id"].asString(), loginId) << static_cast<int>(type);
        EXPECT_EQ(request["login_type"].asInt(), static_cast<int>(type));
        // The name goes as base64 of its UTF-8 bytes under every login type, None included. Its 8
        // bytes, two of them for the first letter, give 12 characters with one padding sign.
        EXPECT_EQ(request["login_name"].asString(), "w4VzYSAiQSI=");
    }
}

TEST_F(ServerRequestTest, BeatmapTextsTravelAsTheyAreAndNumbersAreCut) {
    ::setenv("LANGUAGE", "sv_SE", 1);
    Json::Value args;
    // Holds a quote, a backslash, control characters and a character of several bytes, each of
    // which has to survive the way through JSON. The artist below looks like the request's own
    // closing member and must stay plain text.
    args["title"] = "Say \"hi\"\\ \n\t\x01 ☆";
    args["artist"] = "{\"null\":\"\"}";
    args["score"] = 1234.9;
    args["difficulty"] = 3.5;
    args["speed"] = 4;
    ServerRequest::getShared()->reportGameResult(args, catcher->receiver());
    const Json::Value request = parse(lastText());
    ::unsetenv("LANGUAGE");

    EXPECT_EQ(request["title"].asString(), args["title"].asString());
    EXPECT_EQ(request["artist"].asString(), args["artist"].asString());
    // JsonCpp compares types as well as values, so the score has to arrive as a whole number.
    // 1234.9 becomes 1234 and 3.5 becomes 3: the fraction is dropped, not rounded.
    EXPECT_EQ(request["score"], 1234);
    EXPECT_EQ(request["difficulty"], 3);
    EXPECT_EQ(request["speed"], 4);
    // The arguments have no beatmapID, yet the member is sent as an empty string. A missing member
    // would read as null and differ from it.
    EXPECT_EQ(request["beatmapID"], "");
    EXPECT_EQ(request["currentLang"], "Etc");
    EXPECT_EQ(request["null"], "");
}

TEST_F(ServerRequestTest, OnlyQuotesBackslashesAndControlsAreEscaped) {
    Json::Value args;
    args["title"] = "[Hard] \"A\\B\"\x1f\x7f\xe2\x98\x86";
    args["version"] = "[Insane]";
    ServerRequest::getShared()->reportGameResult(args, catcher->receiver());
    const std::string text = lastText();

    EXPECT_THAT(text, HasSubstr(R"("title":"[Hard] \"A\\B\"\u001f)"
                                "\x7f\xe2\x98\x86\""));
    EXPECT_THAT(text, HasSubstr(R"("version":"[Insane]")"));
    Json::Value read;
    ASSERT_TRUE(server::parse(text, read)) << "the server reads it";
    EXPECT_EQ(read["title"].asString(), args["title"].asString());
}

TEST_F(ServerRequestTest, AtMostFiftyOneFriendIdsAreSentAndNoneIsNull) {
    ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
    EXPECT_TRUE(parse(lastText())["facebookFriends"].isNull());

    // The ids go in from id59 down to id00, yet are expected in ascending order; the two digits
    // make the order of text that of numbers. With the empty id there are 61 entries. That one
    // would sort first, so finding id00 at the front and id50 at place 50 shows that it was
    // skipped without using up a place.
    for (int i = 0; i < 60; ++i) __userInfo->friendMap[fmt::format("id{:02d}", 59 - i)] = {};
    __userInfo->friendMap[""] = {};
    ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
    const Json::Value ids = parse(lastText())["facebookFriends"];
    ASSERT_EQ(ids.size(), 51u);
    EXPECT_EQ(ids[0], "id00");
    EXPECT_EQ(ids[50], "id50");
}

TEST_F(ServerRequestTest, AMissingPriceIsSentAsZero) {
    ServerRequest::getShared()->requestBuyProduct(parse(R"({"productType": "heart", "productID": "pack"})"),
                                                  catcher->receiver());
    const Json::Value request = parse(lastText());
    // Guards the check below, since a price written as nothing at all would make the whole request
    // unreadable.
    ASSERT_TRUE(request.isObject());
    EXPECT_EQ(request["price"], 0);

    // A price given as text goes out as a number.
    ServerRequest::getShared()->requestBuyProduct(parse(R"({"price": "20"})"), catcher->receiver());
    EXPECT_EQ(parse(lastText())["price"], 20);
}

TEST_F(ServerRequestTest, TheNoticeListPostsTheQueryOfItsUrlAsItStands) {
    web.on("/tamvelo/api/notice.html", {.body = OnlineWorld::reply("[]")});
    for (const auto& [url, body] :
         std::map<std::string, std::string>{{"http://a/b?c=1?lang=kor", "lang=kor"}, {"plain", "plain"}}) {
        __settingInfo.noticeJsonUrl = url;
        ServerRequest::getShared()->requestNoticeList(catcher->receiver());
        // Called only to wait for the result. The body is compared as it arrived, because this
        // request is not enciphered like the others.
        lastText();
        EXPECT_EQ(web.requests().back().body, body);
        EXPECT_TRUE(catcher->results.back().success);
    }
}

// The HTTP status is judged before the body, so a 500 with a good body is still a status error.
// With a good status the body must be one complete JSON object whose responseCode is exactly
// SUCCESS; lower case, a number, a list or a text cut short will not do. Only a refusal with the
// reason "storage error" gets an error of its own, which later decides whether a report is kept.
TEST_F(ServerRequestTest, EveryFailedAnswerGivesAFailedResultWithoutData) {
    const struct {
        ScriptedServer::Reply reply;
        const char* error;
    } cases[] = {
        {{.status = 500, .body = OnlineWorld::reply(R"([{"id": "a"}])")}, "result_status_error"},
        {{.status = 404}, "result_status_error"},
        {{.body = ""}, "result_data_not_found"},
        {{.body = "garbage"}, "result_data_failure"},
        {{.body = "{\"responseCode\":\"success\",\"data\":[{\"id\":\"a\"}]}"}, "result_data_failure"},
        {{.body = "{\"responseCode\":1}"}, "result_data_failure"},
        {{.body = "[\"SUCCESS\"]"}, "result_data_failure"},
        {{.body = "{\"responseCode\":\"SUCCESS\",\"data\":[{\"id\":\"a\"}"}, "result_data_failure"},
        {{.body = "stdClass Object ( [responseCode] => SUCCESS )"}, "result_data_failure"},
        {{.body = R"({"responseCode": "FAILURE", "reason": "unreadable request"})"}, "result_data_failure"},
        {{.body = R"({"responseCode": "FAILURE", "reason": "storage error"})"}, kResultNotStored},
    };
    for (const auto& [reply, error] : cases) {
        const ServerResult result = answerTo(reply);
        EXPECT_FALSE(result.success) << reply.body;
        EXPECT_EQ(result.error, error) << reply.body;
        EXPECT_EQ(result.status, reply.status) << reply.body;
        // Some of the bodies do carry an entry, so this shows that nothing of a failed answer
        // leaks through.
        EXPECT_TRUE(result.data.isNull()) << reply.body;
    }
}

// A usable key is text that is not empty. The id 3 is a number and the id "" is empty, so both
// entries fall back to their names. Entries with neither key, and those that are not objects, are
// left out. Of two entries with the same id the later one stays, hence v is 2.
TEST_F(ServerRequestTest, TheDataAreKeyedByIdElseName) {
    const ServerResult keyed = answerTo({.body = OnlineWorld::reply(
                                             R"([{"id": "userInfo", "v": 1}, {"name": "x"}, {"other": 1}, 5, "s",
                                                 {"id": 3, "name": "byName"}, {"id": "", "name": "empty"},
                                                 {"id": "userInfo", "v": 2}])")});
    EXPECT_TRUE(keyed.success);
    EXPECT_EQ(keyed.error, "");
    EXPECT_THAT(keyed.data.getMemberNames(), testing::ElementsAre("byName", "empty", "userInfo", "x"));
    EXPECT_EQ(keyed.data["userInfo"]["v"], 2);

    // Data that are absent, null, not a list, or a list without objects still make a success, only
    // with null data.
    for (const char* data : {"", R"(,"data":null)", R"(,"data":{"id":"a"})", R"(,"data":[1,2])"}) {
        const ServerResult bare = answerTo({.body = std::string(R"({"responseCode":"SUCCESS")") + data + "}"});
        EXPECT_TRUE(bare.success) << data;
        EXPECT_TRUE(bare.data.isNull()) << data;
    }
}

TEST_F(ServerRequestTest, AServerThatCannotBeReachedOrTrustedGivesAStatusError) {
    ScriptedServer secure(ScriptedServer::Scheme::Https);
    secure.on("/tamvelo/api/app.html", {.body = OnlineWorld::reply(R"([{"id": "appInfo"}])")});
    for (const std::string& url : {support::refusedUrl("/tamvelo/api/app.html"), secure.url("/tamvelo/api/app.html")}) {
        OnlineWorld::pointAt(url);
        ServerRequest::getShared()->requestAppInfo("AppInfo", catcher->receiver());
        lastText();
        // This reference holds only until the next result is pushed, so it is taken anew in each
        // round.
        const ServerResult& result = catcher->results.back();
        EXPECT_FALSE(result.success) << url;
        // No HTTP answer came in either case, so there is no real status to pass on and -1 stands
        // in for it.
        EXPECT_EQ(result.status, -1) << url;
        EXPECT_EQ(result.error, "result_status_error") << url;
    }
    // The https connection fails before the request is sent, so the server has nothing in its log.
    EXPECT_TRUE(secure.requests().empty());
}

TEST_F(ServerRequestTest, TheLocalServerAnswersInCipher) {
    world.startLocalServer();
    ServerRequest::getShared()->requestAppInfo("AppInfo", catcher->receiver());
    // Waits for the result directly, because the fixture's helper would look for the request in
    // the scripted server's log.
    ASSERT_TRUE(world.driver.runUntil([&] { return !catcher->results.empty(); }, 1));
    const ServerResult& result = catcher->results.back();
    EXPECT_TRUE(result.success) << result.error;
    // The scripted page answers with an empty list, so this element can only have come from the
    // local server.
    EXPECT_TRUE(result.data["appInfo"]["api_url_real"].isString());
}

TEST_F(ServerRequestTest, ResultsArriveInALaterFrameAndOnlyWithAReceiver) {
    ServerRequest::getShared()->requestURL(web.url("/tamvelo/api/report.html"), "x", catcher->receiver(), false);
    EXPECT_TRUE(catcher->results.empty());
    world.driver.step();
    EXPECT_EQ(catcher->results.size(), 1u);

    ServerRequest::getShared()->reportFacebookFriendWingAllow();
    // The second request has no receiver and so no result to wait for. Its arrival is awaited
    // instead, and the frames after it give an unwanted result time to show up.
    ASSERT_TRUE(web.waitForRequests(2));
    world.driver.run(0.1);
    EXPECT_EQ(catcher->results.size(), 1u);
}

TEST_F(ServerRequestTest, AReceiverThatLeftTheSceneHearsNothing) {
    ServerRequest::getShared()->requestResetData(catcher->receiver());
    // The fixture's reference keeps the node alive, so it is leaving the scene, not being
    // destroyed, that silences the receiver.
    catcher->removeFromParent();
    world.driver.run(0.5);
    EXPECT_TRUE(catcher->results.empty());
}

/// The texts of the result reports that reached the scripted server, from the given one on.
std::vector<std::string> reportsFrom(const ScriptedServer& web, const OnlineWorld& world, std::size_t first) {
    // Other requests land in the same log, so the texts are picked by procType. Whole texts are
    // returned in order of arrival, so comparing them also checks the result ids, the order and
    // that nothing went twice.
    std::vector<std::string> texts;
    const auto requests = web.requests();
    for (std::size_t i = first; i < requests.size(); ++i) {
        const std::string text = world.requestText(requests[i].body);
        if (parse(text)["procType"] == "reportGameResult") texts.push_back(text);
    }
    return texts;
}

TEST_F(ServerRequestTest, AResultThatGotNoAnswerGoesAgainAsItWasOnceTheServerAnswers) {
    // A waiting report goes again only for the player it names, so the player needs ids before the
    // first report is made.
    __userInfo->user_idx = 7;
    __userInfo->user_id = "u7";
    Json::Value args;
    args["setID"] = "7";
    // An error status is the server's own answer, so that report is not kept.
    web.on("/tamvelo/api/report.html", {.status = 500});
    ServerRequest::getShared()->reportGameResult(args, catcher->receiver());
    lastText();
    EXPECT_TRUE(ServerRequest::queuedResults().empty());

    // A dropped connection leaves unknown whether the server counted the run.
    web.on("/tamvelo/api/report.html", {.body = OnlineWorld::reply("[]"), .cutAfterBytes = 0});
    // Collects the texts as the server received them. The queue must hold exactly these, since the
    // id inside lets a repeated report be recognised as the same one.
    std::vector<std::string> lost;
    for (const char* title : {"First", "Second"}) {
        args["title"] = title;
        ServerRequest::getShared()->reportGameResult(args, catcher->receiver());
        lost.push_back(lastText());
        EXPECT_EQ(catcher->results.back().status, -1);
    }
    EXPECT_EQ(ServerRequest::queuedResults(), lost);
    EXPECT_NE(parse(lost[0])["resultID"], parse(lost[1])["resultID"]);
    EXPECT_EQ(parse(lost[0])["resultID"].asString().size(), 32u);

    web.on("/tamvelo/api/report.html",
           {.body = OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success", "totalScore": 900}])")});
    // Counted before the next request, so that only what is sent from here on is examined. The
    // user request succeeds, and that success sets the waiting reports going.
    const std::size_t before = web.requests().size();
    ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
    ASSERT_TRUE(world.driver.runUntil([&] { return ServerRequest::queuedResults().empty(); }, 5));
    // The queue is already empty; the extra frames would bring a report that went a second time to
    // light.
    world.driver.run(0.5);
    // Oldest first, each once, under the id it first went with.
    EXPECT_EQ(reportsFrom(web, world, before), lost);
    // The totals in the answer to a repeated report reach the player's record, although no
    // receiver waits for it.
    EXPECT_EQ(__userInfo->totalScore, 900);
}

/// A report that waits for the server, as the game writes it: its player is the one whose ids it went out with.
std::string waitingReport(int player, const std::string& resultId) {
    const std::string index = std::to_string(player);
    return R"({"procType":"reportGameResult","user_id":"u)" + index + R"(","user_idx":)" + index + R"(,"resultID":")" +
           resultId + R"(","null":""})";
}

// Sets the number and the id together, in the form the waiting reports use: player 7 is 7 and
// "u7".
void playAs(int player) {
    __userInfo->user_idx = player;
    __userInfo->user_id = "u" + std::to_string(player);
}

// Each report is stored as a string within the array, not as an object, so it can be sent again
// character for character.
void queueReports(const OnlineWorld& world, const std::vector<std::string>& texts) {
    std::filesystem::create_directories(world.folder.path() / "tmp");
    Json::Value file(Json::arrayValue);
    for (const std::string& text : texts) file.append(text);
    support::writeFile(jsonCachePath(kResultQueueFile), CommonFunc::jsonToString(file));
}

constexpr char kNotStored[] = R"({"responseCode": "FAILURE", "reason": "storage error"})";

TEST_F(ServerRequestTest, AResultThatTheServerCouldNotStoreWaitsLikeOneThatGotNoAnswer) {
    playAs(7);
    Json::Value args;
    args["setID"] = "7";
    // Only a server that could not store a report has counted nothing of it; a refusal would come again every time.
    const struct {
        // The second answer is a success as an answer and a failure only inside its data. It still
        // settles the report, so nothing is kept.
        std::string answer;
        bool kept;
    } answers[] = {
        {R"({"responseCode": "FAILURE", "reason": "unreadable request"})", false},
        {OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "fail", "reason": "no such beatmap"}])"), false},
        // Last, since any answer that comes as a success sends the waiting reports again.
        {kNotStored, true},
    };
    std::vector<std::string> kept;
    for (const auto& [answer, keep] : answers) {
        web.on("/tamvelo/api/report.html", {.body = answer});
        args["title"] = answer;
        ServerRequest::getShared()->reportGameResult(args, catcher->receiver());
        const std::string text = lastText();
        if (keep) kept.push_back(text);
        EXPECT_EQ(ServerRequest::queuedResults(), kept) << answer;
    }

    // Sent again while the server still cannot store it, it waits on; then it goes once more under its first id.
    for (const std::string& answer :
         {std::string(kNotStored), OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success"}])")}) {
        web.on("/tamvelo/api/report.html", {.body = answer});
        const std::size_t before = web.requests().size();
        ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
        // Two requests are expected: the one for the user and the report it sets off.
        ASSERT_TRUE(world.driver.runUntil([&] { return web.requests().size() >= before + 2; }, 5))
            << "the report did not go again";
        world.driver.run(0.5);
        // Holds in both rounds: the report goes exactly once per successful answer, even when the
        // repeat is refused for want of storage again.
        EXPECT_EQ(reportsFrom(web, world, before), kept);
    }
    EXPECT_TRUE(ServerRequest::queuedResults().empty());
}

TEST_F(ServerRequestTest, AResultWaitsInMemoryWhileItsFileCannotBeWritten) {
    playAs(7);
    // A folder in the file's place: no write can take it.
    const std::string file = jsonCachePath(kResultQueueFile);
    std::filesystem::create_directories(file);
    web.on("/tamvelo/api/report.html", {.body = kNotStored});
    ServerRequest::getShared()->reportGameResult(Json::Value(), catcher->receiver());
    const std::vector<std::string> lost{lastText()};
    // Since the file cannot exist, the queue can only be answering from memory.
    EXPECT_EQ(ServerRequest::queuedResults(), lost);

    // It goes again from memory when the server next answers, and is counted.
    web.on("/tamvelo/api/report.html",
           {.body = OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success"}])")});
    const std::size_t before = web.requests().size();
    ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
    ASSERT_TRUE(world.driver.runUntil([] { return ServerRequest::queuedResults().empty(); }, 5));
    EXPECT_EQ(reportsFrom(web, world, before), lost);

    // Room again: the next try writes the file as it now stands.
    std::filesystem::remove(file);
    EXPECT_TRUE(waitingFiles::writeAgain());
    // The report was counted in the meantime, so an empty list is written. The text that failed to
    // be written earlier must not come back, or the run would be sent again.
    EXPECT_EQ(parse(support::readFile(file)), Json::Value(Json::arrayValue));
}

TEST_F(ServerRequestTest, AResultWaitsForThePlayerWhoPlayedItAndChangesNoOneElse) {
    const std::string first = waitingReport(7, "r1"), second = waitingReport(8, "r2");
    // User number 0 and an empty id stand for no player. It is put first in the queue to show that
    // it does not hold up the reports behind it.
    const std::string unnamed = R"({"procType":"reportGameResult","user_id":"","user_idx":0,"resultID":"r0"})";
    queueReports(world, {unnamed, first, second});
    web.on("/tamvelo/api/report.html",
           {.body = OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success", "totalScore": 900,
                                            "heart": 9}])")});
    // Gets one successful answer, then runs on so that any report it sets off can be sent,
    // answered and taken.
    const auto answerSomething = [&] {
        ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
        EXPECT_TRUE(world.driver.runUntil([&] { return catcher->results.size() > delivered; }, 5));
        delivered = catcher->results.size();
        world.driver.run(0.5);
    };

    // Player 8 sends only their own report, although player 7's waits longer.
    playAs(8);
    __userInfo->heart = 2;
    std::size_t before = web.requests().size();
    answerSomething();
    EXPECT_EQ(reportsFrom(web, world, before), std::vector<std::string>{second});
    EXPECT_EQ(ServerRequest::queuedResults(), (std::vector<std::string>{unnamed, first}));
    EXPECT_EQ(__userInfo->heart, 9);
    // A further success must not bring out the two reports left, as neither names player 8.
    before = web.requests().size();
    answerSomething();
    EXPECT_TRUE(reportsFrom(web, world, before).empty());

    // Player 7's report goes once they are back; if someone else has logged in by its answer, their record stays.
    playAs(7);
    // The server holds back the report's answer until it is released, which leaves time to change
    // the player while the report is under way.
    web.on(
        "/tamvelo/api/report.html",
        {.body = OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success", "heart": 9}])"), .held = true});
    before = web.requests().size();
    ServerRequest::getShared()->requestUserInfo("UserInfo", catcher->receiver());
    ASSERT_TRUE(world.driver.runUntil([&] { return catcher->results.size() > delivered; }, 5));
    ASSERT_TRUE(web.waitForRequests(before + 2));
    playAs(8);
    __userInfo->heart = 3;
    web.release();
    // The answer still takes the report off the queue, whoever is playing by then. Only the hearts
    // in it are ignored, so player 8 keeps 3 and does not get 9.
    ASSERT_TRUE(world.driver.runUntil([] { return ServerRequest::queuedResults().size() == 1; }, 5));
    world.driver.run(0.5);
    EXPECT_EQ(__userInfo->heart, 3);
    EXPECT_EQ(reportsFrom(web, world, before), std::vector<std::string>{first});
    // One sent before any login names no player, so it waits.
    EXPECT_EQ(ServerRequest::queuedResults(), std::vector<std::string>{unnamed});
}

TEST_F(ServerRequestTest, AResultSentAgainIsUnderWayOnceWhenTwoAnswersComeInOneFrame) {
    playAs(7);
    queueReports(world, {waitingReport(7, "r1")});
    const std::string success = OnlineWorld::reply(R"([{"id": "reportGameResult", "result": "success"}])");
    web.on("/tamvelo/api/report.html", {.body = success, .held = true});
    const std::string answering = web.url("/tamvelo/api/app.html");
    const std::size_t before = web.requests().size();

    // An answer sends the waiting report again, and the server holds the report's answer.
    ServerRequest::getShared()->requestURL(answering, "", catcher->receiver(), false);
    world.driver.step();
    ASSERT_TRUE(web.waitForRequests(before + 2)) << "the report did not go again";
    // Were it sent once more, it would be answered at once and counted.
    web.on("/tamvelo/api/report.html", {.body = success});
    // The report's answer comes, and then another answer, both before the next frame.
    web.release();
    // Waits without running a frame, so the report's answer has arrived but nothing has acted on
    // it.
    ASSERT_TRUE(world.driver.waitForPosted(1));
    // Starts at a value no count can have, so a callback that never ran would fail the check
    // below.
    int pendingThen = -1;
    std::size_t queuedThen = 0;
    const auto look = [&](const ServerResult&) {
        pendingThen = engine::http::pendingCount();
        queuedThen = ServerRequest::queuedResults().size();
    };
    ServerRequest::getShared()->requestURL(answering, "", {catcher.get(), look}, false);
    world.driver.step();
    // The other answer was taken when the report's had come but had not been taken yet.
    EXPECT_EQ(pendingThen, 0);
    // The HTTP client has nothing pending, yet the report is still queued. A count of open
    // connections therefore cannot tell whether a report may be sent; it has to be marked as under
    // way until its answer has been taken.
    EXPECT_EQ(queuedThen, 1u);

    world.driver.run(0.5);
    EXPECT_TRUE(ServerRequest::queuedResults().empty());
    EXPECT_EQ(reportsFrom(web, world, before).size(), 1u);
}

TEST_F(ServerRequestTest, ADamagedQueueOfResultsKeepsWhatCanBeReadAndNothingElse) {
    const std::string report = R"({"procType":"reportGameResult","resultID":"r1","setID":"7"})";
    const struct {
        // The raw content of the file. The first case gives its length of 4 because it is made of
        // bytes that are no valid text.
        std::string bytes;
        std::vector<std::string> kept;
        // Whether the log must speak of damage. An empty file counts as damaged, and so does a
        // list with even one entry that is not a result report, though its good entries are kept.
        bool damaged;
    } files[] = {
        {std::string("[\"\x01\xff", 4), {}, true},
        {"", {}, true},
        {R"({"procType":"reportGameResult"})", {}, true},
        {"[" + json::quote(report) + "]", {report}, false},
        {R"([3, "text", null, )" + json::quote(report) + "," + json::quote(R"({"procType":"reportGameStart"})") + "]",
         {report},
         true},
    };
    std::filesystem::create_directories(world.folder.path() / "tmp");
    for (const auto& [bytes, kept, damaged] : files) {
        support::writeFile(jsonCachePath(kResultQueueFile), bytes);
        // Lines logged in earlier rounds are skipped, or one damaged file would make all later
        // ones look damaged.
        const std::size_t logged = world.driver.logLines().size();
        EXPECT_EQ(ServerRequest::queuedResults(), kept) << bytes;
        const auto lines = world.driver.logLines();
        const bool told =
            std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end(),
                        [](const std::string& line) { return line.find("damaged") != std::string::npos; });
        EXPECT_EQ(told, damaged) << bytes;
        // The file is made sound again.
        EXPECT_TRUE(CommonFunc::stringToJson(*engine::files::read(jsonCachePath(kResultQueueFile))).isArray());
        // The second reading works on the mended file, so mending must not have lost the good
        // report.
        EXPECT_EQ(ServerRequest::queuedResults(), kept) << bytes;
    }
}

}  // namespace
