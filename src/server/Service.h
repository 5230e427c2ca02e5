// Everything the server does but listen: bytes in, bytes out. Any thread may call it.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "server/Config.h"
#include "server/Records.h"
#include "server/Tuning.h"

namespace server {

class Service {
public:
    static constexpr std::size_t kMaxBodyBytes = 256 * 1024;

    struct Reply {
        int status = 200;
        std::string contentType;
        std::string body;
    };

    /// Throws std::runtime_error when the secret, server.json or the database cannot be used.
    explicit Service(const Config& config);

    /// The port that the answers' URLs name. It begins as that of the last run, or 0.
    int port() const { return port_; }
    void setPort(int port);

    /// The song list, and the songs' archives and covers.
    Reply get(std::string_view path) const;
    /// One of the game's requests, as it is on the wire.
    Reply post(std::string_view path, std::string_view body);
    /// The inside of post(): the answer to a request that has been decrypted and parsed, whatever it holds.
    Json::Value answer(std::string_view page, const Json::Value& request);

private:
    Json::Value run(std::string_view page, const Json::Value& request);

    const Config config_;
    const Tuning tuning_;
    std::mutex mutex_;
    Records records_;
    std::atomic<int> port_;
};

}  // namespace server
