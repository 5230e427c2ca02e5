/*
 * Runs HTTP requests off the main thread and brings their answers back to it. send() files the
 * request under a fresh id and queues a copy of its data on one of two workers, one for POST and
 * one for the other types. The worker performs it and posts the result to the main thread, where
 * deliver() looks up the id and runs the callback.
 */
#include "engine/net/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Immortal.h"
#include "engine/core/MainThread.h"
#include "engine/net/Transfer.h"

namespace engine::http {
namespace {

using namespace std::chrono_literals;

/// How long closing the game waits for reports that are still on their way, such as the result of the last play.
constexpr auto kPostGrace = 1s;

void deliver(int id, TransferResult result);

/// Performs transfers one after the other. It knows a request by its id only, since objects belong to the main thread.
class Worker {
public:
    explicit Worker(std::chrono::milliseconds grace) : grace_(grace) {}

    // With no grace the wait ends at once. Setting stopping_ makes onProgress cancel the transfer
    // under way, and the thread, declared last, is joined first, while the mutex and queue still
    // exist.
    ~Worker() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, grace_, [this] { return jobs_.empty(); });
        stopping_ = true;
        changed_.notify_all();
    }

    void add(int id, Transfer transfer) {
        transfer.onProgress = [this](auto, auto) { return !stopping_; };
        const std::lock_guard lock(mutex_);
        jobs_.emplace_back(id, std::move(transfer));
        changed_.notify_all();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            // The front job stays queued during its transfer, so an empty queue means that nothing
            // is under way. add() may append meanwhile, since that leaves references into a deque
            // valid.
            const auto& [id, transfer] = jobs_.front();
            lock.unlock();
            mainThread::post([id = id, result = perform(transfer)]() mutable { deliver(id, std::move(result)); });
            lock.lock();
            jobs_.pop_front();
            changed_.notify_all();
        }
    }

    const std::chrono::milliseconds grace_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, Transfer>> jobs_;
    std::atomic<bool> stopping_ = false;
    std::jthread thread_{[this] { run(); }};
};

struct Client {
    struct Pending {
        Ref<HttpRequest> request;
        Ref<Object> target;
    };

    int connectTimeout = 30;
    int totalTimeout = 60;
    std::map<int, Pending> pending;
    std::unique_ptr<Worker> posts, gets;
};

void deliver(int id, TransferResult result) {
    // Taking the entry out first lets the callback send again, and the entry keeps request and
    // target alive until the callback returns.
    const auto entry = immortal<Client>().pending.extract(id);
    if (entry.empty()) return;

    HttpRequest* request = entry.mapped().request;
    const bool success = result.status == 200;
    if (result.completed && !success) result.error = "HTTP status " + std::to_string(result.status);
    request->callback({request, success, result.status, std::move(result.body), std::move(result.error)});
}

}  // namespace

void send(HttpRequest* request) {
    // Ids go on counting after shutDown(), so a late result cannot match a newer request.
    static int lastId = 0;
    auto& client = immortal<Client>();
    const bool post = request->requestType == HttpRequestType::Post;
    auto& worker = post ? client.posts : client.gets;
    if (!worker) worker = std::make_unique<Worker>(post ? kPostGrace : 0s);

    client.pending[++lastId] = {request, request->callback.target()};
    worker->add(lastId, {.url = request->url,
                         .post = post,
                         .body = request->requestData,
                         .headers = request->headers,
                         .connectTimeout = client.connectTimeout,
                         .totalTimeout = client.totalTimeout});
}

void setTimeouts(int connect, int total) {
    auto& client = immortal<Client>();
    client.connectTimeout = connect;
    client.totalTimeout = total;
}

int pendingCount() {
    return static_cast<int>(immortal<Client>().pending.size());
}

void shutDown() {
    // The client is swapped for an empty one before its workers end. The GET worker is destroyed
    // first and cancelled, then the POST worker gets its grace.
    std::exchange(immortal<Client>(), {});
}

}  // namespace engine::http
