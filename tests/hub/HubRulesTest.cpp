/*
 * Checks the rules behind the hub by calling them with plain values and comparing what they
 * return, without opening a screen. The heart rules take the current time as an argument, so no
 * real clock enters. The list rules decide which rows are shown, when the tiles must be rebuilt
 * and how the beatmaps of a set are ordered; row() and Beatmaps build their input. The only global
 * a test writes is __arrIcon, which is filled and cleared within the same test.
 */
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "hub/HubRules.h"
#include "hub/MusicSubCellLayer.h"

namespace hub {
namespace {

TEST(HeartTick, RefillsOneHeartPerGapAndNeverShowsTimeBelowZero) {
    // With 605 seconds gone and a gap of 600, one heart returns and 5 seconds carry over, leaving
    // 595, or 9:55. After 3000 seconds five gaps have passed, but a single call gives back one
    // heart and moves the change time by one gap, so the timer reads 0:00.
    const struct {
        int heart, changeAgo, gap;
        int heartAfter, minutes, seconds;
        bool shown;
    } cases[] = {
        {4, 605, 600, 5, 9, 55, true},   // the fifth heart, and the time to the sixth
        {0, 3000, 600, 1, 0, 0, true},   // far behind: one heart a tick, and the next is already due
        {5, 9000, 600, 5, 0, 0, false},  // a full box has no timer
        {3, 100, 0, 3, 0, 0, true},      // no refill gap: nothing comes back, and no negative time
        {2, 30, 600, 2, 9, 30, true},
    };
    const int now = 1'000'000;
    for (const auto& c : cases) {
        const HeartTick tick = heartTick(c.heart, false, now - c.changeAgo, c.gap, now);
        EXPECT_EQ(tick.heart, c.heartAfter) << c.heart << " " << c.changeAgo;
        EXPECT_EQ(tick.timerShown, c.shown) << c.heart;
        EXPECT_EQ(tick.minutes, c.minutes) << c.heart << " " << c.changeAgo;
        EXPECT_EQ(tick.seconds, c.seconds) << c.heart << " " << c.changeAgo;
    }
    // The flag outranks the count: even with no hearts there is no timer, and the text below is
    // the infinity sign.
    EXPECT_FALSE(heartTick(0, true, 0, 600, now).timerShown);
    EXPECT_EQ(heartText(999, false), "999");
    EXPECT_EQ(heartText(1000, false), "999+");
    EXPECT_EQ(heartText(3, true), "\u221e");
}

TEST(HeartTick, ServerTimesAtTheEndsOfTheirRangeSaturate) {
    // In the first row the due time is held at INT32_MAX. Less the clock's 1,000,000 that leaves
    // 2,146,483,647 seconds, which is 35,774,727 minutes and 27 seconds. The third row leaves
    // 4,000,000,600 seconds, so the difference needs a type wider than an int.
    const struct {
        int changeTime, gap, now;
        int heartAfter, changeTimeAfter, minutes, seconds;
    } cases[] = {
        // The next heart lies past the range: it stays due at its end, and nothing comes back early.
        {INT32_MAX - 10, 600, 1'000'000, 4, INT32_MAX - 10, 35774727, 27},
        // The clock stands at the end of the range: the heart comes back, and the next is due at once.
        {INT32_MAX - 100, 600, INT32_MAX, 5, INT32_MAX, 0, 0},
        // The time left is wider than an int.
        {2'000'000'000, 600, -2'000'000'000, 4, 2'000'000'000, 66666676, 40},
        // A negative gap gives nothing back and no time below zero.
        {INT32_MIN + 10, -600, 0, 4, INT32_MIN + 10, 0, 0},
    };
    for (const auto& c : cases) {
        const HeartTick tick = heartTick(4, false, c.changeTime, c.gap, c.now);
        EXPECT_EQ(tick.heart, c.heartAfter) << c.changeTime << " " << c.now;
        EXPECT_EQ(tick.heartChangeTime, c.changeTimeAfter) << c.changeTime << " " << c.now;
        EXPECT_EQ(tick.minutes, c.minutes) << c.changeTime << " " << c.now;
        EXPECT_EQ(tick.seconds, c.seconds) << c.changeTime << " " << c.now;
    }
}

TEST(ListMetrics, FillTheHeightWithTheTilesOfEachLayout) {
    // Without a banner 560 of the 640 are left for the list. Layout 0 has one tile of 392 between
    // two margins of 84; layouts 1 and 2 stack two and three tiles, with one margin more than
    // tiles.
    const ListMetrics noBanner = listMetrics({1136, 640}, {0, 0});
    EXPECT_FLOAT_EQ(noBanner.height, 560);
    EXPECT_FLOAT_EQ(noBanner.layouts.at(0).height, 392);
    EXPECT_FLOAT_EQ(noBanner.layouts.at(0).margin, 84);
    EXPECT_FLOAT_EQ(noBanner.layouts.at(0).width, 392 / 1.25f);
    for (int layout : {1, 2}) {
        const GameInfo::MusicListStruct& m = noBanner.layouts.at(layout);
        const int tiles = layout + 1;
        EXPECT_NEAR(tiles * m.height + (tiles + 1) * m.margin, 560, 0.01) << layout;
    }
    // The banner costs twice its height of 50.
    EXPECT_FLOAT_EQ(listMetrics({1136, 640}, {568, 50}).height, 560 - 100);
}

MusicInfo row(const std::string& setID, MusicInfoStatus status, const std::string& title = "") {
    MusicInfo info;
    info.setID = setID;
    info.status = status;
    info.title = title;
    return info;
}

// The expected strings pair the numeric status with the set id, so renumbering the status values
// breaks them. Set 2 is a favourite and matches the search but is only queued, so both modes drop
// it; a favourite entry of false counts as none.
TEST(VisibleRows, FavouritesAndSearchesAreHeadedByTheBackRowAndShowOnlyPlayableSets) {
    const std::vector<MusicInfo> rows{row("0", STATUS_ROW_GET_MORE), row("7", STATUS_ROW_RECOMMEND),
                                      row("1", STATUS_PLAYABLE, "Rock Anthem"), row("2", STATUS_QUEUED, "Rock"),
                                      row("3", STATUS_PLAYABLE, "Ballad")};
    const std::map<std::string, bool> favorites{{"2", true}, {"3", true}, {"1", false}};

    auto ids = [](const std::vector<MusicInfo>& shown) {
        std::vector<std::string> out;
        for (const MusicInfo& info : shown) out.push_back(std::to_string(info.status) + ":" + info.setID);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(ids(visibleRows(rows, {.recommendEmpty = true})), (V{"5:0", "1:1", "3:2", "1:3"}));
    EXPECT_EQ(ids(visibleRows(rows, {.recommendEmpty = false})), (V{"5:0", "8:7", "1:1", "3:2", "1:3"}));
    EXPECT_EQ(ids(visibleRows(rows, {.favoriteMode = true, .favorites = &favorites})), (V{"6:0", "1:3"}));
    EXPECT_EQ(ids(visibleRows(rows, {.keyword = "rock"})), (V{"6:0", "1:1"}));
    EXPECT_EQ(ids(visibleRows(rows, {.keyword = "nothing"})), (V{"6:0"}));
}

// The first two lists have equal ids and differ only in the status of row 0. For ordinary sets a
// changed status matters only when the last argument is true.
TEST(NeedsReload, TellsTheSpecialRowsApartThoughTheyShareAnId) {
    const std::vector<MusicInfo> search{row("0", STATUS_ROW_BACK), row("1", STATUS_PLAYABLE)};
    const std::vector<MusicInfo> whole{row("0", STATUS_ROW_GET_MORE), row("1", STATUS_PLAYABLE)};
    EXPECT_TRUE(needsReload(search, whole, false));
    EXPECT_FALSE(needsReload(whole, whole, false));
    std::vector<MusicInfo> restated = whole;
    restated[1].status = STATUS_UNREADABLE;  // a set whose status changed keeps its tiles
    EXPECT_FALSE(needsReload(whole, restated, false));
    EXPECT_TRUE(needsReload(whole, restated, true));
    EXPECT_TRUE(needsReload(whole, {row("0", STATUS_ROW_GET_MORE), row("9", STATUS_PLAYABLE)}, false));
    EXPECT_FALSE(needsReload({}, {}, false));
}

/// A set whose beatmaps have only a mode and a grade, as their files give them.
struct Beatmaps {
    MusicInfo info;
    void add(const std::string& key, const std::string& mode, const std::string& grade) {
        info.arrMetaInfo.edit()[key] = {{"General", {{"Mode", mode}}}, {"Difficulty", {{"Grade", grade}}}};
    }
};

TEST(OrderedBeatmaps, AscendByModeAndGradeAndKeepTheExchangeOrderOfTies) {
    Beatmaps set;
    set.add("A", "0", "1");
    set.add("B", "0", "1");
    set.add("C", "0", "3");
    set.add("D", "3", "0");
    set.add("E", "", " 2x");
    // E has an empty mode, read as 0, and a grade of " 2x", read as 2, so it lands between A and
    // C. A and B tie and come out reversed; a stable sort would keep A first and fail here.
    EXPECT_EQ(orderedBeatmaps(set.info), (std::vector<std::string>{"B", "A", "E", "C", "D"}));
}

TEST(OrderedBeatmaps, ModesAndGradesAtTheEndsOfTheRangeStillAscend) {
    Beatmaps set;
    set.add("A", "2147483647", "2147483647");
    set.add("B", "-2147483648", "-2147483648");
    set.add("C", "99999999999", "0");  // beyond an int, read as its largest
    set.add("D", "0", "3");
    set.add("E", "21474837", "0");
    // C's mode is clamped to the same value as A's, so the grade decides and 0 comes before
    // 2147483647. Comparing by subtraction would overflow between A and B.
    EXPECT_EQ(orderedBeatmaps(set.info), (std::vector<std::string>{"B", "D", "E", "C", "A"}));
}

TEST(TablesOutOfRange, GiveNoPicture) {
    __arrIcon[0][0] = "easy.png";
    EXPECT_EQ(difficultyIcon(0, 0), "icon/osu/easy.png");
    EXPECT_EQ(difficultyIcon(0, 7), "");
    EXPECT_EQ(difficultyIcon(9, 0), "");
    EXPECT_EQ(rankIcon("SS"), "icon/rank/rankSS.png");
    EXPECT_EQ(rankIcon("Z"), "");
    // An unknown grade is not pasted into a path; it gives an empty name.
    EXPECT_EQ(rankIcon("../x"), "");
    __arrIcon.clear();
}

TEST(Layout, PlacesButtonsAndCardsAsTheirGridsSay) {
    const engine::Size panel{620, 480};
    EXPECT_EQ(sortButtonPosition(0, panel), (engine::Point{170, 338}));
    // Index 7 is column 1 of row 3 in a grid of two columns: 280 to the right of index 0 and three
    // rows of 92 below it. The settings grid has three columns, so there index 7 lies in row 2,
    // only 184 lower.
    EXPECT_EQ(sortButtonPosition(7, panel), (engine::Point{450, 62}));
    const engine::Size settings{900, 560};
    EXPECT_EQ(settingButtonPosition(0, settings), (engine::Point{170, 348}));
    EXPECT_EQ(settingButtonPosition(7, settings), (engine::Point{450, 164}));
    // Three cards take 730 of the 1136, leaving 203 on each side. Five no longer fit, and the
    // offset stops at 0 instead of going negative.
    EXPECT_FLOAT_EQ(MusicSubCellLayer::centringOffset(1136, 3), 203);
    EXPECT_FLOAT_EQ(MusicSubCellLayer::centringOffset(1136, 5), 0);
    EXPECT_EQ(sizeText(5'242'880), "5.0M");
}

}  // namespace
}  // namespace hub
