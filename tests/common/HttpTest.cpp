#include <gmock/gmock.h>

#include "common/CommonFunc.h"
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
