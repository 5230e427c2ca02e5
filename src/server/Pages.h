// The server's addresses.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace server {

// These paths start with a slash and hold no host, since urlOf puts them straight after the port.
inline constexpr std::string_view kApiBase = "/tamvelo/api";
inline constexpr std::string_view kAppPage = "/tamvelo/api/app.html";
inline constexpr std::string_view kUserPage = "/tamvelo/api/user.html";
inline constexpr std::string_view kReportPage = "/tamvelo/api/report.html";
inline constexpr std::string_view kResetPage = "/tamvelo/api/reset.html";
inline constexpr std::string_view kNoticePage = "/tamvelo/api/notice.html";
inline constexpr std::string_view kSongListPage = "/tamvelo/songs.json";

// The name goes in as it is, with no percent-encoding.
inline std::string songPath(std::string_view fileName) {
    return fmt::format("/tamvelo/songs/{}", fileName);
}

inline std::string urlOf(int port, std::string_view path) {
    return fmt::format("http://127.0.0.1:{}{}", port, path);
}

}  // namespace server
