// The rules of the ready screen and the pause menu, apart from their drawing: the option table with its allowances,
// what a stored setting keeps, and the rows of a beatmap's ranking.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "app/Codes.h"
#include "app/GameInfo.h"
#include "app/PeopleInfo.h"
#include "app/UserInfo.h"

/// One play option that the ready screen steps with two arrows and that dia unlock level by level.
struct OptionRow {
    int lowerTag, raiseTag;
    int min, max;
    const char* settingKey;
    int GameInfo::*value;
    int UserInfo::*allowance;
    OptionType type;
    const char* name;  ///< The product id of its unlock, and the charge type of the answer.
    int row;           ///< The selector that shows it.
};

inline constexpr OptionRow kOptionRows[] = {
    {30202, 30203, kMinSpeed, kMaxSpeed, "GAME_NOTE_SPEED", &GameInfo::speed, &UserInfo::allow_speed, OptionType::Speed,
     "speed", 0},
    {30204, 30205, kMinLine, kMaxLine, "GAME_NOTE_LINE", &GameInfo::line, &UserInfo::allow_line, OptionType::Line,
     "line", 1},
    {30208, 30209, HIDDEN_NONE, HIDDEN_ALL, "GAME_NOTE_HIDDEN_MODE", &GameInfo::hiddenMode,
     &UserInfo::allow_hidden_mode, OptionType::HiddenMode, "hiddenMode", 3},
    {30210, 30211, PLAY_TIME_WHOLE, PLAY_TIME_180, "GAME_NOTE_PLAY_TIME", &GameInfo::playTime,
     &UserInfo::allow_play_time, OptionType::PlayTime, "playTime", 2},
};

/// The option whose arrow carries the tag, or null.
const OptionRow* optionByTag(int tag);
const OptionRow* optionByType(OptionType type);
const OptionRow* optionByName(const std::string& name);
/// The selectors are refreshed in this order of rows.
inline constexpr int kSelectorRefreshOrder[] = {0, 1, 3, 2};

/// What one arrow press does to an option.
struct OptionStep {
    int value = 0;        ///< The new value.
    bool save = false;    ///< It is stored at once.
    bool unlock = false;  ///< It went past the allowance: the value stays at the allowance and the unlock dialog opens.
};
OptionStep stepOption(const OptionRow& option, int current, int allowance, int delta);
/// The allowance has reached the option's top level, so there is nothing left to buy.
bool isFullyUnlocked(const OptionRow& option, int allowance);
/// The selector shows a lock when the next value up is still locked.
bool showsLock(const OptionRow& option, int value, int allowance);

/// The stored forms of the difficulty (hundredths) and of the sync offset (tenths of a second), rounded to the
/// nearest, so that a value shown as -0.6 is stored as -6.
int storedDifficulty(float difficulty);
int storedSyncTime(float seconds);
/// The sync offset after one arrow press: a tenth of a second down or up, kept within kMinSync to kMaxSync tenths.
float stepSyncTime(float seconds, int direction);
/// A switch of the pause menu and the settings after a press: 1 and 2 in turn; anything else becomes 1.
int settingToggled(int value);
/// A setting that the pause menu and the settings step through: one more, back to 1 past the top or below 1.
int settingStepped(int value, int top);

/// The rows of a beatmap's ranking: the cached list with the user's own best merged in, by score from the highest, at
/// most `maxRows`. `best` is the user's record of the beatmap (null or empty when there is none).
std::vector<PeopleInfo> rankingRows(const Json::Value& list, const Json::Value& best, const UserInfo& user,
                                    const std::string& meName, int maxRows = 12);
/// The ranking cache entry is due a fetch: it is missing or its answer is more than an hour old.
inline constexpr int kRankingLifetime = 3600;
bool rankingIsStale(const Json::Value& entry, int now);
/// The height of the first row's top edge above the view's bottom; a pull below 200 asks again.
inline constexpr float kPullToRefresh = 200;
float rankingTopEdge(int rows, float rowHeight, float contentOffsetY);
