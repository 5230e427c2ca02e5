// A local server on a clock that the test steps, and players who speak to it over HTTP as the game does.
#pragma once

#include <gmock/gmock.h>
#include <json/writer.h>

#include <atomic>
#include <optional>

#include "server/Json.h"
#include "server/LocalServer.h"
#include "support/base/TempDir.h"

namespace server::test {

inline constexpr int kDay = 24 * 60 * 60;
inline constexpr int kRefillSeconds = 600;

struct Http {
    int status = -1;  ///< -1 when no answer came.
    std::string body;
};
Http httpGet(const std::string& url);
Http httpPost(const std::string& url, const std::string& body,
              const std::string& contentType = "application/x-www-form-urlencoded");

Json::Value json(std::string_view text);
std::string formOf(const Secret& secret, const std::string& requestText);

/// Matches an object that has at least these members, with the same values and JSON kinds.
testing::Matcher<Json::Value> Has(const std::string& members);

struct Player {
    int loginType = 1;
    std::string loginId = "device-1";
    std::string name;
    std::string userId;
    int userIndex = 0;

    /// The common members, then `own` over them.
    Json::Value request(const std::string& procType, const Json::Value& own = {}) const;
};

/// The members of a result report.
Json::Value result(const std::string& grade, int score, const std::string& beatmapId = "11", int seconds = 120);

class ServerTest : public testing::Test {
protected:
    ServerTest();
    /// Stops any running server first. The first request starts one by itself.
    void start();
    std::string url(const std::string& page);

    /// The answer's elements by id, or null for a failed request.
    Json::Value send(const std::string& page, const Json::Value& request);
    Json::Value logIn(Player& player, const Json::Value& friends = {});
    Json::Value userInfo(Player& player) { return logIn(player)["userInfo"]; }
    /// The one element that answers a request to the report page.
    Json::Value report(const Player& player, const std::string& procType, const Json::Value& own = {});
    Json::Value appInfo() { return send("app.html", Player{.loginType = 0, .loginId = ""}.request("requestAppInfo")); }

    support::TempDir folder;
    std::atomic<std::int64_t> now = 1'800'014'400;
    Config config;
    std::optional<LocalServer> server;
    Player guest;
};

}  // namespace server::test
