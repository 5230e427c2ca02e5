#include "server/LocalServer.h"

#include <fmt/format.h>
#include <httplib.h>

#include "server/Pages.h"
#include "server/Service.h"

namespace server {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Bounded, because the matcher recurses once per character.
constexpr const char* kAnyPath = ".{1,256}";
constexpr std::size_t kThreads = 8;
constexpr time_t kTimeoutSeconds = 10;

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

}  // namespace

class LocalServer::Listener : private httplib::Server {
public:
    explicit Listener(const Config& config);
    ~Listener() override;

    Service service;

private:
    void addRoutes();
    int takePort(int wanted);
    bool process_and_close_socket(socket_t socket) override;
    bool admit(socket_t socket);

    std::mutex mutex_;
    std::set<socket_t> connections_;
    bool stopping_ = false;
    std::thread thread_;
};

LocalServer::Listener::Listener(const Config& config) : service(config) {
    new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    set_socket_options(reuseAddress);
    set_tcp_nodelay(true);
    set_payload_max_length(Service::kMaxBodyBytes);
    addRoutes();
    service.setPort(takePort(config.port));
    // The library's backlog of five makes a burst of connections wait a second for their retry.
    ::listen(svr_sock_, SOMAXCONN);

    thread_ = std::thread([this] { listen_after_bind(); });
    // A stop that comes before the thread runs would be lost.
    while (!is_running()) std::this_thread::yield();
}

LocalServer::Listener::~Listener() {
    stop();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const socket_t socket : connections_) shutdown(socket, SHUT_RDWR);
    }
    thread_.join();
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

// The library cannot end a connection that idles, as a browser's spare one does, so this keeps count of them.
bool LocalServer::Listener::process_and_close_socket(socket_t socket) {
    const auto serveOne = [this](httplib::Stream& stream) {
        bool closed = false;
        return process_request(stream, true, closed, nullptr);
    };
    const bool served = admit(socket) && httplib::detail::process_client_socket(socket, kTimeoutSeconds, 0,
                                                                                kTimeoutSeconds, 0, serveOne);

    const std::lock_guard lock(mutex_);
    connections_.erase(socket);
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return served;
}

bool LocalServer::Listener::admit(socket_t socket) {
    const std::lock_guard lock(mutex_);
    return !stopping_ && connections_.insert(socket).second;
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
