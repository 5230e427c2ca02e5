// The game server, inside the program and on loopback. docs/protocol.md says what it speaks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/Config.h"

namespace server {

class LocalServer {
public:
    /// Each connection is served on a thread of its own. Past this many open at once the oldest is dropped.
    static constexpr std::size_t kMaxConnections = 128;

    /// Answers requests from the moment this returns. Throws std::runtime_error, with a message for the player, when
    /// server.json, the database or the port cannot be used.
    explicit LocalServer(const Config& config);
    /// Drops open connections instead of waiting for them.
    ~LocalServer();

    int port() const;
    /// Where the game sends its first request; the answer names every other address.
    std::string appInfoUrl() const;

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace server
