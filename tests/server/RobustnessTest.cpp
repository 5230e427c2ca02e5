/*
 * Puts the server through unreadable and mismatched requests, slow and crowding connections,
 * kills, a full disk, damaged databases and bad settings, and checks that a failure stays with its
 * own request and stored users survive. Besides HTTP through the fixture, the tests use raw
 * sockets by way of Caller, call Service directly where no network is wanted, and alter the
 * database file by hand. Before such an alteration the server is reset, and the next request
 * starts a new one on the same file. Tests that expect no change compare the file's bytes before
 * and after.
 */
#include "Fixture.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>

#include "server/Cipher.h"
#include "server/Database.h"
#include "server/Pages.h"
#include "server/Service.h"

namespace server::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using Robustness = ServerTest;

/// A connection of any program on the machine, which says what it likes and then holds the line.
class Caller {
public:
    // connect succeeds as soon as the system has queued the connection, so a Caller may exist
    // before the server has accepted it.
    explicit Caller(int port) : socket_(socket(AF_INET, SOCK_STREAM, 0)) {
        const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~Caller() { close(socket_); }
    // The destructor closes the descriptor, so a copy would close it a second time, perhaps after
    // the number had gone to another connection.
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // MSG_NOSIGNAL turns a write to a closed connection into a false result; without it, SIGPIPE
    // would end the test program. True means that the system took the bytes, not that the server
    // has read them.
    bool say(std::string_view bytes) { return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }

    /// Whether the server has closed its end, waiting that long for it at most. What it answers is read and dropped.
    bool dropped(std::chrono::milliseconds patience = {}) {
        // The end of the wait is fixed once, so data that keeps arriving does not prolong it.
        const auto until = std::chrono::steady_clock::now() + patience;
        for (;;) {
            pollfd readable{socket_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            // A negative timeout would make poll wait without limit, so the time left is raised to
            // at least 0. With no patience given, this looks once at the present state and
            // returns.
            if (poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0) return false;
            char bytes[4096];
            // 0 means that the server closed in good order and -1 that the connection was reset;
            // both count as dropped.
            if (recv(socket_, bytes, sizeof bytes, 0) <= 0) return true;
        }
    }

private:
    int socket_;
};

TEST(Cipher, AgreesWithAKnownAnswer) {
    // A fixed secret and a fixed result pin the format itself. A change that altered encrypt and
    // decrypt alike would still pass a round trip, but not this.
    const Secret secret{"0123456789012345", "abcdefghijklmnop"};
    const std::string known = "YBzrrDvaZVUfcMGEj8qWYC5HA6OqF0C+ky9qWP1+l70=";
    EXPECT_EQ(encrypt(secret, R"({"procType":"x"})"), known);
    EXPECT_EQ(decrypt(secret, known), R"({"procType":"x"})");
    EXPECT_NE(Secret::random().key, Secret::random().key);
}

TEST_F(Robustness, AnUnreadableBodyFailsAndChangesNothing) {
    logIn(guest);
    const std::string before = support::readFile(config.database);
    const std::string text = toText(guest.request("reportGameStart"));
    const std::string form = formOf(config.secret, text);
    // The bodies fail at different stages: no form or no value, broken or unencrypted text, a
    // misspelt member name, a cut-off message, another key, text after the JSON, nesting 50000
    // deep, and a size beyond kMaxBodyBytes. The last would be valid JSON but for its length, as
    // it only adds spaces.
    const std::string bodies[] = {
        "",
        "jsonbody=",
        "jsonbody=====",
        "jsonbody=%",
        "jsonbody=" + text,
        form.substr(1),
        form.substr(0, 100),
        formOf(Secret::random(), text),
        formOf(config.secret, text + "}"),
        formOf(config.secret, std::string(50000, '[')),
        formOf(config.secret, text + std::string(Service::kMaxBodyBytes, ' ')),
    };
    for (const std::string& body : bodies) {
        EXPECT_EQ(httpPost(url("report.html"), body).body,
                  R"({"reason":"unreadable request","responseCode":"FAILURE"})")
            << body.substr(0, 40);
    }
    EXPECT_TRUE(support::readFile(config.database) == before);
}

TEST_F(Robustness, AWrongMemberOrSomeoneElsesUserFailsAndChangesNothing) {
    Player other{.loginId = "device-2"};
    logIn(guest);
    logIn(other);
    const std::string before = support::readFile(config.database);
    // Each row spoils one member of a result that is otherwise valid. Among them are the identity
    // of another existing user, a score beyond an int (1e12), a number sent as a string ("9"), and
    // a procType that belongs to the reset page.
    const std::pair<const char*, Json::Value> faults[] = {
        {"user_id", other.userId},
        {"user_idx", other.userIndex},
        {"user_id", ""},
        {"login_id", other.loginId},
        {"login_id", ""},
        {"login_type", 3},
        {"login_type", 0},
        {"procType", "resetData"},
        {"procType", 1},
        {"score", -1},
        {"score", 1e12},
        {"score", "9"},
        {"rank", "SSS"},
        {"setID", ""},
        {"title", Json::arrayValue},
        {"user_photo", Json::nullValue},
    };
    for (const auto& [member, value] : faults) {
        Json::Value own = result("SS", 100);
        // Players lay their own members over the common ones, so this can also replace user_id or
        // login_type.
        own[member] = value;
        EXPECT_TRUE(report(guest, "reportGameResult", own).isNull()) << member << " " << value;
    }
    EXPECT_TRUE(send("report.html", json("[]")).isNull());

    // The last two fail only after a new user has been written.
    const Player stranger{3, "100"};
    for (const char* own :
         {R"({"user_idx": 1})", R"({"login_type": 4})", R"({"login_name": "*"})", R"({"facebookFriends": [1]})"}) {
        EXPECT_TRUE(send("user.html", stranger.request("requestUserInfo", json(own))).isNull()) << own;
    }
    // A user written early in a failed request must be undone together with it, leaving the file
    // as it was. The login below therefore still finds two users in the ranking.
    EXPECT_TRUE(support::readFile(config.database) == before);
    EXPECT_EQ(logIn(guest)["userRankTotal"]["list"].size(), 2u);
}

TEST_F(Robustness, RequestsAtOnceSpendEachHeartOnce) {
    logIn(guest);
    std::atomic<int> started = 0;
    std::vector<std::jthread> players;
    for (int i = 0; i < 20; ++i) {
        // If looking at the hearts and taking one were separate steps, two requests could spend
        // the same heart and more than five would succeed.
        players.emplace_back([&] { started += report(guest, "reportGameStart")["result"] == "success"; });
    }
    // Destroying the jthreads joins them, so started is final when it is read.
    players.clear();
    EXPECT_EQ(started, 5);
}

TEST_F(Robustness, ARestartUnderANewKeyKeepsTheUser) {
    logIn(guest);
    report(guest, "reportGameResult", result("SS", 900));
    report(guest, "reportGameStart");
    report(guest, "requestBuyProduct", json(R"({"productType": "unlock", "productID": "line"})"));
    const Json::Value before = logIn(guest);

    // The user must be found again under another key, so what the database keeps to recognise a
    // login may not depend on the secret.
    config.secret = Secret::random();
    start();
    EXPECT_EQ(logIn(guest), before);
}

TEST_F(Robustness, TheLastPortIsTakenAgainUnlessItIsBusy) {
    // Another program may be handed the port in the moment between two servers, but not every time.
    bool reused = false;
    for (int attempt = 0; attempt < 3 && !reused; ++attempt) {
        appInfo();
        const int port = server->port();
        start();
        reused = server->port() == port;
    }
    EXPECT_TRUE(reused);

    // No port is demanded yet, so a second server beside the running one moves to another port.
    EXPECT_NE(LocalServer(config).port(), server->port());
    config.port = server->port();
    // With a port demanded, a busy one is an error that names it. The braces matter:
    // LocalServer(config); would declare a new variable called config.
    EXPECT_THAT([&] { LocalServer{config}; },
                ThrowsMessage<std::runtime_error>(HasSubstr(std::to_string(config.port))));
}

TEST_F(Robustness, StoppingDropsAConnectionInMidRequest) {
    start();
    const int connection = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address{AF_INET, htons(server->port()), {htonl(INADDR_LOOPBACK)}};
    ASSERT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A request that trickles in without end never times out.
    std::jthread trickle([&] {
        // The leading colons choose the system's send over the fixture's member of that name. The
        // loop ends when a send fails, which here depends on the server closing the connection.
        for (std::string_view line = "GET / HTTP/1.1\r\n";
             ::send(connection, line.data(), line.size(), MSG_NOSIGNAL) > 0;) {
            line = "More: headers\r\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(connection);
    });
    EXPECT_FALSE(appInfo().isNull());
    // This has to return although the connection is still sending. If it left the connection open,
    // the trickle thread would go on and its join at the end of the test would hang.
    server.reset();
}

TEST_F(Robustness, SlowConnectionsHoldUpNoRequestOfTheGame) {
    start();
    std::vector<std::unique_ptr<Caller>> slow;
    // Half of the connections stay silent and half stop in the middle of a header line, so the
    // server is left waiting on both kinds.
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<Caller>(server->port()));
        if (i % 2 == 0) slow.back()->say("GET /tamvelo/songs.json HTTP/1.1\r\nHo");
    }
    // Behind them the game's request would wait until some went silent for long enough to be dropped.
    EXPECT_EQ(httpGet(fmt::format("http://127.0.0.1:{}{}", server->port(), kSongListPage)).status, 200);
    for (const auto& caller : slow)
        EXPECT_FALSE(caller->dropped()) << "the answer came only after a slow connection ended";
}

TEST_F(Robustness, ACrowdOfConnectionsLosesItsOldestToTheGame) {
    start();
    std::vector<std::unique_ptr<Caller>> crowd;
    for (std::size_t i = 0; i < LocalServer::kMaxConnections; ++i)
        crowd.push_back(std::make_unique<Caller>(server->port()));
    // The crowd fills the server to its limit, and this request brings one connection more, for
    // which the front of the vector has to give way. The newest of the crowd must stay.
    EXPECT_FALSE(appInfo().isNull());
    // The oldest is let go as the game's connection comes, before its answer; a wait as long as the server's ten
    // seconds of silence would see it go for that instead.
    EXPECT_TRUE(crowd.front()->dropped(std::chrono::seconds(2)));
    EXPECT_FALSE(crowd.back()->dropped());
}

TEST_F(Robustness, ARequestThatTricklesInIsDroppedAtItsDeadline) {
    start();
    // The first beginning leaves the request inside its headers; the second completes them and
    // stops in a body announced as 100000 bytes, so both phases are held to the deadline.
    const char* beginnings[] = {"GET /tamvelo/songs.json HTTP/1.1\r\n",
                                "POST /tamvelo/api/user.html HTTP/1.1\r\nContent-Length: 100000\r\n\r\n"};
    for (const std::string_view first : beginnings) {
        Caller caller(server->port());
        caller.say(first);
        // A byte every moment keeps it from falling silent, while the server's clock runs on a second a step.
        bool dropped = false;
        // The bound keeps a server without a deadline from hanging the test: at most 600 seconds
        // on its clock, and about 30 seconds of real waiting at 50 milliseconds a step.
        for (int step = 0; step < 600 && !dropped; ++step) {
            now += 1;
            // The next piece suits the phase, one body byte or one whole header line. A drop shows
            // either as a failed send or as a closed end.
            dropped = !caller.say(first.ends_with("\r\n\r\n") ? "j" : "X-Slow: 1\r\n") ||
                      caller.dropped(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(dropped) << first;
    }
    EXPECT_FALSE(appInfo().isNull());
}

TEST_F(Robustness, AKillLosesNoAnsweredResult) {
    logIn(guest);
    // fork copies just the calling thread, so the server and its threads must be gone before it,
    // and the child then has the database to itself.
    server.reset();
    // Each number is a beatmap of its own, played for 1 point with a D, which gives 1 experience.
    // Total score, experience and the count of D grades therefore all equal the number of results
    // stored.
    const auto play = [&](Service& service, int number) {
        return service.answer(kReportPage, guest.request("reportGameResult", result("D", 1, std::to_string(number))));
    };
    int stored = 0;
    for (int round = 1; round <= 10; ++round) {
        int answers[2];
        ASSERT_EQ(pipe(answers), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(answers[0]);
            Service service(config);
            // One mark goes into the pipe after each successful answer, so the parent never counts
            // a result that was not answered. Numbering goes on from stored, so no beatmap
            // repeats.
            for (int next = stored; play(service, next)["responseCode"] == "SUCCESS" && write(answers[1], "!", 1) == 1;)
                ++next;
            // Leaves without running the test framework's or the parent's clean-up a second time
            // in the child.
            _exit(1);
        }
        // While the parent held this end open, the read below would not see the end of the pipe
        // after the child's death.
        close(answers[1]);
        int answered = 0;
        // After the kill the loop reads on, so marks already in the pipe are counted too.
        for (char mark; read(answers[0], &mark, 1) == 1;) {
            if (++answered != 2) continue;
            // Each round strikes at another moment of the next request.
            usleep(300 * round);
            kill(child, SIGKILL);
        }
        close(answers[0]);
        // Waits until the child is gone, so that it no longer holds the database when the next
        // server opens it.
        waitpid(child, nullptr, 0);

        const Json::Value info = userInfo(guest);
        server.reset();
        EXPECT_GE(answered, 2);
        // The total may exceed the answers, because the kill can fall after a result was stored
        // but before its mark was written. It may not be less.
        EXPECT_GE(info["totalScore"].asInt(), stored + answered);
        stored = info["totalScore"].asInt();
        // Equal figures show that a result was stored whole or not at all, even when the kill
        // struck in the middle of it.
        EXPECT_THAT(info, Has(fmt::format(R"({{"rankExp": {0}, "grade_d": {0}}})", stored)));
    }
}

TEST_F(Robustness, OnAFullDiskAResultFailsButLoggingInStillWorks) {
    std::atomic<int> warnings = 0;
    config.warn = [&](const std::string&) { ++warnings; };
    logIn(guest);
    // Spends a heart that falls due again below, so the login on the full disk has a refill to
    // work out and must show 5 although it cannot store it.
    report(guest, "reportGameStart");
    now += kRefillSeconds;

    // A write beyond the size limit raises this signal, which by default ends the process.
    // Ignored, it leaves the write to fail with an error, as on a full disk. The server runs in
    // this process, so the limit applies to it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit roomy{};
    getrlimit(RLIMIT_FSIZE, &roomy);
    // The hard limit stays as it was, because an unprivileged process could not raise it again.
    const rlimit full{0, roomy.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    const Json::Value lost = report(guest, "reportGameResult", result("A", 700));
    const Json::Value info = userInfo(guest);
    setrlimit(RLIMIT_FSIZE, &roomy);

    EXPECT_TRUE(lost.isNull());
    EXPECT_EQ(warnings, 1);
    EXPECT_THAT(info, Has(R"({"heart": 5, "totalScore": 0, "rankExp": 0})"));
    // The same server takes results again once there is room, without a restart.
    EXPECT_EQ(report(guest, "reportGameResult", result("A", 500))["totalScore"], 500);
}

TEST_F(Robustness, ADamagedDatabaseIsSetAside) {
    std::string warning;
    config.warn = [&](const std::string& message) { warning = message; };
    logIn(guest);
    // Stopping the server closes the database before its bytes are copied.
    server.reset();
    const std::string sound = support::readFile(config.database);

    // The last says that its schema is of a format that SQLite has never written.
    std::string unknownFormat = sound;
    // The SQLite header keeps the schema format as four big-endian bytes from offset 44, so this
    // is the lowest of them.
    unknownFormat[47] = 9;
    const std::pair<std::string, const char*> damages[] = {
        {std::string(5000, '?'), "data/server.db.damaged"},
        {sound.substr(0, sound.size() / 2), "data/server.db.damaged2"},
        {unknownFormat, "data/server.db.damaged3"}};
    // Every round must yield a fresh database in which a newcomer has the starting 30 dia, and
    // keep the damaged file byte for byte. The number at the end of the name grows, so earlier
    // copies are not overwritten.
    for (const auto& [bytes, keptAs] : damages) {
        support::writeFile(config.database, bytes);
        Player newcomer;
        EXPECT_EQ(userInfo(newcomer)["dia"], 30);
        server.reset();
        EXPECT_TRUE(folder.read(keptAs) == bytes);
        EXPECT_THAT(warning, HasSubstr(keptAs));
    }
}

TEST_F(Robustness, ADamagedFigureIsBroughtIntoRangeAndLoggingInWorks) {
    config.overrides["attendance"] = json(R"([{"hearts": 3}, {"dia": 5}])");
    const struct {
        const char* damage;
        const char* shows;
    } cases[] = {
        {"UPDATE users SET hearts = 2, refill_start = -9223372036854775808 WHERE user = {}", R"({"heart": 5})"},
        {"UPDATE users SET attendance_day = -5 WHERE user = {}", R"({"attendance_day": 1})"},
        {"UPDATE users SET attendance_day = 9999 WHERE user = {}", R"({"attendance_day": 1})"},
        {"UPDATE users SET dia = 99999999999, experience = -100 WHERE user = {}",
         R"({"dia": 2147483647, "rankExp": 0})"},
        {"UPDATE scores SET points = 9223372036854775807 WHERE user = {}", R"({"totalScore": 2147483647})"},
        {"UPDATE grades SET plays = -3 WHERE user = {}", R"({"grade_d": 0})"},
    };
    // A new player for each case keeps the damage of one from showing in the next.
    for (int number = 0; const auto& [damage, shows] : cases) {
        Player player{.loginId = fmt::format("device-{}", ++number)};
        logIn(player);
        // Two scores per player matter for the points case: two of the largest 64-bit values
        // overflow when summed, and the answer must still be 2147483647.
        for (const char* beatmap : {"11", "12"}) report(player, "reportGameResult", result("D", 1, beatmap));
        server.reset();
        Database(config.database).script(fmt::format(fmt::runtime(damage), player.userIndex).c_str());

        // A day later a refill and an attendance reward are both due, so the damaged figures are
        // really used. Subtracting the smallest 64-bit refill_start from the time would overflow,
        // and neither -5 nor 9999 is a place in a list of two rewards.
        now += kDay;
        EXPECT_THAT(userInfo(player), Has(shows)) << damage;
        EXPECT_FALSE(report(player, "reportGameStart").isNull()) << damage;
    }
}

TEST_F(Robustness, AFaultOfTheServersOwnFailsOnlyItsRequest) {
    std::vector<std::string> warnings;
    config.warn = [&](const std::string& message) { warnings.push_back(message); };
    bool broken = true;
    config.clock = [&] { return broken ? throw std::runtime_error("the clock stopped") : now.load(); };
    // The service is built while the clock still throws, and exactly one warning is expected
    // below, the one from the request.
    Service service(config);

    const Json::Value request = guest.request("requestUserInfo");
    // The caller learns only that the server failed; the cause goes to warn.
    EXPECT_EQ(toText(service.answer(kUserPage, request)), R"({"reason":"server error","responseCode":"FAILURE"})");
    EXPECT_THAT(warnings, ElementsAre(HasSubstr("the clock stopped")));
    // The same Service object has to answer now, so the failed request may not leave a lock or an
    // open transaction behind.
    broken = false;
    EXPECT_EQ(service.answer(kUserPage, request)["responseCode"], "SUCCESS");
}

TEST_F(Robustness, ADatabaseOfTheFirstVersionKeepsItsUsersAndLearnsResultIds) {
    logIn(guest);
    server.reset();
    {
        // Makes an older database out of a current one by removing the results table and setting
        // the version back. The block closes it before the next request starts a server.
        Database first(config.database);
        first.script("DROP TABLE results; PRAGMA user_version = 1;");
    }
    Json::Value own = result("A", 300);
    own["resultID"] = "run-1";
    EXPECT_EQ(report(guest, "reportGameResult", own)["totalScore"], 300) << "the guest was lost";
    // A higher score under the same id would raise the total to 900 if the id had not been
    // remembered, so 300 proves that the results table is back in use.
    own["score"] = 900;
    EXPECT_EQ(report(guest, "reportGameResult", own)["totalScore"], 300);
}

TEST_F(Robustness, ABadSettingIsNamed) {
    const std::pair<std::function<void(Config&)>, const char*> faults[] = {
        {[](Config& c) { c.secret.key = "short"; }, "16 bytes"},
        {[](Config& c) { c.assets /= "nowhere"; }, "nowhere/server.json"},
        {[](Config& c) { c.overrides["heartRefillSeconds"] = 0; }, "\"heartRefillSeconds\" must be"},
        {[](Config& c) { c.overrides["startingGold"] = 1; }, "startingGold"},
        {[](Config& c) { c.overrides["songs"] = json(R"([{"archive": "../x.osz"}])"); }, "\"archive\" must be"},
        {[](Config& c) { std::filesystem::create_directories(c.database); }, "data/server.db"},
    };
    for (const auto& [spoil, message] : faults) {
        // Each fault spoils a copy, so the next one starts again from a good configuration.
        Config spoilt = config;
        spoil(spoilt);
        EXPECT_THAT([&] { LocalServer{spoilt}; }, ThrowsMessage<std::runtime_error>(HasSubstr(message)));
    }
}

}  // namespace
}  // namespace server::test
