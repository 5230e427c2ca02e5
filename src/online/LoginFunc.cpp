#include "online/LoginFunc.h"

#include <algorithm>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/CommonParse.h"
#include "common/Format.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "online/ServerRequest.h"

using namespace engine;

namespace {

constexpr char kAppInfoParts[] =
    "AppInfo|Update|QuestList|DownloadPrefixList|DownloadDenyList|StoreList|OptionList|Attendance|RecommendList";
constexpr char kUserInfoParts[] = "ServerInfo|UserInfo|InviteList|RankList|RankTotalList|UserStageScore";
constexpr char kRetryKey[] = "requestAppInfo";
constexpr int kMostRetries = 3;
constexpr float kRetrySeconds = 1.0f;
constexpr int kLongestSocialId = 19;

constexpr char kMaintenance[] = "server";

struct OptionName {
    const char* name;
    OptionType type;
};
constexpr OptionName kOptionNames[] = {{"speed", OptionType::Speed},
                                       {"line", OptionType::Line},
                                       {"playTime", OptionType::PlayTime},
                                       {"hiddenMode", OptionType::HiddenMode}};

/// Bytes compared as unsigned, and a text that is a beginning of the other sorts first.
bool sortsBefore(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

/// The number that a yyyymmdd text starts with.
long dateValue(const std::string& ymd) {
    long value = 0;
    for (const char c : ymd) {
        if (c < '0' || c > '9' || value > 100'000'000'000L) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

StoreProductKind storeKind(const std::string& chargeType, const std::string& productId) {
    if (chargeType == "heart") return StoreProductKind::HeartForDia;
    if (chargeType != "ads") return StoreProductKind::Unknown;
    if (productId == "ads.to.heart") return StoreProductKind::FreeHeartByAd;
    if (productId == "ads.to.dia") return StoreProductKind::FreeDiaByAd;
    return StoreProductKind::Unknown;
}

const Json::Value& rowsOf(const Json::Value& element) {
    return json::elements(json::get(element, "list"));
}

void applyAppInfo(const Json::Value& info) {
    UserInfo& user = *__userInfo;
    SettingInfo::ServerStatus& server = __settingInfo.serverStatus;

    user.latest_app_version = json::getString(info, "latest_app_version");
    __expRate = json::getInt(info, "exp_rate");

    __settingInfo.noticeJsonUrl = json::getString(info, "notice_json_url");
    __settingInfo.noticeWebUrl = json::getString(info, "notice_web_url");
    const std::pair<const char*, std::string SettingInfo::ServerStatus::*> texts[] = {
        {"server_inspection", &SettingInfo::ServerStatus::server_inspection},
        {"server_inspection_time", &SettingInfo::ServerStatus::server_inspection_time},
        {"server_inspection_allow_device_id", &SettingInfo::ServerStatus::server_inspection_allow_device_id},
        {"api_url_real", &SettingInfo::ServerStatus::api_url_real},
        {"api_url_dev", &SettingInfo::ServerStatus::api_url_dev},
        {"app_download_url", &SettingInfo::ServerStatus::app_download_url},
        {"webview_list_url", &SettingInfo::ServerStatus::webview_list_url},
        {"webview_report_url", &SettingInfo::ServerStatus::webview_report_url},
    };
    for (const auto& [name, field] : texts) server.*field = json::getString(info, name);

    user.game_ads_max = json::getInt(info, "game_ads_max");
    user.download_limit = json::getInt(info, "download_limit");
    user.EXP_RANK_UP_VAL = json::getInt(info, "EXP_RANK_UP_VAL");
    user.EXP_BEGIN_VAL = json::getInt(info, "EXP_BEGIN_VAL");

    user.EXP_GRADE_POINT_ARR.clear();
    const Json::Value& points = json::get(info, "EXP_GRADE_POINT_ARR");
    for (const std::string& grade : json::memberNames(points)) {
        user.EXP_GRADE_POINT_ARR[grade] = json::getInt(points, grade);
    }
    if (__expRate < 1) __expRate = 1000;
}

/// Only a list, or nothing at all, replaces the recommendations.
void applyRecommendations(const Json::Value& info) {
    const Json::Value& list = json::get(info, "recommend_list");
    if (list.isArray() || list.isNull()) __settingInfo.serverStatus.recommend_list = list;
}

void applyStore(const Json::Value& element) {
    if (element.isNull()) return;
    __settingInfo.storeList.clear();
    for (const Json::Value& row : rowsOf(element)) {
        const int status = json::getInt(row, "status");
        if (status != 1 && status != 2) continue;
        const std::string productId = json::getString(row, "product_id");
        __settingInfo.storeList.push_back({.reserved = 0,
                                           .kind = storeKind(json::getString(row, "charge_type"), productId),
                                           .charge_cnt = json::getInt(row, "charge_cnt"),
                                           .charge_bonus = json::getInt(row, "charge_bonus"),
                                           .price_type = json::getString(row, "price_type"),
                                           .price = json::getInt(row, "price"),
                                           .product_id = productId});
    }
}

void applyOptions(const Json::Value& element) {
    __settingInfo.optionList.clear();
    for (const Json::Value& row : rowsOf(element)) {
        if (json::getInt(row, "status") != 1) continue;
        const std::string name = json::getString(row, "opt_name");
        const auto* option = std::ranges::find(kOptionNames, name, &OptionName::name);
        if (option == std::end(kOptionNames)) continue;
        const int level = json::getInt(row, "opt_num");
        __settingInfo.optionList[option->type][level] = {.opt_name = name,
                                                         .opt_num = level,
                                                         .price_type = json::getString(row, "price_type"),
                                                         .price = json::getInt(row, "price"),
                                                         .bonus_score = json::getInt(row, "bonus_score")};
    }
}

void applyAttendance(const Json::Value& element) {
    __settingInfo.attendanceList.clear();
    for (const Json::Value& row : rowsOf(element)) {
        const int count = json::getInt(row, "ct");
        if (count <= 0) continue;
        __settingInfo.attendanceList[json::getInt(row, "d")] = {.rewardType = json::getString(row, "rt"),
                                                                .rewardCount = count};
    }
}

void applyDownloadLists(const Json::Value& prefixes, const Json::Value& denied) {
    if (!prefixes.isNull()) {
        __settingInfo.downloadPrefixList.clear();
        for (const Json::Value& prefix : rowsOf(prefixes))
            __settingInfo.downloadPrefixList.push_back(json::asString(prefix));
    }
    if (!denied.isNull()) {
        __settingInfo.downloadDenyList.clear();
        for (const Json::Value& entry : rowsOf(denied)) __settingInfo.downloadDenyList[json::asString(entry)] = true;
    }
}

/// A name or a photo that is still blank is taken from the ranking; the social network's stay.
void fillBlanks(PeopleInfo& entry, const PeopleInfo& row) {
    if (entry.user_name.empty()) entry.user_name = row.user_name;
    if (entry.user_photo.empty()) entry.user_photo = row.user_photo;
}

void takeRanking(PeopleInfo& entry, const PeopleInfo& row) {
    entry.rankLevel = row.rankLevel;
    entry.user_id = row.user_id;
    entry.user_idx = row.user_idx;
    entry.totalScore = row.totalScore;
    entry.allow = row.allow;
    entry.type = "rank";
    entry.ymd = row.ymd;
    entry.me = row.me;
}

void mergeFriendsRanking(const Json::Value& element) {
    UserInfo& user = *__userInfo;
    for (const Json::Value& rowJson : rowsOf(element)) {
        if (!rowJson.isObject()) continue;
        std::string key = json::getString(rowJson, "facebook_id");
        if (key.empty()) key = json::getString(rowJson, "user_id");
        const PeopleInfo row = CommonParse::setUserRankInfo(rowJson);

        if (const auto known = user.friendMap.find(key);
            known != user.friendMap.end() && dateValue(row.ymd) < dateValue(known->second.ymd)) {
            continue;
        }
        if (row.me) key = user.user_id;

        PeopleInfo& entry = user.friendMap[key];
        entry.facebook_id = row.facebook_id;
        takeRanking(entry, row);
        fillBlanks(entry, row);
        if (row.me) user.allow = row.allow;
    }
}

void mergeTotalRanking(const Json::Value& element) {
    UserInfo& user = *__userInfo;
    for (const Json::Value& rowJson : rowsOf(element)) {
        if (!rowJson.isObject()) continue;
        const PeopleInfo row = CommonParse::setUserRankInfo(rowJson);
        const std::string key = row.me ? user.user_id : json::getString(rowJson, "user_id");

        const auto known = user.friendMap.find(row.facebook_id);
        PeopleInfo entry = known != user.friendMap.end() ? known->second : PeopleInfo{};
        entry.facebook_id = row.user_id;
        takeRanking(entry, row);
        if (!row.facebook_id.empty() && row.facebook_id.size() <= kLongestSocialId) {
            entry.friendFacebookId = row.facebook_id;
        }
        fillBlanks(entry, row);
        user.rankTotalMap[key] = entry;
    }
}

void addOwnEntries() {
    UserInfo& user = *__userInfo;
    for (auto* people : {&user.friendMap, &user.rankTotalMap}) {
        PeopleInfo& own = (*people)[user.user_id];
        own.facebook_id = user.user_id;
        own.me = true;
    }
}

}  // namespace

bool LoginFunc::init() {
    if (!Layer::init()) return false;
    __settingInfo.requestCount[kRetryKey] = 0;
    return true;
}

void LoginFunc::requestAppInfo() {
    ServerRequest::getShared()->requestAppInfo(kAppInfoParts, {this, &LoginFunc::responseAppInfo});
}

void LoginFunc::responseAppInfo(const ServerResult& result) {
    log("##### responseAppInfo");
    if (isAppInfoAccepted) {
        log("responseAppInfo : an earlier reply was accepted, so this one is dropped");
        return;
    }
    const Json::Value& info = json::get(result.data, "appInfo");
    // Without a base URL no other request could go anywhere.
    if (!result.success || (info.isNull() && Common::getAPIServerURL().empty())) return retryAppInfo();

    if (!info.isNull()) {
        applyAppInfo(info);
        if (!passVersionCheck()) return;
        applyRecommendations(info);
    }
    applyStore(json::get(result.data, "storeList"));
    applyOptions(json::get(result.data, "optionList"));
    applyAttendance(json::get(result.data, "attendance"));
    applyDownloadLists(json::get(result.data, "downloadPrefixList"), json::get(result.data, "downloadDenyList"));
    if (!passMaintenanceCheck()) return;
    if (const Json::Value& dataList = json::get(result.data, "dataList"); !dataList.isNull()) __jsonDataList = dataList;

    isAppInfoAccepted = true;
    if (delegate) delegate->responseAppInfo(true, "");
}

void LoginFunc::retryAppInfo() {
    int& count = __settingInfo.requestCount[kRetryKey];
    if (count < kMostRetries) {
        ++count;
        runAction(after(kRetrySeconds, [this] { requestAppInfo(); }));
        return;
    }
    count = 0;
    if (delegate)
        delegate->showAlert(Common::lang("login::errorFailedAppInfo"), TAG_ALERT_RETRY_APP_INFO, false, false);
}

bool LoginFunc::passVersionCheck() {
    const UserInfo& user = *__userInfo;
    if (!sortsBefore(user.app_version, user.latest_app_version)) return true;
    if (delegate) {
        delegate->showAlert(
            formatText(Common::lang("login::updateAppScore"), user.app_version, user.latest_app_version),
            TAG_ALERT_UPDATE_APP, false, false);
        delegate->resetLoginView();
    }
    return false;
}

bool LoginFunc::passMaintenanceCheck() {
    const SettingInfo::ServerStatus& server = __settingInfo.serverStatus;
    if (server.server_inspection != kMaintenance) return true;

    const std::string& device = __userInfo->deviceID;
    bool allowed = false;
    for (const std::string& piece : CommonFunc::split3(server.server_inspection_allow_device_id, ",", true)) {
        log("deviceID : {}, {}", piece.empty() ? "(empty)" : "(listed)", piece == device ? "this device" : "another");
        if (!piece.empty() && piece == device) allowed = true;
    }
    const std::string text = formatText(Common::lang("login::alertServerCheck"), server.server_inspection_time);
    if (delegate) delegate->showAlert(text, allowed ? int{TAG_ALERT_OK} : int{TAG_ALERT_MAINTENANCE}, false, false);
    return allowed;
}

bool LoginFunc::copySocialIdentity(UserInfo& user, LoginType type) {
    switch (type) {
        case LoginType::GooglePlay:
            user.userName = user.googlePlayName;
            user.userPhoto = user.googlePlayPhoto;
            return true;
        case LoginType::Facebook:
            user.userName = user.facebookInfo.user_name;
            user.userPhoto = user.facebookInfo.user_photo;
            return true;
        default: return false;
    }
}

void LoginFunc::requestUserInfo() {
    copySocialIdentity(*__userInfo, __settingInfo.loginType);
    ServerRequest::getShared()->requestUserInfo(kUserInfoParts, {this, &LoginFunc::responseUserInfo});
}

void LoginFunc::responseUserInfo(const ServerResult& result) {
    log("##### responseUserInfo : {}", result.success ? "success" : result.error);
    const Json::Value& userJson = json::get(result.data, "userInfo");
    if (!result.success || !userJson.isObject()) {
        if (delegate) {
            delegate->resetLoginView();
            delegate->showAlert(Common::lang("login::errorFailedUserInfo"), TAG_ALERT_OK, false, false);
        }
        return;
    }
    CommonParse::setServerInfo(json::get(result.data, "serverInfo"));
    CommonParse::setUserInfo(userJson);
    mergeFriendsRanking(json::get(result.data, "userRank"));
    mergeTotalRanking(json::get(result.data, "userRankTotal"));
    addOwnEntries();
    if (delegate) delegate->responseUserInfo(true, "");
}
