/*
 * Counts live Busy marks in one atomic that all threads share. A Worker makes its mark before its
 * thread starts and drops it once the job has returned.
 */
#include "library/Worker.h"

#include <atomic>
#include <memory>

namespace {
std::atomic<int> busyCount = 0;
}

Worker::Busy::Busy() {
    ++busyCount;
}

Worker::Busy::~Busy() {
    --busyCount;
}

Worker::Worker(std::function<void(std::stop_token)> job)
    : thread_([job = std::move(job), busy = std::make_unique<Busy>()](std::stop_token stop) mutable {
          job(std::move(stop));
          busy.reset();
      }) {}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): lost inside std::jthread, the busy mark looks leaked.

bool Worker::anyBusy() {
    return busyCount > 0;
}
