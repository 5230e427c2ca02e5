// One blocking HTTP exchange, on any thread. Only http and https are spoken, also after a redirect, and TLS is
// verified.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FormPart {
    std::string name;
    std::string value;  ///< The contents, or the path of the file to send.
    bool isFile = false;
};

struct Transfer {
    std::string url;
    bool post = false;
    std::string body;
    std::vector<FormPart> form;  ///< Sent as a multipart POST when not empty.
    std::vector<std::string> headers;
    std::string userAgent;
    int connectTimeout = 0;  ///< Seconds; 0 for no limit.
    int totalTimeout = 0;
    /// Seconds in which not one byte arrives, from the start on, before the transfer ends as failed; 0 for no limit.
    /// Counted on the engine's wall clock, so that a test can step it.
    int stallTimeout = 0;
    /// Body bytes past which the transfer ends as failed, announced or not; 0 for no limit.
    std::int64_t maxBytes = 0;

    /// Takes the body piece by piece in place of TransferResult::body; false ends the transfer as failed.
    std::function<bool(std::string_view bytes)> onData;
    /// Called at least ten times a second, with a total of 0 while it is unknown; false cancels.
    std::function<bool(std::int64_t received, std::int64_t total)> onProgress;
};

struct TransferResult {
    bool completed = false;  ///< A whole answer arrived, of whatever status.
    int status = -1;
    std::string body;
    std::string error;
};

/// Whether it is an http or https address.
bool isWebUrl(const std::string& url);

TransferResult perform(const Transfer& transfer);

}  // namespace engine
