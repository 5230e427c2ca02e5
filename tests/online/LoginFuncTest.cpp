/*
 * Drives LoginFunc through the stages of a login, which are app information, user information and
 * the Facebook chain, and checks the delegate calls along with the globals filled on the way. The
 * fixture points the game's addresses at a scripted server, and a Recorder turns delegate calls
 * into short words, so tests compare their order too. Replies land in __settingInfo, __userInfo
 * and __expRate, which keep their values from one request to the next within a test. Helpers
 * script a reply, send the request and run the scene until the reply has been applied.
 */
#include <gmock/gmock.h>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "online/LoginFunc.h"
#include "support/base/ScriptedServer.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::OnlineWorld;
using support::ScriptedServer;
using testing::ElementsAre;
using testing::HasSubstr;

// Each call adds one event. An alert puts its code into the event and its text into a second list,
// so texts.at(0) belongs to the first alert, which need not be the first event.
struct Recorder : LoginFuncDelegate {
    std::vector<std::string> events;
    std::vector<std::string> texts;

    void responseAppInfo(bool ok, const std::string&) override { events.push_back(ok ? "appInfo" : "appInfo failed"); }
    void responseUserInfo(bool ok, const std::string&) override {
        events.push_back(ok ? "userInfo" : "userInfo failed");
    }
    void responseFacebookSuccess() override { events.push_back("facebook"); }
    void resetLoginView() override { events.push_back("reset"); }
    void showAlert(const std::string& text, int code, bool, bool) override {
        events.push_back("alert " + std::to_string(code));
        texts.push_back(text);
    }
};

class LoginFuncTest : public testing::Test {
protected:
    LoginFuncTest() {
        // Both addresses are set before renew() makes the first worker. The server is a member and
        // already exists when this body runs.
        OnlineWorld::pointAt(web.url("/tamvelo/api/app.html"));
        appConfig().graphBaseUrl = web.url("/v1.0/");
        renew();
    }

    /// A worker that has accepted no reply yet.
    void renew() {
        // A worker drops app-information replies once it has accepted one, so a test that needs
        // another reply starts here. The old worker leaves the scene before the new one joins, and
        // the logs are emptied last. The global tables are left alone on purpose of the tests that
        // check what a second reply keeps. On the first call, from the constructor, there is no
        // worker yet.
        if (login) login->removeFromParent();
        login = LoginFunc::create();
        login->delegate = &recorder;
        world.driver.show(login);
        recorder.events.clear();
        recorder.texts.clear();
    }

    /// Sends the app-information request and waits for its reply to be applied.
    void appInfo(const std::string& elements, int status = 200) {
        web.on("/tamvelo/api/app.html", {.status = status, .body = OnlineWorld::reply(elements)});
        // Counting first makes the wait fit for tests that have already sent requests.
        const std::size_t before = web.requests().size();
        login->requestAppInfo();
        ASSERT_TRUE(web.waitForRequests(before + 1));
        // A request seen by the server is not yet a reply applied by the worker; the short run
        // lets the reply arrive and take effect.
        world.driver.run(0.1);
    }

    void userInfo(const std::string& elements, int status = 200) {
        web.on("/tamvelo/api/user.html", {.status = status, .body = OnlineWorld::reply(elements)});
        // Set on each call, because an earlier app-information reply may have stored another
        // address.
        __settingInfo.serverStatus.api_url_real = web.url("/tamvelo/api");
        login->requestUserInfo();
        // The wait ends at the first event, so the log must be empty on entry; with an old event
        // in it, this would return before the reply came.
        ASSERT_TRUE(world.driver.runUntil([&] { return !recorder.events.empty(); }, 1));
    }

    Recorder recorder;
    OnlineWorld world;
    ScriptedServer web;
    engine::Ref<LoginFunc> login;
};

// An element that is enough for a reply to be accepted, as it carries the base address.
constexpr char kBaseUrl[] = R"({"id": "appInfo", "api_url_real": "http://127.0.0.1:1/api"})";

TEST_F(LoginFuncTest, AppInformationFillsTheServerSettingsAndTables) {
    // The lists mix usable rows with rows that have to be dropped, replaced or converted; the
    // checks below go through them table by table.
    appInfo(R"([{"id": "appInfo", "latest_app_version": "0.57", "exp_rate": 5, "api_url_real": "http://s/api",
                 "notice_json_url": "http://s/n?x=1", "app_download_url": "http://s/app", "download_limit": 7,
                 "EXP_RANK_UP_VAL": 10, "EXP_BEGIN_VAL": 5, "EXP_GRADE_POINT_ARR": {"SS": 200, "A": 30},
                 "recommend_list": [{"id": "9"}]},
                {"id": "storeList", "list": [
                    {"status": 1, "charge_type": "heart", "product_id": "pack", "charge_cnt": 10, "charge_bonus": 2,
                     "price_type": "dia", "price": 20},
                    {"status": 2, "charge_type": "ads", "product_id": "ads.to.dia", "charge_cnt": 2},
                    {"status": 1, "charge_type": "ads", "product_id": "ads.to.revive"},
                    {"status": 0, "charge_type": "ads", "product_id": "ads.to.heart"},
                    {"status": 3, "charge_type": "heart", "product_id": "hidden"}]},
                {"id": "optionList", "list": [
                    {"status": 1, "opt_name": "speed", "opt_num": 8, "price": 4},
                    {"status": 1, "opt_name": "speed", "opt_num": 8, "price": 6},
                    {"status": 1, "opt_name": "Speed", "opt_num": 9, "price": 1},
                    {"status": 0, "opt_name": "line", "opt_num": 5, "price": 1},
                    {"status": 1, "opt_name": "hiddenMode", "opt_num": "x", "price": 3}]},
                {"id": "attendance", "list": [{"d": 1, "rt": "h", "ct": 3}, {"d": 2, "rt": "d", "ct": 0},
                                               {"d": 1, "rt": "d", "ct": 5}, {"d": 3}]},
                {"id": "downloadPrefixList", "list": ["a", "b"]},
                {"id": "downloadDenyList", "list": ["bad", 7]},
                {"id": "dataList", "list": [1]}])");
    EXPECT_THAT(recorder.events, ElementsAre("appInfo"));

    EXPECT_EQ(__settingInfo.serverStatus.api_url_real, "http://s/api");
    EXPECT_EQ(Common::getAPIServerURL(), "http://s/api");
    EXPECT_EQ(__settingInfo.noticeJsonUrl, "http://s/n?x=1");
    EXPECT_EQ(__userInfo->download_limit, 7);
    EXPECT_EQ(__expRate, 5);
    // The table is ordered by key, so "A" precedes "SS" although the reply has them the other way
    // round.
    EXPECT_THAT(__userInfo->EXP_GRADE_POINT_ARR, ElementsAre(std::pair{"A", 30}, std::pair{"SS", 200}));
    EXPECT_EQ(__settingInfo.serverStatus.recommend_list.size(), 1u);

    const auto& store = __settingInfo.storeList;
    // Three of five rows stay: those with status 1 or 2 are kept, those with 0 or 3 are dropped.
    // An advert whose product id is not recognised, such as "ads.to.revive", is kept with the kind
    // Unknown.
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[0].kind, StoreProductKind::HeartForDia);
    EXPECT_EQ(store[0].charge_bonus, 2);
    EXPECT_EQ(store[0].price, 20);
    EXPECT_EQ(store[1].kind, StoreProductKind::FreeDiaByAd);
    EXPECT_EQ(store[2].kind, StoreProductKind::Unknown);

    const auto& options = __settingInfo.optionList;
    // Five rows leave two options. The second row for speed 8 replaces the price 4 with 6. Names
    // are case-sensitive, so "Speed" adds no 9. The "line" row falls out through its status 0, and
    // an opt_num that is no number, "x", becomes 0.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options.at(OptionType::Speed).at(8).price, 6);
    EXPECT_EQ(options.at(OptionType::Speed).count(9), 0u);
    EXPECT_EQ(options.at(OptionType::HiddenMode).at(0).price, 3);

    const auto& days = __settingInfo.attendanceList;
    // Only day 1 survives out of four rows. Its second row replaces 3 of "h" with 5 of "d"; day 2
    // is dropped for its count of 0, and day 3 for having neither type nor count.
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days.at(1).rewardType, "d");
    EXPECT_EQ(days.at(1).rewardCount, 5);
    EXPECT_THAT(__settingInfo.downloadPrefixList, ElementsAre("a", "b"));
    // Names become keys with the value true, and the number 7 is turned into the text "7".
    EXPECT_THAT(__settingInfo.downloadDenyList, ElementsAre(std::pair{"7", true}, std::pair{"bad", true}));
    EXPECT_EQ(__jsonDataList["list"][0], 1);
}

TEST_F(LoginFuncTest, WhatAReplyLeavesOutKeepsOrEmptiesItsTable) {
    // Fills three tables first, so that the later replies have something to keep or to empty.
    appInfo(std::string("[") + kBaseUrl +
            R"(, {"id": "storeList", "list": [{"status": 1, "charge_type": "heart"}]},
                 {"id": "attendance", "list": [{"d": 1, "rt": "h", "ct": 3}]},
                 {"id": "downloadPrefixList", "list": ["a"]}])");
    ASSERT_EQ(__settingInfo.storeList.size(), 1u);

    renew();
    // This reply mentions none of the three tables, and they fare differently: the store and the
    // prefixes keep their rows, while the attendance table is emptied.
    appInfo(R"([{"id": "appInfo", "api_url_real": "x", "recommend_list": {"not": "a list"}}])");
    EXPECT_THAT(recorder.events, ElementsAre("appInfo"));
    EXPECT_EQ(__settingInfo.storeList.size(), 1u);
    EXPECT_TRUE(__settingInfo.attendanceList.empty());
    EXPECT_THAT(__settingInfo.downloadPrefixList, ElementsAre("a"));

    renew();
    // An element that is present but has no "list" empties the store, unlike a missing element,
    // which leaves it as it was.
    appInfo(R"([{"id": "appInfo", "api_url_real": "x"}, {"id": "storeList"}])");
    EXPECT_TRUE(__settingInfo.storeList.empty());
    EXPECT_TRUE(__settingInfo.serverStatus.recommend_list.isNull());
}

TEST_F(LoginFuncTest, ExperienceRateBelowOneBecomesAThousand) {
    // The lowest rate that is accepted as given is 1. A missing rate, 0 and -4 all become 1000,
    // and so does "12", because a number written as text does not count. Each member starts with
    // its own comma, as it is spliced in behind another one.
    for (const auto& [member, rate] : std::vector<std::pair<std::string, int>>{{"", 1000},
                                                                               {R"(, "exp_rate": 0)", 1000},
                                                                               {R"(, "exp_rate": -4)", 1000},
                                                                               {R"(, "exp_rate": 1)", 1},
                                                                               {R"(, "exp_rate": "12")", 1000}}) {
        renew();
        appInfo(R"([{"id": "appInfo", "api_url_real": "x")" + member + "}]");
        EXPECT_EQ(__expRate, rate) << member;
    }
}

TEST_F(LoginFuncTest, ANewerVersionByByteOrderAsksForTheUpdate) {
    // The installed version is 0.57 and the comparison goes byte by byte: "0.6" is newer because
    // '6' is above '5', and "0.100" is older because '1' is below it. Comparing the parts as
    // numbers would reverse both. "0.57.1" is newer as the longer text with the same start. The
    // last case begins with the byte 0xC3, which ranks above '0' only if bytes are compared as
    // unsigned.
    const struct {
        const char* latest;
        bool update;
    } cases[] = {{"0.58", true}, {"0.6", true},    {"0.57.1", true}, {"0.57", false},
                 {"0.5", false}, {"0.100", false}, {"", false},      {"\xc3\xa9", true}};
    for (const auto& [latest, update] : cases) {
        renew();
        // Rows left from the previous round would hide whether this reply was applied.
        __settingInfo.attendanceList.clear();
        // The format call needs each literal JSON brace doubled; the single pair takes the
        // version.
        appInfo(fmt::format(R"([{{"id": "appInfo", "api_url_real": "x", "latest_app_version": "{}"}},
                              {{"id": "attendance", "list": [{{"d": 1, "rt": "h", "ct": 3}}]}}])",
                            latest));
        if (update) {
            // The update alert takes the place of the "appInfo" event, and the rest of the reply
            // is not applied, so the attendance table stays empty.
            EXPECT_THAT(recorder.events, ElementsAre("alert 10007", "reset")) << latest;
            EXPECT_THAT(recorder.texts.at(0), HasSubstr(std::string("0.57   Latest: ") + latest));
            EXPECT_TRUE(__settingInfo.attendanceList.empty()) << latest;
        } else {
            EXPECT_THAT(recorder.events, ElementsAre("appInfo")) << latest;
        }
    }
}

TEST_F(LoginFuncTest, MaintenanceLetsOnlyListedDevicesIn) {
    // The allowed ids are split at commas and compared whole: "device-1" is found in
    // "other,,device-1,", but "device-10" does not let it in. A listed device still gets an alert,
    // with another code, and then goes on to "appInfo". The word "server" is matched with its
    // case, so "Server" closes nothing.
    const struct {
        const char* inspection;
        const char* allowed;
        const char* device;
        std::vector<std::string> events;
    } cases[] = {
        {"server", "", "device-1", {"alert 1018"}},
        {"server", "other,,device-1,", "device-1", {"alert 10004", "appInfo"}},
        {"server", ",,", "", {"alert 1018"}},
        {"server", "device-10", "device-1", {"alert 1018"}},
        {"Server", "", "device-1", {"appInfo"}},
        {"", "", "device-1", {"appInfo"}},
    };
    for (const auto& [inspection, allowed, device, events] : cases) {
        renew();
        __userInfo->deviceID = device;
        appInfo(fmt::format(R"([{{"id": "appInfo", "api_url_real": "x", "server_inspection": "{}",
                                  "server_inspection_time": "until 10:00",
                                  "server_inspection_allow_device_id": "{}"}}])",
                            inspection, allowed));
        EXPECT_EQ(recorder.events, events) << inspection << " / " << allowed << " / " << device;
        if (events.front() != "appInfo") {
            // Refused and admitted devices alike are told the time text from the reply.
            EXPECT_THAT(recorder.texts.front(), HasSubstr("until 10:00"));
        }
    }
}

TEST_F(LoginFuncTest, FailedRepliesAreAskedForThreeTimesMoreThenAlerted) {
    web.on("/tamvelo/api/app.html", {.status = 500});
    login->requestAppInfo();
    // Runs further and returns the total number of requests so far, so the checks add up: they
    // fall at 0.5, 1.5, 2.5 and 3.5 seconds, each between two attempts that lie about a second
    // apart.
    const auto requestsAfter = [&](double seconds) {
        world.driver.run(seconds);
        return web.requests().size();
    };
    EXPECT_EQ(requestsAfter(0.5), 1u);
    EXPECT_EQ(requestsAfter(1.0), 2u);
    EXPECT_EQ(requestsAfter(1.0), 3u);
    EXPECT_EQ(requestsAfter(1.0), 4u);
    // The alert waits for the fourth failure, the first try plus three repeats. After it, three
    // more seconds bring no fifth request.
    EXPECT_THAT(recorder.events, ElementsAre("alert 1019"));
    EXPECT_EQ(requestsAfter(3.0), 4u);

    login->requestAppInfo();
    // A new call starts with a fresh allowance of repeats. Within 1.5 seconds it sends its first
    // try and one repeat, so the total goes from 4 to 6.
    EXPECT_EQ(requestsAfter(1.5), 6u);
}

TEST_F(LoginFuncTest, AReplyWithoutAppInfoBeforeAnyBaseUrlIsAFailure) {
    __settingInfo.serverStatus.api_url_real.clear();
    appInfo(R"([{"id": "storeList", "list": []}])");
    // The reply has status 200 but brings no base address, and none is known, so it counts as
    // failed. Together with the 0.1 seconds inside appInfo() this leaves time for one repeat,
    // hence two requests and no event yet.
    world.driver.run(1.1);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(web.requests().size(), 2u);

    // With an address already known, the very same reply is accepted. The renewal also removes the
    // worker that was still repeating its request.
    __settingInfo.serverStatus.api_url_real = "http://known";
    renew();
    appInfo(R"([{"id": "storeList", "list": []}])");
    EXPECT_THAT(recorder.events, ElementsAre("appInfo"));
}

TEST_F(LoginFuncTest, OnceOneReplyIsAcceptedLaterOnesAreDropped) {
    web.on("/tamvelo/api/app.html", {.body = OnlineWorld::reply(std::string("[") + kBaseUrl + "]")});
    // Both requests leave before the scene runs, so two good replies are on their way when the
    // first is accepted. The second must not report again.
    login->requestAppInfo();
    login->requestAppInfo();
    ASSERT_TRUE(web.waitForRequests(2));
    world.driver.run(0.2);
    EXPECT_THAT(recorder.events, ElementsAre("appInfo"));
}

TEST_F(LoginFuncTest, TheUserInformationMergesBothRankingsIntoTheFriendMaps) {
    UserInfo& user = *__userInfo;
    // Ann is already known from the social network, so the test can tell which of her fields a
    // ranking row may change.
    user.friendMap["fb-ann"] = {.facebook_id = "fb-ann",
                                .user_name = "Ann (social)",
                                .user_photo = "http://p/ann",
                                .isFriend = true,
                                .installed = true,
                                .type = "friend"};
    userInfo(R"([{"id": "serverInfo", "server_time": 1800000000, "today": 20270115},
                 {"id": "userInfo", "user_id": "u-me", "user_idx": 42, "heart": 4, "attendance_day": 2,
                  "attendance_latest_date": "20270115"},
                 {"id": "userRank", "list": [
                    {"user_id": "u-ann", "facebook_id": "fb-ann", "user_name": "ann", "totalScore": 50, "ymd": "20270110"},
                    {"user_id": "u-ann", "facebook_id": "fb-ann", "totalScore": 10, "ymd": "20270101"},
                    {"user_id": "u-bob", "user_name": "Bob", "user_photo": "http://p/bob", "totalScore": 30,
                     "ymd": "20270110"},
                    {"user_id": "u-bob", "user_name": "Bobby", "totalScore": 31, "ymd": "20270110"},
                    {"user_id": "u-me", "facebook_id": "fb-me", "me": true, "allow": true, "totalScore": 70},
                    null]},
                 {"id": "userRankTotal", "list": [
                    {"user_id": "u-ann", "facebook_id": "fb-ann", "user_name": "ann", "totalScore": 50},
                    {"user_id": "u-cat", "facebook_id": "12345678901234567890", "user_name": "Cat",
                     "user_photo": "http://p/cat", "totalScore": 90}]}])");
    // The null row in the ranking is passed over and does not spoil the reply.
    EXPECT_THAT(recorder.events, ElementsAre("userInfo"));
    EXPECT_EQ(user.user_idx, 42);
    EXPECT_EQ(user.heart, 4);
    EXPECT_EQ(user.attendance_day, 2);
    // The flag comes from the player's own ranking row; the "userInfo" element has no such member.
    EXPECT_TRUE(user.allow);

    const PeopleInfo& ann = user.friendMap.at("fb-ann");
    // Ann has two rows, and the later one, with 10 points and an earlier date, does not displace
    // the 50. Her social name and both flags survive the merge, while her type changes from
    // "friend" to "rank".
    EXPECT_EQ(ann.totalScore, 50);
    EXPECT_EQ(ann.user_name, "Ann (social)");
    EXPECT_EQ(ann.type, "rank");
    EXPECT_TRUE(ann.isFriend && ann.installed);

    const PeopleInfo& bob = user.friendMap.at("u-bob");
    // Bob has no Facebook id, so the user id serves as the key. His two rows have the same date
    // and the score rises from 30 to 31, but the name and photo of the first row remain.
    EXPECT_EQ(bob.totalScore, 31);
    EXPECT_EQ(bob.user_name, "Bob");
    EXPECT_EQ(bob.user_photo, "http://p/bob");

    // The player's own row is filed under the user id even though it has a Facebook id, so there
    // is no "fb-me" entry beside it.
    ASSERT_EQ(user.friendMap.count("u-me"), 1u);
    EXPECT_TRUE(user.friendMap.at("u-me").me);
    EXPECT_EQ(user.friendMap.at("u-me").facebook_id, "u-me");
    EXPECT_EQ(user.friendMap.count("fb-me"), 0u);

    // In the map of totals the key is the user id, and facebook_id is filled with that id as well.
    // Ann's social id moves to friendFacebookId, and her social name is used again. Cat is not in
    // the friend map, so no social id is passed on.
    const PeopleInfo& totalAnn = user.rankTotalMap.at("u-ann");
    EXPECT_EQ(totalAnn.facebook_id, "u-ann");
    EXPECT_EQ(totalAnn.friendFacebookId, "fb-ann");
    EXPECT_EQ(totalAnn.user_name, "Ann (social)");
    const PeopleInfo& cat = user.rankTotalMap.at("u-cat");
    EXPECT_EQ(cat.user_name, "Cat");
    EXPECT_EQ(cat.friendFacebookId, "");
    // The total list in the reply has no row for the player, yet the map holds one.
    EXPECT_TRUE(user.rankTotalMap.at("u-me").me);
}

TEST_F(LoginFuncTest, AUserInformationFailureResetsTheLoginAndSaysSo) {
    // A bad status, a reply without "userInfo" and a reply with no elements at all end in the same
    // way, with the view reset before the alert is shown.
    for (const auto& [elements, status] : std::vector<std::pair<std::string, int>>{
             {R"([{"id": "userInfo"}])", 500}, {R"([{"id": "serverInfo"}])", 200}, {"[]", 200}}) {
        // Needed because userInfo() takes any event in the log as the sign that its reply has
        // arrived.
        recorder.events.clear();
        userInfo(elements, status);
        EXPECT_THAT(recorder.events, ElementsAre("reset", "alert 10004")) << elements;
    }
}

TEST_F(LoginFuncTest, AGuestLogsInAtTheLocalServer) {
    // From here the local server answers with its own data instead of scripted replies, so the
    // checks ask only for filled fields and not for exact values.
    world.startLocalServer();
    __settingInfo.loginType = LoginType::Guest;
    login->requestAppInfo();
    ASSERT_TRUE(world.driver.runUntil([&] { return !recorder.events.empty(); }, 1));
    EXPECT_THAT(recorder.events, ElementsAre("appInfo"));
    EXPECT_FALSE(__settingInfo.storeList.empty());

    // The "appInfo" event would otherwise satisfy the next wait at once.
    recorder.events.clear();
    login->requestUserInfo();
    ASSERT_TRUE(world.driver.runUntil([&] { return !recorder.events.empty(); }, 1));
    EXPECT_THAT(recorder.events, ElementsAre("userInfo"));
    EXPECT_GT(__userInfo->user_idx, 0);
    EXPECT_FALSE(__userInfo->user_id.empty());
    EXPECT_GT(__userInfo->heart, 0);
    // The new account appears in its own map of totals, and at() would throw if it did not.
    EXPECT_TRUE(__userInfo->rankTotalMap.at(__userInfo->user_id).me);
}

class FacebookLoginTest : public LoginFuncTest {
protected:
    // Prepares the whole chain: the host answers the login, and the server has a profile, a friend
    // list and a list of people to invite. The base fixture is constructed first, so server and
    // worker exist already. One friend, "f1", is listed twice with different values to show which
    // row wins.
    FacebookLoginTest() {
        web.on("/v1.0//me",
               {.body = R"({"id": "fb-me", "name": "Mia", "picture": {"data": {"url": "http://p/mia"}}})"});
        web.on("/v1.0//me/friends", {.body = R"({"data": [{"id": "f1", "name": "Ann", "installed": true},
                                                          {"id": "f2", "name": "Bo"},
                                                          {"id": "f1", "name": "Ann again", "installed": false}]})"});
        web.on("/v1.0//me/invitable_friends", {.body = R"({"data": [{"id": "i1", "name": "Ivy"}]})"});
        // The token contains '&', '=' and a space, which would break a query if they were not
        // encoded.
        world.host.answer("FB_requestLogin", {{"result", "success"}, {"accessToken", "t&k=n 1"}, {"status", "open"}});
    }

    // Treats the first event as the end of the chain, so the log has to be empty before the call.
    void logIn() {
        login->requestFacebook();
        ASSERT_TRUE(world.driver.runUntil([&] { return !recorder.events.empty(); }, 2));
    }
};

TEST_F(FacebookLoginTest, TheChainSavesTheProfileAndFillsBothFriendMaps) {
    logIn();
    EXPECT_THAT(recorder.events, ElementsAre("facebook"));
    EXPECT_EQ(__userInfo->facebookInfo.facebook_id, "fb-me");
    for (const auto& [key, value] : std::map<std::string, std::string>{{"FACEBOOK_ID", "fb-me"},
                                                                       {"FACEBOOK_NAME", "Mia"},
                                                                       {"FACEBOOK_IMAGE", "http://p/mia"},
                                                                       {"FACEBOOK_ACCESS_TOKEN", ""}}) {
        EXPECT_EQ(Common::loadStringData(key), value) << key;
    }
    const auto& friends = __userInfo->friendMap;
    ASSERT_EQ(friends.size(), 2u);
    // The later row for "f1" replaces the earlier one entirely: the name changes, and installed
    // goes from true to false.
    EXPECT_EQ(friends.at("f1").user_name, "Ann again");
    EXPECT_FALSE(friends.at("f1").installed);
    EXPECT_TRUE(friends.at("f2").isFriend);
    EXPECT_EQ(__userInfo->invitableFriendMap.at("i1").type, "invitable");

    const auto requests = web.requests();
    // One request each for the profile, the friends and the people to invite; the host handles the
    // login itself without the server.
    ASSERT_EQ(requests.size(), 3u);
    // In the query '&' becomes %26, '=' becomes %3d and the space %20, so the token cannot end its
    // own parameter or start another.
    EXPECT_EQ(requests[0].query, "access_token=t%26k%3dn%201&fields=picture,name,scores&locale=ko_KR");
    for (const std::string& line : world.driver.logLines()) EXPECT_THAT(line, testing::Not(HasSubstr("t&k=n")));
}

TEST_F(FacebookLoginTest, AFailedFriendsReadEmptiesTheMapAndTheLoginGoesOn) {
    // An entry from before shows that a refused read empties the map and does not leave old
    // friends in it.
    __userInfo->friendMap["old"] = {};
    web.on("/v1.0//me/friends", {.body = R"({"error": {"code": 190, "message": "expired"}})"});
    logIn();
    EXPECT_THAT(recorder.events, ElementsAre("facebook"));
    EXPECT_TRUE(__userInfo->friendMap.empty());
    // The chain goes on to the next read after the refusal, so the people to invite are still
    // loaded.
    EXPECT_EQ(__userInfo->invitableFriendMap.size(), 1u);
}

TEST_F(FacebookLoginTest, ACancelOnlyResetsTheViewAndOtherFailuresForgetTheIdentity) {
    // A saved id makes the two outcomes distinguishable: a cancel leaves it in place, any other
    // failure erases it.
    Common::saveStringData("FACEBOOK_ID", "kept");
    world.host.answer("FB_requestLogin", {{"result", "failure"}, {"reason", "cancel"}});
    logIn();
    EXPECT_THAT(recorder.events, ElementsAre("reset"));
    EXPECT_EQ(Common::loadStringData("FACEBOOK_ID"), "kept");

    recorder.events.clear();
    world.host.answer("FB_requestLogin", {{"result", "failure"}, {"reason", "denied"}});
    logIn();
    EXPECT_THAT(recorder.events, ElementsAre("reset", "alert 10004"));
    // The host's reason appears in the alert in parentheses.
    EXPECT_THAT(recorder.texts.back(), HasSubstr("(denied)"));
    EXPECT_EQ(Common::loadStringData("FACEBOOK_ID"), "");
}

TEST_F(FacebookLoginTest, AProfileThatIsNoProfileIsAFailedLogin) {
    // Each of these transfers completes, so it is the content that fails: an error object, an
    // array, plain text, or an object without an id. The renewal gives each round a new worker and
    // the empty log that logIn() needs.
    for (const char* profile : {R"({"error": {"code": 190}})", "[1]", "not json", R"({"name": "No id"})", ""}) {
        renew();
        web.on("/v1.0//me", {.body = profile});
        logIn();
        EXPECT_THAT(recorder.events, ElementsAre("reset", "alert 10004")) << profile;
        EXPECT_EQ(__userInfo->facebookInfo.facebook_id, "") << profile;
    }
}

}  // namespace
