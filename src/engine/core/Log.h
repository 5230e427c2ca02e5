// The developer's log. Any thread may write to it; it goes nowhere until a sink is set.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);
void logLine(std::string_view line);

template <class... Args>
void log(fmt::format_string<Args...> format, Args&&... args) {
    logLine(fmt::format(format, std::forward<Args>(args)...));
}

/// Logs that one of the game's own pictures, fonts, sounds or texts is not there. Tests listen and fail.
void reportMissingAsset(std::string_view name);
void setMissingAssetListener(LogSink listener);

}  // namespace engine
