/*
 * Sends each request under a call name and gives the answer to the handler stored under that name.
 * Login, logout and token requests go to the host and come back through responseCallback. The
 * profile and the friend lists are fetched by a blocking transfer in getGraphAPI and read in
 * responseGraphAPI. Both ways build a Result and end in deliver. The graph requests send the token
 * that the host's answers leave in accessToken, so one of those answers has to come first.
 */
#include "online/Facebook.h"

#include "app/AppConfig.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr char kPeopleFields[] = "picture,name,first_name,last_name,scores,installed";

// A successful answer under one of these names replaces the stored token, so a logout answer that
// carries none clears it.
bool isTokenCall(const std::string& callname) {
    return callname == Facebook::kReady || callname == Facebook::kLogin || callname == Facebook::kLogout ||
           callname == Facebook::kAccessToken;
}

/// A text member as text, a boolean as "true" or "false", anything else as "".
std::string textOf(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "true" : "false";
    return "";
}

/// A boolean as 1 or 0, and a real number by its whole part.
std::int64_t integerOf(const Json::Value& value) {
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return value.isNumeric() ? json::asInt64(value) : 0;
}

std::string pictureOf(const Json::Value& person) {
    return textOf(json::get(json::get(json::get(person, "picture"), "data"), "url"));
}

Facebook::TextMap personRow(const Json::Value& person) {
    std::int64_t score = 0;
    for (const Json::Value& entry : json::elements(json::get(json::get(person, "scores"), "data"))) {
        // Each entry overwrites the one before: scores of 10 and 25 give 25, and an empty list
        // gives 0.
        score = integerOf(json::get(entry, "score"));
    }
    // Every value becomes text: a score of 120 is "120", and installed as true is "1".
    return {{"id", textOf(json::get(person, "id"))},
            {"name", textOf(json::get(person, "name"))},
            {"first_name", textOf(json::get(person, "first_name"))},
            {"last_name", textOf(json::get(person, "last_name"))},
            {"img", pictureOf(person)},
            {"score", std::to_string(score)},
            {"installed", std::to_string(integerOf(json::get(person, "installed")))}};
}

}  // namespace

void Facebook::requestLogin(Handler handler) {
    callHost(kLogin, std::move(handler));
}

void Facebook::requestLogout(Handler handler) {
    callHost(kLogout, std::move(handler));
}

void Facebook::requestAccessToken(Handler handler) {
    callHost(kAccessToken, std::move(handler));
}

void Facebook::requestUserInfo(Handler handler) {
    readGraph(kUserInfo, "/me?", "picture,name,scores", std::move(handler));
}

void Facebook::requestFriends(Handler handler) {
    readGraph(kFriends, "/me/friends?", kPeopleFields, std::move(handler));
}

void Facebook::requestInvitableFriends(Handler handler) {
    readGraph(kInvitableFriends, "/me/invitable_friends?", kPeopleFields, std::move(handler));
}

int Facebook::updateScore(int score) {
    return score;
}

void Facebook::callHost(const std::string& callname, Handler handler) {
    // Stored before the call, so that an answer arriving during it finds its handler. A second
    // request under the same name replaces the first one's handler.
    callbackMap[callname] = std::move(handler);
    NativeCall::callMap(callname, {}, {this, &Facebook::responseCallback});
}

void Facebook::readGraph(const std::string& callname, const std::string& path, const std::string& fields,
                         Handler handler) {
    callbackMap[callname] = std::move(handler);
    // The paths passed in already end in "?", so the query can follow directly.
    getGraphAPI(path, {{"access_token", accessToken}, {"fields", fields}, {"locale", "ko_KR"}}, callname);
}

void Facebook::getGraphAPI(const std::string& path, const TextMap& params, const std::string& callname) {
    // Only the token is escaped; the keys and the other values are fixed texts from this class
    // that need none. A pair comes out as "locale=ko_KR", with "&" between pairs.
    std::string query;
    for (const auto& [key, value] : params) {
        if (!query.empty()) query += '&';
        // The token may hold any byte, and the query must still end where it should.
        query += key + '=' + (key == "access_token" ? CommonFunc::urlEncode(value) : value);
    }
    FacebookUtil::CURLResponse response =
        FacebookUtil::CURLRequest(appConfig().graphBaseUrl + path + query, "", false, FacebookUtil::kGraphTimeout);
    response.callname = callname;
    // The reply is read in an action of this layer, not inside the request call. It is moved into
    // the action because it has to outlive this function.
    runAction(call([this, response = std::move(response)] { responseGraphAPI(response); }));
}

void Facebook::responseGraphAPI(const FacebookUtil::CURLResponse& response) {
    const Json::Value reply = FacebookUtil::stringToJson(response.body);
    log("# responseGraphAPI callname : {}, result : {}", response.callname, response.status);

    Result result{
        .callname = response.callname,
        .result = response.success ? "success" : "failure",
        .rawText = response.body,
        .reason = response.status == FacebookUtil::kStatusFailed ? "Network Error" : std::to_string(response.status)};
    // An expired token, or a page that is no graph reply, is no answer at all.
    if (response.success && (!reply.isObject() || reply.isMember("error"))) {
        log("# responseGraphAPI callname : {}, the graph refused or sent no reply", response.callname);
        // CURLRequest counts an HTTP error page as a finished transfer, so only the body can tell
        // a refusal from an answer.
        result.result = "failure";
    }
    if (result.succeeded() && response.callname == kUserInfo) {
        result.info = {{"id", textOf(json::get(reply, "id"))},
                       {"name", textOf(json::get(reply, "name"))},
                       {"img", pictureOf(reply)}};
        // The id is the one member that a profile must have. An id that is not text, such as a
        // bare number, reads as "" and fails too.
        if (result.info["id"].empty()) result.result = "failure";
    } else if (result.succeeded()) {
        // A list without people still succeeds, with no rows.
        for (const Json::Value& person : json::elements(json::get(reply, "data"))) {
            result.rows.push_back(personRow(person));
        }
    }
    if (!result.succeeded()) {
        // The profile is filled in before its id is checked, so a failure must empty it again;
        // handlers then never see half a result.
        result.info.clear();
        result.rows.clear();
    }
    deliver(std::move(result));
}

void Facebook::responseCallback(const Dictionary* answer) {
    // Without an answer there is no call name to look up, so no handler is called.
    if (!answer) return;
    TextMap values = FacebookUtil::dicToMapData(answer);
    Result result{.callname = values["callname"],
                  .result = values["result"],
                  .rawText = FacebookUtil::dicToJsonStr(answer),
                  .reason = values["reason"]};
    if (result.succeeded() && isTokenCall(result.callname)) {
        accessToken = values["accessToken"];
        result.info = {{"status", values["status"]}, {"accessToken", accessToken}};
    }
    deliver(std::move(result));
}

void Facebook::deliver(Result result) {
    const auto entry = callbackMap.find(result.callname);
    // requestLogout may store an empty handler, and calling that would throw.
    if (entry == callbackMap.end() || !entry->second) return;
    // The action holds its own copy of the handler, so the handler may send the same request again
    // and replace the map's entry while it runs. The entry stays after delivery, and a later
    // answer under that name calls it again.
    runAction(call([handler = entry->second, result = std::move(result)] { handler(result); }));
}
