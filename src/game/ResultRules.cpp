/*
 * Works out what the result screen counts up, whether a run replaces the stored best, and what
 * experience it brings. The schedule chains one count-up per figure, each starting when the one
 * before ends. Stored scores are nested by user index, set id and beatmap id; findStoredBest reads
 * a record there, judgeBestRecord weighs the run against it, and makeBestRecord builds the record
 * that can take its place. Everything is computed from the arguments, and nothing is written to
 * disk here.
 */
#include "game/ResultRules.h"

#include <cmath>

#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/core/Numbers.h"

CountUp countUpSteps(ResultValueKind kind, long value, float start) {
    int steps = static_cast<int>(std::ceil(static_cast<float>(value) / 200.0f));
    float total = 0.3f;
    if (steps > kMaxCountUpSteps) {
        steps = kMaxCountUpSteps;
    } else {
        total = static_cast<float>(steps) / 10.0f * 0.3f;
    }
    CountUp countUp;
    // A value of zero or less shows no step and takes no time, so the next figure starts at the
    // same moment.
    if (steps < 1) {
        countUp.end = start;
        return countUp;
    }
    countUp.steps.reserve(steps);
    for (int i = 1; i <= steps; ++i) {
        // The last step takes the value itself, because a float cannot hold every large whole
        // number and the count might end slightly off.
        const long shown =
            i == steps
                ? value
                : static_cast<long>(static_cast<float>(value) * static_cast<float>(i) / static_cast<float>(steps));
        const float at = start + static_cast<float>(i) / static_cast<float>(steps) * total;
        countUp.steps.push_back({kind, shown, at});
    }
    countUp.end = start + total;
    return countUp;
}

std::vector<ResultStep> resultSchedule(const RunFigures& figures) {
    // The order here is the order on screen. The icon's value of 1 yields a single step, 0.03 s
    // after the last count ends.
    const std::pair<ResultValueKind, long> chain[] = {
        {ResultValueKind::Score, figures.score}, {ResultValueKind::Perfect, figures.perfect},
        {ResultValueKind::Great, figures.great}, {ResultValueKind::Good, figures.good},
        {ResultValueKind::Miss, figures.miss},   {ResultValueKind::MaxCombo, figures.maxCombo},
        {ResultValueKind::GradeIcon, 1},
    };
    std::vector<ResultStep> schedule;
    float at = 0;
    for (const auto& [kind, value] : chain) {
        CountUp countUp = countUpSteps(kind, value, at);
        schedule.insert(schedule.end(), countUp.steps.begin(), countUp.steps.end());
        at = countUp.end;
    }
    return schedule;
}

namespace {

const Json::Value* userScores(const Json::Value& userMusicScore, int userIdx) {
    if (!userMusicScore.isObject()) return nullptr;
    const Json::Value* scores = json::find(userMusicScore, Common::intToStr(userIdx));
    return scores && scores->isObject() ? scores : nullptr;
}

int scoreOf(const Json::Value& record) {
    return json::getLooseInt(record, "score");
}

}  // namespace

StoredBest findStoredBest(const Json::Value& userMusicScore, int userIdx, const std::string& setID,
                          const std::string& beatmapID) {
    StoredBest best;
    const Json::Value* scores = userScores(userMusicScore, userIdx);
    const Json::Value* set = scores ? json::find(*scores, setID) : nullptr;
    if (!set || !set->isObject() || set->empty()) return best;
    const Json::Value* record = json::find(*set, beatmapID);
    if (!record || !record->isObject()) return best;
    const Json::Value* rank = json::find(*record, "rank");
    // A rank that is missing or no text becomes "", which judgeBestRecord treats as a record to be
    // replaced.
    best.rank = rank && rank->isString() ? rank->asString() : "";
    best.score = scoreOf(*record);
    best.exists = true;
    return best;
}

// No value means that the user has no scores at all; 0 means that there are scores, but none for
// this beatmap.
std::optional<int> bestLineScore(const Json::Value& userMusicScore, int userIdx, const std::string& setID,
                                 const std::string& beatmapID) {
    const Json::Value* scores = userScores(userMusicScore, userIdx);
    if (!scores || scores->empty()) return std::nullopt;
    const Json::Value* set = json::find(*scores, setID);
    const Json::Value* record = set && set->isObject() ? json::find(*set, beatmapID) : nullptr;
    return record ? scoreOf(*record) : 0;
}

BestRecordVerdict judgeBestRecord(const StoredBest& stored, const std::string& grade, int totalPoint) {
    BestRecordVerdict verdict;
    // A pass replaces a stored F even with fewer points: a B with 3000 replaces an F with 5000,
    // yet is no new record. An equal score alone changes nothing.
    verdict.replaces = stored.rank.empty() || (stored.rank == "F" && grade != "F") || stored.score < totalPoint;
    verdict.isNewRecord = totalPoint > stored.score && stored.rank != "F";
    return verdict;
}

Json::Value makeBestRecord(const RunRecord& run, const MusicInfo& set) {
    Json::Value record(Json::objectValue);
    // The keys must match those read elsewhere: findStoredBest takes rank and score, and
    // rankingRows also takes speed, line and difficulty from the user's best.
    record["rank"] = run.rank;
    record["score"] = static_cast<double>(run.totalPoint);
    record["speed"] = run.speed;
    record["line"] = run.line;
    record["difficulty"] = static_cast<double>(run.difficulty);
    record["title"] = set.title;
    record["artist"] = set.artist;
    record["version"] = set.meta("Metadata", "Version");
    record["creator"] = set.meta("Metadata", "Creator");
    record["setID"] = set.setID;
    record["beatmapID"] = set.beatmapID;
    record["duration"] = static_cast<int>(run.duration);
    return record;
}

LevelFigures previewExperience(LevelFigures current, float duration, const std::string& grade,
                               const std::map<std::string, int>& gradePoints, int rankUpStep, int beginBase) {
    current.gained = 0;
    // A run that is too short or failed leaves the experience and level figures as they came in,
    // with nothing gained.
    if (duration < kMinExpDuration || grade == "F") return current;
    const auto found = gradePoints.find(grade);
    const int points = found == gradePoints.end() ? 0 : found->second;
    // Both figures are the server's: their sum stops at the ends of an int.
    current.exp = engine::addSaturated(current.exp, points);
    // The level must be worked out from the new experience first, since both bounds below depend
    // on it.
    current.level = Common::getRank(rankUpStep, beginBase, current.exp, 0);
    current.levelStartExp = Common::getExp(rankUpStep, beginBase, current.level, false);
    current.nextLevelExp = Common::getExp(rankUpStep, beginBase, current.level + 1, false);
    if (points > 0) current.gained = points;
    return current;
}

std::string albumThumbnailPath(const std::string& docPath, const MusicInfo& set) {
    // The last dot counts, so "cover.art.jpg" gives ".jpg". A background without a dot has no
    // extension to name the thumbnail with, and the path is empty.
    const auto dot = set.background.rfind('.');
    if (set.background.empty() || dot == std::string::npos) return "";
    // Named as the library names the file it writes, which keeps an odd set id inside the folder.
    return docPath + kTempFolder + cacheFileName(set.setID + set.background.substr(dot));
}
