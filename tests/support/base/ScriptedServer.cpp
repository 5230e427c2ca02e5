/*
 * Runs an httplib server on a listener thread and answers from a table of responders keyed by
 * path. A request is recorded under the one mutex, its reply is worked out with the mutex free,
 * and the body then goes out whole, with a hold or a cut, in fed pieces, or as a long stream. One
 * condition variable serves both sides: reply threads wait on it for a release or a feed, test
 * threads for requests or stream ends. The destructor must open those gates before it joins the
 * listener. Plain sockets at the end give ports that refuse or never complete a connection.
 */
#include "support/base/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/base/SelfSigned.h"

namespace support {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kBytes = "application/octet-stream";
// Bounds the test's own waits, which then give false instead of hanging. The waits of reply
// threads have no such limit.
constexpr std::chrono::seconds kPatience{60};
// Each held reply keeps a thread.
constexpr std::size_t kThreads = 16;

// The path comes decoded from the library, while the query is cut raw from the target: "/a?x=%20"
// gives "x=%20". The map keeps one value where a header name is repeated.
ScriptedServer::Request describe(const httplib::Request& request, std::string body) {
    const std::size_t mark = request.target.find('?');
    return {.method = request.method,
            .path = request.path,
            .query = mark == std::string::npos ? "" : request.target.substr(mark + 1),
            .body = std::move(body),
            .headers = {request.headers.begin(), request.headers.end()}};
}

}  // namespace

// The mutex guards everything from routes to closing. The identity, server and port are set by the
// constructor and then only read, so they need no lock. The identity is declared ahead of the
// server and so outlives it.
struct ScriptedServer::State {
    std::optional<SelfSigned> identity;
    std::unique_ptr<httplib::Server> http;
    int port = 0;
    std::thread listener;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Responder> routes;
    std::vector<Request> requests;
    std::size_t released = 0;  ///< Requests numbered below this are not held.
    std::size_t fed = 0;       ///< Pieces after the first that each paced reply may send.
    std::size_t streamed = 0;
    std::size_t streamEnds = 0;
    bool closing = false;

    void addHandlers();
    void answer(const Request& request, httplib::Response& response);
    void stream(const Reply& reply, std::size_t number, httplib::Response& response);
    void pace(const Reply& reply, httplib::Response& response);
    void streamWithoutEnd(const Reply& reply, httplib::Response& response);
    void awaitRelease(std::size_t number);
};

void ScriptedServer::State::addHandlers() {
    http->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        answer(describe(request, ""), response);
    });
    // Left to itself the library refuses a form longer than 8 kB.
    http->Post(
        ".*", [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
            std::string body;
            // Returning true keeps the read going, so a POST is recorded only once its whole body
            // is in.
            read([&](const char* bytes, std::size_t size) {
                body.append(bytes, size);
                return true;
            });
            answer(describe(request, std::move(body)), response);
        });
}

// Gives the request its number, finds its responder and picks one way to send the body. A path
// without a responder gets 404, but is recorded all the same.
void ScriptedServer::State::answer(const Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex);
    // Taken before the push, so the first request is number 0, and a release with one request
    // recorded lets it go.
    const std::size_t number = requests.size();
    requests.push_back(request);
    // A copy, so that the route can be replaced while this responder runs. The check with contains
    // keeps unknown paths from adding empty routes.
    const Responder responder = routes.contains(request.path) ? routes[request.path] : nullptr;
    changed.notify_all();
    lock.unlock();

    // Runs without the lock, so a responder may block or call back into the server without a
    // deadlock.
    const Reply reply = responder ? responder(request) : Reply{.status = 404};
    if (reply.held) awaitRelease(number);
    response.status = reply.status;
    // The first match wins: streamBytes over pieceBytes, and that over a hold, a cut or chunking,
    // whose fields are then ignored.
    if (reply.streamBytes) {
        streamWithoutEnd(reply, response);
    } else if (reply.pieceBytes) {
        pace(reply, response);
    } else if (reply.holdAfterBytes || reply.cutAfterBytes || reply.chunked) {
        stream(reply, number, response);
    } else {
        response.set_content(reply.body, kBytes);
    }
    // set_header adds rather than replaces, so without the erase a scripted Content-Type would
    // stand beside the one set with the body.
    for (const auto& [name, value] : reply.headers) {
        response.headers.erase(name);
        response.set_header(name, value);
    }
}

void ScriptedServer::State::stream(const Reply& reply, std::size_t number, httplib::Response& response) {
    // The library calls this after answer() has returned, hence the copy of the reply. With a body
    // of 10 bytes, a cut at 6 and a hold at 4, it sends 4, waits, sends 2 and returns false, which
    // drops the connection short of the announced 10.
    const auto send = [this, reply, number](httplib::DataSink& sink) {
        const std::string_view body = std::string_view(reply.body).substr(0, reply.cutAfterBytes.value_or(SIZE_MAX));
        const std::string_view head = body.substr(0, reply.holdAfterBytes.value_or(SIZE_MAX));
        if (!head.empty()) sink.write(head.data(), head.size());
        if (reply.holdAfterBytes) awaitRelease(number);
        if (body.size() > head.size()) sink.write(body.data() + head.size(), body.size() - head.size());
        if (reply.cutAfterBytes) return false;
        // Without an announced length, only done() tells the client that the body is complete.
        if (reply.chunked) sink.done();
        return true;
    };
    if (reply.chunked) {
        response.set_chunked_content_provider(kBytes,
                                              [send](std::size_t, httplib::DataSink& sink) { return send(sink); });
    } else {
        response.set_content_provider(reply.body.size(), kBytes,
                                      [send](std::size_t, std::size_t, httplib::DataSink& sink) { return send(sink); });
    }
}

void ScriptedServer::State::pace(const Reply& reply, httplib::Response& response) {
    // Ten bytes in pieces of 4 go as 4, 4 and 2; the second waits for fed to reach 1, the third
    // for 2. A piece size of 0 becomes 1, or the offset would never advance.
    const auto send = [this, body = reply.body, piece = std::max<std::size_t>(*reply.pieceBytes, 1)](
                          std::size_t, std::size_t, httplib::DataSink& sink) {
        for (std::size_t offset = 0, count = 0; offset < body.size(); offset += piece, ++count) {
            if (count > 0) {
                std::unique_lock lock(mutex);
                // fed is a running total for the whole server, so a reply that starts after two
                // feeds sends its first three pieces at once.
                changed.wait(lock, [&] { return fed >= count; });
            }
            if (!sink.write(body.data() + offset, std::min(piece, body.size() - offset))) return false;
        }
        return true;
    };
    response.set_content_provider(reply.body.size(), kBytes, send);
}

void ScriptedServer::State::streamWithoutEnd(const Reply& reply, httplib::Response& response) {
    // An empty body becomes one byte, since empty pieces would never bring sent up to the limit.
    const auto send = [this, body = reply.body.empty() ? std::string(1, 'x') : reply.body, limit = *reply.streamBytes,
                       announced = reply.announcedBytes.has_value()](httplib::DataSink& sink) {
        std::size_t sent = 0;
        while (sent < limit) {
            const std::size_t size = std::min(body.size(), limit - sent);
            if (!sink.write(body.data(), size)) break;
            sent += size;
            // Locked only after the write, so a slow client does not block the other threads. The
            // lock ends with the loop body, before the same mutex is taken again below.
            const std::lock_guard lock(mutex);
            streamed += size;
            // Lets the destructor end a stream whose client is still reading.
            if (closing) break;
        }
        const std::lock_guard lock(mutex);
        ++streamEnds;
        changed.notify_all();
        // Returning false drops the connection: for a stream stopped early, and for one that
        // announced a length, even when all its bytes went.
        if (sent < limit || announced) return false;
        sink.done();
        return true;
    };
    if (reply.announcedBytes) {
        response.set_content_provider(*reply.announcedBytes, kBytes,
                                      [send](std::size_t, std::size_t, httplib::DataSink& sink) { return send(sink); });
    } else {
        response.set_chunked_content_provider(kBytes,
                                              [send](std::size_t, httplib::DataSink& sink) { return send(sink); });
    }
}

void ScriptedServer::State::awaitRelease(std::size_t number) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return number < released; });
}

ScriptedServer::ScriptedServer(Scheme scheme) : state_(std::make_unique<State>()) {
    auto& http = state_->http;
    if (scheme == Scheme::Https) {
        const SelfSigned& identity = state_->identity.emplace();
        http = std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get());
    } else {
        http = std::make_unique<httplib::Server>();
    }
    http->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // The library's own options let another process share the port.
    http->set_socket_options([](socket_t) {});
    // Small pieces leave at once instead of being gathered into larger packets.
    http->set_tcp_nodelay(true);
    // A connection kept open would delay the destructor.
    http->set_keep_alive_max_count(1);
    state_->addHandlers();

    state_->port = http->bind_to_any_port(kLoopback);
    // Thrown before the listener thread starts, so no running thread is left to be destroyed
    // unjoined.
    if (state_->port < 0) throw std::runtime_error("cannot listen on loopback");
    // The capture refers to the pointer inside State, not to a local, so it stays valid after the
    // constructor returns.
    state_->listener = std::thread([&http] { http->listen_after_bind(); });
    // A stop that comes before the listener runs would be lost.
    while (!http->is_running()) std::this_thread::yield();
}

ScriptedServer::~ScriptedServer() {
    {
        const std::lock_guard lock(state_->mutex);
        // Every number is below SIZE_MAX, so all waiting replies pass. This has to come before the
        // join, which would otherwise wait on their blocked threads.
        state_->released = SIZE_MAX;
        state_->fed = SIZE_MAX;
        state_->closing = true;
    }
    state_->changed.notify_all();
    state_->http->stop();
    state_->listener.join();
}

void ScriptedServer::on(const std::string& path, Reply reply) {
    // Each request gets its own copy, so one reply serves any number of requests.
    respond(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void ScriptedServer::respond(const std::string& path, Responder responder) {
    const std::lock_guard lock(state_->mutex);
    state_->routes[path] = std::move(responder);
}

void ScriptedServer::release() {
    const std::lock_guard lock(state_->mutex);
    // With three requests recorded this lets numbers 0 to 2 go and holds number 3. A reply that
    // has yet to reach its hold passes it too.
    state_->released = state_->requests.size();
    state_->changed.notify_all();
}

void ScriptedServer::feed() {
    const std::lock_guard lock(state_->mutex);
    ++state_->fed;
    state_->changed.notify_all();
}

std::string ScriptedServer::url(const std::string& path) const {
    return std::string(state_->identity ? "https://" : "http://") + kLoopback + ":" + std::to_string(state_->port) +
           path;
}

std::string ScriptedServer::certificate() const {
    // Throws std::bad_optional_access on an Http server, which has no identity.
    return state_->identity.value().pem();
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}

// Counts from the server's start, not from the last call. A request counts before its reply is
// made, so this works for held ones too.
bool ScriptedServer::waitForRequests(std::size_t count) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kPatience, [&] { return state_->requests.size() >= count; });
}

std::size_t ScriptedServer::streamedBytes() const {
    const std::lock_guard lock(state_->mutex);
    return state_->streamed;
}

bool ScriptedServer::waitForStreamEnds(std::size_t count) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kPatience, [&] { return state_->streamEnds >= count; });
}

std::string refusedUrl(const std::string& path) {
    // Port 1 is reserved, so no other test can be given it.
    return std::string("http://") + kLoopback + ":1" + path;
}

// The caller owns the returned socket and must close it; after a failed step it is closed here.
// The port is left at 0 for the system to choose and read back with getsockname.
LoopbackListener listenOnLoopback(int backlog) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, backlog) != 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (socket >= 0) ::close(socket);
        throw std::runtime_error("cannot listen on loopback");
    }
    return {socket, ntohs(address.sin_port)};
}

FullListener::FullListener() {
    // A backlog of 0 holds one connection; the system drops the opening of any further one, which then retries.
    const LoopbackListener listener = listenOnLoopback(0);
    listener_ = listener.socket;
    port_ = listener.port;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    for (int count = 0; count < 2; ++count) {
        // Non-blocking, because the second connection cannot complete and would otherwise stall
        // the constructor.
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        queued_.push_back(socket);
    }
}

FullListener::~FullListener() {
    for (const int socket : queued_) ::close(socket);
    ::close(listener_);
}

std::string FullListener::url(const std::string& path) const {
    return std::string("http://") + kLoopback + ":" + std::to_string(port_) + path;
}

}  // namespace support
