#include <gmock/gmock.h>
#include <httplib.h>

#include <future>

#include "desktop/DownloadPage.h"
#include "desktop/DownloadPageHtml.h"
#include "engine/core/MainThread.h"
#include "engine/net/Bridge.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"

namespace desktop {
namespace {

using namespace engine;
using testing::HasSubstr;
using testing::Not;

/// Plays the game's half: answers the page's count requests and keeps the archives it is asked to fetch.
class DownloadPageTest : public testing::Test {
protected:
    DownloadPageTest() {
        page_.setInfo({{"txtTitle", "Downloads"},
                       {"txtBeginDownload", "download begins"},
                       {"txtDenyContent", "not from there"},
                       {"txtExcced", "enough for today"},
                       {"prefixList", "https://songs.example/|https://mirror.example/"},
                       {"denyList", "forbidden"}});
        bridge::addReceiver("test", "showWebView",
                            {game_.get(), [this](const Dictionary* message) {
                                 const std::string status = message->getString("status");
                                 if (status == "download") downloads_.push_back(message->getString("url"));
                                 if (status == "requestDownloadCnt") {
                                     page_.setCount({{"downloadCnt", std::to_string(count_)}, {"downloadLimit", "3"}});
                                 }
                             }});
        const std::string url = page_.url();
        const auto slash = url.find('/', 7);
        host_ = url.substr(7, slash - 7);
        path_ = url.substr(slash);
    }
    ~DownloadPageTest() override { bridge::shutDown(); }

    /// Serves the game's main thread meanwhile, as the frames would.
    httplib::Result request(const std::string& method, const std::string& path, httplib::Headers headers,
                            const std::string& body = "") {
        auto answer = std::async(std::launch::async, [&] {
            httplib::Client client("http://" + host_);
            // A page of ten thousand songs, built on a busy machine under a sanitizer, takes longer than the
            // client's default of five seconds.
            client.set_read_timeout(std::chrono::seconds(60));
            if (method == "GET") return client.Get(path, headers);
            return client.Post(path, headers, body, "application/x-www-form-urlencoded");
        });
        while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) mainThread::drain();
        httplib::Result result = answer.get();
        if (!result) {
            ADD_FAILURE() << method << " " << path << ": " << httplib::to_string(result.error());
            return {std::make_unique<httplib::Response>(), httplib::Error::Success};
        }
        return result;
    }

    /// The page that the browser shows after posting the form.
    std::string choose(const std::string& url) {
        const httplib::Headers own{{"Origin", "http://" + host_}};
        const auto posted = request("POST", path_, own, "url=" + httplib::detail::encode_query_param(url));
        EXPECT_EQ(posted->status, 303);
        return request("GET", path_, {})->body;
    }

    Ref<Object> game_{make<Object>()};
    DownloadPage page_;
    std::string host_, path_;
    int count_ = 0;
    std::vector<std::string> downloads_;
};

TEST_F(DownloadPageTest, AnAllowedArchiveGoesToTheGame) {
    EXPECT_THAT(choose("https://songs.example/set.osz"), HasSubstr("download begins"));
    EXPECT_THAT(downloads_, testing::ElementsAre("https://songs.example/set.osz"));
}

TEST_F(DownloadPageTest, ThePrefixAndDenyListsAndTheDailyLimitHold) {
    for (const char* url : {"https://elsewhere.example/set.osz", "https://songs.example/forbidden.osz",
                            "file:///etc/passwd", "javascript:alert(1)"}) {
        EXPECT_THAT(choose(url), HasSubstr("not from there")) << url;
    }
    count_ = 3;
    EXPECT_THAT(choose("https://mirror.example/set.osz"), HasSubstr("enough for today"));
    EXPECT_THAT(downloads_, testing::IsEmpty());
}

TEST_F(DownloadPageTest, AnAddressMustLeadToAnAllowedPlace) {
    page_.setInfo({{"txtBeginDownload", "download begins"},
                   {"txtDenyContent", "not from there"},
                   {"prefixList", "https://songs.example|http://127.0.0.1:40123/tamvelo/songs/"}});
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://songs.example/x.osz", true},
        {"HTTPS://Songs.EXAMPLE/x.osz", true},
        {"https://songs.example:443/packs/x.osz?from=list", true},
        {"http://127.0.0.1:40123/tamvelo/songs/starter.osz", true},
        {"https://songs.example.evil.com/x.osz", false},
        {"https://songs.example@evil.com/x.osz", false},
        {"https://songs.example:pw@evil.com/x.osz", false},
        {"https://player@songs.example/x.osz", false},
        {"https://songs.example:8443/x.osz", false},
        {"http://songs.example/x.osz", false},
        {"https://evil.com/https://songs.example/x.osz", false},
        {"http://127.0.0.1:40123/tamvelo/songsx/x.osz", false},
        {"http://127.0.0.1:40123/tamvelo/songs/../private/x.osz", false},
        {"http://127.0.0.1:4012/tamvelo/songs/x.osz", false},
        {"http://127.0.0.1:40123@evil.com/tamvelo/songs/x.osz", false},
    };
    for (auto [url, allowed] : cases) {
        EXPECT_THAT(choose(url), HasSubstr(allowed ? "download begins" : "not from there")) << url;
    }
    EXPECT_EQ(downloads_.size(), 4u);
}

TEST_F(DownloadPageTest, NoOtherPageCanDriveIt) {
    EXPECT_EQ(request("GET", "/", {})->status, 404);
    EXPECT_EQ(request("GET", path_ + "x", {})->status, 404);
    // A page that rebinds its own name to loopback sends its own Host; a form elsewhere sends its own Origin.
    EXPECT_EQ(request("GET", path_, {{"Host", "attacker.example"}})->status, 403);
    const std::string form = "url=https%3A%2F%2Fsongs.example%2Fset.osz";
    EXPECT_EQ(request("POST", path_, {{"Origin", "https://attacker.example"}}, form)->status, 403);
    EXPECT_EQ(request("POST", path_, {}, form)->status, 403);
    EXPECT_THAT(downloads_, testing::IsEmpty());
}

TEST_F(DownloadPageTest, TextsAreShownAsTextNotMarkup) {
    page_.setInfo({{"txtTitle", "<script>alert(1)</script>"}});
    const std::string body = request("GET", path_, {})->body;
    EXPECT_THAT(body, Not(HasSubstr("<script>")));
    EXPECT_THAT(body, HasSubstr("&#60;script&#62;"));
}

TEST_F(DownloadPageTest, TheOfferedSongsAreShownAsTheListHasThem) {
    support::ScriptedServer list;
    list.on("/songs.json", {.body = R"( [{"title": "Neon, [Tide] {live}", "artist": "Tam\"velo\\", "cover": "",
                                         "url": "https://songs.example/1.osz"},
                                        {"title": "Second", "url": "https://songs.example/2.osz"}] )"});
    page_.setInfo({{"listURL", list.url("/songs.json")}});
    const std::string shown = request("GET", path_, {})->body;
    for (const char* part : {"Neon, [Tide] {live}", "Tam&#34;velo\\", "https://songs.example/1.osz", "Second",
                             "https://songs.example/2.osz"}) {
        EXPECT_THAT(shown, HasSubstr(part));
    }
}

/// A list of one entry for each title, then the last entry.
std::string songList(std::size_t count, const std::string& then) {
    std::string list = "[";
    for (std::size_t song = 1; song <= count; ++song) {
        list += R"({"title": "Song )" + std::to_string(song) + R"(", "url": "https://songs.example/a.osz"},)";
    }
    return list + then + "]";
}

TEST_F(DownloadPageTest, ALongListIsReadNoFurtherThanTheSongsShown) {
    // The list never closes: it starts over and over within itself, without end. A page that read on past the songs
    // it shows would take in every byte that it may.
    std::string body = songList(10'000, R"({"title": "Beyond"})");
    body.back() = ',';
    support::ScriptedServer list;
    list.on("/songs.json", {.body = body, .streamBytes = 2 * kLongestSongList});
    page_.setInfo({{"listURL", list.url("/songs.json")}});
    const std::string shown = request("GET", path_, {})->body;
    EXPECT_THAT(shown, HasSubstr(">Song 1<"));
    EXPECT_THAT(shown, HasSubstr(">Song 10000<"));
    EXPECT_THAT(shown, Not(HasSubstr("Beyond")));
    // By the time the page went, the list had sent the songs shown and what the connection's buffers hold: a few
    // MB here, against the 8 MiB and more of a page that reads on.
    ASSERT_TRUE(list.waitForStreamEnds(1));
    EXPECT_LT(list.streamedBytes(), kLongestSongList);
}

TEST_F(DownloadPageTest, AListPastItsBytesShowsTheSongsBeforeThem) {
    support::ScriptedServer list;
    list.on("/songs.json", {.body = songList(2, R"({"title": ")" + std::string(9 << 20, 'x') + R"("})")});
    page_.setInfo({{"listURL", list.url("/songs.json")}});
    const std::string shown = request("GET", path_, {})->body;
    EXPECT_THAT(shown, HasSubstr(">Song 2<"));
    EXPECT_LT(shown.size(), 100'000u);
}

/// What a real browser makes of a page, after it has run for a while. Empty without a browser.
std::string browse(const std::string& url) {
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) return "";
    support::TempDir profile;
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=" + (profile / "") +
        " --virtual-time-budget=4000 --dump-dom '" + url + "' 2>/dev/null";
    std::string page;
    if (FILE* output = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, output)) > 0;) page.append(buffer, read);
        pclose(output);
    }
    return page;
}

/// Serves the game's main thread meanwhile, as the frames would.
std::string browseServing(const std::string& url) {
    auto shown = std::async(std::launch::async, [&] { return browse(url); });
    while (shown.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) mainThread::drain();
    mainThread::drain();
    return shown.get();
}

TEST_F(DownloadPageTest, ABrowserShowsTheOfferedSongsAndTheDaysCount) {
    support::ScriptedServer list;
    list.on("/songs.json",
            {.body = R"([{"title": "Neon Tide", "artist": "Tamvelo", "url": "https://songs.example/1.osz"}])"});
    page_.setInfo({{"txtTitle", "Downloads"}, {"btnDownload", "Get"}, {"listURL", list.url("/songs.json")}});
    page_.setCount({{"downloadCnt", "2"}, {"downloadLimit", "5"}});

    const std::string shown = browseServing("http://" + host_ + path_);
    if (shown.empty()) GTEST_SKIP() << "no headless browser here";
    EXPECT_THAT(shown, HasSubstr("Neon Tide"));
    EXPECT_THAT(shown, HasSubstr("2 / 5"));
    EXPECT_THAT(shown, HasSubstr("https://songs.example/1.osz"));
}

TEST_F(DownloadPageTest, AnotherPageInTheBrowserCannotPostToIt) {
    // Even a page that has learnt the secret path sends its own Origin with the form it submits.
    support::ScriptedServer attacker;
    attacker.on("/", {.body = "<form method=post action='http://" + host_ + path_ +
                              "'><input name=url value='https://songs.example/evil.osz'></form>"
                              "<script>document.forms[0].submit()</script>",
                      .headers = {{"Content-Type", "text/html"}}});
    const std::string shown = browseServing(attacker.url("/"));
    if (shown.empty()) GTEST_SKIP() << "no headless browser here";
    EXPECT_THAT(downloads_, testing::IsEmpty());
}

}  // namespace
}  // namespace desktop
