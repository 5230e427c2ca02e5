// Spreads independent pieces of one job over a few threads of the machine.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <stop_token>
#include <thread>
#include <vector>

/// Runs work(i) for every i below count, each once, and returns when all are done. Few threads, since the game and
/// the rest of the machine go on meanwhile; a small job stays on the calling thread.
template <class Work>
void forEachIndex(std::size_t count, Work work, const std::stop_token& stop = {}) {
    constexpr unsigned kMostThreads = 4;
    constexpr std::size_t kPiecesPerThread = 8;
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t i; (i = next++) < count && !stop.stop_requested();) work(i);
    };
    const unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostThreads);
    std::vector<std::jthread> helpers;
    for (unsigned k = 1; k < threads && k * kPiecesPerThread < count; ++k) helpers.emplace_back(run);
    run();
}
