/*
 * Works out hearts, dia, attendance, levels and best scores on plain values. Callers pass in the
 * time and the tuning, and the functions that take a Progress by reference change it in place.
 * Hearts depend on two functions together: refillHearts turns waited time into hearts, and
 * spendHeart restarts the wait when hearts were full. Purses grow through cappedSum, so they stop
 * at INT_MAX.
 */
#include "server/Rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <ctime>

namespace server {
namespace {

constexpr int kMinSecondsForExperience = 120;
constexpr int kLastDate = 99991231;

}  // namespace

std::string User::id() const {
    return fmt::format("u{:08}", index);
}

std::string User::displayName() const {
    return name.empty() ? fmt::format("TM{:08}", index) : name;
}

int cappedSum(std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::min<std::int64_t>(a + b, INT_MAX));
}

int dateOf(std::int64_t time) {
    const std::time_t seconds = time;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0: year 124, month 2 and day 5 give 20240000 + 300
    // + 5 = 20240305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

Progress startingProgress(const Tuning& tuning, std::int64_t now) {
    return {.hearts = tuning.startingHearts, .refillStart = now, .dia = tuning.startingDia};
}

void keepInRange(Progress& progress) {
    for (int* count : {&progress.hearts, &progress.dia, &progress.experience}) *count = std::max(*count, 0);
    for (int& level : progress.unlocked) level = std::max(level, 0);
    // A start before the epoch would overflow the count of hearts that are due.
    progress.refillStart = std::max<std::int64_t>(progress.refillStart, 0);
    // attend takes a remainder of this day, and a negative one would give an index outside the
    // list.
    progress.attendanceDay = std::clamp(progress.attendanceDay, 0, static_cast<int>(kMaxAttendanceDays));
    progress.attendanceDate = std::clamp(progress.attendanceDate, 0, kLastDate);
}

void grant(Progress& progress, Reward reward) {
    int& purse = reward.currency == Currency::Hearts ? progress.hearts : progress.dia;
    purse = cappedSum(purse, reward.count);
}

void refillHearts(Progress& progress, std::int64_t now, int refillSeconds) {
    // A clock that was set back must not stretch the wait.
    progress.refillStart = std::min(progress.refillStart, now);
    if (progress.hearts >= kFullHearts) return;
    const std::int64_t due = (now - progress.refillStart) / refillSeconds;
    progress.hearts = std::min(kFullHearts, cappedSum(progress.hearts, due));
    // Only whole waits are used up: at 600 seconds a heart, 1300 seconds give 2 hearts and leave
    // 100 towards the next.
    progress.refillStart += due * refillSeconds;
}

bool spendHeart(Progress& progress, std::int64_t now) {
    if (progress.hearts <= 0) return false;
    // A wait that is already running below full goes on unchanged.
    if (progress.hearts >= kFullHearts) progress.refillStart = now;
    --progress.hearts;
    return true;
}

std::optional<Reward> attend(Progress& progress, const Tuning& tuning, int today) {
    if (tuning.attendance.empty() || today <= progress.attendanceDate) return std::nullopt;
    progress.attendanceDate = today;
    // Wraps after the last day: of 7 days, 3 leads to 4 and 7 to 1. A stored day beyond a
    // shortened list also lands inside it.
    progress.attendanceDay = progress.attendanceDay % static_cast<int>(tuning.attendance.size()) + 1;
    return tuning.attendance.at(progress.attendanceDay - 1);
}

int allowance(const Progress& progress, const Tuning& tuning, std::size_t option) {
    return std::max(progress.unlocked[option], tuning.options[option].freeLevel);
}

Level levelAt(LevelCurve curve, int experience) {
    Level level{.number = 1, .begins = 0};
    for (;; ++level.number) {
        // With step 10 and base 1, level 1 costs 20 and level 2 costs 30, so 20 experience is
        // already level 2. The comparison uses the uncapped 64-bit sum, so with a positive step
        // and base the search ends even at INT_MAX.
        const std::int64_t cost = curve.step * (std::int64_t{curve.base} + level.number);
        level.ends = cappedSum(level.begins, cost);
        if (experience < level.begins + cost) return level;
        level.begins = level.ends;
    }
}

int experienceFor(const Score& score, const Tuning& tuning) {
    if (score.grade == kFailedGrade || score.seconds < kMinSecondsForExperience) return 0;
    // Throws std::out_of_range for a grade that the tuning does not list.
    return tuning.experienceByGrade.at(score.grade);
}

bool replacesBest(const Score& score, const Score& best) {
    // A pass beats a failed best even with fewer points, but a failed run with more points also
    // replaces a pass.
    return score.points > best.points || (best.grade == kFailedGrade && score.grade != kFailedGrade);
}

}  // namespace server
