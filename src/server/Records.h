// What the server remembers, and all of its SQL. Every call may throw DatabaseError.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"
#include "server/Rules.h"

namespace server {

class Records {
public:
    struct RankedScore {
        User user;
        Score score;
    };

    /// A damaged file is set aside, with a warning, and a new one begun.
    Records(const std::filesystem::path& path, const std::function<void(const std::string&)>& warn);

    Database& database() { return database_; }

    /// 0 before the first run.
    int lastPort();
    void saveLastPort(int port);

    std::optional<User> findUser(LoginType type, const std::string& loginId);
    User addUser(LoginType type, const std::string& loginId, const Progress& progress);
    void save(const User& user);
    /// Drops the user's scores, grade counts and open adverts.
    void forgetPlays(const User& user);

    std::optional<Score> bestScore(const User& user, const std::string& setId, const std::string& beatmapId);
    std::vector<Score> bestScores(const User& user);
    void saveBestScore(const User& user, const Score& score);
    /// The sum of the user's best scores.
    int totalScore(const User& user);
    void countGrade(const User& user, const std::string& grade);
    int gradeCount(const User& user, const std::string& grade);
    /// False when the user's result of that id has been counted before.
    bool noteResult(const User& user, const std::string& resultId);

    /// Highest first.
    std::vector<User> topUsers(int limit);
    std::vector<RankedScore> topScores(const std::string& setId, const std::string& beatmapId, int limit);

    /// Replaces the user's open advert for that product.
    void openAdvert(const User& user, const std::string& productId, const std::string& payloadId);
    /// The product that the payload was opened for; empty from the second time on.
    std::string closeAdvert(const User& user, const std::string& payloadId);

    /// False when the sender has already given to the receiver on that date.
    bool noteGift(const User& sender, const User& receiver, int date);

private:
    Database database_;
};

}  // namespace server
