// Who is asking, and what they hold.
#include <set>

#include "server/Requests.h"

namespace server {
namespace {

// The game tests its two rights for exactly these values.
constexpr int kNoAdsRight = 7;
constexpr int kUnlimitedRight = 8;

// The pair by which findUser and addUser know a user; the id is only looked up together with its
// type.
struct Login {
    LoginType type;
    std::string id;
};

// The cast accepts numbers that name no login type, so the range is tested right after it. That
// test needs Guest to be the lowest type and Facebook the highest.
Login loginOf(const Fields& request) {
    Login login{static_cast<LoginType>(request.number("login_type")), request.text("login_id")};
    if (login.type < LoginType::Guest || login.type > LoginType::Facebook || login.id.empty()) {
        throw BadInput("no login");
    }
    return login;
}

// Shows the balances as they are at the time of the call, so requestUserInfo decides by its order
// of steps what the game sees.
Json::Value userInfo(Call& call, bool firstVisitToday) {
    const User& user = call.user;
    Json::Value info = object({
        {"id", "userInfo"},
        {"user_id", user.id()},
        {"user_idx", user.index},
        {"login_id", call.request.text("login_id")},
        {"debug_mode", false},
        {"coin", 0},
        {"ads", 0},
        {"noAds", call.tuning.noAds ? kNoAdsRight : 0},
        {"unlimited", call.tuning.unlimitedHearts ? kUnlimitedRight : 0},
        {"heart_change_time", user.refillStart},
        {"heart_change_time_gap", call.tuning.heartRefillSeconds},
        // Any day but 0 makes the game show its calendar and add that day's reward.
        {"attendance_day", firstVisitToday ? user.attendanceDay : 0},
        {"attendance_latest_date", user.attendanceDate != 0 ? std::to_string(user.attendanceDate) : ""},
    });
    addBalances(info, call);
    // The same index picks the option's kind, its tuning and the user's unlocked level.
    for (std::size_t option = 0; option < kOptionKinds.size(); ++option) {
        info[kOptionKinds[option].allowanceKey] = allowance(user, call.tuning, option);
    }
    for (const PassingGrade& grade : kPassingGrades) info[grade.countKey] = call.records.gradeCount(user, grade.name);
    return info;
}

// Rows keep the order of the users given, and nothing is sorted here: topUsers comes highest
// first, while userAndFriends begins with the asking user.
Json::Value rankingRows(Call& call, const std::vector<User>& users) {
    Json::Value rows(Json::arrayValue);
    for (const User& user : users) {
        const bool me = user.index == call.user.index;
        // The asking user's own record may have changed since it was stored.
        Json::Value& row = rows.append(describePerson(me ? call.user : user, call.tuning));
        // Here row refers to the element inside rows, so these members land in the answer. The
        // total is summed from the stored scores, so the stored user serves as well as call.user.
        row["totalScore"] = call.records.totalScore(user);
        row["allow"] = user.acceptsGifts;
        row["me"] = me;
        // The day of this request, equal on all rows, not the day on which a score was made.
        row["ymd"] = std::to_string(dateOf(call.now));
    }
    return rows;
}

// The asking user comes first and is present even when the request lists no friends.
std::vector<User> userAndFriends(Call& call) {
    std::vector<User> users{call.user};
    if (!call.request.has("facebookFriends")) return users;
    const std::vector<std::string> listed = call.request.texts("facebookFriends");
    // The set drops ids listed twice, so each friend gets one row: "b", "a", "b" is looked up as
    // "a", "b".
    for (const std::string& id : std::set(listed.begin(), listed.end())) {
        const std::optional<User> other = call.records.findUser(LoginType::Facebook, id);
        // Skips ids that belong to no user, and the asking user, who is in the list already.
        if (other && other->index != call.user.index) users.push_back(*other);
    }
    return users;
}

}  // namespace

// Works without reading call.user, as does loggedInUser, so either can run before that member is
// filled.
User logIn(Call& call) {
    // Either member is enough to claim an existing user. A request with user_idx 12 then has to
    // match its login, and no new user is made when it doesn't.
    const bool namesUser = !call.request.text("user_id").empty() || call.request.number("user_idx") != 0;
    if (namesUser) return loggedInUser(call);

    const Login login = loginOf(call.request);
    if (std::optional<User> known = call.records.findUser(login.type, login.id)) return std::move(*known);
    return call.records.addUser(login.type, login.id, startingProgress(call.tuning, call.now));
}

// Unlike logIn, never adds a user: an unknown login throws.
User loggedInUser(Call& call) {
    const Login login = loginOf(call.request);
    std::optional<User> user = call.records.findUser(login.type, login.id);
    // The test for a missing user must stay first, since the others read through the optional.
    if (!user || user->id() != call.request.text("user_id") || user->index != call.request.number("user_idx")) {
        throw BadInput("the user does not match the login");
    }
    return std::move(*user);
}

Json::Value requestUserInfo(Call& call) {
    // Done before the rows are built, so the user's own ranking row shows the new name. A guest's
    // name is left alone.
    if (loginOf(call.request).type != LoginType::Guest) call.user.name = call.request.base64("login_name");

    // The game adds the day's reward to the balances that it is sent, so they go out without it.
    const std::optional<Reward> reward = attend(call.user, call.tuning, dateOf(call.now));
    // With 10 dia and a reward of 3, info says 10 while the server goes on to hold 13, which is
    // also what the game reaches by adding the reward. Granting first would make the game show 16.
    const Json::Value info = userInfo(call, reward.has_value());
    if (reward) grant(call.user, *reward);

    return array({
        object({{"id", "serverInfo"}, {"server_time", call.now}, {"today", dateOf(call.now)}}),
        info,
        listElement("userRank", rankingRows(call, userAndFriends(call))),
        listElement("userRankTotal", rankingRows(call, call.records.topUsers(kRankingRows))),
    });
}

Json::Value resetData(Call& call) {
    // Replaces only the Progress part of the user with what a newcomer gets in logIn; members that
    // User itself adds to Progress stay. The stored plays lie outside it and are dropped
    // separately.
    static_cast<Progress&>(call.user) = startingProgress(call.tuning, call.now);
    call.records.forgetPlays(call.user);
    return done("resetData");
}

}  // namespace server
