/*
 * Checks what a login, the app-info page and a reset answer, by speaking over HTTP to a local
 * server that the ServerTest fixture runs. Settings go into config before the first request,
 * because that request starts the server; a test that changes them later calls start() for a fresh
 * one. logIn fills a Player with the user id and index that its later reports carry, so it comes
 * before them. Time stands still unless a test moves now, which is why whole answers can be
 * compared for equality.
 */
#include "Fixture.h"

namespace server::test {
namespace {

using testing::ElementsAre;
using Login = ServerTest;

// Keeps the order of the rows, so ElementsAre checks the ranking order as well as the names. A row
// without the member gives an empty string, and a null list gives an empty vector.
std::vector<std::string> column(const Json::Value& rows, const char* member) {
    std::vector<std::string> values;
    for (const Json::Value& row : rows) values.push_back(row[member].asString());
    return values;
}

TEST_F(Login, AppInfoCarriesTheTablesAndTheWayToEveryOtherPage) {
    config.overrides["attendance"] = json(R"([{"hearts": 3}, {"dia": 5}])");
    config.overrides["downloadsDenied"] = json(R"(["bad.example"])");
    const Json::Value data = appInfo();

    EXPECT_EQ(server->appInfoUrl(), url("app.html"));
    // The base address must come without a trailing slash, since the page name is joined to it
    // with one.
    EXPECT_EQ(data["appInfo"]["api_url_real"].asString() + "/user.html", url("user.html"));
    EXPECT_THAT(data["appInfo"], Has(R"({"latest_app_version": "0.57", "server_inspection": "", "EXP_RANK_UP_VAL": 10,
        "EXP_BEGIN_VAL": 5, "EXP_GRADE_POINT_ARR": {"SS": 200, "S": 59, "A": 30, "B": 20, "C": 10, "D": 1}})"));
    EXPECT_THAT(data["storeList"]["list"][0],
                Has(R"({"status": 1, "charge_type": "ads", "product_id": "ads.to.dia", "charge_cnt": 2})"));
    EXPECT_THAT(data["storeList"]["list"][2], Has(R"({"status": 1, "charge_type": "heart", "product_id": "pack",
        "charge_cnt": 10, "charge_bonus": 2, "price_type": "dia", "price": 20})"));
    EXPECT_THAT(data["optionList"]["list"][1], Has(R"({"status": 1, "opt_name": "speed", "opt_num": 9,
        "price_type": "dia", "price": 6, "bonus_score": 200})"));
    // An entry's place in the setting becomes its day, counted from 1, and its member becomes the
    // kind of reward: {"dia": 5} in second place is sent as d 2, rt "d", ct 5.
    EXPECT_EQ(data["attendance"]["list"], json(R"([{"d": 1, "rt": "h", "ct": 3}, {"d": 2, "rt": "d", "ct": 5}])"));
    EXPECT_EQ(data["downloadDenyList"]["list"], json(R"(["bad.example"])"));

    // The notice page has to answer SUCCESS to a plain body, where the report page refuses one
    // that is not encrypted.
    const Http notices = httpPost(data["appInfo"]["notice_json_url"].asString(), "anything");
    EXPECT_THAT(json(notices.body), Has(R"({"responseCode": "SUCCESS"})"));
}

TEST_F(Login, MaintenanceAndTheUpdatePageComeFromTheSettings) {
    EXPECT_THAT(appInfo()["appInfo"], Has(R"({"server_inspection": "", "server_inspection_time": "",
        "server_inspection_allow_device_id": "", "app_download_url": ""})"))
        << "none by default";
    config.overrides["maintenance"] = "server";
    config.overrides["maintenanceTime"] = "until 10:00";
    config.overrides["maintenanceDevices"] = json(R"(["device-a", "device-b"])");
    config.overrides["appDownloadUrl"] = "https://game.example/download";
    // The request above has already started a server, so a new one is needed to run under the
    // changed settings. The list of devices then goes out as one string joined by commas.
    start();
    EXPECT_THAT(appInfo()["appInfo"], Has(R"({"server_inspection": "server", "server_inspection_time": "until 10:00",
        "server_inspection_allow_device_id": "device-a,device-b", "app_download_url": "https://game.example/download"})"));
}

TEST_F(Login, TheStarterSongIsRecommendedListedAndServed) {
    const Json::Value info = appInfo()["appInfo"];
    const Json::Value& song = info["recommend_list"][0];
    EXPECT_THAT(song, Has(R"({"id": "900000001", "t": "Neon Tide", "a": "Tamvelo"})"));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the bytes of the whole archive.
    EXPECT_TRUE(httpGet(song["osz"].asString()).body == support::readFile(config.assets / "starter.osz"));
    EXPECT_EQ(httpGet(song["img"].asString()).status, 200);

    // This list is a bare array with longer member names than recommend_list, but both must lead
    // to the same archive address.
    const Json::Value listed = json(httpGet(info["webview_list_url"].asString()).body)[0];
    EXPECT_THAT(listed, Has(R"({"title": "Neon Tide", "artist": "Tamvelo"})"));
    EXPECT_EQ(listed["url"], song["osz"]);

    // Being in the assets folder is not enough to be served: server.json lies beside starter.osz
    // and still gives 404. The next two names try to climb out of the folder, once plainly and
    // once with percent-encoded dots and slash, and the last asks for the folder itself.
    for (const char* name : {"server.json", "../server/starter.osz", "%2e%2e/lang/eng.json", ""}) {
        EXPECT_EQ(httpGet(fmt::format("http://127.0.0.1:{}/tamvelo/songs/{}", server->port(), name)).status, 404)
            << name;
    }
}

TEST_F(Login, ASongWithoutItsArchiveIsNotOffered) {
    // A missing archive must not keep the server from starting. The song is left out, and the list
    // is an empty array rather than null.
    config.overrides["songs"] = json(R"([{"id": "1", "title": "Gone", "artist": "", "archive": "gone.osz"}])");
    EXPECT_EQ(appInfo()["appInfo"]["recommend_list"], json("[]"));
}

TEST_F(Login, TheShippedNumbersLetANewcomerUnlockEverythingWithoutAdverts) {
    // Without overrides, the prices and the starting balance are those of the settings file in the
    // assets.
    config.overrides = {};
    logIn(guest);
    // The list is copied into rows first, because a reference into the temporary that appInfo()
    // returns would dangle during the loop. Single purchases are not checked here; a refused one
    // shows as a missing unlock in the final login.
    for (const Json::Value rows = appInfo()["optionList"]["list"]; const Json::Value& row : rows) {
        report(guest, "requestBuyProduct", object({{"productType", "unlock"}, {"productID", row["opt_name"]}}));
    }
    EXPECT_THAT(userInfo(guest), Has(R"({"noAds": 7, "allow_speed": 9, "allow_line": 7, "allow_play_time": 2,
        "allow_hidden_mode": 2})"));
}

TEST_F(Login, AUserIsKnownByLoginTypeAndId) {
    const Json::Value first = logIn(guest);
    EXPECT_EQ(first["serverInfo"]["server_time"].asInt64(), now);
    // The day is a number of the form yyyymmdd, so dividing by 100 leaves year and month: 20270115
    // gives 202701.
    EXPECT_EQ(first["serverInfo"]["today"].asInt() / 100, 202701);
    EXPECT_THAT(first["userInfo"], Has(R"({"user_idx": 1, "login_id": "device-1", "heart": 5, "dia": 30, "coin": 0,
        "unlimited": 0, "debug_mode": false, "totalScore": 0, "heart_change_time_gap": 600, "allow_speed": 7,
        "allow_line": 4, "allow_play_time": 2, "allow_hidden_mode": 0, "grade_ss": 0, "grade_d": 0, "rankLevel": 1,
        "rankExp": 0, "rankCurrentLevelExp": 0, "rankNextLevelExp": 60, "attendance_day": 0})"));

    // nextRun has the same login type and id as guest but no user id yet, like a game started
    // afresh. otherType shares the id "device-1" and differs in type alone, so it must become
    // another user.
    Player nextRun, otherDevice{.loginId = "device-2"}, otherType{.loginType = 2};
    for (Player* player : {&nextRun, &otherDevice, &otherType}) logIn(*player);
    EXPECT_EQ(nextRun.userId, guest.userId);
    EXPECT_EQ((std::set{guest.userId, otherDevice.userId, otherType.userId}).size(), 3u);
    // The login id must not be readable in the database file.
    EXPECT_EQ(support::readFile(config.database).find("device-1"), std::string::npos);
}

TEST_F(Login, EachAttendanceDayIsCreditedOnceAndLeftForTheGameToAdd) {
    config.overrides["attendance"] = json(R"([{"hearts": 3}, {"dia": 5}])");
    // The offsets add up, so the visits fall on days 0, 0, 9, 7, 9 and 10. A reward is announced
    // by attendance_day while the balance still shows the old amount: hearts read 5 on the first
    // visit and 8 on the next. The gap of nine days does not restart the count, going back to day
    // 7 and returning to day 9 pay nothing, and day 10 wraps round to the first of the two
    // rewards.
    const struct {
        int daysLater;
        const char* expected;
    } visits[] = {
        {0, R"({"attendance_day": 1, "heart": 5, "dia": 30})"}, {0, R"({"attendance_day": 0, "heart": 8, "dia": 30})"},
        {9, R"({"attendance_day": 2, "heart": 8, "dia": 30})"}, {-2, R"({"attendance_day": 0, "heart": 8, "dia": 35})"},
        {2, R"({"attendance_day": 0, "heart": 8, "dia": 35})"}, {1, R"({"attendance_day": 1, "heart": 8, "dia": 35})"},
    };
    for (const auto& [daysLater, expected] : visits) {
        now += daysLater * kDay;
        const Json::Value info = userInfo(guest);
        EXPECT_THAT(info, Has(expected));
        EXPECT_EQ(info["attendance_latest_date"].asString().size(), 8u);
    }
}

TEST_F(Login, RankingsListFriendsAndEveryoneByTotalScore) {
    Player ann{3, "100", "Ann"}, bo{3, "200", "보"}, cy{3, "300", "Cy"};
    // The score grows by 100 per player, so Ann has 100, the guest 200, Bo 300 and Cy 400. The
    // order of logging in also fixes the user indexes, 1 to 4.
    for (int score = 0; Player * player : {&ann, &guest, &bo, &cy}) {
        logIn(*player);
        report(*player, "reportGameResult", result("A", score += 100));
    }
    report(bo, "reportFacebookFriendWingAllow", json(R"({"allow": 0})"));

    // The friend list holds Bo twice, an unknown id, Ann herself and the guest's device id. Bo may
    // appear once, and the guest not at all, because the ids count for login type 3. Ann comes
    // first here although Bo has the higher score.
    const Json::Value data = logIn(ann, json(R"(["200", "999", "100", "200", "device-1"])"));
    const Json::Value& friends = data["userRank"]["list"];
    ASSERT_THAT(column(friends, "user_name"), ElementsAre("Ann", "보"));
    EXPECT_THAT(friends[0], Has(R"({"me": true, "allow": true})"));
    EXPECT_THAT(friends[1], Has(R"({"me": false, "allow": false, "facebook_id": "200", "user_idx": 3, "totalScore": 300,
        "rankLevel": 1, "user_photo": ""})"));
    EXPECT_EQ(friends[1]["ymd"], data["serverInfo"]["today"].asString());
    // The guest has no name and is shown under one made from the user index, 2, padded to eight
    // digits. Having another login type, the guest has an empty facebook_id.
    EXPECT_THAT(column(data["userRankTotal"]["list"], "user_name"), ElementsAre("Cy", "보", "TM00000002", "Ann"));
    EXPECT_THAT(column(data["userRankTotal"]["list"], "facebook_id"), ElementsAre("300", "200", "", "100"));
}

TEST_F(Login, AGiftReachesAWillingFriendOnceADay) {
    Player ann{3, "100"}, bo{3, "200"}, cy{3, "300"};
    for (Player* player : {&ann, &bo, &cy}) logIn(*player);
    report(cy, "reportFacebookFriendWingAllow", json(R"({"allow": 0})"));
    // Entries are separated by commas, and each holds a login id, a bar and a user id that may be
    // empty. Of the four, Bo can receive a gift, Cy has declined them, "100" is the sender and
    // "999" is unknown.
    const Json::Value list = object({{"facebook_user_list", "200|" + bo.userId + ",300|,100|,999|"}});

    EXPECT_THAT(report(ann, "reportFacebookFriendInvite", list), Has(R"({"result": "success"})"));
    EXPECT_THAT(report(ann, "reportFacebookFriendWingSend", list),
                Has(R"({"result": "success", "json_result": {"success": ["200"], "fail": ["300", "100", "999"]}})"));
    EXPECT_THAT(report(ann, "reportFacebookFriendWingSend", list), Has(R"({"result": "failure"})"));
    now += 2 * kDay;
    report(ann, "reportFacebookFriendWingSend", list);
    // Two gifts arrived, one from each day, and the repeat on the first day added nothing: 5 + 1 +
    // 1 = 7. Gifts may thus lift the hearts above the five that refilling stops at.
    EXPECT_EQ(userInfo(bo)["heart"], 7);
    EXPECT_EQ(userInfo(cy)["heart"], 5);
}

TEST_F(Login, AResetStartsOneUserOver) {
    Player other{.loginId = "device-2"};
    const Json::Value fresh = userInfo(guest);
    logIn(other);
    // Both users do the same things, so a reset that reached beyond its own user would show as a
    // difference from played.
    for (const Player& player : {guest, other}) {
        report(player, "reportGameResult", result("SS", 900));
        report(player, "reportGameStart");
        report(player, "requestBuyProduct", json(R"({"productType": "unlock", "productID": "speed"})"));
    }
    const Json::Value played = userInfo(other);

    EXPECT_THAT(send("reset.html", guest.request("resetData"))["resetData"], Has(R"({"result": "success"})"));
    // The whole userInfo is compared, user_idx included, so the user keeps its place while
    // balance, scores and unlocks go back to the start.
    EXPECT_EQ(userInfo(guest), fresh);
    EXPECT_EQ(userInfo(other), played);
}

}  // namespace
}  // namespace server::test
