// What a web server sends as an archive download, byte for byte: the status line, the headers, the lengths and the
// body, with the connection closed after them. The download page asks for the archive, the data hub's queue starts
// its download, and what arrives is either read as a set into the list or told as a failure.
//
// The answer may send the game nowhere else: every "location" in it loses a letter, so that no redirect is followed.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "Online.h"
#include "Target.h"
#include "app/Globals.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/MusicDownloadLayer.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"

namespace {

constexpr int kWaitMs = 50;
/// Far longer than a loopback download of a few hundred kilobytes takes.
constexpr auto kPatience = std::chrono::seconds(20);
constexpr std::size_t kMostRequestBytes = 64 << 10;

/// Answers each connection on loopback with the bytes of the moment, once the request has come, and closes it.
class RawServer {
public:
    RawServer() {
        try {
            const support::LoopbackListener listener = support::listenOnLoopback(8);
            listener_ = listener.socket;
            port_ = listener.port;
        } catch (const std::runtime_error&) {
            std::fprintf(stderr, "cannot listen on loopback\n");
            std::abort();
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    void setAnswer(std::string answer) {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, kWaitMs) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMostRequestBytes && !stopping_) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, kWaitMs) <= 0) continue;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0) return;
            request.append(buffer, static_cast<std::size_t>(count));
        }
        std::string answer;
        {
            const std::lock_guard lock(mutex_);
            answer = answer_;
        }
        for (std::size_t sent = 0; sent < answer.size();) {
            const ssize_t count = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) break;
            sent += static_cast<std::size_t>(count);
        }
        ::shutdown(connection, SHUT_WR);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
    std::mutex mutex_;
    std::string answer_;
};

/// The answer with each "location", of any case, made unreadable.
std::string withoutRedirects(std::string_view bytes) {
    std::string answer(bytes);
    constexpr std::string_view kWord = "location";
    for (std::size_t at = 0; at + kWord.size() <= answer.size(); ++at) {
        const bool match =
            std::equal(kWord.begin(), kWord.end(), answer.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char word, char byte) { return std::tolower(static_cast<unsigned char>(byte)) == word; });
        if (match) answer[at + 1] = '0';
    }
    return answer;
}

struct NoHub : MusicDownloadLayerDelegate {};

}  // namespace

FUZZ_TARGET(download) {
    static const support::TempDir folder;
    static RawServer web;
    [[maybe_unused]] static const bool ready = fuzz::setUpGame(folder);

    fuzz::freshRecords(folder);
    std::filesystem::remove_all(folder.path() / "songs");
    std::filesystem::create_directories(folder.path() / "songs");
    web.setAnswer(withoutRedirects(bytes));

    fuzz::Stage stage;
    DataFunc* hub = DataFunc::create();
    stage.layer()->addChild(hub);
    // After the hub, which reads its settings as it is made.
    __settingInfo.songsFolder = folder / "songs/";
    __settingInfo.networkStatus = NETWORK_MOBILE;
    __settingInfo.downloadLte = LTE_ALLOWED;
    hub->returnCallFuncAdmob(nullptr);  // Starts the download tick.
    NoHub noHub;
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    page->delegate = &noHub;
    stage.layer()->addChild(page);
    const engine::Dictionary ask = {
        {"callname", "showWebView"}, {"result", "request"}, {"status", "download"}, {"url", web.url("/set.osz")}};
    page->returnCallFunc(&ask);

    // One tick starts the download; its end is waited for with the clock standing still.
    stage.run(0.25);
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!__downloadMusicList.empty()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "a download from loopback never ended\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        engine::mainThread::drain();
    }
    // The list is rebuilt a moment after the end, and its cache written.
    stage.run(0.25);
    FolderParsingLayer::flushMusicList();
}
