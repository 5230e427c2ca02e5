// The rules of a finished run that the score cache and the result screen share: the best-record rule, the stored
// record, the count-up of the figures and the experience preview. Plain functions of their arguments.
#pragma once

#include <json/value.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MusicInfo.h"

/// What one step of the result screen's count-up updates.
enum class ResultValueKind { Score, Perfect, Great, Good, Miss, MaxCombo, GradeIcon };

struct ResultStep {
    ResultValueKind kind = ResultValueKind::Score;
    long value = 0;  ///< What the step shows.
    float at = 0;    ///< Seconds after the screen was built.
};

/// At most this many label updates per figure, however large it is.
inline constexpr int kMaxCountUpSteps = 20;

/// The steps of one figure, counted up from `start`; `end` is when the next figure begins. A figure of 0 or less has no
/// steps and takes no time.
struct CountUp {
    std::vector<ResultStep> steps;
    float end = 0;
};
CountUp countUpSteps(ResultValueKind kind, long value, float start);

/// The figures of a finished run, in the order the screen counts them.
struct RunFigures {
    long score = 0;
    int perfect = 0, great = 0, good = 0, miss = 0, maxCombo = 0;
};
/// Every step of the screen: the six figures one after the other, then the grade icon.
std::vector<ResultStep> resultSchedule(const RunFigures& figures);

/// The record of one beatmap in the best-score cache, as it stood; rank "" and score 0 when there is none.
struct StoredBest {
    std::string rank;
    int score = 0;
    bool exists = false;
};
/// Looks the record up only when the user has a record of the same set, as the cache has always done.
StoredBest findStoredBest(const Json::Value& userMusicScore, int userIdx, const std::string& setID,
                          const std::string& beatmapID);
/// The score that the result screen and the ready screen show as the best: empty when the user has no record of any
/// beatmap, 0 when only this one has none.
std::optional<int> bestLineScore(const Json::Value& userMusicScore, int userIdx, const std::string& setID,
                                 const std::string& beatmapID);

struct BestRecordVerdict {
    bool replaces = false;     ///< The run's record takes the stored one's place.
    bool isNewRecord = false;  ///< The result screen says "best score".
};
/// A run replaces no record, a failed one, or a lower score; it is a new record only above a record that was not a
/// failure, so that passing a failed run is not celebrated.
BestRecordVerdict judgeBestRecord(const StoredBest& stored, const std::string& grade, int totalPoint);

/// What is stored of one run, and what its report carries.
struct RunRecord {
    std::string rank;
    int totalPoint = 0;
    int speed = 0, line = 0;
    float difficulty = 0;
    float duration = 0;  ///< Seconds; stored whole.
};
Json::Value makeBestRecord(const RunRecord& run, const MusicInfo& set);

/// The level figures of the result screen. The preview adds the grade's experience to a completed run of two minutes
/// or more; the user record changes only with the server's answer.
struct LevelFigures {
    int level = 0;
    int exp = 0;
    int levelStartExp = 0;
    int nextLevelExp = 0;
    int gained = 0;
};
inline constexpr float kMinExpDuration = 120.0f;
LevelFigures previewExperience(LevelFigures current, float duration, const std::string& grade,
                               const std::map<std::string, int>& gradePoints, int rankUpStep, int beginBase);

/// The album thumbnail that the library keeps for a set; "" when its picture name has no extension to take.
std::string albumThumbnailPath(const std::string& docPath, const MusicInfo& set);
