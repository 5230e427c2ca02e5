// One person of the rankings and friend lists.
#pragma once

#include <string>

struct PeopleInfo {
    std::string user_id;
    int user_idx = 0;
    std::string facebook_id;       ///< In the all-players ranking this holds the user id...
    std::string friendFacebookId;  ///< ...and this the social id.
    std::string user_name;
    std::string user_photo;
    int rank = 0;  ///< The place, from 1.
    int rankLevel = 0;
    int totalScore = 0;
    bool isFriend = false;
    bool installed = false;  ///< A social friend who plays the game.
    bool allow = false;      ///< Accepts gifts.
    bool me = false;
    std::string type;  ///< "rank", "friend", "invitable", "invite" or "me".
    std::string ymd;   ///< The date of a ranking row.

    // In the ranking of one beatmap.
    int score = 0;
    std::string grade;
    int speed = 0;
    int line = 0;
    float difficulty = 0;
};
