// The rules of a finished run: the best record, the stored record, the count-up and the experience preview.
#include <gtest/gtest.h>
#include <json/reader.h>

#include "game/ResultRules.h"

namespace {

// The reader's success flag is dropped, so a malformed literal shows up only as a failed
// expectation in the calling test.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(BestRecord, ReplacesAndCelebratesByTheStoredRankAndScore) {
    const struct {
        const char* rank;
        int score;
        const char* grade;
        int run;
        bool replaces, isNew;
    } cases[] = {
        {"A", 5000, "S", 4000, false, false},  // A lower score keeps the stored record.
        {"F", 9000, "C", 3000, true, false},   // Passing a failed record replaces it without a celebration.
        {"F", 3000, "F", 5000, true, false},   // A higher failed score replaces a failed one.
        {"B", 3000, "B", 3000, false, false},  // Equal scores keep the stored record.
        {"A", 3000, "F", 5000, true, true},    // A higher score wins, even a failed one.
        {"", 0, "D", 0, true, false},          // The first run is always stored, a new record only above 0.
        {"", 0, "S", 10, true, true},
    };
    for (const auto& c : cases) {
        // An empty rank makes exists false, because its first character is the terminator. The
        // last two rows use this to stand for a beatmap without a stored record.
        const StoredBest stored{c.rank, c.score, *c.rank != 0};
        const BestRecordVerdict verdict = judgeBestRecord(stored, c.grade, c.run);
        EXPECT_EQ(verdict.replaces, c.replaces) << c.rank << c.score << " " << c.grade << c.run;
        EXPECT_EQ(verdict.isNewRecord, c.isNew) << c.rank << c.score << " " << c.grade << c.run;
    }
}

TEST(BestRecord, IsFoundOnlyUnderAUserWithRecordsOfTheSet) {
    // The levels are user index, set id and beatmap id. User 7 has an empty s2, and b2 belongs to
    // user 8 alone, so the lookups below miss for different reasons.
    const Json::Value cache = parse(R"({"7": {"s1": {"b1": {"rank": "A", "score": 99.7}}, "s2": {}},
                                        "8": {"s1": {"b2": {"rank": "B", "score": 10}}}})");
    const StoredBest found = findStoredBest(cache, 7, "s1", "b1");
    EXPECT_TRUE(found.exists);
    EXPECT_EQ(found.rank, "A");
    EXPECT_EQ(found.score, 99);  // Cut toward zero.
    EXPECT_FALSE(findStoredBest(cache, 7, "s1", "b2").exists);
    EXPECT_FALSE(findStoredBest(cache, 7, "s2", "b1").exists);
    EXPECT_FALSE(findStoredBest(cache, 9, "s1", "b1").exists);
    // The user's entry is a string here, not an object. JsonCpp refuses a member lookup on a
    // string, so the type has to be checked before going deeper.
    EXPECT_FALSE(findStoredBest(parse(R"({"7": "damaged"})"), 7, "s1", "b1").exists);

    // The best line is empty for a user without records, and 0 for a beatmap without one.
    EXPECT_EQ(bestLineScore(cache, 7, "s1", "b1"), 99);
    EXPECT_EQ(bestLineScore(cache, 7, "s9", "b9"), 0);
    EXPECT_EQ(bestLineScore(cache, 9, "s1", "b1"), std::nullopt);
    EXPECT_EQ(bestLineScore(parse(R"({"9": {}})"), 9, "s1", "b1"), std::nullopt);
}

TEST(BestRecord, CarriesTheRunAndTheDifficultysNames) {
    MusicInfo set;
    set.setID = "s1";
    set.beatmapID = "b1";
    set.title = "Neon Tide";
    set.artist = "Tamvelo";
    MetaInfo meta;
    meta["Metadata"]["Version"] = "Hard";
    // The metadata is filed under the beatmap id, so this key matches set.beatmapID. Creator is
    // left out, which is why the record is expected to hold an empty one.
    set.arrMetaInfo.edit()["b1"] = meta;
    const Json::Value record = makeBestRecord({"S", 123456, 5, 6, 3.5f, 179.9f}, set);
    EXPECT_EQ(record["rank"].asString(), "S");
    EXPECT_TRUE(record["score"].isDouble());
    EXPECT_EQ(record["score"].asDouble(), 123456);
    EXPECT_EQ(record["speed"].asInt(), 5);
    EXPECT_EQ(record["line"].asInt(), 6);
    EXPECT_EQ(record["difficulty"].asDouble(), 3.5);
    EXPECT_EQ(record["version"].asString(), "Hard");
    EXPECT_EQ(record["creator"].asString(), "");
    EXPECT_EQ(record["setID"].asString(), "s1");
    EXPECT_EQ(record["beatmapID"].asString(), "b1");
    EXPECT_EQ(record["duration"].asInt(), 179);
}

// A value of 150 takes one step and 4000 takes twenty of 200. For 123456 the count stays at
// twenty, so the steps grow instead, and the interval halves from 0.03 to 0.015.
TEST(CountUp, TakesOneStepPerTwoHundredUpToTwenty) {
    const CountUp small = countUpSteps(ResultValueKind::Score, 150, 0);
    ASSERT_EQ(small.steps.size(), 1u);
    EXPECT_EQ(small.steps[0].value, 150);
    EXPECT_FLOAT_EQ(small.steps[0].at, 0.03f);

    const CountUp full = countUpSteps(ResultValueKind::Score, 4000, 1);
    ASSERT_EQ(full.steps.size(), 20u);
    EXPECT_EQ(full.steps[0].value, 200);
    EXPECT_FLOAT_EQ(full.end, 1.6f);

    const CountUp large = countUpSteps(ResultValueKind::Score, 123456, 0);
    ASSERT_EQ(large.steps.size(), 20u);
    // A twentieth of 123456 is 6172.8, shown as 6172. The second step shows 12345, cut from
    // 12345.6, and not twice 6172: cutting errors must not add up from step to step.
    EXPECT_EQ(large.steps[0].value, 6172);
    EXPECT_EQ(large.steps[1].value, 12345);
    EXPECT_EQ(large.steps.back().value, 123456);
    EXPECT_FLOAT_EQ(large.steps[0].at, 0.015f);
    EXPECT_FLOAT_EQ(large.end, 0.3f);

    // A zero takes no step and no time. The end equals the given start, so the next figure can
    // begin there without a gap.
    const CountUp none = countUpSteps(ResultValueKind::Miss, 0, 0.5f);
    EXPECT_TRUE(none.steps.empty());
    EXPECT_FLOAT_EQ(none.end, 0.5f);
}

TEST(CountUp, ShowsTheFiguresOneAfterTheOtherAndTheGradeLast) {
    const std::vector<ResultStep> nothing = resultSchedule({});
    ASSERT_EQ(nothing.size(), 1u);
    EXPECT_EQ(nothing[0].kind, ResultValueKind::GradeIcon);
    EXPECT_FLOAT_EQ(nothing[0].at, 0.03f);

    // No MISS: the combo starts where the GOOD count ends.
    const std::vector<ResultStep> run = resultSchedule({.score = 150, .perfect = 1234, .good = 5, .maxCombo = 40});
    std::vector<ResultValueKind> kinds;
    for (const ResultStep& step : run) {
        // Neighbouring steps of one kind collapse into one entry. A figure that came back after
        // another had started would be listed twice and fail the comparison.
        if (kinds.empty() || kinds.back() != step.kind) kinds.push_back(step.kind);
    }
    EXPECT_EQ(kinds,
              (std::vector<ResultValueKind>{ResultValueKind::Score, ResultValueKind::Perfect, ResultValueKind::Good,
                                            ResultValueKind::MaxCombo, ResultValueKind::GradeIcon}));
    for (std::size_t i = 1; i < run.size(); ++i) EXPECT_GE(run[i].at, run[i - 1].at);
    // The score of 150 takes one step, 1234 takes seven (six full 200s and a rest), 5 and 40 take
    // one each, and the grade follows one interval of 0.03 later.
    EXPECT_FLOAT_EQ(run.back().at, 0.03f + 0.21f + 0.03f + 0.03f + 0.03f);
}

TEST(Experience, PreviewsTheGradesPointsForACompletedLongRun) {
    const std::map<std::string, int> points{{"S", 20}, {"A", 10}};
    const LevelFigures start{1, 50, 0, 60, 0};
    // 50 and 20 make 70, which passes the 60 where level 1 ends. Level 2 begins at 60 and spans
    // 70, so it ends at 130. A length of exactly 120 already earns the points.
    const LevelFigures crossed = previewExperience(start, 120.0f, "S", points, 10, 5);
    EXPECT_EQ(crossed.level, 2);
    EXPECT_EQ(crossed.exp, 70);
    EXPECT_EQ(crossed.levelStartExp, 60);
    EXPECT_EQ(crossed.nextLevelExp, 130);
    EXPECT_EQ(crossed.gained, 20);

    // 119.9 falls just short of the length that counts, 90 is well below it, and the F run gains
    // nothing despite its 300.
    for (const auto& [duration, grade] : {std::pair{119.9f, "S"}, {90.0f, "A"}, {300.0f, "F"}}) {
        const LevelFigures same = previewExperience(start, duration, grade, points, 10, 5);
        EXPECT_EQ(same.level, 1) << duration << grade;
        EXPECT_EQ(same.exp, 50) << duration << grade;
        EXPECT_EQ(same.gained, 0) << duration << grade;
    }
    EXPECT_EQ(previewExperience(start, 200.0f, "B", points, 10, 5).gained, 0);  // No points for the grade.
}

TEST(Experience, ThePreviewStopsAtTheEndsOfAnInt) {
    const struct {
        // The sum is clamped, not wrapped: 20 points on top of INT32_MAX - 5 stop at INT32_MAX,
        // and negative points stop at INT32_MIN. The first row is the ordinary case beside them.
        int exp, points, after;
    } cases[] = {
        {50, 20, 70}, {INT32_MAX - 5, 20, INT32_MAX}, {INT32_MAX, 1, INT32_MAX}, {INT32_MIN + 5, -20, INT32_MIN}};
    for (auto [exp, points, after] : cases) {
        const LevelFigures preview = previewExperience({1, exp, 0, 60, 0}, 150.0f, "S", {{"S", points}}, 10, 5);
        EXPECT_EQ(preview.exp, after) << exp << " + " << points;
    }
}

// The set id supplies the file name and only the part after the last dot is taken from the
// picture, with its case kept. A picture name without an extension gives no path.
TEST(AlbumThumbnail, TakesTheExtensionOfThePictureName) {
    MusicInfo set;
    set.setID = "42";
    set.background = "bg/Cover.Final.JPG";
    EXPECT_EQ(albumThumbnailPath("/docs/", set), "/docs/tmp/42.JPG");
    set.setID = "../../etc";
    EXPECT_EQ(albumThumbnailPath("/docs/", set).find("/docs/tmp/"), 0u);
    // The prefix /docs/tmp/ is ten characters long, so searching from index 10 looks for a slash
    // in the file name alone.
    EXPECT_EQ(albumThumbnailPath("/docs/", set).find('/', 10), std::string::npos) << "It stays in the folder";
    set.background = "cover";
    EXPECT_EQ(albumThumbnailPath("/docs/", set), "");
    set.background = "";
    EXPECT_EQ(albumThumbnailPath("/docs/", set), "");
}

}  // namespace
