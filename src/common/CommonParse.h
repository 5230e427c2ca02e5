// Copies the game server's records into the game's own.
#pragma once

#include <json/value.h>

#include "app/PeopleInfo.h"

class CommonParse {
public:
    /// Sets the server's clock and date.
    static void setServerInfo(const Json::Value& record);
    /// Fills __userInfo, and caps the play options at its allowances.
    static void setUserInfo(const Json::Value& record);
    static PeopleInfo setUserRankInfo(const Json::Value& row);
};
