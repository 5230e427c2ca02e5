/*
 * Runs the title screen against scripted server replies and scripted host answers, and checks
 * which status, alert or hand-over comes out. A hand-over shows up as a call to requestMusicList,
 * which the hub double records. Replies, stored values and settings go in before the screen opens,
 * because it starts its app-info request and silent sign-in without waiting for a touch. The tests
 * then move the driver forward until a condition holds or a time limit passes. The second fixture
 * takes the app info from a server of its own, to try bad, late and blocking replies.
 */
#include <gmock/gmock.h>
#include <json/reader.h>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "online/LoginLayer.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::OnlineWorld;
using support::ScriptedServer;
using testing::ElementsAre;
using Status = LoginLayer::Status;

// Keeps the rescan flag of each call instead of a plain count, so ElementsAre(true) checks the
// flag and also fails when a second hand-over follows.
struct HubDouble : LoginLayerDelegate {
    std::vector<bool> musicListRequests;
    int backgroundMusicStarts = 0;
    void requestMusicList(bool rescan) override { musicListRequests.push_back(rescan); }
    void playBackgroundFirstAutoLoading() override { ++backgroundMusicStarts; }
};

const engine::Dictionary kSignInFailed = {{"result", "failure"}, {"reason", "RESULT_SIGN_IN_FAILED"}};

class LoginLayerTest : public testing::Test {
protected:
    // This answer stands unless a test gives another for the same name. The later one wins, which
    // is how the Play Games test gets its success.
    LoginLayerTest() { world.host.answer("GPG_requestLogin", kSignInFailed); }

    // The delegate goes in before the screen is shown, so a callback made early in its run already
    // reaches the hub.
    void open() {
        title = LoginLayer::create();
        title->delegate = &hub;
        world.driver.show(title);
    }

    /// Opens the title screen and waits for the prompt.
    void openAndWait() {
        // A failing ASSERT in here leaves only this helper, and the calling test carries on with
        // its next line.
        open();
        ASSERT_TRUE(world.driver.runUntil([&] { return title->getLoginStatus() == Status::WaitingForTouch; }, 3));
        world.driver.run(2.0);  // Past the splash.
    }

    // The point has to stay clear of the change account button. Otherwise a touch with a stored
    // login type would open the chooser instead of logging in.
    void touchScreen() { world.driver.tap(engine::Point{100, 100}); }

    // Returns at the first hand-over or when the time is up, so a second one that comes later is
    // seen only if the test runs the driver further.
    bool handedOver(double seconds = 3) {
        return world.driver.runUntil([&] { return !hub.musicListRequests.empty(); }, seconds);
    }

    engine::Node* alert() const { return world.driver.findByTag(TAG_ALERT_LAYER); }

    // The short run after the tap gives the alert time to close and its action time to start
    // before the caller checks the result. ASSERT_NE needs a function returning void, so a missing
    // alert cannot be handed back to the caller.
    void pressAlert(int tag) {
        ASSERT_NE(alert(), nullptr);
        world.driver.tapButton(tag);
        world.driver.run(0.2);
    }

    // Members are destroyed in reverse order: title lets go first, then the world, and the hub
    // last. The screen holds a plain pointer to the hub, so moving this below the others could
    // leave that pointer dangling during teardown.
    HubDouble hub;
    OnlineWorld world;
    engine::Ref<LoginLayer> title;
};

TEST_F(LoginLayerTest, AGuestReachesTheHandOverThroughTheChooser) {
    world.serverConfig.overrides["downloadPrefixes"] = Json::Value(Json::arrayValue);
    for (const char* prefix : {"", "http://a/", "", "http://b/"})
        world.serverConfig.overrides["downloadPrefixes"].append(prefix);
    world.serverConfig.overrides["downloadsDenied"] = Json::Value(Json::arrayValue);
    for (const char* denied : {"bad", ""}) world.serverConfig.overrides["downloadsDenied"].append(denied);
    world.startLocalServer();
    // With this flag set, the hand-over below carries true. The stored guest login in the next
    // test leaves the flag alone and gets false.
    __settingInfo.isFirstRun = true;
    open();
    // One second falls inside the splash, when the music must not have started. The 1.5 seconds
    // further on bring the total to 2.5, past the splash, where it has started exactly once.
    world.driver.run(1.0);
    world.driver.keepShot("login-splash");
    EXPECT_EQ(hub.backgroundMusicStarts, 0);
    world.driver.run(1.5);
    EXPECT_EQ(hub.backgroundMusicStarts, 1);
    ASSERT_EQ(title->getLoginStatus(), Status::WaitingForTouch);
    EXPECT_NE(world.driver.findByText("Click to start"), nullptr);
    EXPECT_EQ(alert(), nullptr);
    world.driver.keepShot("login-title");

    // No login type is stored yet, so the touch opens the chooser instead of logging in.
    touchScreen();
    world.driver.run(0.1);
    EXPECT_EQ(title->getLoginStatus(), Status::Choosing);
    world.driver.keepShot("login-chooser");

    world.driver.tapButton(LoginLayer::TAG_GUEST);
    ASSERT_TRUE(handedOver());
    EXPECT_THAT(hub.musicListRequests, ElementsAre(true));
    EXPECT_EQ(Common::loadIntData("LOGIN_TYPE"), 1);
    // The guest name is the user index padded with zeros to eight digits: index 42 gives
    // TM00000042.
    EXPECT_EQ(__userInfo->userName, fmt::format("TM{:08d}", __userInfo->user_idx));
    EXPECT_GT(__userInfo->user_idx, 0);
    EXPECT_EQ(__userInfo->userPhoto, "");
    world.driver.keepShot("login-loading");

    const auto info = world.host.calls("setDownloadInfo");
    ASSERT_EQ(info.size(), 1u);
    // The exact count catches a parameter that is added or lost without notice, so a change to the
    // host call has to change this number too.
    EXPECT_EQ(info[0].params.size(), 23u);
    EXPECT_EQ(info[0].params.at("user_id"), __userInfo->user_id);
    EXPECT_EQ(info[0].params.at("lang"), "eng");
    EXPECT_EQ(info[0].params.at("listURL"), __settingInfo.serverStatus.webview_list_url);
    EXPECT_EQ(info[0].params.at("prefixList"), "|http://a/||http://b/") << "empty entries keep their place";
    // The server sent "bad" first and the empty entry second, but the empty one arrives in front.
    // Unlike the prefixes, this list does not keep the order it was sent in; sorted order gives
    // the same result.
    EXPECT_EQ(info[0].params.at("denyList"), "|bad");
    // The one request is the silent sign-in at the start. Choosing guest adds none.
    EXPECT_EQ(world.host.calls("GPG_requestLogin").size(), 1u);
}

TEST_F(LoginLayerTest, AStoredLoginTypeLogsInWithOneTouch) {
    world.startLocalServer();
    // In these tests 1 stands for guest, 2 for Google Play and 3 for Facebook. The value must be
    // stored before the screen opens, since the prompt already names the account.
    Common::saveIntData("LOGIN_TYPE", 1);
    openAndWait();
    EXPECT_NE(world.driver.findByText("Playing as a guest"), nullptr);
    EXPECT_NE(world.driver.findButton(LoginLayer::TAG_CHANGE_ACCOUNT), nullptr);

    touchScreen();
    ASSERT_TRUE(handedOver());
    EXPECT_THAT(hub.musicListRequests, ElementsAre(false));
}

TEST_F(LoginLayerTest, TheChangeAccountButtonOpensTheChooser) {
    world.startLocalServer();
    Common::saveIntData("LOGIN_TYPE", 3);
    openAndWait();
    // A stored type would let a plain touch log in at once. This button has to bypass that, so the
    // chooser opens and nothing is handed over.
    world.driver.tapButton(LoginLayer::TAG_CHANGE_ACCOUNT);
    world.driver.run(0.1);
    EXPECT_EQ(title->getLoginStatus(), Status::Choosing);
    EXPECT_TRUE(hub.musicListRequests.empty());
}

TEST_F(LoginLayerTest, AFacebookLoginReachesTheHandOverWithTheFriendsIds) {
    world.startLocalServer();
    ScriptedServer graph;
    // The base ends in a slash and the request paths start with one, hence the double slash in the
    // scripted paths below. Dropping either slash means changing all three.
    appConfig().graphBaseUrl = graph.url("/v1.0/");
    graph.on("/v1.0//me",
             {.body = R"({"id": "fb-me", "name": "Mia", "picture": {"data": {"url": "http://p/m.jpg"}}})"});
    graph.on("/v1.0//me/friends", {.body = R"({"data": [{"id": "fb-ann", "name": "Ann", "installed": true}]})"});
    graph.on("/v1.0//me/invitable_friends", {.body = R"({"data": []})"});
    world.host.answer("FB_requestLogin", {{"result", "success"}, {"accessToken", "token"}});

    openAndWait();
    touchScreen();
    world.driver.run(0.1);
    world.driver.tapButton(LoginLayer::TAG_FACEBOOK);
    // The limit is longer than the default because this login also makes the three graph requests
    // counted at the end.
    ASSERT_TRUE(handedOver(5));
    EXPECT_EQ(Common::loadIntData("LOGIN_TYPE"), 3);
    EXPECT_EQ(__userInfo->userName, "Mia");
    EXPECT_EQ(__userInfo->userPhoto, "http://p/m.jpg");
    EXPECT_EQ(__userInfo->friendMap.at("fb-ann").user_name, "Ann");
    // The user gets a row of their own in the total ranking, keyed by user_id and marked as me.
    EXPECT_TRUE(__userInfo->rankTotalMap.at(__userInfo->user_id).me);
    EXPECT_EQ(graph.requests().size(), 3u);
}

TEST_F(LoginLayerTest, APlayGamesLoginUsesTheSilentSignIn) {
    world.startLocalServer();
    world.host.answer("GPG_requestLogin", {{"result", "success"},
                                           {"deviceType", "android"},
                                           {"id", "g-1"},
                                           {"name", "Gia"},
                                           {"photo", "http://p/g.jpg?sz=50"}});
    Common::saveIntData("LOGIN_TYPE", 2);
    openAndWait();
    touchScreen();
    ASSERT_TRUE(handedOver());
    // Still one request after the touch: the login uses the result of the silent sign-in and does
    // not ask again. A failed silent sign-in leads to a second request, as the next test shows.
    EXPECT_EQ(world.host.calls("GPG_requestLogin").size(), 1u);
    EXPECT_EQ(__userInfo->userName, "Gia");
    // The size in the photo address is rewritten, from sz=50 as the host gave it to sz=100.
    EXPECT_EQ(__userInfo->userPhoto, "http://p/g.jpg?sz=100");
}

// The same failure is treated in two ways. At the start it is silent and keeps the login type;
// after a touch it raises an alert and clears the type in memory.
TEST_F(LoginLayerTest, AFailedSilentSignInForgetsNothingAndAFailedAskedOneAlerts) {
    world.startLocalServer();
    Common::saveIntData("LOGIN_TYPE", 2);
    openAndWait();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(__settingInfo.loginType, LoginType::GooglePlay);
    EXPECT_NE(world.driver.findByText("Google Play account"), nullptr);

    touchScreen();
    ASSERT_TRUE(world.driver.runUntil([&] { return alert() != nullptr; }, 1));
    EXPECT_EQ(world.host.calls("GPG_requestLogin").size(), 2u);
    EXPECT_EQ(title->getLoginStatus(), Status::WaitingForTouch);
    EXPECT_EQ(__settingInfo.loginType, LoginType::None);
    // Only the value in memory was cleared. The stored one is still 2, while the cleared one makes
    // the next touch open the chooser.
    EXPECT_EQ(Common::loadIntData("LOGIN_TYPE"), 2);
    pressAlert(TAG_ALERT_OK);

    touchScreen();
    world.driver.run(0.1);
    EXPECT_EQ(title->getLoginStatus(), Status::Choosing);
}

class TitleFailureTest : public LoginLayerTest {
protected:
    // Members are built before this body runs, so web can already give its address, and the base
    // fixture has already set up the world that is redirected here.
    TitleFailureTest() { OnlineWorld::pointAt(web.url("/tamvelo/api/app.html")); }

    void serve(ScriptedServer::Reply reply) { web.on("/tamvelo/api/app.html", std::move(reply)); }
    // The text is pasted in right before the closing brace of the appInfo object, so it must be
    // empty or begin with a comma, as in `, "server_inspection": "server"`.
    void serveAppInfo(const std::string& members) {
        serve({.body = OnlineWorld::reply(R"([{"id": "appInfo", "api_url_real": "http://127.0.0.1:1/x")" + members +
                                          "}]")});
    }

    ScriptedServer web;
};

TEST_F(TitleFailureTest, ASlowServerAlertsAndAnyDismissalAsksAgain) {
    world.driver.setBusyCheck(nullptr);
    // The reply is held back until release() below, so the request stays open while the time limit
    // runs out.
    serve({.body = OnlineWorld::reply(R"([{"id": "appInfo", "api_url_real": "x"}])"), .held = true});
    open();
    world.driver.run(3.0);
    ASSERT_TRUE(web.waitForRequests(1));
    EXPECT_EQ(alert(), nullptr);
    // The silent sign-in has failed meanwhile, and must not open the way to a login.
    EXPECT_EQ(world.host.calls("GPG_requestLogin").size(), 1u);
    EXPECT_EQ(title->getLoginStatus(), Status::AppInfo);
    touchScreen();
    EXPECT_EQ(title->getLoginStatus(), Status::AppInfo);
    // No alert after 3 seconds, one after 4.5: the limit lies between the two, and changing it may
    // mean changing both waits.
    world.driver.run(1.5);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(title->getLoginStatus(), Status::Idle);
    world.driver.keepShot("login-alert-network");

    // Closing the alert with the back key, without pressing a button, is enough to send the
    // request again.
    world.driver.back();
    world.driver.run(0.3);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(title->getLoginStatus(), Status::AppInfo);

    web.release();
    ASSERT_TRUE(world.driver.waitUntil([&] { return title->getLoginStatus() == Status::WaitingForTouch; }));
    // Gives a timer left over from the second request time to raise a late alert, which must not
    // happen once the reply has been taken.
    world.driver.run(4.0);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(title->getLoginStatus(), Status::WaitingForTouch);
}

TEST_F(TitleFailureTest, NoReplyLeavesTheScreenWithoutAWayOn) {
    // In order: an error status with a good body, an empty body, text that is not JSON, an object
    // where a list belongs, members of the wrong type, and a response code that is a list.
    const ScriptedServer::Reply kBad[] = {
        {.status = 500, .body = OnlineWorld::reply(R"([{"id": "appInfo", "api_url_real": "x"}])")},
        {.body = ""},
        {.body = "garbage"},
        {.body = R"({"responseCode": "SUCCESS", "data": {"appInfo": {"api_url_real": "x"}}})"},
        {.body = R"({"responseCode": "SUCCESS", "data": [{"id": "appInfo", "api_url_real": 5, "exp_rate": "x",
                     "EXP_GRADE_POINT_ARR": [1], "recommend_list": 3, "latest_app_version": null}, {"id": "storeList",
                     "list": {"status": 1}}, {"id": "attendance", "list": [1, null, "x"]}]})"},
        {.body = R"({"responseCode": ["SUCCESS"]})"},
    };
    for (const ScriptedServer::Reply& reply : kBad) {
        serve(reply);
        // After an alert the same screen stays open and asks again. A new one is needed only on
        // the first pass or after a reply was accepted, when title is cleared below.
        if (!title) open();
        // Either the reply was taken, or an alert offers to ask again.
        ASSERT_TRUE(
            world.driver.runUntil([&] { return alert() || title->getLoginStatus() == Status::WaitingForTouch; }, 6))
            << reply.body;
        if (title->getLoginStatus() == Status::WaitingForTouch) {
            touchScreen();
            world.driver.run(0.1);
            EXPECT_EQ(title->getLoginStatus(), Status::Choosing) << reply.body;
            title->removeFromParent();
            title = nullptr;
            continue;
        }
        // Counted before the press, so the wait below is met only by a new request and not by
        // earlier ones.
        const std::size_t asked = web.requests().size();
        pressAlert(TAG_ALERT_RETRY_APP_INFO);
        EXPECT_TRUE(web.waitForRequests(asked + 1)) << reply.body;
        EXPECT_EQ(title->getLoginStatus(), Status::AppInfo) << reply.body;
    }

    serveAppInfo("");
    ASSERT_TRUE(
        world.driver.runUntil([&] { return alert() || title->getLoginStatus() == Status::WaitingForTouch; }, 6));
    // The last retry in the loop may have been answered with the bad reply before the good one was
    // put in place. One more press then fetches the good one.
    if (alert()) pressAlert(TAG_ALERT_RETRY_APP_INFO);
    ASSERT_TRUE(world.driver.runUntil([&] { return title->getLoginStatus() == Status::WaitingForTouch; }, 6));
    touchScreen();
    world.driver.run(0.1);
    EXPECT_EQ(title->getLoginStatus(), Status::Choosing);
}

TEST_F(TitleFailureTest, AfterTheMaintenanceOrUpdateAlertATouchAsksAgain) {
    for (const std::string& members :
         {std::string(R"(, "server_inspection": "server", "server_inspection_time": "09:00")"),
          std::string(R"(, "latest_app_version": "0.60", "app_download_url": "http://store/app")")}) {
        serveAppInfo(members);
        open();
        ASSERT_TRUE(world.driver.runUntil([&] { return alert() != nullptr; }, 3)) << members;
        world.driver.run(2.0);
        world.driver.keepShot("login-alert");

        // Here closing the alert does not ask again, unlike the alert for a slow server. The
        // screen stays quiet until it is touched.
        world.driver.back();
        world.driver.run(0.1);
        EXPECT_EQ(alert(), nullptr);
        world.driver.run(4.0);
        EXPECT_EQ(alert(), nullptr) << "the watchdog stays quiet";

        const std::size_t asked = web.requests().size();
        // The touch must fetch the app info again and not open the chooser, because the server
        // still reports the same obstacle.
        touchScreen();
        EXPECT_TRUE(world.driver.runUntil([&] { return web.requests().size() > asked; }, 1)) << members;
        world.driver.run(0.3);
        EXPECT_NE(title->getLoginStatus(), Status::Choosing) << members;
        EXPECT_TRUE(hub.musicListRequests.empty());
        // The next pass opens a new screen, so the old one has to leave the scene first, or its
        // nodes could be found in place of the new ones.
        title->removeFromParent();
        world.driver.run(0.1);
    }
}

TEST_F(TitleFailureTest, TheUpdateAlertOpensTheStorePage) {
    serveAppInfo(R"(, "latest_app_version": "0.58", "app_download_url": "http://store/app")");
    open();
    ASSERT_TRUE(world.driver.runUntil([&] { return alert() != nullptr; }, 3));
    world.driver.run(2.0);
    pressAlert(TAG_ALERT_UPDATE_APP);
    const auto pages = world.host.calls("showWebApp");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].params.at("url"), "http://store/app");
}

TEST_F(TitleFailureTest, TheMaintenanceButtonEndsTheGame) {
    // The child lays out a world of its own, whose folders only this one can remove.
    const support::ChildrensTemp childrens;
    // In this style the child starts the test program afresh and runs this test up to the
    // statement below, so it builds its own fixture instead of going on from a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    serveAppInfo(R"(, "server_inspection": "server")");
    // The exit code tells the outcomes apart: 3 means the alert did not appear, 4 means the game
    // was still running after the button was pressed, and 0 is the game's own exit.
    EXPECT_EXIT(
        {
            open();
            if (!world.driver.runUntil([&] { return alert() != nullptr; }, 3)) std::_Exit(3);
            world.driver.run(2.0);
            world.driver.tapButton(TAG_ALERT_MAINTENANCE);
            world.driver.run(0.2);
            std::_Exit(4);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
