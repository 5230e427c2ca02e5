// What a local game server is built from.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace server {

/// The AES-128 key and IV that the game and the server share, 16 bytes each.
struct Secret {
    std::string key;
    std::string iv;

    /// Printable characters only, so that they can stand wherever a configured key does.
    static Secret random();
};

struct Config {
    /// The SQLite file, made with its folder when missing; ":memory:" keeps nothing.
    std::filesystem::path database;
    /// The folder of server.json and the songs that it offers: share/tamvelo/server.
    std::filesystem::path assets;
    Secret secret = Secret::random();
    /// 0 takes the port of this database's last run, or any free one when that is busy.
    int port = 0;
    /// Members that replace those of server.json.
    Json::Value overrides;

    /// Seconds since the epoch. Called on the server's threads; it also times the deadline of each request's bytes.
    std::function<std::int64_t()> clock = [] { return std::time(nullptr); };
    /// Hears of trouble with the database, such as a full disk, and of requests that failed for a fault of the server.
    /// Called on the server's threads.
    std::function<void(const std::string&)> warn = [](const std::string&) {};
};

}  // namespace server
