// What the targets of the online roads share: a web server on loopback that answers every request with the bytes of
// the moment, a fence that keeps every other address off the network, and a running scene whose frames a target steps
// on a clock of its own.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/CommonFunc.h"
#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace fuzz {

/// Answers every request, GET or POST, with the reply of the moment.
class ReplyServer {
public:
    ReplyServer() {
        http_.set_tcp_nodelay(true);
        const auto answer = [this](const httplib::Request&, httplib::Response& response) {
            const std::lock_guard lock(mutex_);
            response.set_content(reply_, "text/plain");
        };
        http_.Get(".*", answer);
        http_.Post(".*", answer);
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
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string reply_;
};

/// Sends every transfer that is not for loopback to a proxy on a port that refuses it, so that no address that an
/// input names is looked up or reached, and such a transfer fails at once.
inline void fenceOffNetwork() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(name, "http://127.0.0.1:1", 1);
    }
    for (const char* name : {"no_proxy", "NO_PROXY"}) setenv(name, "127.0.0.1", 1);
}

/// What an online target sets up once: the network fenced off, the game's files in their places, a 720p window and
/// the key of the replies. False when the key is refused.
inline bool setUpGame(const support::TempDir& folder) {
    fenceOffNetwork();
    engine::files::setSearchPaths({support::assetDir().string()});
    engine::files::setWritablePath(folder / "");
    engine::Director::shared().setFrameSize({1280, 720});
    engine::Director::shared().setDesignSize({640.0f * 1280 / 720, 640});
    return appConfig().setCipher("fuzz-key-0123456", "fuzz-iv-65432100");
}

/// The records that every input begins with, in English: fresh globals, settings, temporary folder and random seed.
inline void freshRecords(const support::TempDir& folder) {
    resetGlobals();
    std::filesystem::remove_all(folder.path() / "tmp");
    std::filesystem::create_directories(folder.path() / "tmp");
    std::filesystem::remove(folder.path() / "settings.txt");
    engine::store::close();
    engine::seedRandom(1);

    static const Json::Value language =
        CommonFunc::jsonMerge(CommonFunc::fileToJson("lang/common.json"), CommonFunc::fileToJson("lang/eng.json"));
    __docPath = folder / "";
    __lang = "eng";
    __langPackJson = language;
    __winSize = engine::Director::shared().getWinSize();
}

/// Delivers the answers of the requests under way, until none is left.
inline void settle() {
    while (engine::http::pendingCount() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        engine::mainThread::drain();
    }
    engine::mainThread::drain();
}

/// A layer in the running scene for one input, on a clock that starts at the same moment for every input and moves
/// only with the frames that the target runs. What is added to it runs its actions and timers.
class Stage {
public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr std::int64_t kStartMs = 1'800'000'000'000;  ///< 2027-01-15, the day of the replies in the seeds.

    Stage() {
        engine::setWallClock([this] { return kStartMs + static_cast<std::int64_t>(elapsed_ * 1000); });
        engine::Director& director = engine::Director::shared();
        if (!director.getRunningScene()) {
            director.runWithScene(engine::Scene::create());
            director.step(0);
        }
        layer_ = engine::Layer::create();
        director.getRunningScene()->addChild(layer_);
    }
    ~Stage() {
        settle();
        layer_->removeFromParent();
        engine::Director::shared().step(0);
        settle();
        engine::setWallClock(nullptr);
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    engine::Layer* layer() const { return layer_; }

    /// Runs frames for that much game time. Each frame first waits for the answers of the requests under way, as a
    /// server on this machine gives them well within a frame.
    void run(double seconds) {
        for (double left = seconds; left > 0; left -= kFrame) {
            settle();
            elapsed_ += kFrame;
            engine::Director::shared().step(kFrame);
        }
        settle();
    }

private:
    engine::Ref<engine::Layer> layer_;
    std::atomic<double> elapsed_ = 0;  ///< Workers read the clock too.
};

}  // namespace fuzz
