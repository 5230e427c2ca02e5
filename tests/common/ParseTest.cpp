#include <gmock/gmock.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/CommonParse.h"

namespace {

Json::Value parse(const std::string& text) {
    return CommonFunc::stringToJson(text);
}

struct Signedin {
    Signedin() {
        __userInfo = std::make_unique<UserInfo>();
        __gameInfo.speed = 9;
        __gameInfo.line = 7;
        __gameInfo.hiddenMode = 2;
        __gameInfo.playTime = 2;
        __gameInfo.bannerSize = {320, 50};
    }
    ~Signedin() { resetGlobals(); }
};

}  // namespace

TEST(ServerRecords, AllowancesCapThePlayOptionsButNeverBelowTheirLeast) {
    Signedin user;
    CommonParse::setUserInfo(parse(R"({"allow_speed": 3, "allow_line": 5, "allow_hidden_mode": 2})"));
    EXPECT_EQ(__gameInfo.speed, 3);
    EXPECT_EQ(__gameInfo.line, 5);
    EXPECT_EQ(__gameInfo.hiddenMode, 2);
    // A missing allowance reads 0, which would leave no lane at all.
    EXPECT_EQ(__gameInfo.playTime, 0);
    CommonParse::setUserInfo(parse(R"({"allow_speed": 0})"));
    EXPECT_EQ(__gameInfo.speed, 1);
    EXPECT_EQ(__gameInfo.line, 4);
    CommonParse::setUserInfo(parse(R"({"allow_speed": 9, "allow_line": 7})"));
    EXPECT_EQ(__gameInfo.speed, 1);
    EXPECT_EQ(__gameInfo.line, 4);
}

TEST(ServerRecords, TheUserRecordTakesTheAnswerAsTheServerMeansIt) {
    Signedin user;
    CommonParse::setUserInfo(parse(R"({"user_id": "first", "user_idx": 12, "noAds": 7, "unlimited": 8,
        "totalScore": 1234.9, "grade_ss": 1, "grade_d": 6, "attendance_day": 3, "attendance_latest_date": "",
        "login_id": "device", "heart_change_time": 100, "heart": "4"})"));
    EXPECT_EQ(__userInfo->user_id, "first");
    EXPECT_EQ(__userInfo->user_idx, 12);
    EXPECT_TRUE(__userInfo->hasNoAds());
    EXPECT_TRUE(__userInfo->isUnlimited());
    EXPECT_EQ(__gameInfo.bannerSize, (engine::Size{0, 0}));
    EXPECT_EQ(__userInfo->totalScore, 1234);
    EXPECT_EQ(__userInfo->gradeCount, (std::map<int, int>{{1, 6}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}));
    EXPECT_EQ(__userInfo->attendance_day, 0);
    EXPECT_EQ(__settingInfo.loginId, "device");
    EXPECT_EQ(__settingInfo.serverStatus.heart_change_time, 100);
    EXPECT_EQ(__userInfo->heart, 0);

    __gameInfo.bannerSize = {320, 50};
    CommonParse::setUserInfo(parse(R"({"user_id": "second", "attendance_day": 3,
        "attendance_latest_date": "20240305"})"));
    EXPECT_EQ(__userInfo->user_id, "first");
    EXPECT_EQ(__userInfo->attendance_day, 3);
    EXPECT_EQ(__userInfo->noAds, 0);
    EXPECT_EQ(__gameInfo.bannerSize, (engine::Size{320, 50}));
}

TEST(ServerRecords, TheServerClockAndDateArriveTogether) {
    Signedin user;
    CommonParse::setServerInfo(parse(R"({"server_time": 1700000000, "today": 20240305})"));
    EXPECT_EQ(__settingInfo.serverStatus.today, "20240305");
    EXPECT_EQ(__settingInfo.serverStatus.server_time, 1700000000);
    EXPECT_EQ(__settingInfo.syncLocalTime, Common::getNow());
}

TEST(ServerRecords, ARankingRowBecomesAPerson) {
    const PeopleInfo person = CommonParse::setUserRankInfo(parse(R"({"user_id": "u", "user_idx": 4,
        "facebook_id": "f", "totalScore": 12.9, "rankLevel": 3, "allow": true, "ymd": "20240305",
        "user_name": "Mina", "user_photo": "https://x/p.jpg"})"));
    EXPECT_EQ(person.user_id, "u");
    EXPECT_EQ(person.user_idx, 4);
    EXPECT_EQ(person.totalScore, 12);
    EXPECT_TRUE(person.allow);
    EXPECT_FALSE(person.me);
    EXPECT_EQ(person.ymd, "20240305");
    EXPECT_EQ(person.user_name, "Mina");
    EXPECT_EQ(CommonParse::setUserRankInfo(parse("[1]")).user_id, "");
}
