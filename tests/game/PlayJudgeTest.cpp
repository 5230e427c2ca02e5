/*
 * Checks the scoring rules that turn a touch into a grade, points, health and a final result. The
 * stateful tests start from a GameInfo built by runWith, pass it to addGradeVal or setHP, which
 * change it in place, and read the fields back. Order matters there, since combo, fever gauge and
 * total carry over from one judgement to the next. The other rules are called with plain values
 * and compared with tables of edge cases, most of them right at a limit.
 */
#include <gtest/gtest.h>

#include "game/GameRules.h"

namespace {

// The four arguments are the options that feed the points. A pointRate of 1 leaves the expected
// points unmultiplied, and full health gives the health rule its upper limit of 100.
GameInfo runWith(int speed, int line, int hidden, float difficulty) {
    GameInfo info;
    info.speed = speed;
    info.line = line;
    info.hiddenMode = hidden;
    info.style.difficulty = difficulty;
    info.pointRate = 1;
    info.hp = info.maxHp = 100;
    return info;
}

TEST(PlayJudge, GradeFollowsHowEarlyTheTouchIs) {
    // The windows are not symmetric: 0.05 s early is PERFECT, while an exact hit and one 0.05 s
    // late are both GREAT. From 0.2 s either way there is no grade at all, which differs from a
    // MISS, so callers must handle the empty optional.
    const struct {
        float early;
        std::optional<Grade> grade;
    } cases[] = {{0.05f, Grade::Perfect}, {-0.05f, Grade::Great}, {0.12f, Grade::Great}, {0.17f, Grade::Good},
                 {-0.15f, Grade::Good},   {0.1f, Grade::Great},   {0, Grade::Great},     {0.2f, std::nullopt},
                 {-0.2f, std::nullopt},   {0.35f, std::nullopt}};
    // 0.1f lies just above 0.1 once widened, and so falls outside PERFECT.
    for (auto [early, grade] : cases) EXPECT_EQ(rules::touchGrade(early), grade) << early;
}

TEST(PlayJudge, PointsAddTheOptionBonusesInFloat) {
    GameInfo top = runWith(9, 7, 2, 5);
    EXPECT_FLOAT_EQ(rules::getPoint(Grade::Perfect, top), 58.2f);
    rules::addGradeVal(top, Grade::Perfect, false);
    EXPECT_EQ(top.totalPoint, 58);
    // The last argument marks a chain note: 58.2 / 3 = 19.4 adds 19, for a total of 77.
    rules::addGradeVal(top, Grade::Perfect, true);
    EXPECT_EQ(top.totalPoint, 58 + 19) << "a chain note scores a third";

    GameInfo plain = runWith(2, 4, 0, 3.5f);
    rules::addGradeVal(plain, Grade::Perfect, false);
    EXPECT_EQ(plain.totalPoint, 17);
    EXPECT_EQ(rules::getPoint(Grade::Miss, plain), 0);
    // A value that names no scoring grade earns nothing, just as a MISS does.
    EXPECT_EQ(rules::getPoint(Grade(9), plain), 0);
    // A multiplier of 6 would show up clearly in the result if the bonus base were multiplied by
    // it.
    plain.pointRate = 6;
    EXPECT_FLOAT_EQ(rules::getPoint(Grade::Bonus, plain), 145) << "the bonus base skips the multiplier";
}

TEST(PlayJudge, MultiplierFollowsTheCombo) {
    // The rate rises by one at 100 and again at 200, not in between. The last combo comes to
    // 999,999, where the rate is back at 1. Passing true as the second argument doubles whichever
    // rate applies.
    const struct { int combo, rate; } cases[] = {{99, 1}, {100, 2}, {199, 2}, {200, 3}, {250, 3}, {100 + 999899, 1}};
    for (auto [combo, rate] : cases) {
        EXPECT_EQ(rules::pointRateFor(combo, false), rate) << combo;
        EXPECT_EQ(rules::pointRateFor(combo, true), rate * 2) << combo;
    }
}

TEST(PlayJudge, FeverStartsWithTheJudgementAfterTheGaugeFills) {
    GameInfo info = runWith(1, 4, 0, 1);
    // One point short of 200, so the next PERFECT, worth 3, takes the gauge to 202 without
    // starting fever. The judgement after that starts it, even a MISS, sets ten seconds and
    // empties the gauge.
    info.feverPoint = 199;
    EXPECT_FALSE(rules::addGradeVal(info, Grade::Perfect, false).feverStarted);
    EXPECT_EQ(info.feverPoint, 202);
    EXPECT_EQ(info.feverTime, 0);
    EXPECT_TRUE(rules::addGradeVal(info, Grade::Miss, false).feverStarted);
    EXPECT_EQ(info.feverTime, 10);
    EXPECT_EQ(info.feverPoint, 0);
    rules::addGradeVal(info, Grade::Perfect, false);
    EXPECT_EQ(info.feverPoint, 0) << "the gauge stands still during fever";
    EXPECT_EQ(info.combo, 2) << "a MISS leaves the combo to the play layer";
    EXPECT_EQ(info.maxCombo, 2);
    EXPECT_EQ(info.gradeCnt[Grade::Miss], 1);
}

TEST(PlayJudge, HealthStaysWithinItsLimits) {
    GameInfo info = runWith(1, 4, 0, 1);
    // Less health than a MISS costs, so the result would be negative without the lower limit; 99.9
    // below tests the upper one in the same way.
    info.hp = 5;
    rules::setHP(info, Grade::Miss);
    EXPECT_EQ(info.hp, 0);
    info.hp = 99.9f;
    rules::setHP(info, Grade::Perfect);
    EXPECT_EQ(info.hp, 100);
}

TEST(PlayJudge, ResultGradeComparesTheFloatRate) {
    // Rates on a limit depend on float rounding: 9 of 10 is 0.9f, which lies just below 0.9 and
    // gets a B, while 8 of 10 is 0.8f, just above 0.8, and gets a B too. Computing the rate in
    // double could move such results to another grade.
    const struct {
        int hits, misses;
        const char* grade;
    } cases[] = {{19, 1, "A"}, {9, 1, "B"}, {8, 2, "B"}, {7, 3, "D"}, {5, 0, "SS"}, {0, 0, "D"}, {98, 2, "S"}};
    for (auto [hits, misses, grade] : cases) {
        // The 40 RELAY entries must not count as judged notes: with 5 hits and no misses the grade
        // is still SS, and with neither it is D.
        std::map<Grade, int> counts{{Grade::Perfect, hits}, {Grade::Miss, misses}, {Grade::Relay, 40}};
        EXPECT_EQ(rules::accuracyGrade(counts, false), grade) << hits << "/" << misses;
        // With true as the second argument the grade is F whatever the counts, even for a run
        // without a miss.
        EXPECT_EQ(rules::accuracyGrade(counts, true), "F");
    }
    EXPECT_EQ(rules::accuracyRate({}), 0) << "nothing judged shows 0";
}

TEST(PlayJudge, ShownScoreClosesATenthOfTheGap) {
    std::vector<int> shown{0};
    while (shown.back() < 1000) shown.push_back(rules::countUpPoint(shown.back(), 1000));
    // Each step is a tenth of what is left: 1000 / 10 = 100, then 900 / 10 = 90, then 810 / 10 =
    // 81. A tenth of a small gap would come to nothing, so a least step is needed for the score to
    // arrive.
    EXPECT_EQ((std::vector<int>(shown.begin(), shown.begin() + 4)), (std::vector{0, 100, 190, 271}));
    EXPECT_EQ(shown.back(), 1000);
    EXPECT_LE(shown.back() - shown[shown.size() - 2], 2) << "the last steps are of 2";
}

TEST(PlayJudge, TheTotalStopsAtTheEndOfAnInt) {
    // A PERFECT adds 58 here. From INT32_MAX - 58 it lands exactly on the limit; from INT32_MAX -
    // 57 it would go one past it and must be held. A MISS at the limit adds nothing and must leave
    // the total intact, though a float cannot hold INT32_MAX exactly.
    const struct {
        int before;
        Grade grade;
        int after;
    } cases[] = {{1000, Grade::Perfect, 1058},
                 {INT32_MAX - 58, Grade::Perfect, INT32_MAX},
                 {INT32_MAX - 57, Grade::Perfect, INT32_MAX},
                 {INT32_MAX, Grade::Great, INT32_MAX},
                 {INT32_MAX, Grade::Miss, INT32_MAX}};
    for (auto [before, grade, after] : cases) {
        GameInfo info = runWith(9, 7, 2, 5);
        info.totalPoint = before;
        rules::addGradeVal(info, grade, false);
        EXPECT_EQ(info.totalPoint, after) << before;
    }

    // At the top options an unbroken combo passes the int near its 86,000th note, and the shown score follows it there.
    GameInfo info = runWith(9, 7, 2, 5);
    int shown = 0;
    for (int note = 0; note < 100'000; ++note) {
        // The rate comes from the combo before this judgement, as addGradeVal raises the combo
        // itself.
        info.pointRate = rules::pointRateFor(info.combo, false);
        const int before = info.totalPoint;
        rules::addGradeVal(info, Grade::Perfect, false);
        // A total that wrapped round would drop below its former value, so this stops at the first
        // such note.
        ASSERT_GE(info.totalPoint, before) << note;
        shown = rules::countUpPoint(shown, info.totalPoint);
    }
    EXPECT_EQ(info.totalPoint, INT32_MAX);
    // Even a gap as wide as the whole int shrinks below one in 300 steps of a tenth, since 0.9^300
    // is about 2e-14.
    for (int frame = 0; frame < 300; ++frame) shown = rules::countUpPoint(shown, info.totalPoint);
    EXPECT_EQ(shown, INT32_MAX);
}

TEST(PlayJudge, RelayFiresOnEveryThirdIncrement) {
    // The gauge is carried from call to call, so it must live outside the loop. From this start
    // the first increment already fires, then each third one after it.
    float gauge = 0.02f;
    std::vector<int> fired;
    for (int increment = 1; increment <= 10; ++increment) {
        if (rules::relayIncrement(gauge)) fired.push_back(increment);
    }
    EXPECT_EQ(fired, (std::vector{1, 4, 7, 10}));
}

}  // namespace
