/*
 * Copies decoded server records into the shared __settingInfo, __userInfo and __gameInfo, one
 * member at a time through the json readers, so a missing or mistyped member turns into 0, false
 * or an empty text and stops nothing. The server and user setters write straight into those
 * globals, while the ranking one builds a value and hands it back. Taking over a user also lowers
 * the play options to the new allowances, and so the allowances have to be stored before the table
 * of options is walked.
 */
#include "common/CommonParse.h"

#include <algorithm>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"

namespace {

/// A play option and the allowance that caps it. No allowance takes an option below its least value.
struct AllowanceRow {
    int UserInfo::*allowance;
    int GameInfo::*option;
    int minimum;
};

// setUserInfo() walks these rows, so a further capped option needs a row here and its allowance
// read from the record ahead of that loop.
constexpr AllowanceRow kAllowances[] = {
    {&UserInfo::allow_speed, &GameInfo::speed, kMinSpeed},
    {&UserInfo::allow_line, &GameInfo::line, kMinLine},
    {&UserInfo::allow_hidden_mode, &GameInfo::hiddenMode, HIDDEN_NONE},
    {&UserInfo::allow_play_time, &GameInfo::playTime, PLAY_TIME_WHOLE},
};

struct GradeRow {
    const char* key;
    int grade;
};

constexpr GradeRow kGrades[] = {{"grade_ss", 6}, {"grade_s", 5}, {"grade_a", 4},
                                {"grade_b", 3},  {"grade_c", 2}, {"grade_d", 1}};

}  // namespace

void CommonParse::setServerInfo(const Json::Value& record) {
    SettingInfo::ServerStatus& status = __settingInfo.serverStatus;
    status.server_time = json::getInt(record, "server_time");
    // A number such as 20240131 becomes the text "20240131", and a missing one becomes "0", not an
    // empty text.
    status.today = std::to_string(json::getInt(record, "today"));
    // Taken together with server_time, so that the pair relates the local clock to the server's.
    __settingInfo.syncLocalTime = Common::getNow();
}

void CommonParse::setUserInfo(const Json::Value& record) {
    // Common::createUserInfo() has to run first. Without a user nothing is taken over, not even
    // login_id and the heart times, which belong to __settingInfo.
    if (!__userInfo) return;
    UserInfo& user = *__userInfo;
    SettingInfo::ServerStatus& status = __settingInfo.serverStatus;
    using json::getInt;

    // A known user keeps the id that it had.
    if (user.user_id.empty()) user.user_id = json::getString(record, "user_id");
    user.user_idx = getInt(record, "user_idx");
    user.coin = getInt(record, "coin");
    user.dia = getInt(record, "dia");
    user.heart = getInt(record, "heart");
    user.noAds = getInt(record, "noAds");
    // Asked only after noAds has its new value. The size is cleared here and not set again when
    // the answer is no.
    if (user.hasNoAds()) __gameInfo.bannerSize = {0, 0};
    user.unlimited = getInt(record, "unlimited");
    __settingInfo.loginId = json::getString(record, "login_id");
    user.debug_mode = json::getBool(record, "debug_mode");
    user.ads = getInt(record, "ads");
    // A total beyond an int stops at 2147483647 and does not wrap.
    user.totalScore = getInt(record, "totalScore");
    status.heart_change_time = getInt(record, "heart_change_time");
    status.heart_change_time_gap = getInt(record, "heart_change_time_gap");
    user.allow_speed = getInt(record, "allow_speed");
    user.allow_line = getInt(record, "allow_line");
    user.allow_play_time = getInt(record, "allow_play_time");
    user.allow_hidden_mode = getInt(record, "allow_hidden_mode");
    for (const AllowanceRow& row : kAllowances) {
        // An allowance below the row's minimum counts as that minimum. Options are lowered, never
        // raised: with 5 allowed and a smaller minimum, an option of 7 becomes 5 and one of 3
        // stays 3.
        const int allowed = std::max(user.*row.allowance, row.minimum);
        if (allowed < __gameInfo.*row.option) __gameInfo.*row.option = allowed;
    }

    user.gradeCount.clear();
    for (const GradeRow& row : kGrades) user.gradeCount[row.grade] = getInt(record, row.key);
    user.rankLevel = getInt(record, "rankLevel");
    user.rankExp = getInt(record, "rankExp");
    user.rankCurrentLevelExp = getInt(record, "rankCurrentLevelExp");
    user.rankNextLevelExp = getInt(record, "rankNextLevelExp");
    user.attendance_day = 0;
    user.attendance_latest_date = json::getString(record, "attendance_latest_date");
    // The day counts only along with a date; without one it stays 0, even if the record has an
    // attendance_day.
    if (!user.attendance_latest_date.empty()) user.attendance_day = getInt(record, "attendance_day");
}

PeopleInfo CommonParse::setUserRankInfo(const Json::Value& row) {
    PeopleInfo person;
    // An id that arrives as the number 42 is kept as the text "42".
    person.user_id = json::getString(row, "user_id");
    person.user_idx = json::getInt(row, "user_idx");
    person.facebook_id = json::getString(row, "facebook_id");
    person.totalScore = json::getInt(row, "totalScore");
    person.rankLevel = json::getInt(row, "rankLevel");
    person.allow = json::getBool(row, "allow");
    person.me = json::getBool(row, "me");
    person.ymd = json::getString(row, "ymd");
    person.user_name = json::getString(row, "user_name");
    person.user_photo = json::getString(row, "user_photo");
    return person;
}
