// Requests that run on a worker thread and are answered on the main thread.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

enum class HttpRequestType { Get = 0, Post = 1, Unset = 4 };

struct HttpResponse;

struct HttpRequest : Object {
    HttpRequestType requestType = HttpRequestType::Unset;
    std::string url;
    std::string requestData;
    std::string tag;
    Callback<const HttpResponse&> callback;
    std::any userData;
    std::vector<std::string> headers;
};

/// Lives only during the callback.
struct HttpResponse {
    HttpRequest* request = nullptr;
    bool success = false;  ///< Completed with status 200.
    int status = -1;       ///< -1 when no complete answer arrived.
    std::string body;
    std::string error;
};

namespace http {

/// Keeps the request and its callback's target alive until the answer has been delivered. POSTs go out one after the
/// other in order of sending; GETs have a worker of their own, so that a slow picture holds up no report.
void send(HttpRequest* request);
/// In seconds, for every later request.
void setTimeouts(int connect, int total);
/// Requests whose answer has not been delivered yet.
int pendingCount();
/// Gives a POST under way a moment to finish, cancels the rest and delivers nothing more.
void shutDown();

}  // namespace http

}  // namespace engine
