/*
 * Checks the geometry of the lanes and the timing tables for note speed. Touch areas divide the
 * whole screen width, while lane centres place the notes on the playfield, so the two are tested
 * apart. An osu! position passes through screenPointOf to a screen point, whose x laneOf then
 * looks up in the touch areas.
 */
#include <gtest/gtest.h>

#include "game/GameRules.h"

namespace {

constexpr float kWide = 640.0f * 16 / 9;

TEST(PlayLanes, TouchAreasCoverTheScreenAndFollowTheViewSize) {
    const auto four = rules::touchAreas(kWide, 4, 1.0f);
    // The centres are 249 apart, and each inner edge lies about midway: (193 + 442) / 2 = 317.5,
    // given as 318. The outer areas stretch to the screen's edges, so no touch on the screen falls
    // beside the lanes.
    const float x1[] = {0, 318, 567, 816}, x2[] = {318, 567, 816, kWide}, centre[] = {193, 442, 691, 940};
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(four.at(lane).x1, x1[lane]) << lane;
        EXPECT_EQ(four.at(lane).x2, x2[lane]) << lane;
        EXPECT_EQ(four.at(lane).center, centre[lane]) << lane;
    }
    // A smaller view pulls the lanes towards the middle: the first centre moves from 193 to 278
    // and its right edge from 318 to 375, but the area still begins at 0.
    const auto smaller = rules::touchAreas(kWide, 4, 0.8f);
    EXPECT_EQ(smaller.at(0).x1, 0);
    EXPECT_EQ(smaller.at(0).x2, 375);
    EXPECT_EQ(smaller.at(0).center, 278);

    const auto six = rules::touchAreas(kWide, 6, 1.0f);
    const float starts[] = {0, 286, 427, 568, 709, 850};
    for (int lane = 0; lane < 6; ++lane) EXPECT_EQ(six.at(lane).x1, starts[lane]) << lane;
    EXPECT_EQ(six.at(5).x2, kWide);
}

TEST(PlayLanes, LaneCentresAreSymmetricOnThePlayfield) {
    // Rows are for 4 to 7 lanes, hence the index line - 4. In each row the first and last centre
    // add up to the width of 1000, as 171.5 + 828.5 does.
    const std::vector<std::vector<float>> expected = {{171.5f, 390.5f, 609.5f, 828.5f},
                                                      {150, 325, 500, 675, 850},
                                                      {190, 314, 438, 562, 686, 810},
                                                      {170, 280, 390, 500, 610, 720, 830}};
    for (int line = 4; line <= 7; ++line) {
        const auto centres = rules::laneCentres(1000, line);
        ASSERT_EQ(centres.size(), std::size_t(line));
        for (int lane = 0; lane < line; ++lane) EXPECT_EQ(centres.at(lane), expected[line - 4][lane]) << line;
    }
}

TEST(PlayLanes, OsuPositionsMapIntoTheScreenAndOntoLanes) {
    const engine::Size win{kWide, 640};
    const engine::Point origin = rules::screenPointOf({0, 0}, win);
    EXPECT_FLOAT_EQ(origin.x, 0.1f * kWide);
    // The vertical axis flips: osu! counts y downwards and the screen upwards, so y = 0 is near
    // the top and 384 near the bottom, at 0.8 * (1 - 384 / 400) = 0.032 of the height.
    EXPECT_FLOAT_EQ(origin.y, 0.8f * 640);
    const engine::Point corner = rules::screenPointOf({512, 384}, win);
    EXPECT_NEAR(corner.x, 0.1f * kWide + 0.8f * kWide * 512 / 520, 1e-3);
    EXPECT_NEAR(corner.y, 0.032f * 640, 1e-3);

    const auto areas = rules::touchAreas(kWide, 4, 1.0f);
    EXPECT_EQ(rules::laneOf(areas, 318), 0) << "a shared edge belongs to the lower lane";
    EXPECT_EQ(rules::laneOf(areas, 318.5f), 1);
    // Outside the areas the answer is -1, which callers must check before using it as a lane.
    EXPECT_EQ(rules::laneOf(areas, -1), -1);
    EXPECT_EQ(rules::laneOf(areas, kWide + 1), -1);
}

TEST(PlayLanes, SpeedsGiveTravelTimesAndChainFactors) {
    const float seconds[] = {3.5f, 2.33f, 1.75f, 1.16f, 0.875f, 0.7f, 0.58f, 0.5f, 0.437f};
    // From speed 2 to 8 the factor is 3.5 divided by the travel time of the next speed up, not its
    // own: speed 3 gives 3.5 / 1.16 = 3.0172414. Changing one travel time therefore also shifts
    // the factor of the speed below it.
    const float factors[] = {1, 2, 3.0172414f, 4, 5, 6.034483f, 7, 8.009153f, 9};
    for (int speed = 1; speed <= 9; ++speed) {
        EXPECT_EQ(rules::speedSec(speed), seconds[speed - 1]) << speed;
        EXPECT_EQ(rules::speedRate(speed), factors[speed - 1]) << speed;
    }
    // Speeds outside 1 to 9 have no travel time and give 0, whereas the factor stays positive.
    EXPECT_EQ(rules::speedSec(0), 0);
    EXPECT_EQ(rules::speedSec(10), 0);
    EXPECT_GT(rules::speedRate(10), 0) << "chain spacing multiplies by it";
}

}  // namespace
