/*
 * Checks what playing a song does to a user: hearts spent and refilled, experience and levels,
 * best scores, score lists and results sent twice. The tests report starts and results over HTTP
 * through the ServerTest fixture, then read the effect from the answer itself or from a later
 * login, which also brings the hearts up to date. A player logs in before reporting, because the
 * report carries the user id and index that logIn fills in. The two refill tests move the clock in
 * now; the others leave it standing.
 */
#include "Fixture.h"

#include <climits>

namespace server::test {
namespace {

using Play = ServerTest;

TEST_F(Play, HeartsComeBackOnePerGapUpToFive) {
    logIn(guest);
    // Moving the clock on after the login sets the first play apart from it, so a wait counted
    // from the login would give another heart_change_time.
    const std::int64_t begin = now += 5000;
    // Gives the number of hearts and the start of the current wait, in seconds after begin. It
    // does so by logging in, so calling it also settles the hearts that are due.
    const auto hearts = [&] {
        const Json::Value info = userInfo(guest);
        return std::pair(info["heart"].asInt(), static_cast<int>(info["heart_change_time"].asInt64() - begin));
    };

    // Only the play that breaks into full hearts starts the wait.
    for (int play = 0; play < 5; ++play, now += 10) {
        EXPECT_THAT(
            report(guest, "reportGameStart"),
            Has(fmt::format(R"({{"id": "reportGameStart", "result": "success", "heart_change_time": {}}})", begin)));
    }
    // Five plays have emptied the hearts, and fifty seconds are too few for a new one.
    EXPECT_THAT(report(guest, "reportGameStart"), Has(R"({"result": "failure", "reason": "lack_of_heart"})"));

    now = begin + kRefillSeconds - 1;
    EXPECT_EQ(hearts(), std::pair(0, 0));
    // Two whole gaps give two hearts, and the start moves on by exactly those two gaps. The 7
    // seconds left over still count towards the third heart, and the play below does not restart
    // the wait, since the hearts are not full.
    now = begin + 2 * kRefillSeconds + 7;
    EXPECT_EQ(hearts(), std::pair(2, 2 * kRefillSeconds));
    EXPECT_EQ(report(guest, "reportGameStart")["heart_change_time"].asInt64(), begin + 2 * kRefillSeconds);
    // A day holds 144 gaps of 600 seconds, but the count stops at 5.
    now += kDay;
    EXPECT_EQ(hearts().first, 5);
}

TEST_F(Play, AClockSetBackDoesNotStretchTheWaitForAHeart) {
    logIn(guest);
    report(guest, "reportGameStart");
    // The play now lies a day ahead of the clock. Measured from it, the heart would take a day and
    // ten minutes to come back; it must come one gap after the clock was set back.
    now -= kDay;
    EXPECT_EQ(userInfo(guest)["heart"], 4);
    now += kRefillSeconds;
    EXPECT_EQ(userInfo(guest)["heart"], 5);
}

TEST_F(Play, UnlimitedHeartsAreNeitherNeededNorSpent) {
    config.overrides["unlimitedHearts"] = true;
    // With a single heart to begin with, the second play would be refused if the first had spent
    // it.
    config.overrides["startingHearts"] = 1;
    logIn(guest);
    for (int play = 0; play < 2; ++play) EXPECT_EQ(report(guest, "reportGameStart")["result"], "success");
    EXPECT_THAT(userInfo(guest), Has(R"({"unlimited": 8, "heart": 1})"));
}

TEST_F(Play, ExperienceNeedsAPassedSongOfTwoMinutesAndALevelPays) {
    logIn(guest);
    // Spends one heart, so that the first level-up has room to give one back.
    report(guest, "reportGameStart");
    // The experience adds up from row to row: 0, 0, 59, 60, 260. At 59 the user is one point short
    // of level 2, and the D supplies it, paying a heart and a dia. The last SS passes both 130 and
    // 210 and so jumps from level 2 to 4, yet pays one dia for the report, and no heart because
    // all five are there.
    const struct {
        const char* grade;
        int seconds;
        const char* expected;
    } plays[] = {
        {"SS", 119, R"({"rankExp": 0, "id": "reportGameResult", "result": "success"})"},
        {"F", 300, R"({"rankExp": 0})"},
        {"S", 120, R"({"rankExp": 59, "rankLevel": 1, "isRankLevelUp": 0, "isHeartCharge": 0, "isDiaCharge": 0,
                       "heart": 4, "dia": 30})"},
        {"D", 120, R"({"rankExp": 60, "rankLevel": 2, "rankCurrentLevelExp": 60, "rankNextLevelExp": 130,
                       "isRankLevelUp": 1, "isHeartCharge": 1, "isDiaCharge": 1, "heart": 5, "dia": 31})"},
        {"SS", 120, R"({"rankExp": 260, "rankLevel": 4, "rankCurrentLevelExp": 210, "rankNextLevelExp": 300,
                        "isRankLevelUp": 1, "isHeartCharge": 0, "dia": 32})"},
    };
    for (const auto& [grade, seconds, expected] : plays) {
        EXPECT_THAT(report(guest, "reportGameResult", result(grade, 1, "11", seconds)), Has(expected));
    }
    // The SS of 119 seconds gave no experience but still counts among the grades, hence grade_ss
    // 2.
    EXPECT_THAT(userInfo(guest), Has(R"({"rankLevel": 4, "grade_ss": 2, "grade_s": 1, "grade_a": 0, "grade_d": 1})"));
}

TEST_F(Play, TheBestScoreFollowsTheGamesOwnRule) {
    logIn(guest);
    // A new result replaces the stored one if its score is higher, or if it is a pass and the
    // stored one an F. So C 3000 displaces F 9000 and the total falls, S 3000 does not displace an
    // equal C, and F 6000 displaces A 5000.
    const struct {
        const char* grade;
        int score;
        const char* bestGrade;
        int best;
    } plays[] = {{"F", 9000, "F", 9000}, {"F", 10, "F", 9000},   {"C", 3000, "C", 3000},
                 {"S", 3000, "C", 3000}, {"A", 5000, "A", 5000}, {"F", 6000, "F", 6000}};
    for (const auto& [grade, score, bestGrade, best] : plays) {
        EXPECT_EQ(report(guest, "reportGameResult", result(grade, score))["totalScore"], best);
        EXPECT_EQ(report(guest, "requestUserMusicScoreLog")["list"][0]["rank"], bestGrade);
    }
    // The total sums the best score of each beatmap: 6000 + 1.
    EXPECT_EQ(report(guest, "reportGameResult", result("A", 1, "12"))["totalScore"], 6001);
    // The sum would now exceed an int, so it is held at INT_MAX instead of wrapping.
    EXPECT_EQ(report(guest, "reportGameResult", result("A", INT_MAX, "13"))["totalScore"], INT_MAX);
}

TEST_F(Play, ScoresComeBackByBeatmapAndByUser) {
    Player ann{3, "100", "Ann"};
    logIn(guest);
    logIn(ann);
    Json::Value withPhoto = result("S", 700);
    withPhoto["user_photo"] = "http://photos.example/ann.jpg";
    report(guest, "reportGameResult", result("B", 500));
    report(guest, "reportGameResult", result("A", 900, "12"));
    report(ann, "reportGameResult", withPhoto);

    // The ranking covers one beatmap, best score first: Ann's 700 before the guest's 500. The
    // guest's 900 belongs to beatmap 12 and stays out.
    const Json::Value ranking = report(guest, "requestMusicScore", json(R"({"setID": "1", "beatmapID": "11"})"));
    EXPECT_THAT(ranking, Has(R"({"id": "requestMusicScore", "setID": "1", "beatmapID": "11"})"));
    ASSERT_EQ(ranking["list"].size(), 2u);
    EXPECT_THAT(ranking["list"][0], Has(R"({"user_idx": 2, "user_name": "Ann", "facebook_id": "100", "rankLevel": 1,
        "user_photo": "http://photos.example/ann.jpg", "rank": "S", "score": 700, "speed": 2, "line": 4, "difficulty": 3})"));
    EXPECT_EQ(ranking["list"][1]["user_id"], guest.userId);

    const Json::Value log = report(guest, "requestUserMusicScoreLog");
    // The id in this answer is not the procType that was sent; it lacks the final "Log".
    EXPECT_THAT(log, Has(R"({"id": "requestUserMusicScore", "result": "success"})"));
    ASSERT_EQ(log["list"].size(), 2u);
    EXPECT_THAT(log["list"][1], Has(R"({"setID": "1", "beatmapID": "12", "rank": "A", "score": 900, "duration": 120,
        "title": "Song", "artist": "Band", "version": "Hard", "creator": "Mapper"})"));
    // With "all" as the set, the score request answers with the asking user's own log instead of a
    // ranking.
    EXPECT_EQ(report(guest, "requestMusicScore", json(R"({"setID": "all", "beatmapID": ""})"))["list"], log["list"]);
}

TEST_F(Play, AnyBytesServeAsABeatmapId) {
    using namespace std::string_literals;
    logIn(guest);
    // The ids try an SQL quote, characters that JSON escapes, bytes that are not UTF-8, embedded
    // zero bytes and great length. The s suffix keeps what follows the zero byte; cut off there,
    // the fourth and fifth would become the same id. All are stored before any is read, so that
    // such a mix-up would show.
    const std::string ids[] = {"'); DROP TABLE scores; --", "A_\"\\\n", "A_\xff\xc3", "A_\0one"s, "A_\0two"s,
                               std::string(20000, 'x')};
    for (const std::string& id : ids) report(guest, "reportGameResult", result("A", 1, id));
    for (const std::string& id : ids) {
        const Json::Value rows =
            report(guest, "requestMusicScore", object({{"setID", "1"}, {"beatmapID", id}}))["list"];
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["beatmapID"].asString(), id);
    }
}

TEST_F(Play, AResultSentAgainUnderItsIdIsCountedOnce) {
    logIn(guest);
    const auto sent = [&](const char* id, int score) {
        Json::Value own = result("SS", score);
        own["resultID"] = id;
        return report(guest, "reportGameResult", own);
    };
    // An SS gives 200 experience, which lies between 130 and 210 and so makes level 3.
    EXPECT_THAT(sent("run-1", 500), Has(R"({"result": "success", "rankExp": 200, "totalScore": 500,
                                           "isRankLevelUp": 1, "isDiaCharge": 1, "dia": 31})"));
    // The same run, as the game sends it again when the first answer was lost; its level-up is not told twice.
    EXPECT_THAT(sent("run-1", 500), Has(R"({"result": "success", "rankExp": 200, "totalScore": 500, "dia": 31,
                                           "rankLevel": 3, "isRankLevelUp": 0, "isHeartCharge": 0, "isDiaCharge": 0})"));
    // A new id counts as a new run: experience doubles to 400, while the total takes the better
    // score, 700, instead of adding 500 to it.
    EXPECT_THAT(sent("run-2", 700), Has(R"({"rankExp": 400, "totalScore": 700})"));
    EXPECT_THAT(userInfo(guest), Has(R"({"grade_ss": 2, "rankExp": 400})"));
    EXPECT_EQ(report(guest, "requestMusicScore", json(R"({"setID": "1", "beatmapID": "11"})"))["list"].size(), 1u);
}

}  // namespace
}  // namespace server::test
