// The records that travel with an HTTP request.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

using HttpRequestType = engine::HttpRequestType;
using QNHttpRequest = engine::HttpRequest;
using HttpCallback = engine::Callback<const engine::HttpResponse&>;

struct ServerResult;

/// One request to the game server.
struct CURLData {
    std::string url;
    std::string body;
    std::string tag;
    engine::Ref<engine::Object> target;  ///< Keeps the callback's target alive until the result is delivered.
    engine::Callback<const ServerResult&> callback;
    bool async = true;
};

struct CURLResponse {
    std::string body;
    std::string tag;
    std::string error;
    std::string url;
    int status = 0;
    bool success = false;
    std::shared_ptr<CURLData> curlData;
};

/// A blocking request whose answer is handed on piece by piece.
struct SThread {
    std::string url;
    std::string body;
    bool isPost = false;
    int timeout = 0;  ///< Seconds.
    engine::Callback<const CURLResponse&> callback;
};

struct UpdateDataInfo {
    std::string path;  ///< Relative to the folder that it is copied into.
    std::string url;
};
