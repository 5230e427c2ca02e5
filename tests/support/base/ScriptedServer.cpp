#include "support/base/ScriptedServer.h"

#include <httplib.h>

#include "support/base/SelfSigned.h"

namespace support {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kBytes = "application/octet-stream";
constexpr std::chrono::seconds kPatience{60};
// Each held reply keeps a thread.
constexpr std::size_t kThreads = 16;

ScriptedServer::Request describe(const httplib::Request& request, std::string body) {
    const std::size_t mark = request.target.find('?');
    return {.method = request.method,
            .path = request.path,
            .query = mark == std::string::npos ? "" : request.target.substr(mark + 1),
            .body = std::move(body),
            .headers = {request.headers.begin(), request.headers.end()}};
}

}  // namespace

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

    void addHandlers();
    void answer(const Request& request, httplib::Response& response);
    void stream(const Reply& reply, std::size_t number, httplib::Response& response);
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
            read([&](const char* bytes, std::size_t size) {
                body.append(bytes, size);
                return true;
            });
            answer(describe(request, std::move(body)), response);
        });
}

void ScriptedServer::State::answer(const Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex);
    const std::size_t number = requests.size();
    requests.push_back(request);
    const Responder responder = routes.contains(request.path) ? routes[request.path] : nullptr;
    changed.notify_all();
    lock.unlock();

    const Reply reply = responder ? responder(request) : Reply{.status = 404};
    if (reply.held) awaitRelease(number);
    response.status = reply.status;
    if (reply.holdAfterBytes || reply.cutAfterBytes || reply.chunked) {
        stream(reply, number, response);
    } else {
        response.set_content(reply.body, kBytes);
    }
    for (const auto& [name, value] : reply.headers) {
        response.headers.erase(name);
        response.set_header(name, value);
    }
}

void ScriptedServer::State::stream(const Reply& reply, std::size_t number, httplib::Response& response) {
    const auto send = [this, reply, number](httplib::DataSink& sink) {
        const std::string_view body = std::string_view(reply.body).substr(0, reply.cutAfterBytes.value_or(SIZE_MAX));
        const std::string_view head = body.substr(0, reply.holdAfterBytes.value_or(SIZE_MAX));
        if (!head.empty()) sink.write(head.data(), head.size());
        if (reply.holdAfterBytes) awaitRelease(number);
        if (body.size() > head.size()) sink.write(body.data() + head.size(), body.size() - head.size());
        if (reply.cutAfterBytes) return false;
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
    http->set_tcp_nodelay(true);
    // A connection kept open would delay the destructor.
    http->set_keep_alive_max_count(1);
    state_->addHandlers();

    state_->port = http->bind_to_any_port(kLoopback);
    if (state_->port < 0) throw std::runtime_error("cannot listen on loopback");
    state_->listener = std::thread([&http] { http->listen_after_bind(); });
    // A stop that comes before the listener runs would be lost.
    while (!http->is_running()) std::this_thread::yield();
}

ScriptedServer::~ScriptedServer() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->released = SIZE_MAX;
    }
    state_->changed.notify_all();
    state_->http->stop();
    state_->listener.join();
}

void ScriptedServer::on(const std::string& path, Reply reply) {
    respond(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void ScriptedServer::respond(const std::string& path, Responder responder) {
    const std::lock_guard lock(state_->mutex);
    state_->routes[path] = std::move(responder);
}

void ScriptedServer::release() {
    const std::lock_guard lock(state_->mutex);
    state_->released = state_->requests.size();
    state_->changed.notify_all();
}

std::string ScriptedServer::url(const std::string& path) const {
    return std::string(state_->identity ? "https://" : "http://") + kLoopback + ":" + std::to_string(state_->port) +
           path;
}

std::string ScriptedServer::certificate() const {
    return state_->identity.value().pem();
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->requests;
}

bool ScriptedServer::waitForRequests(std::size_t count) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, kPatience, [&] { return state_->requests.size() >= count; });
}

std::string refusedUrl(const std::string& path) {
    // Port 1 is reserved, so no other test can be given it.
    return std::string("http://") + kLoopback + ":1" + path;
}

}  // namespace support
