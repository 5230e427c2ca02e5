#include <gmock/gmock.h>

#include <thread>

#include "common/CommonFunc.h"
#include "engine/core/MainThread.h"
#include "support/base/ScriptedServer.h"

using support::ScriptedServer;

TEST(BlockingRequests, AnyWholeAnswerCountsAndNoAnswerIsMinusOne) {
    ScriptedServer web;
    web.on("/missing", {.status = 404, .body = "not here"});
    web.on("/binary", {.body = std::string("ab\0cd", 5)});
    web.respond("/echo", [](const ScriptedServer::Request& request) {
        return ScriptedServer::Reply{.body = request.method + ":" + request.body};
    });

    const CURLResponse missing = CommonFunc::CURLRequest(web.url("/missing"), "", false, 10);
    EXPECT_TRUE(missing.success);
    EXPECT_EQ(missing.status, 200);
    EXPECT_EQ(missing.body, "not here");
    EXPECT_EQ(CommonFunc::CURLRequest(web.url("/binary"), "", false, 10).body, "ab");
    EXPECT_EQ(CommonFunc::CURLRequest(web.url("/echo"), "jsonbody=x", true, 10).body, "POST:jsonbody=x");
    EXPECT_EQ(CommonFunc::CURLRequest(web.url("/echo"), "", true, 10).body, "POST:");

    const CURLResponse refused = CommonFunc::CURLRequest(support::refusedUrl("/x"), "", true, 10);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.status, -1);
    const CURLResponse file = CommonFunc::CURLRequest("file:///etc/passwd", "", false, 10);
    EXPECT_FALSE(file.success);
    EXPECT_EQ(file.body, "");
}

TEST(ClientRequests, CarryTheirRecordAndTagToTheAnswer) {
    ScriptedServer web;
    web.respond("/api", [](const ScriptedServer::Request& request) {
        return ScriptedServer::Reply{.body = request.method + ":" + request.body};
    });
    std::vector<std::string> answers;
    const engine::Ref<engine::Object> target = engine::make<engine::Object>();
    const auto record =
        std::make_shared<CURLData>(CURLData{.url = web.url("/api"), .body = "jsonbody=abc", .tag = "login"});
    CommonFunc::HttpRequest(record, HttpRequestType::Post,
                            {target, [&](const engine::HttpResponse& answer) {
                                 const auto data = std::any_cast<std::shared_ptr<CURLData>>(answer.request->userData);
                                 answers.push_back(answer.request->tag + "|" + answer.body + "|" + data->tag);
                             }});
    CommonFunc::HttpRequest2(web.url("/api"), "", "picture.jpg", HttpRequestType::Get,
                             {target, [&](const engine::HttpResponse& answer) {
                                  answers.push_back(answer.request->tag + "|" + answer.body);
                              }});
    CommonFunc::HttpRequest2("file:///etc/hostname", "", "local", HttpRequestType::Get,
                             {target, [&](const engine::HttpResponse& answer) {
                                  answers.push_back(answer.request->tag + "|" + (answer.success ? "read" : "refused"));
                              }});
    engine::releaseFrameObjects();
    while (engine::http::pendingCount() > 0) {
        std::this_thread::yield();
        engine::mainThread::drain();
    }
    EXPECT_THAT(answers,
                testing::UnorderedElementsAre("login|POST:jsonbody=abc|login", "picture.jpg|GET:", "local|refused"));
    engine::http::shutDown();
}
