/*
 * Gives the server's tests a real server on a local port and lets them talk to it as the game
 * does. A player's request is built as JSON, enciphered into a form, posted over HTTP, and the
 * answer is deciphered and keyed by element id. The server starts when its address is first asked
 * for, so a test can still change the configuration until then. Logging in stores the ids the
 * server gave in the player, and later requests are made with them.
 */
#include "Fixture.h"

#include <httplib.h>

#include "server/Cipher.h"
#include "support/base/Paths.h"

namespace server::test {
namespace {

// The tests' own numbers, so that retuning server.json breaks none of them.
constexpr const char* kNumbers = R"({
    "heartRefillSeconds": 600, "startingHearts": 5, "startingDia": 30, "unlimitedHearts": false, "attendance": [],
    "experience": {"step": 10, "base": 5, "byGrade": {"SS": 200, "S": 59, "A": 30, "B": 20, "C": 10, "D": 1}},
    "options": {"speed": {"free": 7, "unlocks": [{"price": 4, "bonusPercent": 100}, {"price": 6, "bonusPercent": 200}]},
                "line": {"free": 4, "unlocks": [{"price": 21, "bonusPercent": 15}]},
                "playTime": {"free": 2, "unlocks": []}, "hiddenMode": {"free": 0, "unlocks": []}},
    "heartPacks": [{"id": "pack", "hearts": 10, "bonus": 2, "price": 20}], "heartsPerAdvert": 3, "diaPerAdvert": 2})";

Http exchange(const std::string& url, auto send) {
    const std::size_t pathStart = url.find('/', std::strlen("http://"));
    httplib::Client client(url.substr(0, pathStart));
    // Small requests go out at once and are not held back to be joined with later data.
    client.set_tcp_nodelay(true);
    client.set_read_timeout(std::chrono::minutes(2));
    const httplib::Result answer = send(client, url.substr(pathStart));
    return answer ? Http{answer->status, answer->body} : Http{};
}

// Members that are not asked for are ignored. A missing member reads as null, so asking for null
// also accepts its absence.
MATCHER_P(HasMembers, wanted, "has " + toText(wanted)) {
    *result_listener << toText(arg);
    return std::ranges::all_of(wanted.getMemberNames(), [&](const auto& name) { return arg[name] == wanted[name]; });
}

}  // namespace

Http httpGet(const std::string& url) {
    return exchange(url, [](httplib::Client& client, const std::string& path) { return client.Get(path); });
}

Http httpPost(const std::string& url, const std::string& body, const std::string& contentType) {
    return exchange(
        url, [&](httplib::Client& client, const std::string& path) { return client.Post(path, body, contentType); });
}

// Throws on text that cannot be read, so a slip in a test's own JSON ends that test with the
// parser's message.
Json::Value json(std::string_view text) {
    Json::Value value;
    if (std::string problem; !parse(text, value, &problem)) throw std::runtime_error(problem + std::string(text));
    return value;
}

// Everything but letters and digits is percent-encoded. A plus sign, for instance, goes as %2b,
// since a form would read a bare one as a space.
std::string formOf(const Secret& secret, const std::string& requestText) {
    std::string form = "jsonbody=";
    for (const char c : encrypt(secret, requestText))
        form += std::isalnum(c) ? std::string{c} : fmt::format("%{:02x}", c);
    return form;
}

testing::Matcher<Json::Value> Has(const std::string& members) {
    return HasMembers(json(members));
}

Json::Value Player::request(const std::string& procType, const Json::Value& own) const {
    Json::Value request = object({{"procType", procType},
                                  {"user_id", userId},
                                  {"user_idx", userIndex},
                                  {"login_type", loginType},
                                  {"login_id", loginId},
                                  {"login_name", base64Encode(name)},
                                  {"app_version", 0.57},
                                  {"null", ""}});
    // Written last, so a test's own members replace the common ones of the same name, and a null
    // value adds nothing.
    for (const std::string& member : own.getMemberNames()) request[member] = own[member];
    return request;
}

Json::Value result(const std::string& grade, int score, const std::string& beatmapId, int seconds) {
    Json::Value members = json(R"({"user_name": "", "user_photo": "", "setID": "1", "speed": 2, "line": 4,
        "difficulty": 3, "title": "Song", "artist": "Band", "version": "Hard", "creator": "Mapper"})");
    members["rank"] = grade;
    members["score"] = score;
    members["beatmapID"] = beatmapId;
    members["duration"] = seconds;
    return members;
}

// The clock reads the fixture's time anew at each call, so a test moves the server's time by
// changing one value.
ServerTest::ServerTest()
    : config{.database = folder / "data/server.db",
             .assets = support::assetDir() / "server",
             .overrides = json(kNumbers),
             .clock = [this] { return now.load(); }} {}

// Called again, it ends the running server before building another on the same database, which is
// how a restart is tested.
void ServerTest::start() {
    server.emplace(config);
}

std::string ServerTest::url(const std::string& page) {
    if (!server) start();
    return fmt::format("http://127.0.0.1:{}/tamvelo/api/{}", server->port(), page);
}

// A refused request gives null, and a success without data gives an empty object. If two elements
// share an id, the later one stays.
Json::Value ServerTest::send(const std::string& page, const Json::Value& request) {
    const Http http = httpPost(url(page), formOf(config.secret, toText(request)));
    EXPECT_EQ(http.status, 200);
    const Json::Value answer = json(decrypt(config.secret, http.body).value());
    if (answer["responseCode"] != "SUCCESS") return {};
    Json::Value elements(Json::objectValue);
    for (const Json::Value& element : answer["data"]) elements[element["id"].asString()] = element;
    return elements;
}

Json::Value ServerTest::logIn(Player& player, const Json::Value& friends) {
    Json::Value elements = send("user.html", player.request("requestUserInfo", object({{"facebookFriends", friends}})));
    // After a refusal these lookups give "" and 0, which leaves the player without a name to the
    // server.
    player.userId = elements["userInfo"]["user_id"].asString();
    player.userIndex = elements["userInfo"]["user_idx"].asInt();
    return elements;
}

// Returns the first element in order of id, so it suits answers with a single element. A refusal
// or an empty answer gives null.
Json::Value ServerTest::report(const Player& player, const std::string& procType, const Json::Value& own) {
    const Json::Value elements = send("report.html", player.request(procType, own));
    return elements.empty() ? Json::Value() : *elements.begin();
}

}  // namespace server::test
