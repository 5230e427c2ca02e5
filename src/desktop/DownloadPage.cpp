#include "desktop/DownloadPage.h"

#include <curl/curl.h>
#include <httplib.h>
#include <json/reader.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "desktop/Answer.h"
#include "desktop/DataFolder.h"
#include "desktop/DownloadPageHtml.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/net/Transfer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace desktop {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kLongestForm = 8192;
constexpr int kListTimeout = 3;
constexpr auto kGameTimeout = 10s;

std::vector<std::string> entries(const std::string& joined) {
    return CommonFunc::split3(joined, "|", false);
}

/// Where an address leads, as the download's own client reads it: dot segments are resolved, the scheme is in lower
/// case and the port is filled in when the address leaves it out.
struct Place {
    std::string scheme, host, port;
    std::optional<std::string> user, password;
    std::string rest;  ///< The path and the query.
};

std::optional<Place> placeOf(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    const auto part = [&](CURLUPart which, unsigned flags = 0) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string copy(text);
        curl_free(text);
        return copy;
    };
    const auto query = part(CURLUPART_QUERY);
    return Place{.scheme = part(CURLUPART_SCHEME).value_or(""),
                 .host = Common::tolowercase(part(CURLUPART_HOST).value_or("")),  // Any case is the same host.
                 .port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or(""),
                 .user = part(CURLUPART_USER),
                 .password = part(CURLUPART_PASSWORD),
                 .rest = part(CURLUPART_PATH).value_or("/") + (query ? '?' + *query : "")};
}

/// The scheme, the user, the host and the port are the prefix's own, and only the path may go on past it: a prefix
/// of "https://songs.example" lets neither "https://songs.example.evil.com/" nor "https://songs.example@evil.com/" by.
bool isUnder(const Place& place, const std::string& prefix) {
    const std::optional<Place> allowed = placeOf(prefix);
    return allowed && place.scheme == allowed->scheme && place.host == allowed->host && place.port == allowed->port &&
           place.user == allowed->user && place.password == allowed->password && place.rest.starts_with(allowed->rest);
}

bool isAllowed(const std::string& url, const Dictionary& info) {
    const auto holds = [&](const std::string& denied) { return url.find(denied) != std::string::npos; };
    if (!isWebUrl(url) || std::ranges::any_of(entries(info.getString("denyList")), holds)) return false;
    const auto prefixes = entries(info.getString("prefixList"));
    if (prefixes.empty()) return true;
    const std::optional<Place> place = placeOf(url);
    return place && std::ranges::any_of(prefixes, [&](const std::string& prefix) { return isUnder(*place, prefix); });
}

/// Reads the offered songs as they arrive, one entry at a time, so that no list is ever held whole: the reading stops
/// at the last song that the page shows, at the end of the list or of the bytes that it may take, and at an entry
/// that is no JSON.
class SongListReader {
public:
    /// False once it wants no more.
    bool take(std::string_view bytes) {
        const std::size_t room = kLongestSongList - received_;
        received_ += std::min(bytes.size(), room);
        const std::string_view piece = bytes.substr(0, room);
        // The bytes of an entry are copied a run at a time.
        std::size_t from = 0;
        for (std::size_t at = 0; at < piece.size(); ++at) {
            const Byte byte = step(piece[at]);
            if (byte == Byte::InEntry) continue;
            entry_.append(piece.substr(from, at - from));
            from = at + 1;
            if (byte == Byte::Between) continue;
            if (byte == Byte::NoList || !endEntry() || byte == Byte::EndsList) return false;
        }
        entry_.append(piece.substr(from));
        if (bytes.size() <= room) return true;
        log("the song list goes on past {} bytes: {} songs are shown", kLongestSongList, songs_.size());
        return false;
    }

    std::vector<OfferedSong> take() && { return std::move(songs_); }

private:
    static constexpr std::string_view kBlanks = " \t\r\n";
    static constexpr int kDeepestEntry = 200;

    enum class Byte { Between, InEntry, EndsEntry, EndsList, NoList };

    Byte step(char c) {
        if (depth_ == 0) {
            depth_ = c == '[';
            // Anything but an array offers nothing. A byte order mark may stand first.
            const bool blank = std::string_view(" \t\r\n\xEF\xBB\xBF").find(c) != std::string_view::npos;
            return depth_ == 1 || blank ? Byte::Between : Byte::NoList;
        }
        if (inText_) {
            inText_ = escaped_ || c != '"';
            escaped_ = !escaped_ && c == '\\';
        } else if (c == '"') {
            inText_ = true;
        } else if (c == '[' || c == '{') {
            ++depth_;
        } else if ((c == ']' || c == '}') && depth_ > 1) {
            --depth_;
        } else if (depth_ == 1 && (c == ',' || c == ']')) {
            return c == ',' ? Byte::EndsEntry : Byte::EndsList;
        }
        return Byte::InEntry;
    }

    /// False when the reading ends here: the entry is no JSON, or it is the last that the page shows.
    bool endEntry() {
        if (entry_.find_first_not_of(kBlanks) == std::string::npos) return entry_.clear(), true;
        Json::Value row;
        if (!read(row)) {
            log("song {} of the list is no JSON: {} songs are shown", songs_.size() + 1, songs_.size());
            return false;
        }
        entry_.clear();
        songs_.push_back({json::getString(row, "title"), json::getString(row, "artist"), json::getString(row, "url")});
        if (songs_.size() < kMostOfferedSongs) return true;
        log("the song list is read as far as its first {} songs", kMostOfferedSongs);
        return false;
    }

    bool read(Json::Value& row) const {
        try {
            return json_->parse(entry_.data(), entry_.data() + entry_.size(), &row, nullptr);
        } catch (const std::exception&) {
            return false;  // Nested too deep.
        }
    }

    /// One reader for every entry: making one costs more than reading a short entry.
    const std::unique_ptr<Json::CharReader> json_ = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["stackLimit"] = kDeepestEntry;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    std::size_t received_ = 0;
    int depth_ = 0;  ///< 1 between the list's own brackets.
    bool inText_ = false, escaped_ = false;
    std::string entry_;
    std::vector<OfferedSong> songs_;
};

std::vector<OfferedSong> fetchSongs(const std::string& listUrl) {
    SongListReader reader;
    perform({.url = listUrl, .totalTimeout = kListTimeout, .onData = [&](std::string_view bytes) {
                 return reader.take(bytes);
             }});
    return std::move(reader).take();
}

void tellGame(const char* status, const std::string& url = "") {
    answer("showWebView", {{"result", "request"}, {"status", status}, {"url", url}});
}

}  // namespace

class DownloadPage::Site {
public:
    ~Site() {
        update([this] { closing_ = true; });
        server_.stop();
    }

    std::string url() {
        if (!thread_.joinable() && !start()) return "";
        return "http://" + host_ + path_;
    }

    void setInfo(const Dictionary& info) {
        update([&] { content_.info = info; });
    }

    void setCount(int count, int limit) {
        update([&] {
            content_.count = count;
            content_.limit = limit;
            ++countsHeard_;
        });
    }

private:
    bool start() {
        // Without SO_REUSEPORT, which the library would set and which lets another program share the port.
        server_.set_socket_options([](auto) {});
        const int port = server_.bind_to_any_port(kLoopback);
        if (port < 0) return false;
        host_ = std::string(kLoopback) + ':' + std::to_string(port);

        server_.set_payload_max_length(kLongestForm);
        // A browser's idle connections must not hold up the game's exit.
        server_.set_keep_alive_max_count(1).set_keep_alive_timeout(1);
        server_.set_default_headers({{"Content-Security-Policy",
                                      "default-src 'none'; style-src 'unsafe-inline'; "
                                      "form-action 'self'; frame-ancestors 'none'"},
                                     {"Referrer-Policy", "same-origin"},
                                     {"Cache-Control", "no-store"}});
        const auto handler = [this](const auto& request, auto& response) { serve(request, response); };
        server_.Get(path_, handler).Post(path_, handler);

        thread_ = std::jthread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
        return true;
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        // A foreign Host is a page that has rebound its name to loopback; a foreign Origin is its form.
        const bool isPost = request.method == "POST";
        if (request.get_header_value("Host") != host_ ||
            (isPost && request.get_header_value("Origin") != "http://" + host_)) {
            response.status = 403;
        } else if (isPost) {
            const std::lock_guard oneAtATime(downloadMutex_);
            const std::string message = download(request.get_param_value("url"));
            update([&] { content_.message = message; });
            response.set_redirect(path_, 303);
        } else {
            DownloadPageContent content;
            update([&] {
                content = content_;
                content_.message.clear();
            });
            content.songs = fetchSongs(content.info.getString("listURL"));
            response.set_content(downloadPageHtml(content), "text/html; charset=utf-8");
        }
    }

    /// Gives the message for the player.
    std::string download(const std::string& url) {
        const bool gameListens = refreshCount();
        DownloadPageContent now;
        update([&] { now = content_; });

        if (!gameListens) return now.info.getString("txtReopen");
        if (!isAllowed(url, now.info)) return now.info.getString("txtDenyContent");
        if (now.count >= now.limit) return now.info.getString("txtExcced");
        tellGame("download", url);
        refreshCount();
        return now.info.getString("txtBeginDownload");
    }

    /// False when the game does not answer: the page was opened before a logout.
    bool refreshCount() {
        std::unique_lock lock(mutex_);
        const int heard = countsHeard_;
        tellGame("requestDownloadCnt");
        return changed_.wait_for(lock, kGameTimeout, [&] { return closing_ || countsHeard_ != heard; }) && !closing_;
    }

    template <class Change>
    void update(Change change) {
        const std::lock_guard lock(mutex_);
        change();
        changed_.notify_all();
    }

    const std::string path_ = '/' + randomToken();
    std::string host_;

    std::mutex mutex_, downloadMutex_;
    std::condition_variable changed_;
    DownloadPageContent content_;
    int countsHeard_ = 0;
    bool closing_ = false;

    httplib::Server server_;
    std::jthread thread_;
};

DownloadPage::DownloadPage() : site_(std::make_unique<Site>()) {}
DownloadPage::~DownloadPage() = default;

std::string DownloadPage::url() {
    return site_->url();
}

void DownloadPage::setInfo(const Dictionary& info) {
    site_->setInfo(info);
}

void DownloadPage::setCount(const Dictionary& count) {
    const auto number = [&](const char* key) { return engine::leadingInt(count.getString(key)); };
    site_->setCount(number("downloadCnt"), number("downloadLimit"));
}

}  // namespace desktop
