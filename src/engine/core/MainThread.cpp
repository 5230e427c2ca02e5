/*
 * Queues work from any thread under a mutex and runs it in drain(), which takes the whole list
 * first and calls it with the lock released. Work may therefore post more, which waits for the
 * next drain().
 */
#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

#include "engine/core/Immortal.h"

namespace engine::mainThread {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

std::vector<std::function<void()>> takeAll() {
    auto& queue = immortal<Queue>();
    const std::lock_guard lock(queue.mutex);
    return std::exchange(queue.work, {});
}

}  // namespace

void post(Weak<Object> receiver, std::function<void()> work) {
    post([receiver = std::move(receiver), work = std::move(work)] {
        // The Ref keeps the receiver alive until its work is done.
        if (const Ref<Object> alive = receiver.get()) work();
    });
}

void post(std::function<void()> work) {
    auto& queue = immortal<Queue>();
    const std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

void drain() {
    for (const auto& work : takeAll()) work();
}

std::size_t waiting() {
    auto& queue = immortal<Queue>();
    const std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

void clear() {
    takeAll();
}

}  // namespace engine::mainThread
