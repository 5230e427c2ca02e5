// Result reports that got no answer, or that the server could not store. They wait in a small file of the temporary
// folder, as the texts that went out, or in memory while the disk refuses that file, and go again one at a time, oldest
// first, whenever the server answers anything. Each carries the id that it was first sent with, so the server counts a
// report once even when only its answer was lost. A report belongs to the player whose ids its text carries: it goes
// again only while that player is logged in, and its answer changes no one else.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/WaitingFiles.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "online/ServerRequest.h"

namespace {

/// The status of a request that no server answered.
constexpr int kNoAnswer = -1;
/// A player who stays away from the server for longer loses the oldest runs.
constexpr std::size_t kMostQueuedResults = 100;

std::string queuePath() {
    return jsonCachePath(kResultQueueFile);
}

/// The server never heard the report, or could not store it: either way it has counted nothing of it.
bool isUncounted(const ServerResult& result) {
    return result.status == kNoAnswer || result.error == kResultNotStored;
}

bool isResultReport(const Json::Value& entry) {
    if (!entry.isString()) return false;
    const Json::Value request = CommonFunc::stringToJson(entry.asString());
    return json::getString(request, "procType") == "reportGameResult" && !json::getString(request, "resultID").empty();
}

void writeQueue(const std::vector<std::string>& queue) {
    Json::Value file(Json::arrayValue);
    for (const std::string& text : queue) file.append(text);
    Common::createFolder(__docPath + kTempFolder);
    // A run cannot be played again, so the file must be on the disk.
    waitingFiles::write(queuePath(), CommonFunc::jsonToString(file), engine::files::Durability::Power,
                        waitingFiles::kRunNotSaved);
}

/// A damaged file gives what can still be read of it, and is written again without the rest.
std::vector<std::string> readQueue() {
    const std::string* unwritten = waitingFiles::waiting(queuePath());
    const std::optional<std::string> bytes = unwritten ? *unwritten : engine::files::read(queuePath());
    if (!bytes) return {};
    const Json::Value file = CommonFunc::stringToJson(*bytes);
    std::vector<std::string> queue;
    for (const Json::Value& entry : json::elements(file)) {
        if (isResultReport(entry)) queue.push_back(entry.asString());
    }
    if (!file.isArray() || queue.size() != file.size()) {
        engine::log("the results waiting for the server were damaged; {} of them are dropped",
                    file.isArray() ? file.size() - queue.size() : 1);
        writeQueue(queue);
    }
    return queue;
}

/// The player of a report, as the server knows them: by the ids that the text went out with.
struct Player {
    std::string id;
    std::int64_t index = 0;

    explicit Player(const std::string& text) {
        const Json::Value request = CommonFunc::stringToJson(text);
        id = json::getString(request, "user_id");
        index = json::getInt64(request, "user_idx");
    }
    /// A report sent before any login names no one, and waits for no one.
    bool isLoggedIn() const {
        return __userInfo && (index != 0 || !id.empty()) && index == __userInfo->user_idx && id == __userInfo->user_id;
    }
};

void keep(const std::string& text) {
    std::vector<std::string> queue = readQueue();
    if (std::ranges::find(queue, text) != queue.end()) return;
    queue.push_back(text);
    if (queue.size() > kMostQueuedResults) {
        engine::log("too many results wait for the server; the oldest is dropped");
        queue.erase(queue.begin());
    }
    writeQueue(queue);
}

void forget(const std::string& text) {
    std::vector<std::string> queue = readQueue();
    if (std::erase(queue, text) > 0) writeQueue(queue);
}

}  // namespace

std::vector<std::string> ServerRequest::queuedResults() {
    return readQueue();
}

void ServerRequest::sendResult(const std::string& text, Receiver receiver) {
    // The caller's target is kept alive until the result, as every request keeps it.
    const engine::Ref<engine::Object> target = receiver.target();
    auto answered = [text, target, caller = whileInScene(std::move(receiver))](const ServerResult& result) {
        if (isUncounted(result)) keep(text);
        caller(result);
    };
    requestURL(reportUrl(), requestBody(text), {this, std::move(answered)});
}

void ServerRequest::resendQueuedResult() {
    // One report at a time: the mark lives as long as the request that carries it, so a report whose answer has come
    // but not yet been taken is still under way, and one that went with a game taken down is not.
    if (!resending_.expired()) return;
    const std::vector<std::string> queue = readQueue();
    const auto next = std::ranges::find_if(queue, [](const std::string& text) { return Player(text).isLoggedIn(); });
    if (next == queue.end()) return;
    auto underWay = std::make_shared<bool>(true);
    resending_ = underWay;
    auto answered = [this, text = *next, underWay](const ServerResult& result) {
        if (resending_.lock() == underWay) resending_.reset();
        if (isUncounted(result)) return;
        // The player may have changed meanwhile; the answer is the record of the one who played.
        const bool theirs = Player(text).isLoggedIn();
        const Json::Value* answer = theirs ? takeResultAnswer(result, *__userInfo) : resultAnswer(result);
        // A refusal would come again every time.
        if (!answer) engine::log("the server refused a result sent again ({}); it is dropped", result.error);
        forget(text);
    };
    requestURL(reportUrl(), requestBody(*next), {this, std::move(answered)});
}

const Json::Value* resultAnswer(const ServerResult& result) {
    if (!result.success) return nullptr;
    const Json::Value& answer = json::get(result.data, "reportGameResult");
    return json::getString(answer, "result") == "success" ? &answer : nullptr;
}

const Json::Value* takeResultAnswer(const ServerResult& result, UserInfo& user) {
    const Json::Value* answer = resultAnswer(result);
    if (!answer) return nullptr;

    constexpr struct {
        const char* name;
        int UserInfo::*field;
    } kFigures[] = {{"totalScore", &UserInfo::totalScore},
                    {"heart", &UserInfo::heart},
                    {"dia", &UserInfo::dia},
                    {"rankLevel", &UserInfo::rankLevel},
                    {"rankExp", &UserInfo::rankExp},
                    {"rankCurrentLevelExp", &UserInfo::rankCurrentLevelExp},
                    {"rankNextLevelExp", &UserInfo::rankNextLevelExp}};
    // A figure that the answer leaves out is none the server has changed.
    for (const auto& [name, field] : kFigures) {
        if (const std::optional<int> figure = json::findLooseInt(*answer, name)) user.*field = *figure;
    }
    return answer;
}
