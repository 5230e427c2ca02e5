// Plays, best scores and the ranking of a beatmap.
#include "server/Requests.h"

namespace server {
namespace {

/// The game's level-up alert promises full hearts and this much dia.
constexpr Reward kLevelUpDia{Currency::Dia, 1};

Score reportedScore(const Call& call) {
    const Fields& request = call.request;
    Score score{
        .setId = request.text("setID"),
        .beatmapId = request.text("beatmapID"),
        .grade = request.text("rank"),
        .points = request.number("score"),
        .speed = request.number("speed"),
        .lines = request.number("line"),
        .difficulty = request.number("difficulty"),
        .seconds = request.number("duration"),
        .title = request.text("title"),
        .artist = request.text("artist"),
        .version = request.text("version"),
        .creator = request.text("creator"),
    };
    if (score.setId.empty() || score.beatmapId.empty()) throw BadInput("the result names no beatmap");
    if (score.grade != kFailedGrade && !call.tuning.experienceByGrade.contains(score.grade)) {
        throw BadInput("\"rank\" must be a grade");
    }
    return score;
}

/// The game files the same row in its best-score cache and in its rankings, so it carries the members of both.
Json::Value scoreRow(const User& user, const Score& score, const Tuning& tuning) {
    Json::Value row = describePerson(user, tuning);
    row["setID"] = score.setId;
    row["beatmapID"] = score.beatmapId;
    row["rank"] = score.grade;
    row["score"] = score.points;
    row["speed"] = score.speed;
    row["line"] = score.lines;
    row["difficulty"] = score.difficulty;
    row["duration"] = score.seconds;
    row["title"] = score.title;
    row["artist"] = score.artist;
    row["version"] = score.version;
    row["creator"] = score.creator;
    return row;
}

Json::Value bestScoreRows(Call& call) {
    Json::Value rows(Json::arrayValue);
    for (const Score& score : call.records.bestScores(call.user)) rows.append(scoreRow(call.user, score, call.tuning));
    return rows;
}

Json::Value beatmapRows(Call& call, const std::string& setId, const std::string& beatmapId) {
    Json::Value rows(Json::arrayValue);
    for (const auto& [user, score] : call.records.topScores(setId, beatmapId, kRankingRows)) {
        rows.append(scoreRow(user, score, call.tuning));
    }
    return rows;
}

/// Returns the flags that tell the game which level-up rewards to show.
Json::Value earnExperience(User& user, int points, const Tuning& tuning) {
    const int levelBefore = levelAt(tuning.levels, user.experience).number;
    user.experience = cappedSum(user.experience, points);
    const bool levelUp = levelAt(tuning.levels, user.experience).number > levelBefore;
    const bool fillsHearts = levelUp && !tuning.unlimitedHearts && user.hearts < kFullHearts;
    if (fillsHearts) user.hearts = kFullHearts;
    if (levelUp) grant(user, kLevelUpDia);
    return object(
        {{"isRankLevelUp", int{levelUp}}, {"isHeartCharge", int{fillsHearts}}, {"isDiaCharge", int{levelUp}}});
}

}  // namespace

Json::Value reportGameStart(Call& call) {
    const bool paid = call.tuning.unlimitedHearts || spendHeart(call.user, call.now);
    const Json::Value clock = object({{"heart_change_time", call.user.refillStart}});
    return paid ? done("reportGameStart", clock) : refused("reportGameStart", "lack_of_heart", clock);
}

// A result needs no start of its own: a revived run reports twice. One that the game sends again, having missed the
// answer, carries the id of the first and is answered with the balances alone.
Json::Value reportGameResult(Call& call) {
    User& user = call.user;
    const Score score = reportedScore(call);
    user.photo = call.request.text("user_photo");
    if (call.request.has("resultID") && !call.records.noteResult(user, call.request.text("resultID"))) {
        Json::Value members = object({{"isRankLevelUp", 0}, {"isHeartCharge", 0}, {"isDiaCharge", 0}});
        addBalances(members, call);
        return done("reportGameResult", std::move(members));
    }

    const std::optional<Score> best = call.records.bestScore(user, score.setId, score.beatmapId);
    if (!best || replacesBest(score, *best)) call.records.saveBestScore(user, score);
    call.records.countGrade(user, score.grade);

    Json::Value members = earnExperience(user, experienceFor(score, call.tuning), call.tuning);
    addBalances(members, call);
    return done("reportGameResult", std::move(members));
}

Json::Value requestMusicScore(Call& call) {
    const std::string setId = call.request.text("setID");
    const std::string beatmapId = call.request.text("beatmapID");
    const bool all = setId == "all" && beatmapId.empty();
    return done("requestMusicScore",
                object({{"setID", setId},
                        {"beatmapID", beatmapId},
                        {"list", all ? bestScoreRows(call) : beatmapRows(call, setId, beatmapId)}}));
}

Json::Value requestUserMusicScoreLog(Call& call) {
    return done("requestUserMusicScore", object({{"list", bestScoreRows(call)}}));
}

}  // namespace server
