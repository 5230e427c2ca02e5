#include "server/Database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace server {
namespace {

// How long to wait for a reader outside the game, such as a backup.
constexpr int kBusyMilliseconds = 2000;

int check(sqlite3* connection, int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return code;
    const std::string message = fmt::format("the local server's database: {}", sqlite3_errmsg(connection));
    // No version of SQLite writes a schema format that it calls unsupported, so that is damage too.
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB ||
        (code == SQLITE_ERROR && std::string_view(sqlite3_errmsg(connection)) == "unsupported file format")) {
        throw DamagedDatabase(message);
    }
    throw DatabaseError(message);
}

}  // namespace

Query::Query(sqlite3* connection, const std::string& sql)
    : connection_(connection), statement_(nullptr, sqlite3_finalize) {
    sqlite3_stmt* statement = nullptr;
    check(connection, sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr));
    statement_.reset(statement);
}

bool Query::next() {
    column_ = 0;
    return check(connection_, sqlite3_step(statement_.get())) == SQLITE_ROW;
}

void Query::bind(std::int64_t value) {
    check(connection_, sqlite3_bind_int64(statement_.get(), ++bound_, value));
}

void Query::bind(std::string_view value) {
    check(connection_, sqlite3_bind_text64(statement_.get(), ++bound_, value.empty() ? "" : value.data(), value.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Query::take(std::int64_t& value) {
    value = sqlite3_column_int64(statement_.get(), column_++);
}

// A figure past the 32 bits stops at their edge, where the bare column would wrap it to any value.
void Query::take(int& value) {
    value =
        static_cast<int>(std::clamp<std::int64_t>(sqlite3_column_int64(statement_.get(), column_++), INT_MIN, INT_MAX));
}

void Query::take(bool& value) {
    value = sqlite3_column_int(statement_.get(), column_++) != 0;
}

void Query::take(std::string& value) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column_));
    value.assign(bytes ? bytes : "", sqlite3_column_bytes(statement_.get(), column_));
    ++column_;
}

Database::Database(const std::filesystem::path& path) : connection_(nullptr, sqlite3_close) {
    sqlite3* connection = nullptr;
    const int code = sqlite3_open(path.c_str(), &connection);
    connection_.reset(connection);
    check(connection, code);
    sqlite3_busy_timeout(connection, kBusyMilliseconds);
    // The default rollback journal leaves one file to back up, and needs no disk space for reading.
    script("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
}

void Database::script(const char* sql) {
    check(connection_.get(), sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr));
}

int Database::changedRows() const {
    return sqlite3_changes(connection_.get());
}

Transaction::Transaction(Database& database) : database_(database) {
    database_.script("BEGIN");
}

Transaction::~Transaction() {
    sqlite3* connection = database_.connection_.get();
    if (!sqlite3_get_autocommit(connection)) sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace server
