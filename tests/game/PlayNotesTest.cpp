/*
 * Checks how a beatmap row becomes notes in lanes, spinners or nothing. A Field holds a GameInfo
 * and a RowContext, and its helpers aim a row at a lane and pass it to planRow. Each plan also
 * writes to the lane book and counters in that GameInfo, so later rows on the same Field are
 * judged against earlier ones. Tests that need independent cases therefore build a new Field for
 * each. Times given to planRow are in seconds, while the rows' own times are in milliseconds.
 */
#include <gtest/gtest.h>

#include "game/GameRules.h"

namespace {

constexpr float kWide = 640.0f * 16 / 9;

/// A run's lane book after its reset, and the means to aim a row at a lane.
struct Field {
    explicit Field(int line, float difficulty = 5, int speed = 3) {
        info.line = line;
        info.speed = speed;
        info.style.difficulty = difficulty;
        // The shortest pause between notes in a lane: difficulty 5 gives about 0.17 s and 3.5
        // about 0.42 s. Tests that place a second note 0.3 s later use 3.5 so that the lane still
        // counts as crowded.
        info.noteGapTime = 1 - difficulty / 6;
        info.noteMoveTime = rules::speedSec(speed);
        // Each entry holds the time up to which a lane is taken and the object that took it; -1000
        // leaves it free. The book reaches one lane past either side of seven, so a look at a
        // neighbour finds an entry at the edges too.
        for (int lane = -1; lane <= 7; ++lane) info.noteXPos[lane] = {-1000, 0};
        context.areas = rules::touchAreas(kWide, line, 1.0f);
        context.win = {kWide, 640};
        context.viewHeight = 600;
        context.duration = 100;
    }

    /// The osu! x whose screen point is the lane's touch centre.
    float osuX(int lane) const { return (context.areas.at(lane).center - 0.1f * kWide) * 520 / (0.8f * kWide); }

    // A successful plan records the lane as used, so calling this twice is not the same as asking
    // twice.
    rules::RowPlan single(int lane, float t) {
        GameScheduleInfo row;
        row.type = 1;
        row.points = {{osuX(lane), 192}};
        return rules::planRow(info, row, t, context);
    }

    // With n points and r repeats a full chain has (n - 1) * r + 1 notes, the head included.
    rules::RowPlan slider(const std::vector<float>& xs, int repeats, float t, int pixelLength = 140) {
        GameScheduleInfo row;
        row.type = 2;
        for (float x : xs) row.points.push_back({x, 192});
        row.repeatCount = repeats;
        row.pixelLength = pixelLength;
        return rules::planRow(info, row, t, context);
    }

    /// Every lane taken until `until`, by another object.
    void blockAll(float until) {
        for (int lane = -1; lane <= 7; ++lane) info.noteXPos[lane] = {until, 999};
    }

    GameInfo info;
    rules::RowContext context;
};

std::vector<int> lanesOf(const rules::RowPlan& plan) {
    std::vector<int> lanes;
    for (const auto& note : plan.notes) lanes.push_back(note.lane);
    return lanes;
}

TEST(PlayNotes, OnlyHitObjectsFromTheFirstSecondOnMakeNotes) {
    // The first second is closed to notes up to 999 ms, and 1000 ms is already allowed. Rows of
    // other sections make none at any time.
    const struct {
        int ms;
        const char* section;
        bool makes;
    } cases[] = {{0, "HitObjects", false},
                 {999, "HitObjects", false},
                 {1000, "HitObjects", true},
                 {5000, "TimingPoints", false}};
    for (auto [ms, section, makes] : cases) {
        GameScheduleInfo row;
        row.section = section;
        EXPECT_EQ(rules::makesNotes({{ms, {row}}}), makes) << ms << " " << section;
    }
}

TEST(PlayNotes, ACrowdedLaneSendsTheNoteTwoLanesOnAndWrapsToTheFirst) {
    // Going past the last lane leads to lane 0, not round by the remainder: from lane 3 of four,
    // two on would be 5, and the note goes to 0 rather than 1.
    const struct { int first, expected; } cases[] = {{0, 2}, {1, 3}, {2, 0}, {3, 0}};
    for (auto [first, expected] : cases) {
        Field field(4, 3.5f);
        ASSERT_EQ(lanesOf(field.single(first, 10)), std::vector{first});
        EXPECT_EQ(lanesOf(field.single(first, 10.3f)), std::vector{expected}) << first;
    }
}

TEST(PlayNotes, OnSixLanesANeighboursRecentNoteBlocksTheLane) {
    Field field(6, 3.5f);
    field.single(2, 10);
    // Lane 3 itself is free, but its neighbour had a note 0.3 s ago: on to lane 5, whose neighbours are free.
    EXPECT_EQ(lanesOf(field.single(3, 10.3f)), std::vector{5});
    Field five(5, 3.5f);
    five.single(2, 10);
    EXPECT_EQ(lanesOf(five.single(3, 10.3f)), std::vector{3}) << "five lanes look at the lane alone";
}

TEST(PlayNotes, NotesOfOneMomentTakeDifferentHalves) {
    Field four(4);
    four.single(0, 10);
    // Lane 1 has no note of its own, but lane 0 took the left half at this moment. The note goes
    // to 2, the first lane of the right half, not two lanes on as a crowded one would.
    EXPECT_EQ(lanesOf(four.single(1, 10)), std::vector{2}) << "lanes 0 and 1 are the left half";
    Field five(5);
    five.single(1, 10);
    EXPECT_EQ(lanesOf(five.single(2, 10)), std::vector{2}) << "the middle lane of an odd count belongs to no half";
    Field seven(7);
    seven.single(4, 10);
    // Lanes 4 and 6 are both in the right half of seven, so the second note goes past the end and
    // back to lane 0 on the left.
    EXPECT_EQ(lanesOf(seven.single(6, 10)), std::vector{0});
}

TEST(PlayNotes, NoLaneMeansNoNote) {
    Field field(4);
    // Taken until 50 s, well after the notes at 10 s, so every lane tried is refused.
    field.blockAll(50);
    EXPECT_EQ(field.single(1, 10).kind, rules::RowPlan::Kind::Nothing) << "eleven refusals drop the note";
    EXPECT_EQ(rules::checkAllowNoteIdx(field.info, 1, 1, false, 0, 1, 10), -1);

    Field outside(4);
    GameScheduleInfo row;
    row.type = 1;
    // This x comes out at about -236 on the screen, left of every touch area, so no lane is found.
    row.points = {{-200, 192}};
    EXPECT_EQ(rules::planRow(outside.info, row, 10, outside.context).kind, rules::RowPlan::Kind::Nothing);
    // Only the first point is outside, yet the whole slider goes: without a head there is nothing
    // for the chain to follow. Unlike the single note, it is checked through the dropped flag.
    const auto slider = outside.slider({-200, 100, 200}, 1, 10);
    EXPECT_TRUE(slider.dropped);
    EXPECT_TRUE(slider.notes.empty());
}

TEST(PlayNotes, ASliderWalksItsPointsThereAndBack) {
    Field field(4, 5, 3);
    // The chain goes by the direction of its points, not by the touch area under each. 60 osu!
    // units are about 105 on the screen, so the second point, at 298, is still within lane 0's
    // area, which ends at 318, but its note steps to lane 1. Three passes over two stretches make
    // six notes after the head.
    const auto plan = field.slider({field.osuX(0), field.osuX(0) + 60, field.osuX(0) + 120}, 3, 10);
    EXPECT_EQ(lanesOf(plan), (std::vector{0, 1, 2, 1, 0, 1, 2}));
    const float step = rules::chainStep(140, 1.75f, 600, 3, 3);
    EXPECT_NEAR(step, 0.6454, 1e-4);
    for (std::size_t k = 0; k < plan.notes.size(); ++k) {
        EXPECT_EQ(plan.notes[k].isHead, k == 0);
        // Times are measured from the head, k steps at once, and offset holds the same distance
        // without the start time.
        EXPECT_FLOAT_EQ(plan.notes[k].time, 10 + float(k) * step) << k;
        EXPECT_FLOAT_EQ(plan.notes[k].offset, float(k) * step) << k;
    }
    EXPECT_EQ(field.info.lastNoteId, 1) << "the notes of a slider share one object";
}

TEST(PlayNotes, AChainKeepsToItsLaneWhenItsPointsShareOneX) {
    Field field(6);
    const float x = field.osuX(2);
    EXPECT_EQ(lanesOf(field.slider({x, x, x, x}, 2, 10)), (std::vector{2, 2, 2, 2, 2, 2, 2}));
}

TEST(PlayNotes, ABlockedChainStepsDownOnFewLanesAndStaysOnMany) {
    // The fallback for a blocked chain note is the lane below the head's on four or five lanes and
    // the head's own on six or seven. Below lane 0 there is none, so the last case gets -1 and no
    // second note.
    const struct {
        int line, headLane;
        std::vector<int> lanes;
    } cases[] = {{4, 3, {3, 2}}, {5, 3, {3, 2}}, {6, 3, {3, 3}}, {7, 3, {3, 3}}, {4, 0, {0}}};
    for (const auto& c : cases) {
        Field field(c.line);
        // The head is placed first; then everything but its own object's lanes is taken.
        const auto head = field.single(c.headLane, 10);
        ASSERT_EQ(lanesOf(head), std::vector{c.headLane});
        // This overwrites the head's own entry as well, so the lane returned below is a fallback
        // given although it is taken.
        field.blockAll(50);
        // A chain going right from the head, through the lane check alone.
        std::vector<int> lanes{c.headLane};
        const int lane =
            rules::checkAllowNoteIdx(field.info, std::min(c.headLane + 1, c.line - 1), c.headLane, true, 0, 8, 10.5f);
        if (lane >= 0) lanes.push_back(lane);
        EXPECT_EQ(lanes, c.lanes) << c.line << " lanes, head in " << c.headLane;
    }
}

TEST(PlayNotes, EveryFewSlidersKeepOnlyTheirHeadsBelowTheTopDifficulty) {
    Field field(7, 3.5f);
    field.info.sliderCount = 0;
    std::vector<std::size_t> sizes;
    // Starting from a count of 0, the eighth slider is cut to its head and the ninth is whole
    // again. The 5 s between them keeps crowding out of the result.
    for (int slider = 0; slider < 9; ++slider) {
        const float x = field.osuX(3);
        sizes.push_back(field.slider({x, x}, 1, 10 + float(slider) * 5).notes.size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2, 2, 2, 2, 2, 2, 2, 1, 2}));
}

TEST(PlayNotes, AHugeRepeatCountIsCapped) {
    Field field(4);
    const float x = field.osuX(1);
    // One stretch walked a hundred million times would ask for that many notes, so the limit must
    // hold while the chain is planned.
    const auto plan = field.slider({x, x}, 100000000, 10, 1);
    EXPECT_EQ(plan.notes.size(), std::size_t(rules::kMaxSliderNotes));
}

// The first spinner is cut to 8 s, ending at 18. The second lasts only 1.5 s and is left out. The
// third would end at 103 by the 8 s limit but stops at 98, 2 s before the run's duration of 100.
TEST(PlayNotes, SpinnersKeepASpanOfTwoToEightSeconds) {
    const struct {
        int startMs, endMs;
        rules::RowPlan::Kind kind;
        float start, end;
    } cases[] = {{10000, 30000, rules::RowPlan::Kind::Spinner, 10, 18},
                 {10000, 11500, rules::RowPlan::Kind::Nothing, 0, 0},
                 {95000, 120000, rules::RowPlan::Kind::Spinner, 95, 98}};
    for (const auto& c : cases) {
        Field field(4);
        GameScheduleInfo row;
        row.type = kSpinnerType;
        row.points = {{256, 192}};
        row.endTime = c.endMs;
        const auto plan = rules::planRow(field.info, row, float(c.startMs) / 1000, field.context);
        EXPECT_EQ(plan.kind, c.kind) << c.startMs;
        if (plan.kind == rules::RowPlan::Kind::Spinner) {
            EXPECT_EQ(plan.spinStart, c.start);
            EXPECT_EQ(plan.spinEnd, c.end);
        }
    }
    Field field(4, 3.5f);
    EXPECT_EQ(field.single(1, 14).cutSpinnersAt, 13.0f) << "a note ends a running spinner a second before it";
    // A high slider count makes the next slider keep only its head, which gives the lone head this
    // check needs.
    field.info.sliderCount = 100;
    const auto lone = field.slider({field.osuX(0), field.osuX(1)}, 1, 20);
    EXPECT_EQ(lone.notes.size(), 1u);
    EXPECT_EQ(lone.cutSpinnersAt, 19.0f) << "a lone head cuts a spinner too";
}

}  // namespace
