// The one client of the game server (docs/protocol.md). It shows nothing: a request goes out at once, and its result
// reaches the callback a frame after the answer. Only a run's result is tried again: one that got no answer, or that
// the server could not store, waits in a file until the server next answers.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>
#include <vector>

#include "common/HttpTypes.h"

struct UserInfo;

/// The error of a failed request that the server could not write down; it has undone all of it.
inline constexpr char kResultNotStored[] = "result_not_stored";

struct ServerResult {
    /// "result_status_error", "result_data_not_found", "result_data_failure" or kResultNotStored.
    std::string error;
    int status = 0;  ///< Of HTTP; -1 when no answer arrived.
    bool success = false;
    Json::Value data;  ///< The elements of the answer's "data", by their "id" or else their "name".
};

class ServerRequest : public engine::Object {
public:
    /// Its target is kept alive until the result, which a screen that has left the scene meanwhile does not get.
    using Receiver = engine::Callback<const ServerResult&>;

    static ServerRequest* getShared();

    /// `requestData` lists the wanted parts, joined by "|".
    void requestAppInfo(const std::string& requestData, Receiver receiver);
    void requestUserInfo(const std::string& requestData, Receiver receiver);

    /// setID, beatmapID
    void requestMusicScore(const Json::Value& args, Receiver receiver);
    void requestUserMusicScoreLog(Receiver receiver);
    /// setID, beatmapID, speed, line, difficulty
    void reportGameStart(const Json::Value& args, Receiver receiver);
    /// Those of the start, and rank, score, duration, title, artist, version, creator. The report carries an id of its
    /// own, so that the server counts it once however often it is sent.
    void reportGameResult(const Json::Value& args, Receiver receiver);
    /// The reports that wait to be sent again, oldest first, as the request texts that went out.
    static std::vector<std::string> queuedResults();

    /// `userList` holds "social id|user id" entries, joined by ",".
    void reportFacebookFriendInvite(const std::string& userList, Receiver receiver);
    void reportFacebookFriendWingSend(const std::string& userList, Receiver receiver);
    void reportFacebookFriendWingAllow(Receiver receiver = {});

    /// payloadID, productID, payload, receipt, adsName, placement, responseText
    void reportAdsShowSuccess(const Json::Value& args, Receiver receiver);
    /// productType, productID, price
    void requestCreateAdsPayloadID(const Json::Value& args, Receiver receiver);
    void requestBuyProduct(const Json::Value& args, Receiver receiver);

    void requestResetData(Receiver receiver);
    void requestNoticeList(Receiver receiver);

    /// The members that every request carries, each with its closing comma.
    std::string getDeviceInfo() const;
    /// Blocks when `async` is false.
    void requestURL(const std::string& url, const std::string& body, Receiver receiver, bool async = true);

private:
    friend int requestURLProc(const std::shared_ptr<CURLData>& request);

    /// The request as it is written before encryption.
    std::string requestText(const char* procType, const std::string& members) const;
    /// The form field that carries a request's text, encrypted.
    static std::string requestBody(const std::string& text);
    void post(const std::string& url, const char* procType, const std::string& members, Receiver receiver);
    /// Sends a result report, and keeps it for later when no answer comes or the server could not store it.
    void sendResult(const std::string& text, Receiver receiver);
    /// Sends the oldest waiting report of the player logged in, unless one is on its way.
    void resendQueuedResult();
    static Receiver whileInScene(Receiver receiver);
    /// Where the reports of plays go.
    static std::string reportUrl();
    void responseHttpRequest(const engine::HttpResponse& answer);
    void responseURLData(const CURLResponse& response);

    /// Held by the report that is being sent again, for as long as its request lives.
    std::weak_ptr<bool> resending_;
};

/// The element of a result report's answer, or null when it tells of no success.
const Json::Value* resultAnswer(const ServerResult& result);
/// Takes the score, hearts, dia and level of a result report's answer into the user record; a figure that the answer
/// lacks, or holds as no number, keeps its value. The answer's element, or null when it tells of no success.
const Json::Value* takeResultAnswer(const ServerResult& result, UserInfo& user);

/// Sends a prepared request.
int requestURLProc(const std::shared_ptr<CURLData>& request);
