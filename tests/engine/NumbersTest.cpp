/*
 * Checks from tables of cases that saturated sums and differences stop at the limits of their
 * type, and that reading a leading integer from text stops at the limits of an int.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Numbers.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(SaturatedSums, StopAtTheLimitTheyWouldPass) {
    // With a = 0 and b = kMin the true difference is kMax + 1 and is cut to kMax; with a = -1 it
    // is exactly kMax and nothing is cut.
    const struct {
        int a, b, sum, difference;
    } cases[] = {
        {2, 3, 5, -1},
        {kMax, 1, kMax, kMax - 1},
        {kMax, -1, kMax - 1, kMax},
        {kMin, -1, kMin, kMin + 1},
        {kMin, 1, kMin + 1, kMin},
        {0, kMin, kMin, kMax},
        {-1, kMin, kMin, kMax},
        {kMax, kMax, kMax, 0},
        {kMin, kMin, kMin, 0},
    };
    for (auto [a, b, sum, difference] : cases) {
        EXPECT_EQ(engine::addSaturated(a, b), sum) << a << " + " << b;
        EXPECT_EQ(engine::subtractSaturated(a, b), difference) << a << " - " << b;
    }
    constexpr std::int64_t kBig = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(engine::addSaturated(kBig - 1, 2), kBig);  // exact where a double would round
    EXPECT_EQ(engine::addSaturated(kBig - 2, 1), kBig - 1);
}

TEST(LeadingInt, ReadsTheNumberATextBeginsWithUpToTheLimitsOfAnInt) {
    // Text without leading digits gives 0, and the twenty nines overflow even 64 bits yet must
    // still give kMax.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {" -7 lanes", -7},
        {"+3", 3},
        {"", 0},
        {"x1", 0},
        {"2147483648", kMax},
        {"-2147483649", kMin},
        {"99999999999999999999", kMax},
    };
    for (auto [text, value] : cases) EXPECT_EQ(engine::leadingInt(text), value) << text;
}

}  // namespace
