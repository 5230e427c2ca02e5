/*
 * Drives single transfers, the queued HTTP client and the message bridge, with scripted servers
 * giving the answers. The transfer tests call perform directly and judge its result, while the
 * client and bridge tests collect what callbacks append to a local vector, which needs the main
 * thread's queue to be drained. Both of those tests also release the frame's objects early, so
 * that a callback's target lives on only if the request or receiver holds it.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/Platform.h"
#include "engine/net/Bridge.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Transfer.h"
#include "support/base/ScriptedServer.h"

using namespace engine;
using support::ScriptedServer;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Transfer, RefusesWhatIsNoWholeAnswerFromATrustedWebServer) {
    ScriptedServer web;
    ScriptedServer untrusted(ScriptedServer::Scheme::Https);
    untrusted.on("/", {.body = "secret"});
    web.on("/ok", {.body = "fine"});
    web.on("/moved", ScriptedServer::redirectTo(web.url("/ok")));
    web.on("/local", ScriptedServer::redirectTo("file:///etc/passwd"));
    web.on("/cut", {.body = std::string(1000, 'x'), .cutAfterBytes = 10});

    // Shows that redirects are followed, so "/local" below fails for where it leads and not for
    // being a redirect.
    EXPECT_EQ(perform({.url = web.url("/moved")}).body, "fine");
    for (const auto& url : {std::string("file:///etc/passwd"), web.url("/local"), web.url("/cut"), untrusted.url("/"),
                            support::refusedUrl()}) {
        const auto result = perform({.url = url});
        EXPECT_FALSE(result.completed) << url;
        // Holds for "/cut" too, although a status and ten bytes of its body had been sent: a
        // partial answer is reported like none.
        EXPECT_EQ(result.status, -1) << url;
        EXPECT_EQ(result.body, "") << url;
    }
}

TEST(Transfer, EndsOnceNothingHasArrivedForItsStallTimeOnTheEnginesClock) {
    ScriptedServer web;
    web.on("/stalled", {.body = std::string(1000, 'x'), .holdAfterBytes = 10});
    std::atomic<std::int64_t> now = 0;
    // The clock counts milliseconds while stallTimeout counts seconds, so the limit of 30 is
    // reached at 30'000. It stands still unless the test moves it, which keeps real delays out of
    // the result.
    setWallClock([&] { return now.load(); });
    std::atomic<int> polls = 0;
    std::atomic<std::size_t> received = 0;
    std::atomic<bool> givenUp = false;
    const Transfer stalled{.url = web.url("/stalled"),
                           .stallTimeout = 30,
                           .onData =
                               [&](std::string_view bytes) {
                                   received += bytes.size();
                                   return true;
                               },
                           .onProgress =
                               [&](std::int64_t, std::int64_t) {
                                   ++polls;
                                   return !givenUp;
                               }};
    auto ending = std::async(std::launch::async, [&] { return perform(stalled); });
    const auto ended = [&] { return ending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // The transfer reads the clock anew before each progress call.
    const auto awaitPolls = [&] {
        // Two further calls are needed because the first may rest on a clock reading taken before
        // the test changed the time. With 5 seen, call 6 may be such a one, but call 7 follows a
        // fresh reading. The check of ended() keeps the loop from spinning on after the transfer
        // is over.
        const int seen = polls;
        while (polls < seen + 2 && !ended()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    while (received < 10 && !ended()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    // The arrival is counted on the clock's reading after the bytes are handed over, so it must be seen first.
    awaitPolls();

    // The last bytes arrived at time 0, so this is one millisecond short of the limit.
    now = 29'999;
    awaitPolls();
    EXPECT_FALSE(ended()) << "ended before its time";
    now = 30'000;
    if (ending.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        // Makes onProgress return false, which stops the transfer; otherwise ending.get() below
        // could wait for ever.
        givenUp = true;
        ADD_FAILURE() << "did not end at its time";
    }
    const TransferResult result = ending.get();
    // Comes after get(), when the transfer no longer reads the clock, and before the local
    // variable behind that clock goes out of scope.
    setWallClock(nullptr);
    EXPECT_FALSE(result.completed);
    EXPECT_THAT(result.error, HasSubstr("nothing arrived"));
    EXPECT_EQ(received, 10u);
}

TEST(Transfer, EndsAsFailedPastItsBoundWhetherTheLengthIsAnnouncedOrNot) {
    // Many times what one read of the connection hands over, so that bytes below the bound are taken before it passes.
    constexpr std::size_t kBound = std::size_t{1} << 20;
    ScriptedServer web;
    // Exactly kBound bytes still complete, so the bound itself is allowed and one byte more is
    // not.
    web.on("/whole", {.body = std::string(kBound, 'x')});
    web.on("/announced", {.body = std::string(kBound + 1, 'x')});
    web.on("/endless", {.body = std::string(100, 'x'), .streamBytes = kBound * 4});
    const struct {
        const char* path;
        bool completed;
        // An upper limit on the bytes handed to onData, not an exact count, since a transfer may
        // fail before it has passed on all that would fit.
        std::size_t mostTaken;
    } cases[] = {
        {"/whole", true, kBound},
        {"/announced", false, 0},  // Refused by its header, before a byte of its body.
        {"/endless", false, kBound},
    };
    for (const auto& [path, completed, mostTaken] : cases) {
        std::size_t received = 0;
        const auto result = perform({.url = web.url(path), .maxBytes = kBound, .onData = [&](std::string_view bytes) {
                                         received += bytes.size();
                                         return true;
                                     }});
        EXPECT_EQ(result.completed, completed) << path;
        EXPECT_LE(received, mostTaken) << path;
    }
}

TEST(HttpClient, AnswersPostsInOrderPastAHeldGetAndKeepsTheTargetAlive) {
    ScriptedServer web;
    // This request is never answered, so the posts can finish only if they do not wait for it.
    web.on("/picture", {.held = true});
    web.respond("/echo", [](const auto& request) { return ScriptedServer::Reply{.body = request.body}; });

    std::vector<std::string> answers;
    // A weak reference, so the test sees when the target dies without keeping it alive itself.
    const Weak<Object> target = make<Object>();
    const auto send = [&](HttpRequestType type, const std::string& path, const std::string& body) {
        auto* request = make<HttpRequest>();
        request->requestType = type;
        request->url = web.url(path);
        request->requestData = body;
        // A failed answer is recorded by its status, which is how "/missing" becomes "404" in the
        // expected list.
        request->callback = {target, [&](const HttpResponse& answer) {
                                 answers.push_back(answer.success ? answer.body : std::to_string(answer.status));
                             }};
        http::send(request);
    };
    send(HttpRequestType::Get, "/picture", "");
    send(HttpRequestType::Post, "/echo", "start");
    send(HttpRequestType::Post, "/missing", "");
    send(HttpRequestType::Post, "/echo", "result");
    // Drops the frame's hold on the target, leaving it to the callbacks of the pending requests.
    releaseFrameObjects();

    // Stops at one and not at zero because the held picture stays pending.
    while (http::pendingCount() > 1) {
        std::this_thread::yield();
        mainThread::drain();
    }
    EXPECT_THAT(answers, ElementsAre("start", "404", "result"));

    // Ends the held request as well: its callback must not run, so the count stays at three, and
    // its hold on the target must go.
    http::shutDown();
    mainThread::drain();
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(target.get(), nullptr);
}

TEST(Bridge, WritesCompactAsciiAndHandsAnswersOverAsTexts) {
    const Dictionary params{{"MSG", "한"}};
    EXPECT_EQ(bridge::compose("call", &params),
              R"({"calling_method_name":"call","calling_method_params":{"MSG":"\ud55c"}})");

    std::vector<std::string> seen;
    bridge::addReceiver("group", "ask", {make<Object>(), [&](const Dictionary* answer) {
                                             for (const auto& [key, value] : *answer) {
                                                 seen.push_back(key + "=" + value.asString());
                                             }
                                         }});
    releaseFrameObjects();
    // Neither broken JSON, nor 5000 nested arrays, nor a name without a receiver may reach the
    // callback or stop the later message from arriving.
    bridge::deliver("{broken");
    bridge::deliver(std::string(5000, '['));
    bridge::deliver(R"({"calling_method_name":"other","calling_method_params":{"a":"x"}})");
    bridge::deliver(
        R"({"calling_method_name":"ask","calling_method_params":{"a":7,"b":true,"c":null,"d":1.23456789}})");
    // Still empty after a valid message, because deliver leaves the callback to the next drain.
    EXPECT_THAT(seen, ElementsAre());

    mainThread::drain();
    // Null is left out, true becomes "1", and 1.23456789 is rounded to six significant digits.
    EXPECT_THAT(seen, ElementsAre("a=7", "b=1", "d=1.23457"));
    bridge::shutDown();
}
