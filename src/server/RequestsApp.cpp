// What anyone may ask before logging in.
#include <fmt/format.h>

#include "server/Pages.h"
#include "server/Requests.h"

namespace server {
namespace {

/// The game drops store and option rows of any other status.
constexpr int kOnSale = 1;
/// The game stores this and uses it nowhere.
constexpr int kExperienceRate = 1000;

// An empty file name gives an empty string instead of a link, so a song that lacks a cover or an
// archive still gets its row.
std::string songUrl(int port, const std::string& fileName) {
    return fileName.empty() ? "" : urlOf(port, songPath(fileName));
}

// Rows start as an array, so a tuning without songs sends an empty list and not null. The same
// holds for the other row builders here.
Json::Value recommendList(const Call& call) {
    Json::Value rows(Json::arrayValue);
    for (const Song& song : call.tuning.songs) {
        rows.append(object({{"id", song.id},
                            {"t", song.title},
                            {"a", song.artist},
                            {"img", songUrl(call.port, song.cover)},
                            {"osz", songUrl(call.port, song.archive)}}));
    }
    return rows;
}

// Links are built from call.port, so they follow the port that the request carries. The allowed
// devices go out as one string: devices "a" and "b" become "a,b", and no devices become an empty
// string.
Json::Value appInfo(const Call& call) {
    const Tuning& tuning = call.tuning;
    // Starts as null and turns into an object at the first assignment, with the grade as key and
    // its points as value.
    Json::Value gradePoints;
    for (const auto& [grade, points] : tuning.experienceByGrade) gradePoints[grade] = points;
    return object({
        {"id", "appInfo"},
        {"latest_app_version", tuning.latestAppVersion},
        {"app_download_url", tuning.appDownloadUrl},
        {"server_inspection", tuning.maintenance},
        {"server_inspection_time", tuning.maintenanceTime},
        {"server_inspection_allow_device_id", fmt::format("{}", fmt::join(tuning.maintenanceDevices, ","))},
        {"api_url_real", urlOf(call.port, kApiBase)},
        {"api_url_dev", urlOf(call.port, kApiBase)},
        {"notice_json_url", urlOf(call.port, kNoticePage)},
        {"notice_web_url", ""},
        {"webview_list_url", urlOf(call.port, kSongListPage)},
        {"webview_report_url", ""},
        {"recommend_list", recommendList(call)},
        {"download_limit", tuning.downloadsPerDay},
        {"game_ads_max", tuning.playsPerAdvert},
        {"exp_rate", kExperienceRate},
        {"EXP_RANK_UP_VAL", tuning.levels.step},
        {"EXP_BEGIN_VAL", tuning.levels.base},
        {"EXP_GRADE_POINT_ARR", gradePoints},
    });
}

// The price counts in units of priceType, and the bonus is sent apart from the count, not added to
// it.
Json::Value storeRow(const char* chargeType, const Pack& goods, const char* priceType) {
    return object({{"status", kOnSale},
                   {"product_id", goods.id},
                   {"charge_type", chargeType},
                   {"charge_cnt", goods.count},
                   {"charge_bonus", goods.bonus},
                   {"price_type", priceType},
                   {"price", goods.price}});
}

Json::Value storeRows(const Tuning& tuning) {
    Json::Value rows(Json::arrayValue);
    // An advert has neither bonus nor price, hence the two zeros. The row carries the reward's
    // count but not its currency.
    for (const auto& [id, reward] : tuning.advertRewards) rows.append(storeRow("ads", {id, reward.count, 0, 0}, "ads"));
    // Count and bonus are listed separately, but buyHearts grants their sum: a pack of 10 with a
    // bonus of 2 is worth 12 hearts.
    for (const Pack& pack : tuning.heartPacks) rows.append(storeRow("heart", pack, "dia"));
    return rows;
}

Json::Value optionRows(const Tuning& tuning) {
    Json::Value rows(Json::arrayValue);
    // The index ties kOptionKinds to tuning.options, so both must keep the same order. buyUnlock
    // relies on the same pairing.
    for (std::size_t option = 0; option < kOptionKinds.size(); ++option) {
        // One row for each level of the option. "opt_num" is the level that the purchase raises
        // the user to, not a number of steps: buyUnlock stores that very level.
        for (const auto& [level, unlock] : tuning.options[option].byLevel) {
            rows.append(object({{"status", kOnSale},
                                {"opt_name", kOptionKinds[option].name},
                                {"opt_num", level},
                                {"price_type", "dia"},
                                {"price", unlock.price},
                                {"bonus_score", unlock.bonusPercent}}));
        }
    }
    return rows;
}

Json::Value attendanceRows(const Tuning& tuning) {
    Json::Value rows(Json::arrayValue);
    // Days count from 1 in the order of the tuning's list, so the third reward goes out with "d"
    // 3. Day 0 stays free, as userInfo sends it to mean that there is no reward today.
    for (int day = 1; const Reward& reward : tuning.attendance) {
        rows.append(
            object({{"d", day++}, {"rt", reward.currency == Currency::Hearts ? "h" : "d"}, {"ct", reward.count}}));
    }
    return rows;
}

}  // namespace

// Reads only the tuning and the port, never call.user, so the answer is the same for everyone.
Json::Value requestAppInfo(Call& call) {
    return array({
        appInfo(call),
        listElement("storeList", storeRows(call.tuning)),
        listElement("optionList", optionRows(call.tuning)),
        listElement("attendance", attendanceRows(call.tuning)),
        listElement("downloadPrefixList", array(call.tuning.downloadPrefixes)),
        listElement("downloadDenyList", array(call.tuning.downloadsDenied)),
        listElement("dataList", Json::arrayValue),
    });
}

// Answers with the list element even though it has no rows.
Json::Value requestNoticeList() {
    return array({listElement("noticeList", Json::arrayValue)});
}

// Lists the same songs as recommendList under other member names. It takes the tuning and port
// directly, so it can be made without a Call and hence without a user.
Json::Value songList(const Tuning& tuning, int port) {
    Json::Value rows(Json::arrayValue);
    for (const Song& song : tuning.songs) {
        rows.append(object({{"title", song.title},
                            {"artist", song.artist},
                            {"url", songUrl(port, song.archive)},
                            {"cover", songUrl(port, song.cover)}}));
    }
    return rows;
}

}  // namespace server
