// An HTTP server on loopback that answers as the test tells it to and remembers what it was asked.
//
//     ScriptedServer web;
//     web.on("/song.osz", {.body = archive, .holdAfterBytes = 100});
//     startDownload(web.url("/song.osz"));
//     ...
//     web.release();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace support {

class ScriptedServer {
public:
    /// Https uses a fresh self-signed certificate for 127.0.0.1, which no client trusts unless it is handed it.
    enum class Scheme { Http, Https };

    struct Request {
        std::string method;
        std::string path;   ///< Decoded, without the query.
        std::string query;  ///< As it was sent, without the "?".
        std::string body;
        std::map<std::string, std::string> headers;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;
        bool held = false;                          ///< Nothing is sent before release().
        std::optional<std::size_t> holdAfterBytes;  ///< The rest of the body waits for release().
        std::optional<std::size_t> cutAfterBytes;   ///< The connection drops there, after any hold.
        bool chunked = false;                       ///< The body's length is not announced.
        /// The body goes in pieces of this many bytes, each but the first after a call to feed().
        std::optional<std::size_t> pieceBytes;
        /// The body again and again, its length not announced, until this many bytes in all have gone, or until the
        /// client has gone and the connection drops. A stream without end, as far as a client can tell.
        std::optional<std::size_t> streamBytes;
        /// A length that the stream without end announces after all, and then drops its connection short of.
        std::optional<std::size_t> announcedBytes;
    };
    static Reply redirectTo(const std::string& url) { return {.status = 302, .headers = {{"Location", url}}}; }

    /// Runs on one of the server's threads.
    using Responder = std::function<Reply(const Request&)>;

    explicit ScriptedServer(Scheme scheme = Scheme::Http);
    /// Lets held replies go.
    ~ScriptedServer();

    /// Sets or replaces the answer to a path, for GET and POST alike. Any other path gets 404.
    void on(const std::string& path, Reply reply);
    void respond(const std::string& path, Responder responder);
    /// Lets go every reply that is held for a request already recorded. Later requests are held again.
    void release();
    /// Lets each reply sent in pieces send its next piece.
    void feed();

    std::string url(const std::string& path = "") const;
    /// The certificate of an Https server, as PEM.
    std::string certificate() const;

    /// Every request so far, in order of arrival.
    std::vector<Request> requests() const;
    /// Blocks until that many requests have arrived; false after a minute.
    bool waitForRequests(std::size_t count) const;
    /// Body bytes that the streams without end have handed to their connections so far.
    std::size_t streamedBytes() const;
    /// Blocks until that many streams without end have stopped, their bytes all gone or their client gone; false after
    /// a minute.
    bool waitForStreamEnds(std::size_t count) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// An address on loopback where every connection is refused.
std::string refusedUrl(const std::string& path = "");

/// A socket that listens on a free loopback port with that backlog. Throws when none can be had.
struct LoopbackListener {
    int socket;
    int port;
};
LoopbackListener listenOnLoopback(int backlog);

/// A port on loopback whose queue of connections is full and never taken, so that a new connection is never made.
class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    std::string url(const std::string& path = "") const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> queued_;
};

}  // namespace support
