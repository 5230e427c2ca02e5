/*
 * Turns option steps, setting values and cached ranking data into plain results, drawing and
 * saving nothing: the caller acts on the values and flags it gets back. Options are looked up in
 * the constant table kOptionRows and then stepped or checked against an allowance. A ranking is
 * made by keying the rows by user, merging in the user's own best, sorting by score and numbering
 * what fits. No state is kept between calls.
 */
#include "game/ReadyRules.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/ExchangeSort.h"
#include "common/Json.h"

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const OptionRow* optionByTag(int tag) {
    for (const OptionRow& option : kOptionRows) {
        if (option.lowerTag == tag || option.raiseTag == tag) return &option;
    }
    return nullptr;
}

const OptionRow* optionByType(OptionType type) {
    for (const OptionRow& option : kOptionRows) {
        if (option.type == type) return &option;
    }
    return nullptr;
}

const OptionRow* optionByName(const std::string& name) {
    for (const OptionRow& option : kOptionRows) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

OptionStep stepOption(const OptionRow& option, int current, int allowance, int delta) {
    OptionStep step;
    step.value = std::clamp(current + delta, option.min, option.max);
    // No allowance, however low, takes an option below its least value.
    const int cap = std::max(allowance, option.min);
    // Exactly one of unlock and save gets set. With a least value of 1 and an allowance of 3, a
    // step from 3 to 4 comes back as 3 with unlock, and a step from 2 to 3 as 3 with save.
    if (step.value > cap) {
        step.value = cap;
        step.unlock = true;
    } else {
        step.save = true;
    }
    return step;
}

bool isFullyUnlocked(const OptionRow& option, int allowance) {
    return allowance >= option.max;
}

bool showsLock(const OptionRow& option, int value, int allowance) {
    // The cap is the one in stepOption, so the two must change together. At the option's top level
    // no higher value is left to lock.
    return value == std::max(allowance, option.min) && value < option.max;
}

int storedDifficulty(float difficulty) {
    return static_cast<int>(std::lround(difficulty * 100.0f));
}

int storedSyncTime(float seconds) {
    return static_cast<int>(std::lround(seconds * 10.0f));
}

int settingToggled(int value) {
    return value == SETTING_ON ? SETTING_OFF : SETTING_ON;
}

int settingStepped(int value, int top) {
    return value >= 1 && value < top ? value + 1 : 1;
}

float stepSyncTime(float seconds, int direction) {
    constexpr double kLeast = kMinSync / 10.0, kMost = kMaxSync / 10.0;
    // A direction of 0 counts as up. A tenth has no exact binary form, so repeated steps may drift
    // slightly; storedSyncTime rounds that away.
    const double next = static_cast<double>(seconds) + (direction < 0 ? -0.1 : 0.1);
    return static_cast<float>(std::clamp(next, kLeast, kMost));
}

namespace {

int truncatedScore(const Json::Value& row) {
    return json::getLooseInt(row, "score");
}

}  // namespace

std::vector<PeopleInfo> rankingRows(const Json::Value& list, const Json::Value& best, const UserInfo& user,
                                    const std::string& meName, int maxRows) {
    std::map<std::string, Json::Value> byUser;  // Ordered by user id, byte by byte.
    if (list.isArray()) {
        for (const Json::Value& row : list) {
            if (!row.isObject()) continue;
            const std::string userId = json::getString(row, "user_id");
            // A row without a user id is dropped; of several rows with one id the last stays.
            if (!userId.empty()) byUser[userId] = row;
        }
    }

    const int bestScore = best.isObject() ? truncatedScore(best) : 0;
    if (bestScore > 0) {
        const auto own = byUser.find(user.user_id);
        // On equal scores the list's own row stays.
        if (own == byUser.end() || truncatedScore(own->second) < bestScore) {
            Json::Value row = best;
            row["user_photo"] = user.userPhoto;
            row["user_name"] = user.userName;
            row["facebook_id"] = user.facebookInfo.facebook_id;
            row["user_idx"] = user.user_idx;
            row["user_id"] = user.user_id;
            row["rankLevel"] = user.rankLevel;
            byUser[user.user_id] = std::move(row);
        }
    }

    std::vector<Json::Value> rows;
    rows.reserve(byUser.size());
    // This empties the map's values, so neither byUser nor own may be read for row data
    // afterwards.
    for (auto& [userId, row] : byUser) rows.push_back(std::move(row));
    exchangeSort(rows,
                 [](const Json::Value& a, const Json::Value& b) { return truncatedScore(a) > truncatedScore(b); });

    std::vector<PeopleInfo> people;
    for (const Json::Value& row : rows) {
        if (static_cast<int>(people.size()) >= maxRows) break;
        PeopleInfo person;
        person.user_idx = json::getLooseInt(row, "user_idx");
        person.user_id = json::getString(row, "user_id");
        person.grade = json::getString(row, "rank");
        person.score = truncatedScore(row);
        person.speed = json::getLooseInt(row, "speed");
        person.line = json::getLooseInt(row, "line");
        person.difficulty = static_cast<float>(json::getLooseDouble(row, "difficulty"));
        person.user_photo = json::getString(row, "user_photo");
        person.user_name = json::getString(row, "user_name");
        person.facebook_id = json::getString(row, "facebook_id");
        person.rankLevel = json::getLooseInt(row, "rankLevel");
        // Counted before the row is added, so ranks run 1, 2, 3 without gaps, and equal scores
        // still get different ranks.
        person.rank = static_cast<int>(people.size()) + 1;
        if (person.user_idx == user.user_idx) {
            person.me = true;
            person.facebook_id = user.facebookInfo.facebook_id;
            person.user_photo = user.userPhoto;
            person.rankLevel = user.rankLevel;
            person.user_name = meName;
        }
        people.push_back(std::move(person));
    }
    return people;
}

bool rankingIsStale(const Json::Value& entry, int now) {
    const auto answered = static_cast<long long>(json::getLooseDouble(entry, "time"));
    // Summed as long long, since a time near the top of an int would overflow. An answer from 1000
    // is still fresh at 4600 and stale from 4601.
    return answered + kRankingLifetime < now;
}

float rankingTopEdge(int rows, float rowHeight, float contentOffsetY) {
    // Five rows of 80 with an offset of -220 give 180, which is below kPullToRefresh.
    return rowHeight * static_cast<float>(rows) + contentOffsetY;
}
