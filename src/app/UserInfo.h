// The signed-in user and this device. Common::createUserInfo() makes the one live record.
#pragma once

#include <json/value.h>

#include <map>
#include <string>

#include "app/PeopleInfo.h"

struct UserInfo {
    static constexpr int kNoAdsRight = 7;
    static constexpr int kUnlimitedRight = 8;
    static constexpr char kAppVersion[] = "0.57";

    bool hasNoAds() const { return noAds == kNoAdsRight; }
    /// A play needs and spends no heart.
    bool isUnlimited() const { return unlimited == kUnlimitedRight; }

    // Identity.
    int user_idx = 0;
    std::string user_id;
    std::string userName;
    std::string userPhoto;
    std::string googlePlayId, googlePlayName, googlePlayPhoto;
    PeopleInfo facebookInfo;
    bool debug_mode = false;

    // The device.
    std::string deviceID, deviceType, deviceIP, deviceInfo, OSVersion;
    std::string sdcard;  ///< The default songs folder.
    std::string app_version = kAppVersion;
    std::string versionText = kAppVersion;
    std::string latest_app_version;

    // Other people.
    std::map<std::string, PeopleInfo> friendMap, invitableFriendMap, rankTotalMap;
    std::map<std::string, bool> inviteCheckMap;
    bool allow = false;  ///< Accepts gifts.

    // Progress.
    int rankLevel = 0;
    int rankExp = 0;
    int rankCurrentLevelExp = 0;
    int rankNextLevelExp = 0;
    int totalScore = 0;
    std::map<int, int> gradeCount;  ///< Results by grade, from 6 for SS down to 1 for D.
    int attendance_day = 0;
    std::string attendance_latest_date;

    // Possessions and rights.
    int dia = 0;
    int coin = 0;
    int heart = 0;
    int noAds = 0;
    int unlimited = 0;
    int allow_speed = 0, allow_line = 0, allow_play_time = 0, allow_hidden_mode = 0;

    // Adverts.
    int ads = 0;
    int gameoverAdsCount = 0;  ///< Plays since the last game-over advert.
    int game_ads_max = 1;

    // From the app information.
    int download_limit = 0;  ///< Archives a day.
    int EXP_RANK_UP_VAL = 0;
    int EXP_BEGIN_VAL = 0;
    std::map<std::string, int> EXP_GRADE_POINT_ARR;

    Json::Value userMusicScore;  ///< Best scores by user_idx, set id and beatmap id.
    Json::Value musicRank;       ///< {"list", "status", "time"} by set id and beatmap id.
};
