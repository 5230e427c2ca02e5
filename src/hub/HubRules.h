// The arithmetic of the hub's screens, apart from their drawing.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/MusicInfo.h"

namespace hub {

/// One second of the heart refill: what the user box shows and keeps.
struct HeartTick {
    int heart = 0;
    int heartChangeTime = 0;
    bool refilled = false;
    bool timerShown = false;
    int minutes = 0, seconds = 0;  ///< Until the next heart; never below zero.
};
inline constexpr int kRefillLimit = 5;
HeartTick heartTick(int heart, bool unlimited, int heartChangeTime, int gap, int now);
/// "999+" above 999, the infinity sign for the unlimited right.
std::string heartText(int heart, bool unlimited);

/// The list's height and tile layouts for a design size and banner.
struct ListMetrics {
    float height = 0;
    std::map<int, GameInfo::MusicListStruct> layouts;
};
ListMetrics listMetrics(engine::Size design, engine::Size banner);
/// Tiles in a column: 1, 2 or 3.
int tilesPerColumn(int listType);

/// The rows that the list shows, and whether the table must reload for them.
struct ListFilter {
    bool favoriteMode = false;
    const std::map<std::string, bool>* favorites = nullptr;
    std::string keyword;
    bool recommendEmpty = true;
};
std::vector<MusicInfo> visibleRows(const std::vector<MusicInfo>& rows, const ListFilter& filter);
bool needsReload(const std::vector<MusicInfo>& shown, const std::vector<MusicInfo>& next, bool force);
/// The empty back row that heads the favourites and a search.
MusicInfo backRow();

/// Beatmap keys ascending by mode * 100 + grade, ties in the order of the exchange sort.
std::vector<std::string> orderedBeatmaps(const MusicInfo& set);
/// The difficulty icon's frame, or "" outside the icon table.
std::string difficultyIcon(int mode, int grade);
/// The grade's picture, or "" for a grade that has none.
std::string rankIcon(const std::string& rank);
/// The set id of a recommended entry as text, whether it arrives as a text or a number.
std::string recommendedId(const Json::Value& entry);
/// The archive addresses of the recommended entries of that set, which leave the list; the others keep their order.
/// An entry without a usable id is no set's.
std::vector<std::string> takeRecommended(Json::Value& list, const std::string& setID);
/// The highest score that a tile or a card shows; a larger one, which only a damaged record holds, reads as this.
inline constexpr long long kHighestShownScore = 2'000'000'000;
/// The sum of the user's best scores on the set's beatmaps.
int bestScoreSum(const std::string& setID);
/// The whole points of a best record's score, between 0 and kHighestShownScore.
long long bestScore(const Json::Value& record);
/// The user's best record of a beatmap, or null.
Json::Value bestRecord(const std::string& setID, const std::string& beatmapID);

/// "%0.1fM" of the bytes.
std::string sizeText(std::int64_t bytes);
/// Where a sort button stands on a panel of that size.
engine::Point sortButtonPosition(int seq, engine::Size panel);
/// Where a settings button stands.
engine::Point settingButtonPosition(int seq, engine::Size panel);

}  // namespace hub
