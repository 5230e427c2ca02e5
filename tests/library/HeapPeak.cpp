/*
 * Counts the heap by replacing the global operator new and delete. take adds a block's usable size
 * to the running total and raises the peak, and give subtracts the same measure. heapPeakDuring
 * sets the peak to the current total, runs the callback and returns the rise.
 */
#include "library/HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0}, peak{0};

void* take(std::size_t size) {
    // malloc may answer a size of 0 with null, which would look like exhaustion.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    const std::size_t now = held.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
    // thread's is at least as high.
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block;
}

void give(void* block) noexcept {
    if (!block) return;
    held.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

}  // namespace

// The array and sized forms of the standard library come here too; the aligned forms keep their own.
void* operator new(std::size_t size) {
    return take(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return take(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept {
    give(block);
}
void operator delete(void* block, std::size_t) noexcept {
    give(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    give(block);
}

namespace support {

std::size_t heapPeakDuring(const std::function<void()>& run) {
    const std::size_t before = held.load();
    peak.store(before);
    run();
    return peak.load() - before;
}

}  // namespace support
