// A user, a best score, and the arithmetic on them. The game predicts hearts, levels and best scores between
// answers, so each rule here must agree with its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "server/Tuning.h"

namespace server {

/// Hearts come back up to this many. More can be bought or won.
inline constexpr int kFullHearts = 5;

inline constexpr const char* kFailedGrade = "F";

// The game's calendar has no more cells than this.
inline constexpr std::size_t kMaxAttendanceDays = 14;

struct PassingGrade {
    const char* name;
    const char* countKey;
};
inline constexpr PassingGrade kPassingGrades[] = {{"SS", "grade_ss"}, {"S", "grade_s"}, {"A", "grade_a"},
                                                  {"B", "grade_b"},   {"C", "grade_c"}, {"D", "grade_d"}};

enum class LoginType { Guest = 1, PlayGames = 2, Facebook = 3 };

/// What a reset takes back.
struct Progress {
    int hearts = 0;
    std::int64_t refillStart = 0;  ///< When the wait for the next heart began. It means nothing while hearts are full.
    int dia = 0;
    int experience = 0;
    std::array<int, kOptionKinds.size()> unlocked{};  ///< The highest level bought; 0 for none.
    int attendanceDay = 0;
    int attendanceDate = 0;  ///< yyyymmdd

    bool operator==(const Progress&) const = default;
};

struct User : Progress {
    int index = 0;
    std::string name;  ///< Empty for a guest.
    std::string photo;
    std::string facebookId;
    bool acceptsGifts = true;

    std::string id() const;
    std::string displayName() const;
    bool operator==(const User&) const = default;
};

struct Score {
    std::string setId;
    std::string beatmapId;
    std::string grade;
    int points = 0;
    int speed = 0;
    int lines = 0;
    int difficulty = 0;
    int seconds = 0;
    std::string title;
    std::string artist;
    std::string version;
    std::string creator;
};

struct Level {
    int number;
    int begins;  ///< Total experience at its start.
    int ends;
};

/// The game reads every count as a 32-bit integer.
int cappedSum(std::int64_t a, std::int64_t b);
/// The local date as yyyymmdd.
int dateOf(std::int64_t time);

Progress startingProgress(const Tuning& tuning, std::int64_t now);
/// Brings each figure that a damaged database may hold into the range that the rules keep it in.
void keepInRange(Progress& progress);
void grant(Progress& progress, Reward reward);
void refillHearts(Progress& progress, std::int64_t now, int refillSeconds);
/// False when there is none.
bool spendHeart(Progress& progress, std::int64_t now);
/// Marks the first visit of a day and gives its reward, which the caller grants. A missed day loses nothing.
std::optional<Reward> attend(Progress& progress, const Tuning& tuning, int today);
/// The highest level of an option that the user may pick.
int allowance(const Progress& progress, const Tuning& tuning, std::size_t option);

Level levelAt(LevelCurve curve, int experience);
int experienceFor(const Score& score, const Tuning& tuning);
bool replacesBest(const Score& score, const Score& best);

}  // namespace server
