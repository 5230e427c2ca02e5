// The rules of the ready screen and the pause menu: option steps within the allowances, stored values and ranking rows.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <algorithm>

#include "game/ReadyRules.h"

namespace {

Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

const OptionRow& speed() {
    return *optionByType(OptionType::Speed);
}
const OptionRow& lines() {
    return *optionByType(OptionType::Line);
}
const OptionRow& hidden() {
    return *optionByType(OptionType::HiddenMode);
}

TEST(OptionArrows, StayInTheRangeAndStopAtTheAllowance) {
    const struct {
        const OptionRow* option;
        int value, allowance, delta;
        OptionStep step;
    } cases[] = {
        {&speed(), 9, 9, +1, {9, true, false}},  // At the top: stored again, nothing to buy.
        {&speed(), 5, 5, +1, {5, false, true}},  // Past the allowance: the unlock dialog, nothing stored.
        {&speed(), 3, 5, +1, {4, true, false}},
        {&lines(), 4, 7, -1, {4, true, false}},  // At the bottom: stored again.
        {&hidden(), 2, 2, +1, {2, true, false}},
        {&hidden(), 1, 0, -1, {0, true, false}},  // A value above a lowered allowance can still go down.
        {&lines(), 4, 0, +1, {4, false, true}},   // An allowance below the least value caps at the least.
        {&speed(), 5, -3, +1, {1, false, true}},
        {&speed(), 1, 0, -1, {1, true, false}},
    };
    for (const auto& c : cases) {
        const OptionStep step = stepOption(*c.option, c.value, c.allowance, c.delta);
        EXPECT_EQ(step.value, c.step.value) << c.option->name << c.value;
        EXPECT_EQ(step.save, c.step.save) << c.option->name << c.value;
        EXPECT_EQ(step.unlock, c.step.unlock) << c.option->name << c.value;
    }
}

TEST(OptionArrows, ShowALockWhereTheNextLevelIsStillLocked) {
    EXPECT_TRUE(showsLock(speed(), 5, 5));
    EXPECT_FALSE(showsLock(speed(), 9, 9));
    EXPECT_FALSE(showsLock(speed(), 3, 5));
    EXPECT_FALSE(showsLock(lines(), 7, 7));
    EXPECT_FALSE(showsLock(hidden(), 2, 2));
    EXPECT_TRUE(showsLock(lines(), 4, 0));
    EXPECT_TRUE(isFullyUnlocked(speed(), 9));
    EXPECT_FALSE(isFullyUnlocked(speed(), 8));
    EXPECT_TRUE(isFullyUnlocked(hidden(), 2));
}

TEST(OptionArrows, EachTagNamesOneOption) {
    for (const OptionRow& option : kOptionRows) {
        EXPECT_EQ(optionByTag(option.lowerTag), &option);
        EXPECT_EQ(optionByTag(option.raiseTag), &option);
        EXPECT_EQ(optionByName(option.name), &option);
    }
    EXPECT_EQ(optionByTag(10014), nullptr);
    EXPECT_EQ(optionByName("coins"), nullptr);
}

TEST(StoredSettings, RoundToTheNearestStep) {
    EXPECT_EQ(storedDifficulty(3.5f), 350);
    EXPECT_EQ(storedDifficulty(0.01f), 1);
    EXPECT_EQ(storedDifficulty(0.53f), 53);  // 52.999996 once multiplied.
    EXPECT_EQ(storedSyncTime(-0.6f), -6);
    EXPECT_EQ(storedSyncTime(0.3f), 3);

    // From -0.2 s two steps up store 0, one step down stores -3.
    float sync = -0.2f;
    sync = stepSyncTime(stepSyncTime(sync, +1), +1);
    EXPECT_EQ(storedSyncTime(sync), 0);
    EXPECT_EQ(storedSyncTime(stepSyncTime(-0.2f, -1)), -3);

    // Every step is stored as the offset that the menu shows, however far the steps drift.
    float down = 0, up = 0;
    for (int steps = 1; steps <= 40; ++steps) {
        down = stepSyncTime(down, -1);
        up = stepSyncTime(up, +1);
        EXPECT_EQ(storedSyncTime(down), -steps);
        EXPECT_EQ(storedSyncTime(up), steps);
    }
}

TEST(StoredSettings, TheSyncArrowsStopTenSecondsEitherWay) {
    float down = 0, up = 0;
    for (int steps = 1; steps <= 150; ++steps) {
        down = stepSyncTime(down, -1);
        up = stepSyncTime(up, +1);
        EXPECT_EQ(storedSyncTime(down), -std::min(steps, 100)) << steps;
        EXPECT_EQ(storedSyncTime(up), std::min(steps, 100)) << steps;
    }
    EXPECT_EQ(up, 10.0f);
    EXPECT_EQ(down, -10.0f);
    // From the end one step back in is a tenth again.
    EXPECT_EQ(storedSyncTime(stepSyncTime(up, -1)), 99);
    EXPECT_EQ(storedSyncTime(stepSyncTime(down, +1)), -99);
}

UserInfo me() {
    UserInfo user;
    user.user_idx = 7;
    user.user_id = "m";
    user.userName = "Mina";
    user.userPhoto = "photo.png";
    user.facebookInfo.facebook_id = "fb7";
    user.rankLevel = 12;
    return user;
}

std::vector<std::string> ids(const std::vector<PeopleInfo>& rows) {
    std::vector<std::string> result;
    for (const PeopleInfo& row : rows) result.push_back(row.user_id);
    return result;
}

TEST(RankingRows, OrderByScoreAsTheExchangeLeavesEqualScores) {
    const UserInfo user = me();
    EXPECT_EQ(ids(rankingRows(parse(R"([{"user_id": "a", "score": 100}, {"user_id": "b", "score": 100},
                                        {"user_id": "c", "score": 50}])"),
                              Json::Value(), user, "You")),
              (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ids(rankingRows(parse(R"([{"user_id": "a", "score": 100}, {"user_id": "b", "score": 50},
                                        {"user_id": "c", "score": 100}])"),
                              Json::Value(), user, "You")),
              (std::vector<std::string>{"a", "c", "b"}));

    // Rows without a user are left out, a later row of a user replaces the earlier, scores are cut.
    const auto rows = rankingRows(parse(R"([{"user_id": "", "score": 900}, {"user_id": "a", "score": 5},
                                            {"user_id": "a", "score": 99.7, "rank": "B", "line": 6}])"),
                                  Json::Value(), user, "You");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 99);
    EXPECT_EQ(rows[0].grade, "B");
    EXPECT_EQ(rows[0].line, 6);
    EXPECT_EQ(rows[0].rank, 1);
}

TEST(RankingRows, MergeTheUsersOwnBestAndMarkTheirRow) {
    const UserInfo user = me();
    const Json::Value best = parse(R"({"rank": "S", "score": 1234, "speed": 5})");
    const auto alone = rankingRows(Json::Value(Json::arrayValue), best, user, "You");
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(alone[0].me);
    EXPECT_EQ(alone[0].user_name, "You");
    EXPECT_EQ(alone[0].score, 1234);
    EXPECT_EQ(alone[0].rank, 1);
    EXPECT_EQ(alone[0].user_photo, "photo.png");
    EXPECT_EQ(alone[0].rankLevel, 12);

    // A higher row of the user's own stays; it still shows as theirs.
    const auto kept = rankingRows(parse(R"([{"user_id": "m", "user_idx": 7, "score": 500}])"),
                                  parse(R"({"score": 400})"), user, "You");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].score, 500);
    EXPECT_TRUE(kept[0].me);

    EXPECT_TRUE(rankingRows(Json::Value(Json::arrayValue), parse(R"({"score": 0})"), user, "You").empty());
}

TEST(RankingRows, ShowTwelveAtMost) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 15; ++i)
        list.append(parse(R"({"user_id": "u)" + std::to_string(i + 10) + R"(", "score": )" + std::to_string(i) + "}"));
    const auto rows = rankingRows(list, Json::Value(), me(), "You");
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().score, 14);
    EXPECT_EQ(rows.back().rank, 12);
}

TEST(RankingCache, IsFetchedAgainAfterAnHour) {
    EXPECT_TRUE(rankingIsStale(Json::Value(), 5000));
    EXPECT_FALSE(rankingIsStale(parse(R"({"time": 1400})"), 5000));
    EXPECT_TRUE(rankingIsStale(parse(R"({"time": 1399})"), 5000));
    // With three rows at rest in a view 300 high the top edge is at 300; a pull of more than 100 asks again.
    EXPECT_FLOAT_EQ(rankingTopEdge(3, 75, 300 - 225), 300);
    EXPECT_LT(rankingTopEdge(3, 75, 300 - 225 - 101), kPullToRefresh);
    EXPECT_FLOAT_EQ(rankingTopEdge(0, 75, 120), 120);
}

}  // namespace
