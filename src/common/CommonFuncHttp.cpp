// Requests through the engine's client, answered on the main thread, and blocking ones on the calling thread.
#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/net/Transfer.h"

namespace {

constexpr int kServerTimeout = 10;  ///< Seconds, to connect and for the whole answer.

std::string upToFirstZero(std::string bytes) {
    if (const std::size_t zero = bytes.find('\0'); zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

}  // namespace

void CommonFunc::HttpRequest(std::shared_ptr<CURLData> data, HttpRequestType type, HttpCallback callback) {
    if (!data) return;
    engine::Ref<QNHttpRequest> request = engine::make<QNHttpRequest>();
    request->url = data->url;
    request->requestType = type;
    request->callback = std::move(callback);
    request->requestData = data->body;
    request->tag = data->tag;
    request->userData = std::move(data);
    // Settings of the one client: they hold for every later request too.
    engine::http::setTimeouts(kServerTimeout, kServerTimeout);
    engine::http::send(request);
}

void CommonFunc::HttpRequest2(const std::string& url, const std::string& body, const std::string& tag,
                              HttpRequestType type, HttpCallback callback) {
    engine::Ref<QNHttpRequest> request = engine::make<QNHttpRequest>();
    request->url = url;
    request->requestType = type;
    request->callback = std::move(callback);
    request->requestData = body;
    request->tag = tag;
    // The client refuses any address but http and https, and answers that as a failure.
    engine::http::send(request);
}

CommonFunc::CURLResponse CommonFunc::CURLRequest(const std::string& url, const std::string& body, bool isPost,
                                                 int timeout) {
    CURLResponse response;
    const engine::TransferResult result =
        engine::perform({.url = url, .post = isPost, .body = body, .connectTimeout = timeout, .totalTimeout = timeout});
    // Any whole answer counts, whatever its status line said.
    if (!result.completed) {
        response.success = false;
        response.status = -1;
        response.error = result.error;
        return response;
    }
    response.success = true;
    response.status = 200;
    response.body = upToFirstZero(result.body);
    return response;
}

std::size_t CommonFunc::WriteCallback(const char* bytes, std::size_t size, std::size_t count, std::string* buffer) {
    buffer->append(bytes, size * count);
    return size * count;
}

CommonFunc::CURLResponse CommonFunc::CURLRequestCallback(const SThread& request) {
    CURLResponse response;
    engine::Transfer transfer{
        .url = request.url, .post = request.isPost, .body = request.body, .totalTimeout = request.timeout};
    transfer.onData = [&request](std::string_view bytes) {
        CURLRequestCallbackDone(bytes.data(), 1, bytes.size(), request);
        return true;
    };
    const engine::TransferResult result = engine::perform(transfer);
    response.success = result.completed;
    response.status = result.completed ? 200 : -1;
    return response;
}

std::size_t CommonFunc::CURLRequestCallbackDone(const char* bytes, std::size_t size, std::size_t count,
                                                const SThread& request) {
    CURLResponse chunk;
    chunk.body.assign(bytes, size * count);
    chunk.status = 200;
    chunk.success = true;
    if (request.callback) {
        engine::mainThread::post([callback = request.callback, chunk = std::move(chunk)]() { callback(chunk); });
    }
    return size * count;
}

std::string CommonFunc::CURLRequestUpload(const std::string& url, const std::map<std::string, std::string>& fields) {
    engine::Transfer transfer{.url = url, .post = true};
    for (const auto& [name, value] : fields) {
        // Form values may be personal: only the names go to the log.
        engine::log("upload field : {}", name);
        transfer.form.push_back({name, value, name == "file"});
    }
    transfer.headers = {"Expect:"};
    transfer.userAgent = "libcurl-agent/1.0";
    return engine::perform(transfer).body;
}
