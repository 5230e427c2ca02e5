/*
 * Checks the small shared helpers: clocks, experience levels, playfield tables, short texts,
 * random draws and the text formatter. Clock tests replace the wall clock so that time moves only
 * when they say so. Tests that change the game's globals call resetGlobals at the end, since later
 * tests read the same variables. Much of the table data sits at the edges, where results must be
 * clamped or fall back instead of overflowing.
 */
#include <gmock/gmock.h>

#include <climits>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/core/Platform.h"

namespace {

/// 5 March 2024, 12:00 UTC.
constexpr std::int64_t kMarchFifth = 1709640000000;

// The installed function reads this object's now, so a test moves time by changing the field. The
// object must stay in place while installed, and its destructor removes the function before the
// captured pointer dangles.
struct Clock {
    explicit Clock(std::int64_t ms) : now(ms) {
        engine::setWallClock([this] { return now; });
    }
    ~Clock() { engine::setWallClock(nullptr); }
    std::int64_t now;
};

}  // namespace

TEST(Clocks, TheServerClockRunsOnFromTheLastSynchronisation) {
    Clock clock(kMarchFifth);
    __settingInfo.serverStatus.server_time = 5000;
    __settingInfo.syncLocalTime = Common::getNow();
    EXPECT_EQ(Common::getNow(), 1709640000);
    EXPECT_EQ(Common::getServerTime(), 5000);
    clock.now += 90'500;
    // 90.5 seconds have passed and the half is dropped, so the server time becomes 5000 + 90.
    EXPECT_EQ(Common::getClientTime(), 90);
    EXPECT_EQ(Common::getServerTime(), 5090);
    resetGlobals();
}

TEST(Clocks, AServerTimeAtTheEndOfItsRangeStaysThere) {
    Clock clock(kMarchFifth);
    // INT_MAX - 10 plus 90 seconds would wrap to a negative time. The last case turns the clock
    // back below INT_MIN.
    const struct {
        int serverTime;
        std::int64_t passedMs;
        int shown;
    } cases[] = {{INT_MAX, 90'000, INT_MAX}, {INT_MAX - 10, 90'000, INT_MAX}, {INT_MIN, -5'000, INT_MIN}};
    for (const auto& [serverTime, passedMs, shown] : cases) {
        __settingInfo.serverStatus.server_time = serverTime;
        __settingInfo.syncLocalTime = Common::getNow();
        clock.now += passedMs;
        EXPECT_EQ(Common::getServerTime(), shown) << serverTime << " after " << passedMs << " ms";
    }
    resetGlobals();
}

TEST(Clocks, TodayIsTheLocalDate) {
    Clock clock(kMarchFifth);
    setenv("TZ", "UTC", 1);
    // The C library takes over a changed TZ when tzset is called.
    tzset();
    EXPECT_EQ(Common::getToday(), "20240305");
    setenv("TZ", "Pacific/Kiritimati", 1);  // Fourteen hours ahead: already the next day.
    tzset();
    EXPECT_EQ(Common::getToday(), "20240306");
}

TEST(Clocks, TheMillisecondClockWrapsEveryTwelveDays) {
    // The count wraps at 1048576 seconds, a little over twelve days, which leaves 1234 ms here.
    Clock clock(1048576'000 + 1234);
    EXPECT_EQ(CommonFunc::getMilliCount(), 1234.0f);
    clock.now = 16'000'123;
    // Still below 2^24, so a float holds this count exactly.
    EXPECT_EQ(CommonFunc::getMilliCount(), 16'000'123.0f);
}

TEST(Clocks, ThePlayPositionIncludesTheSyncOffset) {
    __musicPlayer.musicTime = 12.5f;
    __gameInfo.syncTime = -0.25f;
    EXPECT_EQ(Common::getCurrentTime(), 12.25f);
    resetGlobals();
}

TEST(Levels, ExperienceAndLevelsAgree) {
    EXPECT_EQ(Common::getExp(10, 5, 1, false), 0);
    // A level costs first * (level + second): 10 * 6 = 60 for level 1 and 70 for level 2, together
    // 130 to reach level 3. With the flag set, level 3's own 80 is added, giving 210.
    EXPECT_EQ(Common::getExp(10, 5, 3, false), 130);
    EXPECT_EQ(Common::getExp(10, 5, 3, true), 210);
    EXPECT_EQ(Common::getExp(10, 5, 0, true), 50);
    EXPECT_EQ(Common::getExp(1000, 1000, 100000, false), INT32_MAX);
    const struct { int exp, level; } ranks[] = {{0, 1}, {59, 1}, {60, 2}, {129, 2}, {130, 3}, {131, 3}};
    for (const auto& [exp, level] : ranks) EXPECT_EQ(Common::getRank(10, 5, exp, 0), level) << exp;
    // The experience at which a level begins must give back that same level, so getExp and getRank
    // have to change together.
    for (int level = 1; level < 50; ++level) {
        EXPECT_EQ(Common::getRank(7, 3, Common::getExp(7, 3, level, false), 0), level) << level;
    }
    // A level that costs nothing ends the count instead of running for ever.
    EXPECT_EQ(Common::getRank(0, 5, 100, 0), 1);
    EXPECT_EQ(Common::getRank(10, -4, 100, 0), 1);
    // With level n costing n, reaching 65536 takes 2147450880, and one level more would exceed
    // INT32_MAX.
    EXPECT_EQ(Common::getRank(1, 0, INT32_MAX, 0), 65536);
}

TEST(Playfield, SpeedsAndSkewsComeFromTheirTables) {
    const char* speeds[] = {"1", "1", "1.5", "2", "3", "4", "5", "6", "7", "8", "1"};
    // Speeds 0 and 10 lie outside the table and fall back to "1".
    for (int speed = 0; speed <= 10; ++speed) EXPECT_EQ(Common::getSpeedTxt(speed), speeds[speed]) << speed;
    EXPECT_EQ(Common::getSkew(4, 0), -30);
    EXPECT_EQ(Common::getSkew(5, 2), 0);
    EXPECT_EQ(Common::getSkew(6, 3), 8);
    EXPECT_EQ(Common::getSkew(7, 6), 31);
    EXPECT_EQ(Common::getSkew(8, 0), 0);
    // Index 4 is past the end for 4, and 8 has no skews at all; both give 0.
    EXPECT_EQ(Common::getSkew(4, 4), 0);
    EXPECT_EQ(Common::getAreaPerfectCenter(), 25);
}

TEST(SmallTexts, CaseChangesTouchOnlyAsciiLetters) {
    EXPECT_EQ(Common::touppercase("abc 한글 xyz"), "ABC 한글 XYZ");
    // The bytes of a multi-byte UTF-8 letter must pass untouched, so À keeps its case.
    EXPECT_EQ(Common::tolowercase("ÀBC"), "Àbc");
    EXPECT_EQ(Common::concat(__docPath, "tmp/", "/a.json"), __docPath + "tmp//a.json");
    // 2.25 is exact in binary, so the tie rounds to the even digit.
    EXPECT_EQ(Common::floatToStr(2.25f), "2.2");
    EXPECT_EQ(Common::longToStr(-5), "-5");
}

TEST(SmallTexts, LeftTimeUsesTheLanguagesUnits) {
    // At most two units appear, largest first, and units that are zero are skipped: 3725 seconds
    // are 1 hour, 2 minutes and 5 seconds, of which the seconds are cut, while two days and 5
    // seconds show both.
    const struct {
        const char* lang;
        int seconds;
        bool twoUnits;
        const char* text;
    } cases[] = {
        {"eng", 0, true, ""},
        {"eng", 1, false, "1second"},
        {"eng", 45, false, "45seconds"},
        {"eng", 60, false, "1minute"},
        {"eng", 3725, true, "1hour2minutes"},
        {"eng", 3725, false, "1hour"},
        {"eng", 2 * 86400 + 5, true, "2days5seconds"},
        {"kor", 3725, true, "1시간2분"},
        {"jpn", 90, true, "1分30秒"},
        {"idn", -5, true, "-5second"},
    };
    for (const auto& [lang, seconds, twoUnits, text] : cases) {
        __lang = lang;
        EXPECT_EQ(Common::getLeftTime(seconds, twoUnits), text) << lang << " " << seconds;
    }
    resetGlobals();
}

TEST(SmallTexts, RandomDrawsStayInTheirRanges) {
    // A fixed seed makes a failing draw repeatable.
    engine::seedRandom(7);
    for (int i = 0; i < 200; ++i) {
        const float sector = Common::getSectorRandom(10);
        EXPECT_GE(sector, -5);
        EXPECT_LE(sector, 5);
        const float speed = Common::getSpeed({true, 1.5f, 2.0f});
        EXPECT_GE(speed, 1.5f);
        EXPECT_LT(speed, 2.0f);
    }
    EXPECT_EQ(Common::getSectorRandom(0), 0);
    EXPECT_EQ(Common::getSectorRandom(0.5f), 0);
    EXPECT_EQ(Common::getSpeed({false, 3.5f, 0}), 3.5f);
    // Reversed bounds leave no range to draw from, so the first one is returned.
    EXPECT_EQ(Common::getSpeed({true, 2.0f, 1.0f}), 2.0f);
}

TEST(SmallTexts, LevelsAndBoundsFromOutsideGiveDefinedResults) {
    const struct {
        int level;
        bool inclusive;
        int exp;
    } levels[] = {{INT32_MIN, false, 0}, {INT32_MIN, true, INT32_MIN}, {INT32_MAX, true, INT32_MAX}};
    for (const auto& [level, inclusive, exp] : levels) EXPECT_EQ(Common::getExp(10, 5, level, inclusive), exp) << level;

    // A bound that is no number counts 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the second case the NaN counts as 0 and falls below 0.5, so the first bound is the
    // result. The last case shows the upper limit of 200000.
    const struct {
        float first, second, least, below;
    } speeds[] = {{nan, 1, 0, 1}, {0.5f, nan, 0.5f, 0.51f}, {nan, nan, 0, 0.01f}, {1e30f, nan, 200000, 200001}};
    for (const auto& [first, second, least, below] : speeds) {
        for (int i = 0; i < 20; ++i) {
            const float speed = Common::getSpeed({true, first, second});
            EXPECT_GE(speed, least) << first << " " << second;
            EXPECT_LT(speed, below) << first << " " << second;
        }
    }
}

TEST(Format, FillsPlaceholdersAndSurvivesWrongOnes) {
    // Values are converted to what the placeholder asks for, so 2.7 under %d is rounded to 3 and
    // text under %d stays text. Placeholders that are unsupported, too wide or without a value
    // remain as written, and surplus values are ignored.
    const struct {
        std::string text;
        std::string filled;
    } cases[] = {
        {formatText("%d hearts", 5), "5 hearts"},
        {formatText("%s : %d%%", "dia", 30), "dia : 30%"},
        {formatText("%05.1f|%-4s|%4s|%x", 3.14159, "ab", "ab", 255), "003.1|ab  |  ab|ff"},
        {formatText("%d", "text"), "text"},
        {formatText("%s", 42), "42"},
        {formatText("%d", 2.7), "3"},
        {formatText("%.2f", 2), "2.00"},
        {formatText("%d and %d", 1), "1 and %d"},
        {formatText("%n %p %1$s %*d", 1, 2), "%n %p %1$s %*d"},
        {formatText("%999999d", 1), "%999999d"},
        {formatText("100%", 1), "100%"},
        {formatText("%ld, %lld, %u", 1, 2, 3), "1, 2, 3"},
        {formatText("%.3s", "abcdef"), "abc"},
        {formatText(std::string("%s"), std::string(5000, 'x')), std::string(5000, 'x')},
    };
    for (const auto& [text, filled] : cases) EXPECT_EQ(text, filled);
}
