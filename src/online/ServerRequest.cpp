/*
 * Carries a request from its members to its callback. Every request but one sent through
 * requestURL directly is put together by requestText, encrypted by requestBody and handed to
 * requestURLProc, which sends it either in the background or blocking. Both ways meet in
 * responseURLData, which interprets the answer where it arrives and then posts the callback to the
 * main thread. The CURLData travels with the request and comes back with the answer, so it is what
 * ties a result to its receiver. After each success the next waiting result report gets its turn.
 */
#include "online/ServerRequest.h"

#include "app/Globals.h"
#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "online/RequestMembers.h"

using namespace engine;

namespace {

// Applies to the blocking way only; the asynchronous call is given no limit here.
constexpr int kTimeout = 10;
/// The reason of a failed request that the server could not write down.
constexpr char kStorageError[] = "storage error";

// The login type is read at the moment of the request, so the id changes with the player's way of
// logging in. An unlisted type sends an empty id.
std::string loginId(const UserInfo& user) {
    switch (__settingInfo.loginType) {
        case LoginType::Guest: return user.deviceID;
        case LoginType::GooglePlay: return user.googlePlayId;
        case LoginType::Facebook: return user.facebookInfo.facebook_id;
        default: return "";
    }
}

int requestNumber() {
    return static_cast<int>(random32() % 10000000) + 99999999 + static_cast<int>(CommonFunc::getMilliCount());
}

// The first non-empty string of "id" and "name" becomes the key: {"id":"","name":"heart"} is filed
// under "heart". An element with neither is left out, and a later element replaces an earlier one
// of the same key.
Json::Value keyedById(const Json::Value& elements) {
    Json::Value keyed;
    for (const auto& element : json::elements(elements)) {
        for (const char* member : {"id", "name"}) {
            const Json::Value& key = json::get(element, member);
            if (!key.isString() || key.asString().empty()) continue;
            keyed[key.asString()] = element;
            break;
        }
    }
    return keyed;
}

ServerResult interpret(const CURLResponse& response) {
    if (response.status != 200) return {"result_status_error", response.status};
    if (response.body.empty()) return {"result_data_not_found", response.status};

    const Json::Value answer = CommonFunc::stringToJson(CommonFunc::decrypt(response.body));
    if (json::getString(answer, "responseCode") != "SUCCESS") {
        // The two errors must stay apart: a result report is kept for another try after
        // kResultNotStored, while any other refusal drops it.
        const bool notStored = json::getString(answer, "reason") == kStorageError;
        return {notStored ? kResultNotStored : "result_data_failure", response.status};
    }
    return {"", response.status, true, keyedById(json::get(answer, "data"))};
}

}  // namespace

// A screen that has left the scene may have outlived its delegate, so it must hear nothing more.
ServerRequest::Receiver ServerRequest::whileInScene(Receiver receiver) {
    auto* screen = dynamic_cast<Node*>(receiver.target());
    // A target that is no Node, or a screen not yet running when it asks, gets its receiver back
    // unchanged and so hears the result in any case.
    if (!screen || !screen->isRunning()) return receiver;
    // The screen stays the target of the new receiver, which is what keeps the captured plain
    // pointer valid until the result.
    return {screen, [screen, receiver](const ServerResult& result) {
                if (screen->isRunning()) receiver(result);
            }};
}

ServerRequest* ServerRequest::getShared() {
    static const Ref<ServerRequest> shared = make<ServerRequest>();
    return shared;
}

std::string ServerRequest::getDeviceInfo() const {
    const UserInfo& user = *__userInfo;
    return RequestMembers()
        .quoted("device_type", user.deviceType)
        .quoted("device_id", user.deviceID)
        .quoted("d_ip", user.deviceIP)
        .encoded("d_info", user.deviceInfo)
        .encoded("os_ver", user.OSVersion)
        .quoted("user_id", user.user_id)
        .number("user_idx", user.user_idx)
        .number("login_type", static_cast<int>(__settingInfo.loginType))
        .quoted("login_id", loginId(user))
        .encoded("login_name", user.userName)
        .bare("app_version", user.app_version)
        .quoted("uuid", std::to_string(requestNumber()));
}

// Doubled braces are fmt's escape for single ones. Every member ends in a comma, so the empty
// "null" member closes the object as valid JSON: {"procType":"resetData", ... ,"null":""}.
std::string ServerRequest::requestText(const char* procType, const std::string& members) const {
    return fmt::format(R"({{"procType":"{}",{}{}"null":""}})", procType, getDeviceInfo(), members);
}

// Kept apart from requestText because a waiting report is stored as plain text and encrypted anew
// each time it is sent.
std::string ServerRequest::requestBody(const std::string& text) {
    return "jsonbody=" + CommonFunc::encrypt(text);
}

void ServerRequest::post(const std::string& url, const char* procType, const std::string& members, Receiver receiver) {
    requestURL(url, requestBody(requestText(procType, members)), std::move(receiver));
}

void ServerRequest::requestURL(const std::string& url, const std::string& body, Receiver receiver, bool async) {
    log("#requestURL : {}", url);
    // Initializers in braces run in their written order, so the target is read before the receiver
    // is moved into the callback. Swapping the two would read a moved-from receiver.
    requestURLProc(std::make_shared<CURLData>(CURLData{.url = url,
                                                       .body = body,
                                                       .target = receiver.target(),
                                                       .callback = whileInScene(std::move(receiver)),
                                                       .async = async}));
}

int requestURLProc(const std::shared_ptr<CURLData>& request) {
    ServerRequest* client = ServerRequest::getShared();
    if (request->async) {
        CommonFunc::HttpRequest(request, HttpRequestType::Post, {client, &ServerRequest::responseHttpRequest});
    } else {
        CURLResponse response = CommonFunc::CURLRequest(request->url, request->body, true, kTimeout);
        // The blocking call knows nothing of the request, so it is attached here; responseURLData
        // finds the callback through it.
        response.curlData = request;
        client->responseURLData(response);
    }
    // Says nothing of the outcome, which reaches the callback alone.
    return 0;
}

// Brings an asynchronous answer into the form of a blocking one. The body of a failed request is
// emptied, and the any_cast throws unless userData holds exactly a shared_ptr<CURLData>.
void ServerRequest::responseHttpRequest(const HttpResponse& answer) {
    responseURLData({.body = answer.success ? answer.body : "",
                     .tag = answer.request->tag,
                     .error = answer.error,
                     .url = answer.request->url,
                     .status = answer.status,
                     .success = answer.success,
                     .curlData = std::any_cast<std::shared_ptr<CURLData>>(answer.request->userData)});
}

void ServerRequest::responseURLData(const CURLResponse& response) {
    // The captures are evaluated at once, so decrypting and parsing happen before the post and
    // only the finished result crosses over. The captured request keeps the callback alive until
    // then.
    mainThread::post([this, request = response.curlData, result = interpret(response)] {
        // The callback must run before the resend. For a report sent again, it clears the mark and
        // removes the text from the queue, so that resendQueuedResult can take the next one; in
        // the other order it would find the mark still set and stop.
        if (request->callback) request->callback(result);
        // The server is there again: the first moment to send what it missed.
        if (result.success) resendQueuedResult();
    });
}
