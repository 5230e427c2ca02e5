/*
 * Checks the display rules with worked figures at the edges where their results change. Each call
 * gets all it needs as arguments, so no scene, fixture or shared record has to be set up.
 */
#include <gtest/gtest.h>

#include "game/GameRules.h"

namespace {

TEST(PlayDisplayRules, NotesFollowTheHeightLaw) {
    EXPECT_EQ(rules::noteHeight(0, 1.75f, 600, 25), 0.0f);
    EXPECT_NEAR(*rules::noteHeight(-0.4f, 1.75f, 600, 25), -117.9, 0.05);
    // value_or(0) makes a missing height fail the comparison instead of reading an empty optional.
    EXPECT_NEAR(rules::noteHeight(1.19f, 1.75f, 600, 25).value_or(0), 592.4, 0.1) << "it enters 1.2 s ahead";
    EXPECT_EQ(rules::noteHeight(1.21f, 1.75f, 600, 25), std::nullopt) << "above the field it waits";
    EXPECT_EQ(rules::noteHeight(1.0f, 0.437f, 600, 25), std::nullopt) << "past the pole it waits too";
}

TEST(PlayDisplayRules, HiddenModesFadeNotesInNearTheLine) {
    const struct {
        // Mode 1 gives half opacity at 150 and none at 181. Mode 2 breaks off sharply, from 153 at
        // 30 to 0 at 31, and mode 0 gives no opacity at all.
        int mode, y;
        std::optional<int> opacity;
    } cases[] = {{1, 150, 127}, {1, 181, 0}, {1, 100, 255}, {2, 30, 153},
                 {2, 31, 0},    {2, 6, 255}, {2, -40, 255}, {0, 300, std::nullopt}};
    for (auto [mode, y, opacity] : cases) EXPECT_EQ(rules::hiddenOpacity(mode, y, 600), opacity) << mode << " " << y;
}

TEST(PlayDisplayRules, TheScoreKeepsWithinItsRoom) {
    const struct {
        // x is the middle of the text and the room runs from 400 to 700. At 650 a width of 200
        // would reach 750, so the middle moves to 600; a width of 400 is scaled by 300 / 400 =
        // 0.75.
        float width, x;
        rules::Fit fit;
    } cases[] = {
        {100, 500, {500, 1}},      // Where it was asked to stand.
        {200, 650, {600, 1}},      // Moved in from the right edge.
        {200, 420, {500, 1}},      // And from the left one.
        {400, 520, {550, 0.75f}},  // Wider than the room: centred in it, and smaller.
    };
    for (const auto& [width, x, fit] : cases) {
        const rules::Fit got = rules::fitBetween(width, x, 400, 700);
        EXPECT_EQ(got.x, fit.x) << width << " at " << x;
        EXPECT_EQ(got.scale, fit.scale) << width << " at " << x;
    }
    EXPECT_EQ(rules::fitBetween(300, 500, 0, 0).x, 500) << "no room given, nothing moves";
}

TEST(PlayDisplayRules, ShadowAndSpinnerFadeByTime) {
    EXPECT_EQ(rules::shadowOpacity(0.5f), 0);
    // Half of 255 is 127.5, which is cut to 127 here, while the spinner's opacity below keeps its
    // fraction.
    EXPECT_EQ(rules::shadowOpacity(0.25f), 127);
    EXPECT_EQ(rules::shadowOpacity(0), 255);
    EXPECT_NEAR(rules::spinnerOpacity(10.15f, 10, 12), 127.5, 0.01);
    EXPECT_EQ(rules::spinnerOpacity(11, 10, 12), 255);
    EXPECT_NEAR(rules::spinnerOpacity(11.85f, 10, 12), 127.5, 0.01);
    EXPECT_EQ(rules::spinnerOpacity(12.5f, 10, 12), 0);
}

TEST(PlayDisplayRules, HeartBeatsFasterAsHealthFalls) {
    const struct {
        // The time shrinks with the share of health but stops at 0.07, and only an empty gauge
        // gives 0.
        float share, seconds;
    } cases[] = {{1, 0.2f}, {0.9f, 0.18f}, {0.35f, 0.11f}, {0.1f, 0.07f}, {0.05f, 0.07f}, {0, 0}};
    for (auto [share, seconds] : cases) EXPECT_EQ(rules::heartBeatTime(share), seconds) << share;
}

TEST(PlayDisplayRules, TimeLeftAndFeverGauge) {
    // Whole seconds count: 125.7 becomes 125, which is 2 * 60 + 5.
    EXPECT_EQ(rules::leftTimeText(125.7f), "02:05");
    EXPECT_EQ(rules::leftTimeText(-3), "00:00");
    EXPECT_EQ(rules::feverFill(0, 100), 0.5f);
    EXPECT_EQ(rules::feverFill(5, 0), 0.5f);
    EXPECT_EQ(rules::feverFill(0, 300), 1.0f);
}

}  // namespace
