// The states and kinds that several parts of the game agree on. The numbers are stored and sent, so they stay.
#pragma once

enum class PlayState { None = 0, Initialised = 1, CountDown = 2, Paused = 3, Finished = 4, Playing = 5 };

enum class MusicState { Started = 0, Playing = 1, Paused = 3, Chosen = 4, WaitingToResume = 5 };

/// What the hub shows.
enum MainView : int {
    VIEW_LOGIN = 0,
    VIEW_MUSIC_LIST = 1,
    VIEW_SUB_MUSIC_LIST = 2,
    VIEW_SUB_MUSIC_READY = 3,
    VIEW_GAME = 4,
    VIEW_MENU_HIDDEN = 5,
};

/// What a row of the beatmap list stands for.
enum MusicInfoStatus : int {
    STATUS_UNREADABLE = 0,
    STATUS_PLAYABLE = 1,
    STATUS_INCOMPLETE = 2,  ///< The archive exists, but its download has not ended.
    STATUS_QUEUED = 3,
    STATUS_DOWNLOADING = 4,
    STATUS_ROW_GET_MORE = 5,
    STATUS_ROW_BACK = 6,
    STATUS_ROW_RECOMMEND = 8,
};

enum class AlbumStatus { None = 0, Requested = 1, Made = 2, Shown = 3 };

/// The root under which a set was found.
enum class FolderType { BuiltIn = 0, Songs = 1, Documents = 2 };

enum class SetFileType { Archive = 0, Folder = 1 };

enum class LoginType { None = 0, Guest = 1, GooglePlay = 2, Facebook = 3 };

/// The play options that dia unlock. Each is also the tag of its unlock button.
enum class OptionType { Speed = 30300, Line = 30310, PlayTime = 30320, HiddenMode = 30330 };

/// The judgement of one note.
enum class Grade { Relay = 0, Miss = 1, Good = 2, Great = 3, Perfect = 4, Bonus = 5 };

enum class StoreProductKind { Unknown = 0, FreeHeartByAd = 1, FreeDiaByAd = 2, HeartForDia = 3 };

enum class TouchPhase { None = 0, Held = 1, Entered = 2 };

// The values of the settings that are stepped through as numbers.
inline constexpr int kMinSpeed = 1, kMaxSpeed = 9;
inline constexpr int kMinLine = 4, kMaxLine = 7;
/// The sound sync offset, in tenths of a second either way: far beyond any device's delay.
inline constexpr int kMinSync = -100, kMaxSync = 100;
enum HiddenMode : int { HIDDEN_NONE = 0, HIDDEN_HALF = 1, HIDDEN_ALL = 2 };
enum PlayTime : int { PLAY_TIME_WHOLE = 0, PLAY_TIME_90 = 1, PLAY_TIME_180 = 2 };
enum SettingSwitch : int { SETTING_ON = 1, SETTING_OFF = 2 };
enum GraphicQuality : int { QUALITY_HIGH = 1, QUALITY_LOW = 2 };
enum DownloadLte : int { LTE_REFUSED = 1, LTE_ALLOWED = 2 };
/// Any other value is a connection that allows downloads.
enum NetworkStatus : int { NETWORK_NONE = 0, NETWORK_MOBILE = 2 };
enum ScreenRatioType : int { SCREEN_4_3 = 0, SCREEN_3_2 = 1, SCREEN_WIDE = 2 };
