// The tags of buttons and nodes that more than one screen knows. A screen names its private tags itself.
#pragma once

enum SharedTag : int {
    TAG_CLOSE = 10003,
    TAG_ALERT_OK = 10004,
    TAG_CANCEL = 10005,  ///< Also what the back key presses.

    TAG_HOME = 10011,
    TAG_DOWNLOAD_WEB_VIEW = 10010,
    TAG_FAVORITE = 10018,
    TAG_SEARCH = 10019,

    // Answers to the hub's alerts.
    TAG_EXIT_GAME = 168,
    TAG_DELETE_MUSIC = 10009,
    TAG_KEEP_MUSIC = 10111,
    TAG_ADS_HEART = 10025,
    TAG_ATTENDANCE_REWARD = 10026,
    TAG_ADS_DIA = 10027,
    TAG_LOGOUT_GUEST = 30141,
    TAG_LOGOUT_FACEBOOK = 30142,

    // The menu bars.
    TAG_MENU_STORE = 30001,
    TAG_MENU_SORT = 30002,
    TAG_MENU_SEARCH = 30003,
    TAG_MENU_FAVORITE = 30004,
    TAG_MENU_LIST_TYPE = 30005,
    TAG_MENU_SETTING = 30006,
    TAG_MENU_LEADERBOARD = 30007,
    TAG_MENU_RANKING = 30008,
    TAG_MENU_SYNC = 30009,
    TAG_MENU_FREE_HEART = 30010,

    // The rows of the settings, which the language pack lists by these numbers.
    TAG_SETTING_VIBRATION = 30110,
    TAG_SETTING_PUSH = 30120,
    TAG_SETTING_LANG = 30130,
    TAG_SETTING_LOGOUT = 30140,
    TAG_SETTING_BACKGROUND = 30150,
    TAG_FOLDER_CHANGE = 30160,
    TAG_SETTING_ACCURACY = 30170,
    TAG_SETTING_DOWNLOAD_LTE = 30180,
    TAG_SETTING_SDCARD = 30190,
    TAG_SETTING_GRAPHIC_QUALITY = 30195,
    TAG_SETTING_PLAY_VIEW_SIZE = 30198,

    TAG_STORE_TAB_HEART = 11139,
    TAG_STORE_TAB_DIA = 11140,

    // Nodes.
    TAG_RANKING_LAYER = 1001,
    TAG_TUTORIAL_LAYER = 1003,
    TAG_LOADING_LAYER = 20001,
    TAG_BACKGROUND_IMAGE = 20002,
    TAG_ALERT_TITLE = 20003,
    TAG_ALERT_LAYER = 20004,
    TAG_MUSIC_LIST_LAYER = 30400,
    TAG_MUSIC_SUB_LAYER = 30401,
};

// Notifications.
inline constexpr char APP_ENTER_BACKGROUND_EVENT[] = "APP_ENTER_BACKGROUND_EVENT";
inline constexpr char APP_ENTER_FOREGROUND_EVENT[] = "APP_ENTER_FOREGROUND_EVENT";
inline constexpr char NOTI_ALERT[] = "NOTI_ALERT";                ///< Carries a NotiAlertInfo.
inline constexpr char NOTI_TOUCH_SCREEN[] = "NOTI_TOUCH_SCREEN";  ///< Carries the array [x, y].
