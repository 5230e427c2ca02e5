// A game server's reply, as the game reads it: over HTTP from loopback into ServerRequest, which decrypts and parses
// it into a ServerResult, and from there into the global records through the login, the data hub's rankings and best
// scores, and the result of a run. Each input is sent twice: as it
// is, which the game reads as plain JSON when it begins with "{", and encrypted as a server sends it.
#include <httplib.h>

#include <mutex>
#include <thread>

#include "Target.h"
#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Aes256.h"
#include "engine/core/MainThread.h"
#include "engine/files/Files.h"
#include "game/GameData.h"
#include "library/DataFunc.h"
#include "online/LoginFunc.h"
#include "online/ServerRequest.h"
#include "support/base/TempDir.h"

namespace {

/// Answers every request with the reply of the moment.
class ReplyServer {
public:
    ReplyServer() {
        http_.set_tcp_nodelay(true);
        http_.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex_);
            response.set_content(reply_, "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::yield();
    }
    ~ReplyServer() {
        http_.stop();
        thread_.join();
    }

    void setReply(std::string reply) {
        const std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tamvelo/api/user.html"; }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string reply_;
};

/// Every screen that reads a reply into the records reads this one.
void readReply(ReplyServer& web, const support::TempDir& folder, std::string reply) {
    resetGlobals();
    __docPath = folder / "";
    __userInfo = std::make_unique<UserInfo>();
    __userInfo->user_idx = 7;
    web.setReply(std::move(reply));

    // The data hub is made once, as in the game; the others for each reply.
    static const engine::Ref<DataFunc> hub = DataFunc::create();
    const engine::Ref<LoginFunc> login = LoginFunc::create();
    const engine::Ref<GameData> play = GameData::create();
    const std::vector<ServerRequest::Receiver> receivers = {
        {login.get(), &LoginFunc::responseAppInfo},     {login.get(), &LoginFunc::responseUserInfo},
        {hub.get(), &DataFunc::responseMusicScoreRank}, {hub.get(), &DataFunc::responseUserMusicScoreAll},
        {play.get(), &GameData::responseGameResult},
    };
    for (const ServerRequest::Receiver& receiver : receivers) {
        ServerRequest::getShared()->requestURL(web.url(), "", receiver, false);
    }
    engine::mainThread::drain();
}

}  // namespace

FUZZ_TARGET(reply) {
    static ReplyServer web;
    static const support::TempDir folder;
    [[maybe_unused]] static const bool ready = [] {
        engine::files::setWritablePath(folder / "");
        std::filesystem::create_directories(folder.path() / "tmp");
        return appConfig().setCipher("fuzz-key-0123456", "fuzz-iv-65432100");
    }();
    readReply(web, folder, std::string(bytes));
    readReply(web, folder, AES256::url_CBC_Encode(bytes));
    resetGlobals();
}
