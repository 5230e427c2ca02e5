/*
 * Keeps players, their scores and their rewards in one SQLite file. Opening it checks the pages,
 * moves a damaged file out of the way and brings the schema up to date, all before any other query
 * runs. After that the methods are short statements, with the primary keys of the tables deciding
 * what counts as a repeat. Reads and writes of users and scores share one list of columns and one
 * function each, which must change together. Apart from the upgrade, nothing here opens a
 * transaction.
 */
#include "server/Records.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "server/Cipher.h"

namespace fs = std::filesystem;

namespace server {
namespace {

// This is version 1, and a new file gets it followed by every upgrade. A table added both here and
// in kUpgrades would therefore be created twice, and opening a new file would fail.
constexpr const char* kSchema = R"(
    CREATE TABLE settings (name TEXT PRIMARY KEY, value INTEGER);
    CREATE TABLE users (
        user INTEGER PRIMARY KEY, login_type INTEGER, login_hash TEXT,
        name TEXT, photo TEXT, facebook_id TEXT, accepts_gifts INTEGER,
        hearts INTEGER, refill_start INTEGER, dia INTEGER, experience INTEGER,
        unlocked_speed INTEGER, unlocked_line INTEGER, unlocked_play_time INTEGER, unlocked_hidden_mode INTEGER,
        attendance_day INTEGER, attendance_date INTEGER,
        UNIQUE (login_type, login_hash));
    CREATE TABLE scores (
        user INTEGER REFERENCES users, set_id TEXT, beatmap_id TEXT, grade TEXT, points INTEGER,
        speed INTEGER, lines INTEGER, difficulty INTEGER, seconds INTEGER,
        title TEXT, artist TEXT, version TEXT, creator TEXT,
        PRIMARY KEY (user, set_id, beatmap_id));
    CREATE INDEX scores_by_beatmap ON scores (set_id, beatmap_id);
    CREATE TABLE grades (user INTEGER REFERENCES users, grade TEXT, plays INTEGER, PRIMARY KEY (user, grade));
    CREATE TABLE adverts (user INTEGER REFERENCES users, product TEXT, payload TEXT, PRIMARY KEY (user, product));
    CREATE TABLE gifts (
        sender INTEGER REFERENCES users, receiver INTEGER REFERENCES users, date INTEGER,
        PRIMARY KEY (sender, receiver));
)";

/// What takes a database of each version to the next, the first from version 1.
constexpr const char* kUpgrades[] = {
    "CREATE TABLE results (user INTEGER REFERENCES users, result_id TEXT, PRIMARY KEY (user, result_id));",
};
// Grows with kUpgrades: one upgrade makes the current version 2.
constexpr int kSchemaVersion = 1 + static_cast<int>(std::size(kUpgrades));
constexpr int kLastPort = 65535;

// Each list of columns is in the order of the function under it, which hands those members to a read or a write.
const std::string kUserColumns =
    "name, photo, facebook_id, accepts_gifts, hearts, refill_start, dia, experience, "
    "unlocked_speed, unlocked_line, unlocked_play_time, unlocked_hidden_mode, attendance_day, attendance_date";

// Taking the user as auto& lets the same function serve a const user that is written and a fresh
// one that is read. A member out of step with kUserColumns would land in another column, mostly
// without an error from SQLite.
void withUserColumns(auto& user, auto use) {
    use(user.name, user.photo, user.facebookId, user.acceptsGifts, user.hearts, user.refillStart, user.dia,
        user.experience, user.unlocked[0], user.unlocked[1], user.unlocked[2], user.unlocked[3], user.attendanceDay,
        user.attendanceDate);
}

const std::string kScoreColumns =
    "set_id, beatmap_id, grade, points, speed, lines, difficulty, seconds, title, artist, version, creator";

void withScoreColumns(auto& score, auto use) {
    use(score.setId, score.beatmapId, score.grade, score.points, score.speed, score.lines, score.difficulty,
        score.seconds, score.title, score.artist, score.version, score.creator);
}

// The user's number comes first because readUser reads it ahead of the other columns. Callers
// append their own FROM, or more columns before it.
const std::string kSelectUser = "SELECT user, " + kUserColumns;

// Leaves the row at the column after the user's last, so that a score selected behind it can be
// read next.
User readUser(Query& row) {
    User user;
    withUserColumns(user, [&](auto&... members) { row.read(user.index, members...); });
    keepInRange(user);
    return user;
}

Score readScore(Query& row) {
    Score score;
    withScoreColumns(score, [&](auto&... members) { row.read(members...); });
    // Reading an int has already capped it at 32 bits, so only the negatives are left to mend: a
    // stored -3 becomes 0.
    for (int* figure : {&score.points, &score.speed, &score.lines, &score.difficulty, &score.seconds}) {
        *figure = std::max(*figure, 0);
    }
    return score;
}

Database openChecked(const fs::path& path) {
    Database database(path);
    if (database.value<std::string>("PRAGMA quick_check") != "ok") throw DamagedDatabase("its pages do not add up");
    const int version = database.value<int>("PRAGMA user_version");
    // Not a DamagedDatabase, so open leaves the file where it is instead of starting an empty one.
    if (version > kSchemaVersion) throw DatabaseError("it was written by a newer version of the game");
    if (version < kSchemaVersion) {
        // The tables and the version number change together. If a step throws, the rollback leaves
        // the old version in place, and the next start begins the upgrade afresh.
        Transaction transaction(database);
        if (version == 0) database.script(kSchema);
        // kUpgrades[0] leads from version 1 to 2. A new file, at version 0, has just been given
        // version 1 by kSchema, so it starts at step 1 as well.
        for (int step = std::max(version, 1); step < kSchemaVersion; ++step) database.script(kUpgrades[step - 1]);
        database.script(fmt::format("PRAGMA user_version = {};", kSchemaVersion).c_str());
        transaction.commit();
    }
    return database;
}

// Picks the first free name, such as x.db.damaged, then x.db.damaged2, because a rename onto an
// existing file would replace the copy kept earlier.
fs::path setAside(const fs::path& path) {
    fs::path aside = path.string() + ".damaged";
    for (int copy = 2; fs::exists(aside); ++copy) aside = fmt::format("{}.damaged{}", path.string(), copy);
    fs::rename(path, aside);
    return aside;
}

Database open(const fs::path& path, const std::function<void(const std::string&)>& warn) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    try {
        return openChecked(path);
    } catch (const DamagedDatabase&) {
        // The connection that openChecked held is closed by the time this handler runs, so the
        // file can be moved. The path is then free, and the second openChecked builds a new
        // database there; if that fails too, the error goes to the caller. This handler must stand
        // before the one for DatabaseError, its base class.
        warn(fmt::format("the local server's database was damaged and is kept as {}", setAside(path).string()));
        return openChecked(path);
    } catch (const DatabaseError& error) {
        throw DatabaseError(fmt::format("{}: {}", path.string(), error.what()));
    }
}

}  // namespace

Records::Records(const fs::path& path, const std::function<void(const std::string&)>& warn)
    : database_(open(path, warn)) {}

// 0 stands for no port: it comes back when none was saved and when the stored figure is out of
// range, such as 70000.
int Records::lastPort() {
    const int port = database_.value<int>("SELECT value FROM settings WHERE name = 'port'");
    return port > 0 && port <= kLastPort ? port : 0;
}

void Records::saveLastPort(int port) {
    database_.change("REPLACE INTO settings VALUES ('port', ?)", port);
}

// A guest's login id is all it takes to be that guest, so only its hash is kept.
std::optional<User> Records::findUser(LoginType type, const std::string& loginId) {
    Query rows = database_.query(kSelectUser + " FROM users WHERE login_type = ? AND login_hash = ?",
                                 static_cast<int>(type), digest(loginId));
    // The UNIQUE pair of login type and hash allows one row at most, so a single step is enough.
    return rows.next() ? std::optional(readUser(rows)) : std::nullopt;
}

// Inserts the bare login first, so that SQLite assigns the number, then lets save fill in the
// other columns. The number is that of the connection's latest insert, so no other insert may come
// between. A login that is already there breaks the UNIQUE rule and throws DatabaseError.
User Records::addUser(LoginType type, const std::string& loginId, const Progress& progress) {
    database_.change("INSERT INTO users (login_type, login_hash) VALUES (?, ?)", static_cast<int>(type),
                     digest(loginId));
    User user{progress, database_.value<int>("SELECT last_insert_rowid()")};
    if (type == LoginType::Facebook) user.facebookId = loginId;
    save(user);
    return user;
}

// The fourteen marks match kUserColumns, and the last one takes the user's number; a new column
// needs a mark too. The login columns are not touched, and a user without a row changes nothing.
void Records::save(const User& user) {
    withUserColumns(user, [&](const auto&... members) {
        database_.change("UPDATE users SET (" + kUserColumns + ") = (?,?,?,?,?,?,?,?,?,?,?,?,?,?) WHERE user = ?",
                         members..., user.index);
    });
}

// The user's row, results and gifts stay, so noteResult still knows the results that were noted
// before.
void Records::forgetPlays(const User& user) {
    database_.change("DELETE FROM scores WHERE user = ?", user.index);
    database_.change("DELETE FROM grades WHERE user = ?", user.index);
    database_.change("DELETE FROM adverts WHERE user = ?", user.index);
}

std::optional<Score> Records::bestScore(const User& user, const std::string& setId, const std::string& beatmapId) {
    Query rows =
        database_.query("SELECT " + kScoreColumns + " FROM scores WHERE user = ? AND set_id = ? AND beatmap_id = ?",
                        user.index, setId, beatmapId);
    return rows.next() ? std::optional(readScore(rows)) : std::nullopt;
}

std::vector<Score> Records::bestScores(const User& user) {
    Query rows = database_.query("SELECT " + kScoreColumns + " FROM scores WHERE user = ? ORDER BY set_id, beatmap_id",
                                 user.index);
    std::vector<Score> scores;
    while (rows.next()) scores.push_back(readScore(rows));
    return scores;
}

// Overwrites the stored score without comparing points, so the caller must first make sure that
// the new one is better. The thirteen marks are the user and the twelve columns.
void Records::saveBestScore(const User& user, const Score& score) {
    withScoreColumns(score, [&](const auto&... members) {
        database_.change("REPLACE INTO scores (user, " + kScoreColumns + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                         user.index, members...);
    });
}

// Two scores of 2000000000 add up to 4000000000 and are cut to 2147483647. With no scores, total
// gives 0 where sum would give null.
int Records::totalScore(const User& user) {
    // Each score as it is read, and in floating point, which cannot overflow as an integer sum can.
    return cappedSum(0, database_.value<std::int64_t>(
                            "SELECT min(total(min(max(points, 0), 2147483647)), 2147483647) FROM scores WHERE user = ?",
                            user.index));
}

// The first play of a grade inserts 1; later ones run into the primary key and add 1 to that row.
void Records::countGrade(const User& user, const std::string& grade) {
    database_.change("INSERT INTO grades VALUES (?, ?, 1) ON CONFLICT DO UPDATE SET plays = plays + 1", user.index,
                     grade);
}

// True the first time this user brings the id. A repeat inserts nothing, so no row counts as
// changed.
bool Records::noteResult(const User& user, const std::string& resultId) {
    return database_.change("INSERT INTO results VALUES (?, ?) ON CONFLICT DO NOTHING", user.index, resultId) > 0;
}

int Records::gradeCount(const User& user, const std::string& grade) {
    return std::max(0,
                    database_.value<int>("SELECT plays FROM grades WHERE user = ? AND grade = ?", user.index, grade));
}

// The left join keeps players who have no scores, with a total of 0. Equal totals are ordered by
// the lower user number, so the ranking is the same each time.
std::vector<User> Records::topUsers(int limit) {
    Query rows = database_.query(
        kSelectUser +
            " FROM users LEFT JOIN scores USING (user) GROUP BY user ORDER BY total(points) DESC, user LIMIT ?",
        limit);
    std::vector<User> users;
    while (rows.next()) users.push_back(readUser(rows));
    return users;
}

std::vector<Records::RankedScore> Records::topScores(const std::string& setId, const std::string& beatmapId,
                                                     int limit) {
    Query rows = database_.query(kSelectUser + ", " + kScoreColumns +
                                     " FROM scores JOIN users USING (user) WHERE set_id = ? AND beatmap_id = ?"
                                     " ORDER BY points DESC, user LIMIT ?",
                                 setId, beatmapId, limit);
    // The braces below evaluate from left to right, which the reads rely on: the user's columns
    // come first in the SELECT, and the score's follow.
    std::vector<RankedScore> ranking;
    while (rows.next()) ranking.push_back({readUser(rows), readScore(rows)});
    return ranking;
}

// One advert per product is open for a user, so opening it again makes the earlier payload useless
// to closeAdvert.
void Records::openAdvert(const User& user, const std::string& productId, const std::string& payloadId) {
    database_.change("REPLACE INTO adverts VALUES (?, ?, ?)", user.index, productId, payloadId);
}

// Deleting and reading are one statement, so a payload yields its product once; a second call, or
// an unknown payload, gets an empty text.
std::string Records::closeAdvert(const User& user, const std::string& payloadId) {
    return database_.value<std::string>("DELETE FROM adverts WHERE user = ? AND payload = ? RETURNING product",
                                        user.index, payloadId);
}

// True for a first gift or one with a later date than the last. With 5 stored, another 5 changes
// no row and gives false, while 6 updates it. Each direction between two players has its own row.
bool Records::noteGift(const User& sender, const User& receiver, int date) {
    return database_.change("INSERT INTO gifts VALUES (?1, ?2, ?3) ON CONFLICT DO UPDATE SET date = ?3 WHERE date < ?3",
                            sender.index, receiver.index, date) > 0;
}

}  // namespace server
