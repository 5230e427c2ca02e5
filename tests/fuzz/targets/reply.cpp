// A game server's reply, as the game reads it: over HTTP from loopback into ServerRequest, which decrypts and parses
// it into a ServerResult, and from there into the global records and the screens through every handler of an answer:
// the login's app and user information, the data hub's rankings and best scores, the start and the result of a run,
// the purchase in the store and the option unlock on the ready screen, the hub's score log and its adverts. The ready
// screen then shows the ranking that was kept, and the attendance popup the days that the login gave. Each input is
// sent twice: as it is, which the game reads as plain JSON when it begins with "{", and encrypted as a server sends
// it.
#include <httplib.h>

#include <mutex>
#include <thread>

#include "Target.h"
#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Aes256.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"
#include "engine/scene/Director.h"
#include "game/GameData.h"
#include "game/GameLayer.h"
#include "game/GameReady.h"
#include "hub/MainLayer.h"
#include "hub/StoreLayer.h"
#include "library/DataFunc.h"
#include "online/AttendanceLayer.h"
#include "online/LoginFunc.h"
#include "online/ServerRequest.h"
#include "support/base/Paths.h"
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
    __lang = "eng";
    __winSize = engine::Director::shared().getWinSize();
    __userInfo = std::make_unique<UserInfo>();
    __userInfo->user_idx = 7;
    __userInfo->user_id = "u1";
    // The beatmap of the ranking seed, whose ranking the ready screen shows.
    __musicPlayer.musicInfo.setID = "1";
    __musicPlayer.musicInfo.beatmapID = "11";
    web.setReply(std::move(reply));

    // The data hub and the screens are made once, as in the game; the login and the rules for each reply. The hub's
    // screen loads the sprite sheets that the others draw from.
    static const engine::Ref<DataFunc> data = DataFunc::create();
    static const engine::Ref<MainLayer> hub = MainLayer::create();
    static const engine::Ref<GameLayer> run = GameLayer::create();
    static const engine::Ref<StoreLayer> store = StoreLayer::create();
    static const engine::Ref<GameReady> ready = [] {
        GameReady* screen = GameReady::create();
        screen->showView();
        return engine::Ref<GameReady>(screen);
    }();
    const engine::Ref<LoginFunc> login = LoginFunc::create();
    const engine::Ref<GameData> play = GameData::create();
    const std::vector<ServerRequest::Receiver> receivers = {
        {login.get(), &LoginFunc::responseAppInfo},         {login.get(), &LoginFunc::responseUserInfo},
        {data.get(), &DataFunc::responseMusicScoreRank},    {data.get(), &DataFunc::responseUserMusicScoreAll},
        {run.get(), &GameLayer::responseGameStart},         {play.get(), &GameData::responseGameResult},
        {store.get(), &StoreLayer::responseBuyProduct},     {ready.get(), &GameReady::responseBuyProduct},
        {hub.get(), &MainLayer::responseUserMusicScoreLog}, {hub.get(), &MainLayer::reponseCreateAdsPayloadID},
        {hub.get(), &MainLayer::responseAdsCharge},
    };
    for (const ServerRequest::Receiver& receiver : receivers) {
        ServerRequest::getShared()->requestURL(web.url(), "", receiver, false);
    }
    engine::mainThread::drain();
    ready->showRanking();
    // The hub offers the attendance reward of the days that the login's answers gave.
    if (__userInfo->attendance_day >= 1 && __userInfo->attendance_day <= 14) AttendanceLayer::create();
    engine::releaseFrameObjects();
}

}  // namespace

FUZZ_TARGET(reply) {
    static ReplyServer web;
    static const support::TempDir folder;
    [[maybe_unused]] static const bool ready = [] {
        engine::files::setSearchPaths({support::assetDir().string()});
        engine::files::setWritablePath(folder / "");
        std::filesystem::create_directories(folder.path() / "tmp");
        engine::seedRandom(1);
        engine::Director::shared().setFrameSize({1280, 720});
        engine::Director::shared().setDesignSize({640.0f * 1280 / 720, 640});
        return appConfig().setCipher("fuzz-key-0123456", "fuzz-iv-65432100");
    }();
    readReply(web, folder, std::string(bytes));
    readReply(web, folder, AES256::url_CBC_Encode(bytes));
    resetGlobals();
}
