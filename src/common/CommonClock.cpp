// Clocks, levels, the playfield's constants and small texts.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/core/Numbers.h"
#include "engine/core/Platform.h"

namespace {

// Clamps before the cast, because converting a value outside the range of int is undefined.
int saturated(long double value) {
    constexpr long double kMin = std::numeric_limits<int>::min();
    constexpr long double kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, kMin, kMax));
}

/// step × (base + k) for k from 1 to n.
long double levelSum(long double step, long double base, long double n) {
    // The closed form of the sum: step 10, base 5 and n 3 give 10 * (15 + 6) = 210, which is 60 +
    // 70 + 80.
    return n <= 0 ? 0 : step * (n * base + n * (n + 1) / 2);
}

// Each text must hold "%d" once, since leftTimeUnit() replaces it without checking that it was
// found.
struct TimeUnit {
    int seconds;
    const char* korean;
    const char* japanese;
    const char* one;
    const char* many;
};

// Largest first, because leftTimeUnit() takes the first unit that fits. Seconds must stay at index
// 3, its fallback.
constexpr TimeUnit kUnits[] = {
    {86400, "%d일", "%d日", "%dday", "%ddays"},
    {3600, "%d시간", "%d時間", "%dhour", "%dhours"},
    {60, "%d분", "%d分", "%dminute", "%dminutes"},
    {1, "%d초", "%d秒", "%dsecond", "%dseconds"},
};

/// The text of the largest unit that fits, and what is left of the seconds.
std::string leftTimeUnit(int seconds, int& rest) {
    // Seconds serve when no unit fits, that is for zero or a negative number.
    const TimeUnit* unit = &kUnits[3];
    for (const TimeUnit& candidate : kUnits) {
        if (seconds >= candidate.seconds) {
            unit = &candidate;
            break;
        }
    }
    const int count = seconds / unit->seconds;
    rest = seconds % unit->seconds;
    const char* format = __lang == "kor"      ? unit->korean
                         : __lang == "jpn"    ? unit->japanese
                         : unit->seconds == 1 ? (count < 2 ? unit->one : unit->many)
                                              : (count == 1 ? unit->one : unit->many);
    std::string text = format;
    const std::size_t at = text.find("%d");
    return text.replace(at, 2, std::to_string(count));
}

}  // namespace

int Common::getNow() {
    return static_cast<int>(engine::wallClockMs() / 1000);
}

int Common::getClientTime() {
    return getNow() - __settingInfo.syncLocalTime;
}

int Common::getServerTime() {
    // The server's time may stand at the end of the range already; the clock then stays there.
    return engine::addSaturated(__settingInfo.serverStatus.server_time, getClientTime());
}

// localtime_r() fills a local record, so calls from several threads do not disturb each other. It
// counts years from 1900 and months from 0, hence the additions.
std::string Common::getToday() {
    const std::time_t now = static_cast<std::time_t>(engine::wallClockMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    return fmt::format("{:04d}{:02d}{:02d}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

float Common::getCurrentTime() {
    return __musicPlayer.musicTime + __gameInfo.syncTime;
}

// Sums the costs up to level - 1, or up to level when inclusive. With step 100 and base 0, level 3
// gives 100 + 200 = 300, or 600 when inclusive.
int Common::getExp(int step, int base, int level, bool inclusive) {
    // levelSum() is 0 for such levels, so the cost of this one level is returned instead: step
    // 100, base 5 and level 0 give 500.
    if (inclusive && level <= 0)
        return saturated(static_cast<long double>(step) * (static_cast<long double>(base) + level));
    // The level is widened before 1 is taken off, so the lowest int does not overflow.
    return saturated(levelSum(step, base, inclusive ? level : static_cast<long double>(level) - 1));
}

// Pays for one level after another until the experience runs out. Experience that exactly covers a
// cost still reaches the next level: with step 100, base 0 and startLevel 0, 300 gives level 3 and
// 299 gives level 2, in line with getExp(). The time grows with the number of levels climbed.
int Common::getRank(int step, int base, int exp, int startLevel) {
    int level = startLevel + 1;
    long long rest = exp;
    for (long long k = static_cast<long long>(startLevel) + 1; k < std::numeric_limits<int>::max(); ++k) {
        const long long cost = static_cast<long long>(step) * (base + k);
        // A level that costs nothing would never end the count.
        if (cost <= 0) break;
        rest -= cost;
        if (rest < 0) break;
        level = static_cast<int>(k + 1);
        if (rest == 0) break;
    }
    return level;
}

// The argument is a position in the list, not the speed itself: 2 reads "1.5" and 4 reads "3". A
// value outside 1 to 9 reads "1".
std::string Common::getSpeedTxt(int speed) {
    static constexpr const char* kTexts[] = {"1", "1.5", "2", "3", "4", "5", "6", "7", "8"};
    return speed >= 1 && speed <= 9 ? kTexts[speed - 1] : "1";
}

// Lanes count from 0, and the first row is for four lines. With five lines, lane 0 leans -30 and
// lane 2 stands upright. An unknown line count or lane gives 0.
int Common::getSkew(int lineCount, int lane) {
    static const std::vector<int> kAngles[] = {
        {-30, -10, 10, 30},
        {-30, -15, 0, 15, 30},
        {-30, -20, -8, 8, 20, 30},
        {-31, -23, -11, 0, 11, 23, 31},
    };
    if (lineCount < 4 || lineCount > 7) return 0;
    const std::vector<int>& angles = kAngles[lineCount - 4];
    return lane >= 0 && lane < static_cast<int>(angles.size()) ? angles[lane] : 0;
}

float Common::getAreaPerfectCenter() {
    return 25;
}

std::string Common::intToStr(int number) {
    return std::to_string(number);
}

std::string Common::longToStr(long number) {
    return std::to_string(number);
}

std::string Common::floatToStr(float number) {
    return fmt::format("{:.1f}", number);
}

std::string Common::concat(const std::string& a, const std::string& b, const std::string& c) {
    return a + b + c;
}

std::string Common::concat4(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    return a + b + c + d;
}

std::string Common::touppercase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string Common::tolowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The parts are joined without a space, and what is left after the second is dropped: in the
// English texts, 3700 seconds with twoUnits read "1hour1minute", without the remaining 40 seconds.
std::string Common::getLeftTime(int seconds, bool twoUnits) {
    if (seconds == 0) return "";
    int rest = 0;
    std::string text = leftTimeUnit(seconds, rest);
    if (twoUnits && rest != 0) {
        int unused = 0;
        text += leftTimeUnit(rest, unused);
    }
    return text;
}

float Common::getSectorRandom(float width) {
    // The negated test also catches a width that is no number. Below 1, the modulus in the next
    // line would be zero.
    if (!(width >= 1) || width > static_cast<float>(std::numeric_limits<int>::max())) return 0;
    const auto r = static_cast<float>(engine::random32() % static_cast<std::uint32_t>(static_cast<int>(width)));
    // Folds the range around zero: for width 10, a drawn 7 gives 2 and a drawn 3 gives -3.
    return r > width / 2 ? r - width / 2 : -r;
}

float Common::getSpeed(const QNRangeFloat& range) {
    if (!range.hasSecond) return range.first;
    // Hundredths that still fit an int; a bound that is no number counts 0.
    const auto hundredths = [](float value) {
        constexpr float kLimit = 2e7f;
        return engine::saturate(std::clamp(value * 100, -kLimit, kLimit));
    };
    const int lo = hundredths(range.first);
    int hi = hundredths(range.second);
    // Keeps the modulus at 1 or more, so equal or reversed bounds give the first one. Otherwise
    // the upper bound is left out: 1.5 to 2 yields 1.50 to 1.99.
    if (hi <= lo) hi = lo + 1;
    return static_cast<float>(lo + static_cast<int>(engine::random32() % static_cast<std::uint32_t>(hi - lo))) / 100;
}
