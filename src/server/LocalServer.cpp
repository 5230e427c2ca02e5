#include "server/LocalServer.h"

#include <fmt/format.h>
#include <httplib.h>
#include <netdb.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "server/Pages.h"
#include "server/Service.h"

namespace server {
namespace {

using std::chrono::steady_clock;

constexpr const char* kLoopback = "127.0.0.1";
// Bounded, because the matcher recurses once per character.
constexpr const char* kAnyPath = ".{1,256}";
/// A connection that sends nothing, or takes nothing of its answer, for this long is dropped.
constexpr auto kSilence = std::chrono::seconds(10);
/// Seconds of the server's clock within which a request's head and body must have come, however slowly they trickle
/// in. The game's own take milliseconds.
constexpr std::int64_t kRequestSeconds = 20;
/// How often a wait for bytes looks at the server's clock.
constexpr auto kGlance = std::chrono::milliseconds(250);
/// Threads that wait for connections however long none comes. More are started when connections come at once, and
/// each of those ends when no connection has come for it in a while.
constexpr std::size_t kLastingThreads = 8;
constexpr auto kSpareThreadLife = std::chrono::seconds(30);

/// Lets a restart take its old port back at once. The library's own options would also let two servers share one.
void reuseAddress(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void send(const Service::Reply& reply, httplib::Response& response) {
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType);
}

std::optional<std::string> readBody(const httplib::Request& request, const httplib::ContentReader& read) {
    std::string body;
    const auto append = [&](const char* bytes, std::size_t size) {
        return body.append(bytes, size).size() <= Service::kMaxBodyBytes;
    };
    if (request.is_multipart_form_data() || !read(append)) return std::nullopt;
    return body;
}

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void addressOf(socket_t socket, decltype(getsockname) name, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (name(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
        getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host.data(), host.size(), service.data(),
                    service.size(), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host.data();
        port = std::atoi(service.data());
    }
}

/// One connection as the library reads and writes it. The request must have come whole by its deadline, so bytes that
/// trickle in hold the connection no longer than that; the answer may take as long as its reader keeps taking it.
class Connection final : public httplib::Stream {
public:
    Connection(socket_t socket, const std::function<std::int64_t()>& clock)
        : socket_(socket), clock_(clock), deadline_(clock() + kRequestSeconds) {}

    bool is_readable() const override { return begin_ < end_ || waitFor(POLLIN, true); }

    // A client that has shut its sending side is taken for one that has gone, and gets no answer.
    bool is_writable() const override {
        if (!waitFor(POLLOUT, false)) return false;
        pollfd readable{socket_, POLLIN, 0};
        char byte = 0;
        return ::poll(&readable, 1, 0) == 0 || ::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    ssize_t read(char* bytes, std::size_t size) override {
        if (begin_ == end_) {
            const ssize_t received = receive();
            if (received <= 0) return received;
        }
        const std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(bytes, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, std::size_t size) override {
        if (!is_writable()) return -1;
        std::size_t sent = 0;
        while (sent < size) {
            const ssize_t count = ::send(socket_, bytes + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count > 0) {
                sent += static_cast<std::size_t>(count);
            } else if (count == 0 || !wouldBlock() || !waitFor(POLLOUT, false)) {
                break;
            }
        }
        return sent > 0 || size == 0 ? static_cast<ssize_t>(sent) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(socket_, getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(socket_, getsockname, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    /// Fills the buffer: the count, 0 at the end of the stream, -1 on silence, the deadline or an error.
    ssize_t receive() {
        for (;;) {
            if (!waitFor(POLLIN, true)) return -1;
            const ssize_t count = ::recv(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (count >= 0) {
                begin_ = 0;
                end_ = static_cast<std::size_t>(count);
                return count;
            }
            if (!wouldBlock()) return -1;
        }
    }

    /// False after kSilence, or for a read once the request's deadline has passed.
    bool waitFor(short events, bool forRequest) const {
        const steady_clock::time_point silent = steady_clock::now() + kSilence;
        for (steady_clock::time_point moment = steady_clock::now(); moment < silent; moment = steady_clock::now()) {
            if (forRequest && clock_() >= deadline_) return false;
            pollfd ready{socket_, events, 0};
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
                std::min<steady_clock::duration>(silent - moment, kGlance));
            const int count = ::poll(&ready, 1, static_cast<int>(wait.count()));
            if (count > 0) return true;
            if (count < 0 && errno != EINTR) return false;
        }
        return false;
    }

    const socket_t socket_;
    const std::function<std::int64_t()>& clock_;
    const std::int64_t deadline_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace

// Each connection has a thread of its own, so that one that is slow to speak holds up no other. They are accepted
// here rather than by the library, whose pool of threads a few such connections fill. A thread that has served its
// connection waits for the next, since starting one can take longer than the game's whole request.
class LocalServer::Listener : private httplib::Server {
public:
    explicit Listener(const Config& config);
    ~Listener() override;

    Service service;

private:
    using Crew = std::list<std::thread>;

    void addRoutes();
    int takePort(int wanted);
    void acceptAll();
    /// False once the server is stopping, when the connection has been closed.
    bool admit(socket_t socket);
    void work(Crew::iterator self);
    void serve(socket_t socket);
    void joinFinished();

    const std::function<std::int64_t()> clock_;
    std::mutex mutex_;
    std::condition_variable called_;
    std::condition_variable ended_;
    std::deque<socket_t> open_;     ///< Oldest first.
    std::deque<socket_t> waiting_;  ///< Accepted, and not yet taken up by a thread.
    std::size_t idle_ = 0;
    Crew crew_;
    Crew finished_;
    bool stopping_ = false;
    std::thread thread_;
};

LocalServer::Listener::Listener(const Config& config) : service(config), clock_(config.clock) {
    set_socket_options(reuseAddress);
    set_payload_max_length(Service::kMaxBodyBytes);
    addRoutes();
    service.setPort(takePort(config.port));
    // The library's backlog of five makes a burst of connections wait a second for their retry.
    ::listen(svr_sock_, SOMAXCONN);
    thread_ = std::thread([this] { acceptAll(); });
}

LocalServer::Listener::~Listener() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const socket_t socket : open_) shutdown(socket, SHUT_RDWR);
    }
    // Wakes the accepting thread, which then waits for every connection to end.
    shutdown(svr_sock_, SHUT_RDWR);
    thread_.join();
    close(svr_sock_.exchange(INVALID_SOCKET));
}

void LocalServer::Listener::addRoutes() {
    Get(kAnyPath, [this](const httplib::Request& request, httplib::Response& response) {
        send(service.get(request.path), response);
    });
    // Left to itself the library refuses a form longer than 8 kB.
    Post(kAnyPath,
         [this](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
             send(service.post(request.path, readBody(request, read).value_or("")), response);
         });
}

int LocalServer::Listener::takePort(int wanted) {
    // The game's download queue keeps whole URLs across a restart, and they name the port.
    const int preferred = wanted != 0 ? wanted : service.port();
    if (preferred != 0 && bind_to_port(kLoopback, preferred)) return preferred;
    if (wanted != 0) throw std::runtime_error(fmt::format("the local server cannot listen on port {}", wanted));

    const int port = bind_to_any_port(kLoopback);
    if (port < 0) throw std::runtime_error(fmt::format("the local server cannot listen on {}", kLoopback));
    return port;
}

void LocalServer::Listener::acceptAll() {
    for (;;) {
        const socket_t socket = accept(svr_sock_, nullptr, nullptr);
        if (socket == INVALID_SOCKET) {
            if (const std::lock_guard lock(mutex_); stopping_) break;
            // Out of descriptors, or a connection that went before it was taken.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        if (!admit(socket)) break;
    }
    std::unique_lock lock(mutex_);
    called_.notify_all();
    ended_.wait(lock, [this] { return crew_.empty(); });
    joinFinished();
}

// The game's own requests take milliseconds, so of a crowd of connections the oldest is the one most likely stuck.
bool LocalServer::Listener::admit(socket_t socket) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        close(socket);
        return false;
    }
    joinFinished();
    if (open_.size() >= kMaxConnections) {
        shutdown(open_.front(), SHUT_RDWR);
        open_.pop_front();
    }
    open_.push_back(socket);
    waiting_.push_back(socket);
    if (waiting_.size() <= idle_) {
        called_.notify_one();
        return true;
    }

    crew_.emplace_front();
    const Crew::iterator self = crew_.begin();
    try {
        *self = std::thread([this, self] { work(self); });
    } catch (const std::system_error&) {
        // With no thread to be had, the connection waits for one of the crew, or is served here if there is none.
        crew_.erase(self);
        if (crew_.empty()) {
            waiting_.pop_back();
            lock.unlock();
            serve(socket);
        }
    }
    return true;
}

void LocalServer::Listener::work(Crew::iterator self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        called_.wait_for(lock, kSpareThreadLife, [this] { return !waiting_.empty() || stopping_; });
        --idle_;
        if (waiting_.empty()) {
            if (stopping_ || crew_.size() > kLastingThreads) break;
            continue;
        }
        const socket_t socket = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        serve(socket);
        lock.lock();
    }
    finished_.splice(finished_.end(), crew_, self);
    ended_.notify_all();
}

void LocalServer::Listener::serve(socket_t socket) {
    Connection connection(socket, clock_);
    bool closed = false;
    process_request(connection, true, closed, nullptr);

    const std::lock_guard lock(mutex_);
    std::erase(open_, socket);
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

void LocalServer::Listener::joinFinished() {
    for (std::thread& thread : finished_) thread.join();
    finished_.clear();
}

LocalServer::LocalServer(const Config& config) : listener_(std::make_unique<Listener>(config)) {}

LocalServer::~LocalServer() = default;

int LocalServer::port() const {
    return listener_->service.port();
}

std::string LocalServer::appInfoUrl() const {
    return urlOf(port(), kAppPage);
}

}  // namespace server
