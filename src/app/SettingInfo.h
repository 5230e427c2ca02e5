// The stored settings, the login, and what the game server has configured.
#pragma once

#include <json/value.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Codes.h"

class QNAssetsManager;

/// One row of the store.
struct StoreInfo {
    int reserved = 0;
    StoreProductKind kind = StoreProductKind::Unknown;
    int charge_cnt = 0;
    int charge_bonus = 0;
    std::string price_type;
    int price = 0;
    std::string product_id;
};

struct SettingInfo {
    /// Named after the keys of the server's answer. Times are seconds on the server's clock.
    struct ServerStatus {
        std::string today;  ///< yyyymmdd
        int server_time = 0;
        int heart_change_time = 0;
        int heart_change_time_gap = 0;
        std::string server_inspection;
        std::string server_inspection_time;
        std::string server_inspection_allow_device_id;
        std::string api_url_real;
        std::string api_url_dev;
        std::string serverMode;  ///< "dev" selects api_url_dev.
        std::string app_download_url;
        std::string webview_list_url;
        std::string webview_report_url;
        Json::Value recommend_list;
    };
    /// The price of one level of a play option.
    struct OptionInfo {
        std::string opt_name;
        int opt_num = 0;
        std::string price_type;
        int price = 0;
        int bonus_score = 0;
    };
    struct AttendanceInfo {
        std::string rewardType;  ///< "h" for hearts, "d" for dia.
        int rewardCount = 0;
    };

    int screenRatioType = SCREEN_4_3;
    std::map<int, int> btnClickTime;              ///< By tag: the millisecond of its last press.
    std::map<std::string, float> effectPlayTime;  ///< By file: the millisecond after which it may play again.
    int clickSound = 0;

    // Stored; Codes.h names the values.
    int vibration = 0;
    int push = 0;
    int background = 0;  ///< On: the song's picture stands behind the menus.
    int accuracy = 0;    ///< 0 to 3; 3 hides the judgement texts.
    int downloadLte = 0;
    int playViewSize = 0;  ///< 1 full, 2 80 %, 3 60 %.
    int graphicQuality = 0;
    int musicListType = 0;  ///< Tiles in a column, less one.
    std::string theme;
    std::string songsFolder;  ///< Ends in "/".

    LoginType loginType = LoginType::None;
    std::string loginId;
    std::string noticeJsonUrl;
    std::string noticeWebUrl;
    int syncLocalTime = 0;  ///< The local clock when server_time arrived.
    ServerStatus serverStatus;
    std::map<std::string, int> requestCount;  ///< Retries by request name.
    int networkStatus = NETWORK_NONE;
    bool isDebug = false;
    bool isFirstRun = false;
    bool isTempRemoved = false;

    std::map<std::string, std::shared_ptr<QNAssetsManager>> assetsManagerList;  ///< Running downloads by URL.
    std::vector<std::string> downloadPrefixList;
    std::map<std::string, bool> downloadDenyList;
    std::vector<StoreInfo> storeList;
    std::map<OptionType, std::map<int, OptionInfo>> optionList;  ///< By option, then level.
    std::map<int, AttendanceInfo> attendanceList;                ///< By day.
};
