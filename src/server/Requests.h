// One function per request, named after its procType. Each returns the elements of the answer's "data", or throws
// BadInput, which fails the request and undoes all that it did.
#pragma once

#include "server/Json.h"
#include "server/Records.h"
#include "server/Rules.h"
#include "server/Tuning.h"

namespace server {

/// As many rows as the game's longest ranking shows.
inline constexpr int kRankingRows = 50;

struct Call {
    Fields request;
    const Tuning& tuning;
    Records& records;
    std::int64_t now;
    int port;
    /// Who is asking, with hearts refilled up to now. Changes are saved when the function returns.
    User user;
};

/// The answer of a request that was understood and carried out: one element, with these members.
Json::Value done(const char* id, Json::Value members = {});
/// The answer of a request that was understood and turned down. The game shows the reason.
Json::Value refused(const char* id, const char* reason, Json::Value members = {});
/// An element that holds rows.
Json::Value listElement(const char* id, Json::Value rows);
/// The members that name a user in a ranking.
Json::Value describePerson(const User& user, const Tuning& tuning);
/// Adds the members that the game's user box shows: hearts, dia, level and total score.
void addBalances(Json::Value& element, Call& call);

// RequestsApp.cpp
Json::Value requestAppInfo(Call& call);
Json::Value requestNoticeList();
Json::Value songList(const Tuning& tuning, int port);

// RequestsUser.cpp
/// The user of the request's login, made on first sight.
User logIn(Call& call);
/// The user of the request's login, whom the request must also name.
User loggedInUser(Call& call);
Json::Value requestUserInfo(Call& call);
Json::Value resetData(Call& call);

// RequestsPlay.cpp
Json::Value reportGameStart(Call& call);
Json::Value reportGameResult(Call& call);
Json::Value requestMusicScore(Call& call);
Json::Value requestUserMusicScoreLog(Call& call);

// RequestsStore.cpp
Json::Value requestBuyProduct(Call& call);
Json::Value requestCreateAdsPayloadID(Call& call);
Json::Value reportAdsShowSuccess(Call& call);

// RequestsFriends.cpp
Json::Value reportFacebookFriendInvite(Call& call);
Json::Value reportFacebookFriendWingSend(Call& call);
Json::Value reportFacebookFriendWingAllow(Call& call);

}  // namespace server
