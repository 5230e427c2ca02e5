/*
 * Builds the JSON that the request functions answer with. done and refused both go through
 * outcome, which wraps a single element in an array, while listElement and describePerson return
 * bare objects for the caller to place. addBalances writes into an element that the caller already
 * holds, and reads call.user as it stands, so it has to run after the changes that the answer
 * should show.
 */
#include "server/Requests.h"

namespace server {
namespace {

Json::Value outcome(const char* id, const char* result, const char* reason, Json::Value members) {
    // Set after the caller's members, so these three names win over members of the same name.
    members["id"] = id;
    members["result"] = result;
    members["reason"] = reason;
    return array({members});
}

}  // namespace

Json::Value done(const char* id, Json::Value members) {
    return outcome(id, "success", "", std::move(members));
}

Json::Value refused(const char* id, const char* reason, Json::Value members) {
    return outcome(id, "failure", reason, std::move(members));
}

Json::Value listElement(const char* id, Json::Value rows) {
    return object({{"id", id}, {"list", std::move(rows)}});
}

Json::Value describePerson(const User& user, const Tuning& tuning) {
    return object({
        {"user_id", user.id()},
        {"user_idx", user.index},
        {"user_name", user.displayName()},
        {"user_photo", user.photo},
        {"facebook_id", user.facebookId},
        {"rankLevel", levelAt(tuning.levels, user.experience).number},
    });
}

void addBalances(Json::Value& element, Call& call) {
    const Level level = levelAt(call.tuning.levels, call.user.experience);
    element["heart"] = call.user.hearts;
    element["dia"] = call.user.dia;
    // Summed from the stored scores, not from call.user: a new best score must be saved before
    // this call to be counted.
    element["totalScore"] = call.records.totalScore(call.user);
    element["rankLevel"] = level.number;
    element["rankExp"] = call.user.experience;
    element["rankCurrentLevelExp"] = level.begins;
    element["rankNextLevelExp"] = level.ends;
}

}  // namespace server
