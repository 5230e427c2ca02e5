// A thin owner of one SQLite connection. Values reach SQL only as bound parameters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

struct DatabaseError : std::runtime_error {
    using runtime_error::runtime_error;
};

/// The file is not a sound database.
struct DamagedDatabase : DatabaseError {
    using DatabaseError::DatabaseError;
};

class Query {
public:
    /// Moves to the next row; false after the last.
    bool next();

    /// Fills the variables from the row's next columns.
    template <class... Values>
    void read(Values&... values) {
        (take(values), ...);
    }

private:
    friend class Database;
    Query(sqlite3* connection, const std::string& sql);

    void bind(std::int64_t value);
    void bind(std::string_view value);
    void take(std::int64_t& value);
    void take(int& value);
    void take(bool& value);
    void take(std::string& value);

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement_;
    int bound_ = 0;
    int column_ = 0;
};

class Database {
public:
    explicit Database(const std::filesystem::path& path);

    /// Runs statements that take no parameters.
    void script(const char* sql);

    template <class... Values>
    Query query(const std::string& sql, const Values&... values) {
        Query query(connection_.get(), sql);
        (query.bind(values), ...);
        return query;
    }

    /// Returns how many rows changed.
    template <class... Values>
    int change(const std::string& sql, const Values&... values) {
        query(sql, values...).next();
        return changedRows();
    }

    /// The first column of the first row, or the type's zero when there is none.
    template <class Result, class... Values>
    Result value(const std::string& sql, const Values&... values) {
        Result result{};
        if (Query rows = query(sql, values...); rows.next()) rows.read(result);
        return result;
    }

private:
    friend class Transaction;
    int changedRows() const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection_;
};

/// Undoes everything unless it is committed.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Returns once the changes are on the disk.
    void commit() { database_.script("COMMIT"); }

private:
    Database& database_;
};

}  // namespace server
