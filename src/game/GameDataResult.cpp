// The end of a run in the rules object: the best-score cache and the result report.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "engine/core/Log.h"
#include "game/GameData.h"
#include "game/ResultRules.h"
#include "online/ServerRequest.h"

namespace {

// Equals GameLayer::TAG_LEVEL_UP, by which the play layer's showAlert knows to add the level and
// reward icons.
constexpr int kLevelUpAlertTag = 10028;

}  // namespace

// Judges the run against the stored best, writes it only if the verdict says it replaces that, and
// reports it to the server either way.
void GameData::saveResult(bool dead) {
    if (!__userInfo) {
        engine::log("GameData::saveResult: no user, the run is neither stored nor reported");
        return;
    }
    const MusicInfo& set = __musicPlayer.musicInfo;
    const std::string grade = getAccuracyGrade(dead);
    Json::Value& scores = __userInfo->userMusicScore;
    // Read before the write below, which would otherwise leave the run to be compared with itself.
    const StoredBest stored = findStoredBest(scores, __userInfo->user_idx, set.setID, set.beatmapID);
    const BestRecordVerdict verdict = judgeBestRecord(stored, grade, __gameInfo.totalPoint);
    __gameInfo.isNewRecord = verdict.isNewRecord;

    const RunRecord run{.rank = grade,
                        .totalPoint = __gameInfo.totalPoint,
                        .speed = __gameInfo.speed,
                        .line = __gameInfo.line,
                        .difficulty = __gameInfo.style.difficulty,
                        .duration = __musicPlayer.duration};
    const Json::Value record = makeBestRecord(run, set);
    if (verdict.replaces) {
        // Scores nest by user, set and beatmap, as in scores["12"]["345"]["678"]. A level that is
        // not an object is replaced by an empty one before a reference into it is taken.
        if (!scores.isObject()) scores = Json::Value(Json::objectValue);
        Json::Value& user = scores[Common::intToStr(__userInfo->user_idx)];
        if (!user.isObject()) user = Json::Value(Json::objectValue);
        Json::Value& beatmaps = user[set.setID];
        if (!beatmaps.isObject()) beatmaps = Json::Value(Json::objectValue);
        beatmaps[set.beatmapID] = record;
    }
    Common::saveUserMusicScore(scores);
    ServerRequest::getShared()->reportGameResult(record, {this, &GameData::responseGameResult});
}

void GameData::responseGameResult(const ServerResult& result) {
    engine::log("GameData::responseGameResult: {} {}", result.success ? "success" : "failure", result.error);
    // The answer comes through a callback, so the user is checked again here.
    if (!__userInfo) return;
    const Json::Value* answer = takeResultAnswer(result, *__userInfo);
    if (!answer) return;

    const UserInfo& user = *__userInfo;
    // Reaching level 1 raises no alert.
    if (json::getLooseInt(*answer, "isRankLevelUp") == 1 && user.rankLevel > 1 && delegate) {
        // The dictionary is a local passed by pointer, valid only during the showAlert call. A
        // value of 1 keeps that reward's icon on the alert; any other hides it.
        const engine::Dictionary rewards{{"isHeartCharge", json::getLooseInt(*answer, "isHeartCharge")},
                                         {"isDiaCharge", json::getLooseInt(*answer, "isDiaCharge")}};
        delegate->showAlert("", kLevelUpAlertTag, false, false, &rewards);
    }
    // Sent for every accepted answer, level-up or not; the cast keeps a fraction out of the text.
    NativeCall::callMap("GPG_updateLeaderboard", {{"point", std::to_string(static_cast<long>(user.totalScore))}});
}
