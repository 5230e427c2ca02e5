/*
 * Computes what the hub's screens show: the refill countdown, tile and button places, visible
 * rows, icons and best scores. The heart, layout and row functions work from their arguments
 * alone, while the score functions read the user's records through setScores and difficultyIcon
 * reads the shared icon table. visibleRows picks the rows, and needsReload compares such a list
 * with the one on show. Only takeRecommended changes an argument.
 */
#include "hub/HubRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/ExchangeSort.h"
#include "common/Json.h"
#include "engine/core/Numbers.h"

namespace hub {

// Grants at most one heart a call, so the caller has to keep the returned heart and
// heartChangeTime for the next one. With heart 3, heartChangeTime 1000, gap 600 and now 1650, the
// heart due at 1600 makes 4, the change time moves to 1600 rather than to now, and 550 seconds
// remain, shown as 9 minutes 10.
HeartTick heartTick(int heart, bool unlimited, int heartChangeTime, int gap, int now) {
    HeartTick tick{.heart = heart, .heartChangeTime = heartChangeTime};
    if (heart >= kRefillLimit || unlimited) return tick;
    tick.timerShown = true;
    // The server's times are ints: a refill time beyond their range stays at its end.
    int next = engine::addSaturated(heartChangeTime, gap);
    // Without the test on gap, a gap of 0 would make another heart due on every call.
    if (now >= next && gap > 0) {
        tick.heartChangeTime = next;
        tick.heart = heart + 1;
        tick.refilled = true;
        next = engine::addSaturated(tick.heartChangeTime, gap);
    }
    // While the clock catches up with a long absence the next heart is already due: it reads as no time at all.
    const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{next} - now);
    tick.minutes = static_cast<int>(left / 60);
    tick.seconds = static_cast<int>(left % 60);
    return tick;
}

std::string heartText(int heart, bool unlimited) {
    if (unlimited) return "\u221e";
    return heart > 999 ? "999+" : std::to_string(heart);
}

ListMetrics listMetrics(engine::Size design, engine::Size banner) {
    ListMetrics metrics;
    // An eighth of the design height is held back, then the banner's height once stretched to the
    // full width: 640 by 100 on a width of 1280 takes 200.
    float h = design.height - design.height * 0.125f;
    if (banner.height > 0 && banner.width > 0) h -= banner.height * (design.width / banner.width);
    metrics.height = h;

    constexpr float kTileHeightAtOne = 236;
    auto layout = [](float margin, float gap, float height) {
        return GameInfo::MusicListStruct{.width = height / 1.25f,
                                         .height = height,
                                         .gap = gap,
                                         .margin = margin,
                                         .scale = height / kTileHeightAtOne};
    };
    // The 7% left free is split so that tiles, gaps and both margins fill h: at 630, two tiles of
    // 292.95 with three spaces of 14.7, or three of 195.3 with four of 11.025.
    const float margin1 = h * 0.07f / 3;
    const float margin2 = h * 0.07f * 0.25f;
    metrics.layouts[0] = layout(h * 0.3f * 0.5f, 10, h - h * 0.3f);
    metrics.layouts[1] = layout(margin1, margin1, (h - h * 0.07f) * 0.5f);
    metrics.layouts[2] = layout(margin2, margin2, (h - h * 0.07f) / 3);
    return metrics;
}

int tilesPerColumn(int listType) {
    if (listType == 1) return 2;
    if (listType == 2) return 3;
    return 1;
}

MusicInfo backRow() {
    return MusicInfo{.setID = "0", .status = STATUS_ROW_BACK};
}

namespace {

bool contains(const std::string& text, const std::string& upperKeyword) {
    return Common::touppercase(text).find(upperKeyword) != std::string::npos;
}

/// Special rows share the set id "0", so they are told apart by what they are.
std::string identity(const MusicInfo& row) {
    switch (row.status) {
        case STATUS_ROW_GET_MORE:
        case STATUS_ROW_BACK:
        case STATUS_ROW_RECOMMEND: return fmt::format("#{}", static_cast<int>(row.status));
        default: return row.setID;
    }
}

}  // namespace

std::vector<MusicInfo> visibleRows(const std::vector<MusicInfo>& rows, const ListFilter& filter) {
    std::vector<MusicInfo> result;
    if (filter.favoriteMode) {
        result.push_back(backRow());
        for (const MusicInfo& row : rows) {
            // Without a favourites map, only the back row remains.
            if (row.status != STATUS_PLAYABLE || !filter.favorites) continue;
            const auto found = filter.favorites->find(row.setID);
            if (found != filter.favorites->end() && found->second) result.push_back(row);
        }
    } else {
        for (const MusicInfo& row : rows) {
            if (row.status == STATUS_ROW_RECOMMEND && filter.recommendEmpty) continue;
            result.push_back(row);
        }
    }
    if (filter.keyword.empty()) return result;

    const std::string keyword = Common::touppercase(filter.keyword);
    // The search runs on the rows already filtered, so in favourite mode it stays within the
    // favourites. The back row added there is not playable and drops out, which leaves just this
    // one.
    std::vector<MusicInfo> found{backRow()};
    for (const MusicInfo& row : result) {
        if (row.status != STATUS_PLAYABLE) continue;
        if (contains(row.title, keyword) || contains(row.artist, keyword) || contains(row.creator, keyword)) {
            found.push_back(row);
        }
    }
    return found;
}

// Compares by identity, not position: the same rows in a new order give false unless force is set.
bool needsReload(const std::vector<MusicInfo>& shown, const std::vector<MusicInfo>& next, bool force) {
    if (force || shown.size() != next.size()) return true;
    if (next.empty()) return false;
    std::set<std::string> onShow;
    for (const MusicInfo& row : shown) {
        if (!row.setID.empty()) onShow.insert(identity(row));
    }
    return std::any_of(next.begin(), next.end(),
                       [&](const MusicInfo& row) { return !row.setID.empty() && !onShow.contains(identity(row)); });
}

std::vector<std::string> orderedBeatmaps(const MusicInfo& set) {
    struct Row {
        std::string key;
        std::int64_t rank;  // Wide enough for any mode and grade that a file gives.
    };
    std::vector<Row> rows;
    for (const auto& [key, meta] : set.arrMetaInfo) {
        const int mode = engine::leadingInt(set.meta(key, "General", "Mode"));
        const int grade = engine::leadingInt(set.meta(key, "Difficulty", "Grade"));
        // Mode outweighs grade while grades stay below 100: mode 0 with grade 5 ranks 5, ahead of
        // mode 1 with grade 3 at 103.
        rows.push_back({key, std::int64_t{mode} * 100 + grade});
    }
    exchangeSort(rows, [](const Row& a, const Row& b) { return a.rank < b.rank; });
    std::vector<std::string> keys;
    for (Row& row : rows) keys.push_back(std::move(row.key));
    return keys;
}

std::string difficultyIcon(int mode, int grade) {
    // Looking up with find keeps an unknown mode from being added to the shared table.
    const auto byMode = __arrIcon.find(mode);
    if (byMode == __arrIcon.end()) return "";
    const auto name = byMode->second.find(grade);
    return name == byMode->second.end() || name->second.empty() ? "" : "icon/osu/" + name->second;
}

std::string rankIcon(const std::string& rank) {
    static const std::set<std::string> kRanks{"SS", "S", "A", "B", "C", "D", "F"};
    return kRanks.contains(rank) ? "icon/rank/rank" + rank + ".png" : "";
}

namespace {

const Json::Value& setScores(const std::string& setID) {
    // The static null outlives the call, so a reference can be returned even without user info.
    static const Json::Value none;
    if (!__userInfo) return none;
    return json::get(json::get(__userInfo->userMusicScore, std::to_string(__userInfo->user_idx)), setID);
}

}  // namespace

std::string recommendedId(const Json::Value& entry) {
    return json::getString(entry, "id");
}

std::vector<std::string> takeRecommended(Json::Value& list, const std::string& setID) {
    Json::Value kept(Json::arrayValue);
    std::vector<std::string> urls;
    for (const Json::Value& entry : json::elements(list)) {
        const std::string id = recommendedId(entry);
        // An empty id is refused first, or an empty setID would take the entries that have none.
        if (!id.empty() && id == setID) {
            urls.push_back(json::getString(entry, "osz"));
        } else {
            kept.append(entry);
        }
    }
    // Replaced only after the walk; with nothing kept, the list ends as an empty array, not null.
    list = kept;
    return urls;
}

Json::Value bestRecord(const std::string& setID, const std::string& beatmapID) {
    const Json::Value& record = json::get(setScores(setID), beatmapID);
    return record.isObject() ? record : Json::Value();
}

int bestScoreSum(const std::string& setID) {
    const Json::Value& set = setScores(setID);
    if (!set.isObject()) return 0;
    long long sum = 0;
    for (const Json::Value& record : set) sum = engine::addSaturated(sum, json::getInt64(record, "score"));
    // The clamp brings the total within int: 1.5 and 0.9 billion show as 2 billion, a negative sum
    // as 0.
    return static_cast<int>(std::clamp<long long>(sum, 0, kHighestShownScore));
}

long long bestScore(const Json::Value& record) {
    return std::clamp<long long>(json::getInt64(record, "score"), 0, kHighestShownScore);
}

std::string sizeText(std::int64_t bytes) {
    return fmt::format("{:0.1f}M", static_cast<double>(bytes) / 1024 / 1024);
}

// Two columns 280 apart, rows 92 apart: seq 3 is row 1 on the right, at centre x + 140 and centre
// y + 173 - 92 - 75, which is centre y + 6.
engine::Point sortButtonPosition(int seq, engine::Size panel) {
    const int row = seq / 2;
    const float x = panel.width * 0.5f + (seq % 2 == 1 ? 140.f : -140.f);
    const float y = panel.height * 0.5f + (70 * 4 + 66) * 0.5f - (70.f * row + 22.f * row) - (70 * 0.5f + 40);
    return {x, y};
}

// Three columns 280 apart: seq 4 is column 1 of row 1, so x is the centre and y is centre + 173 -
// 92 - 105, which is centre - 24.
engine::Point settingButtonPosition(int seq, engine::Size panel) {
    const int column = seq % 3;
    const int row = seq / 3;
    const float x = panel.width * 0.5f + 280.f * static_cast<float>(column - 1);
    const float y = panel.height * 0.5f + (4 * 70 + 66) / 2.f - static_cast<float>(row) * (70 + 22) - (70 / 2.f + 70);
    return {x, y};
}

}  // namespace hub
