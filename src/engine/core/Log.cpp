/*
 * Passes text to two replaceable listeners, one for log lines and one for missing assets. Both sit
 * behind one mutex, and set() and tell() choose between them by member pointer.
 */
#include "engine/core/Log.h"

#include <mutex>

#include "engine/core/Immortal.h"

namespace engine {
namespace {

struct Listeners {
    std::mutex mutex;
    LogSink log;
    LogSink missingAsset;
};

void set(LogSink Listeners::*which, LogSink listener) {
    auto& listeners = immortal<Listeners>();
    const std::lock_guard lock(listeners.mutex);
    listeners.*which = std::move(listener);
}

void tell(LogSink Listeners::*which, std::string_view text) {
    auto& listeners = immortal<Listeners>();
    const std::lock_guard lock(listeners.mutex);
    // Called under the lock, so lines arrive one at a time. A listener must not log or set a
    // listener itself.
    if (listeners.*which) (listeners.*which)(text);
}

}  // namespace

void setLogSink(LogSink sink) {
    set(&Listeners::log, std::move(sink));
}

void logLine(std::string_view line) {
    tell(&Listeners::log, line);
}

void setMissingAssetListener(LogSink listener) {
    set(&Listeners::missingAsset, std::move(listener));
}

void reportMissingAsset(std::string_view name) {
    log("missing asset: {}", name);
    tell(&Listeners::missingAsset, name);
}

}  // namespace engine
