// The desktop's download page as the player's browser drives it: the page reads the song list that the server offers,
// and sends each archive that the player picks to the game when the allowed places hold it.
//
// An input is the song list, then after a line "%%" the prefix list and the deny list of the login, one line each
// with the entries joined by "|", and then one address on each line, which the page is asked to download. After each
// the browser follows the redirect back to the page, which reads the list again.
#include <httplib.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "Online.h"
#include "Target.h"
#include "desktop/DownloadPage.h"
#include "engine/core/MainThread.h"
#include "engine/net/Bridge.h"
#include "engine/net/Transfer.h"

namespace {

constexpr std::string_view kMark = "\n%%\n";
/// Each request reads the list again, so a few make the point.
constexpr int kMostRequests = 8;
/// Bytes; the page turns a longer form away.
constexpr std::size_t kLongestForm = 8192;

/// The game's half: it answers the page's count requests and keeps the archives that it is asked for.
struct Game {
    engine::Ref<engine::Object> owner = engine::make<engine::Object>();
    desktop::DownloadPage page;
    fuzz::ReplyServer list;
    std::string host, path;
    std::vector<std::string> downloads;

    Game() {
        fuzz::fenceOffNetwork();
        const std::string url = page.url();
        const std::size_t slash = url.find('/', 7);
        host = url.substr(7, slash - 7);
        path = url.substr(slash);
    }

    void listen() {
        engine::bridge::removeGroup("page");
        engine::bridge::addReceiver("page", "showWebView",
                                    {owner.get(), [this](const engine::Dictionary* message) {
                                         if (!message) return;
                                         const std::string status = message->getString("status");
                                         if (status == "download") {
                                             downloads.push_back(message->getString("url"));
                                         }
                                         if (status == "requestDownloadCnt") {
                                             page.setCount({{"downloadCnt", "0"}, {"downloadLimit", "1000000"}});
                                         }
                                     }});
    }

    /// The page's answer to a GET, or to a POST of the form, while the game's main thread runs as the frames would.
    httplib::Result request(const std::optional<std::string>& form = std::nullopt) {
        auto answer = std::async(std::launch::async, [&] {
            httplib::Client client("http://" + host);
            if (!form) return client.Get(path);
            return client.Post(path, {{"Origin", "http://" + host}}, *form, "application/x-www-form-urlencoded");
        });
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) engine::mainThread::drain();
        engine::mainThread::drain();
        return answer.get();
    }
};

std::string_view lineOf(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

}  // namespace

FUZZ_TARGET(page) {
    static Game game;
    game.listen();
    game.downloads.clear();

    const std::size_t mark = bytes.find(kMark);
    game.list.setReply(std::string(bytes.substr(0, mark)));
    std::string_view rest = mark == std::string_view::npos ? "" : bytes.substr(mark + kMark.size());
    const std::string prefixes(lineOf(rest)), denied(lineOf(rest));
    game.page.setInfo({{"txtBeginDownload", "begins"},
                       {"txtDenyContent", "denied"},
                       {"prefixList", prefixes},
                       {"denyList", denied},
                       {"listURL", game.list.url("/songs.json")}});

    std::vector<std::string> asked;
    for (int request = 0; request < kMostRequests && !rest.empty(); ++request) asked.emplace_back(lineOf(rest));
    for (const std::string& url : asked) {
        const std::string form = "url=" + httplib::detail::encode_query_param(url);
        const httplib::Result posted = game.request(form);
        if (!posted || posted->status != (form.size() > kLongestForm ? 413 : 303)) std::abort();
        const httplib::Result shown = game.request();
        // Whatever the list holds is shown as text.
        if (!shown || shown->status != 200 || shown->body.find("<script") != std::string::npos) std::abort();
    }
    if (asked.empty() && !game.request()) std::abort();

    // Only web addresses that hold no denied entry reach the game.
    for (const std::string& url : game.downloads) {
        if (!engine::isWebUrl(url)) std::abort();
        for (std::size_t from = 0; from <= denied.size();) {
            const std::size_t to = std::min(denied.find('|', from), denied.size());
            if (to > from && url.find(denied.substr(from, to - from)) != std::string::npos) std::abort();
            from = to + 1;
        }
    }
}
