// A game server's reply, as the login reads it: over HTTP from loopback into ServerRequest, which decrypts and parses
// it into a ServerResult, and from there through the login into the global records. Each input is sent twice: as it
// is, which the game reads as plain JSON when it begins with "{", and encrypted as a server sends it.
#include <httplib.h>

#include <mutex>
#include <thread>

#include "Target.h"
#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Aes256.h"
#include "engine/core/MainThread.h"
#include "online/LoginFunc.h"
#include "online/ServerRequest.h"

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

void readReply(ReplyServer& web, std::string reply) {
    resetGlobals();
    __userInfo = std::make_unique<UserInfo>();
    web.setReply(std::move(reply));
    const engine::Ref<LoginFunc> login = LoginFunc::create();
    ServerRequest::getShared()->requestURL(web.url(), "", {login.get(), &LoginFunc::responseAppInfo}, false);
    ServerRequest::getShared()->requestURL(web.url(), "", {login.get(), &LoginFunc::responseUserInfo}, false);
    engine::mainThread::drain();
}

}  // namespace

FUZZ_TARGET(reply) {
    static ReplyServer web;
    [[maybe_unused]] static const bool keyed = appConfig().setCipher("fuzz-key-0123456", "fuzz-iv-65432100");
    readReply(web, std::string(bytes));
    readReply(web, AES256::url_CBC_Encode(bytes));
    resetGlobals();
}
