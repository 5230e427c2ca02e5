/*
 * Performs one HTTP request with libcurl and blocks until it ends. perform() checks the address
 * and runs an Exchange, which sets the options and then drives the transfer in short rounds in
 * wait(). During a round libcurl hands body bytes to receive() and take(); between rounds
 * stalled() and reportProgress() decide whether to go on. A transfer ended by this code may leave
 * its reason in failure_, which run() prefers to libcurl's own text.
 */
#include "engine/net/Transfer.h"

#include <curl/curl.h>

#include <memory>

#include "engine/core/Platform.h"

namespace engine {
namespace {

constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
// The longest sleep between rounds: 50 ms gives about 20 progress calls a second on a quiet line,
// and so bounds how late a cancel is noticed.
constexpr int kPollMs = 50;
constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";

template <class T, auto release>
using Handle = std::unique_ptr<T, decltype([](T* handle) { release(handle); })>;

class Exchange {
public:
    explicit Exchange(const Transfer& transfer) : transfer_(transfer) {}

    TransferResult run() {
        if (!easy_ || !multi_) return {.error = "cannot start a transfer"};
        setConnection();
        setRequest();

        curl_multi_add_handle(multi_.get(), easy_.get());
        const CURLcode outcome = wait();
        curl_multi_remove_handle(multi_.get(), easy_.get());
        if (outcome != CURLE_OK) return {.error = failure_.empty() ? curl_easy_strerror(outcome) : failure_};

        long status = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        return {.completed = true, .status = static_cast<int>(status), .body = std::move(body_)};
    }

private:
    // libcurl reads this variadic argument in the type the option expects, so callers pass a long,
    // curl_off_t or pointer exactly; an int would be misread where long is wider.
    template <class T>
    void set(CURLoption option, T value) {
        curl_easy_setopt(easy_.get(), option, value);
    }

    void setConnection() {
        set(CURLOPT_URL, transfer_.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, kProtocols);
        set(CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, long{transfer_.connectTimeout});
        set(CURLOPT_TIMEOUT, long{transfer_.totalTimeout});
        // An announced length past the bound is refused before its body; an unannounced one is counted in take().
        if (transfer_.maxBytes > 0) set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t{transfer_.maxBytes});
        // A proxy from the environment cannot reach this machine's loopback.
        if (transfer_.url.find("://127.0.0.1:") == transfer_.url.find("://")) set(CURLOPT_PROXY, "");
        set(CURLOPT_WRITEFUNCTION, &Exchange::receive);
        set(CURLOPT_WRITEDATA, this);
    }

    void setRequest() {
        if (!transfer_.userAgent.empty()) set(CURLOPT_USERAGENT, transfer_.userAgent.c_str());
        for (const auto& header : transfer_.headers) {
            // Appending returns the list's head, the same one after the first header. Releasing it
            // beforehand keeps reset() from freeing the list it is given.
            headers_.reset(curl_slist_append(headers_.release(), header.c_str()));
        }
        set(CURLOPT_HTTPHEADER, headers_.get());

        // A form wins over post and body. The plain body is not copied by libcurl, so it must live
        // until the transfer ends; its explicit size lets it hold zero bytes.
        if (!transfer_.form.empty()) {
            setForm();
        } else if (transfer_.post) {
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer_.body.size()));
            set(CURLOPT_POSTFIELDS, transfer_.body.data());
        }
    }

    void setForm() {
        form_.reset(curl_mime_init(easy_.get()));
        for (const auto& field : transfer_.form) {
            curl_mimepart* part = curl_mime_addpart(form_.get());
            curl_mime_name(part, field.name.c_str());
            if (field.isFile) {
                // Only the path is stored here; libcurl reads the file while it sends.
                curl_mime_filedata(part, field.value.c_str());
            } else {
                curl_mime_data(part, field.value.data(), field.value.size());
            }
        }
        set(CURLOPT_MIMEPOST, form_.get());
    }

    // Polled by hand, because libcurl's own progress call comes only once a second while the line is quiet.
    CURLcode wait() {
        if (transfer_.stallTimeout > 0) lastArrivalMs_ = wallClockMs();
        for (int running = 1;;) {
            if (curl_multi_perform(multi_.get(), &running) != CURLM_OK) return CURLE_FAILED_INIT;
            // A finished transfer is not tested for a stall, but it does get a last progress call,
            // which can still cancel it.
            if (running != 0 && stalled()) return CURLE_OPERATION_TIMEDOUT;
            if (!reportProgress()) return CURLE_ABORTED_BY_CALLBACK;
            if (running == 0) break;
            curl_multi_poll(multi_.get(), nullptr, 0, kPollMs, nullptr);
        }
        int left = 0;
        const CURLMsg* message = curl_multi_info_read(multi_.get(), &left);
        return message ? message->data.result : CURLE_FAILED_INIT;
    }

    /// Whether nothing, not even a header, has arrived for the stall time.
    bool stalled() {
        if (transfer_.stallTimeout <= 0) return false;
        curl_off_t body = 0;
        long head = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_SIZE_DOWNLOAD_T, &body);
        curl_easy_getinfo(easy_.get(), CURLINFO_HEADER_SIZE, &head);
        const std::int64_t arrived = body + head;
        const std::int64_t now = wallClockMs();
        // A clock set back starts the count again rather than stretching it.
        if (arrived != arrived_ || now < lastArrivalMs_) {
            arrived_ = arrived;
            lastArrivalMs_ = now;
            return false;
        }
        // With a limit of 5 s and the last arrival at 10000 ms, a clock of 14999 still passes and
        // 15000 ends the transfer.
        if (now - lastArrivalMs_ < std::int64_t{transfer_.stallTimeout} * 1000) return false;
        failure_ = "nothing arrived for " + std::to_string(transfer_.stallTimeout) + " s";
        return true;
    }

    bool reportProgress() const {
        if (!transfer_.onProgress) return true;
        curl_off_t received = 0, total = 0;
        curl_easy_getinfo(easy_.get(), CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        // libcurl gives -1 for an unknown length, which becomes 0.
        return transfer_.onProgress(received, std::max<curl_off_t>(total, 0));
    }

    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self) {
        const std::string_view bytes(data, size * count);
        return static_cast<Exchange*>(self)->take(bytes) ? bytes.size() : CURL_WRITEFUNC_ERROR;
    }

    bool take(std::string_view bytes) {
        // Counted before the piece is handed on: with a bound of 100, pieces of 60 and 40 pass,
        // while after 60 a piece of 41 is refused without being stored.
        received_ += static_cast<std::int64_t>(bytes.size());
        if (transfer_.maxBytes > 0 && received_ > transfer_.maxBytes) {
            failure_ = "the answer passed its bound of " + std::to_string(transfer_.maxBytes) + " bytes";
            return false;
        }
        if (transfer_.onData) return transfer_.onData(bytes);
        body_ += bytes;
        return body_.size() <= kMaxBodyBytes;
    }

    const Transfer& transfer_;
    std::string body_;
    std::int64_t received_ = 0;  ///< Body bytes.
    std::int64_t arrived_ = 0;   ///< Header and body bytes, as last seen by stalled().
    std::int64_t lastArrivalMs_ = 0;
    std::string failure_;  ///< Why the transfer was ended here, when it was.
    // Members are destroyed from the last one up, so the easy handle goes before the multi handle,
    // form and headers it refers to.
    Handle<curl_slist, curl_slist_free_all> headers_;
    Handle<curl_mime, curl_mime_free> form_;
    Handle<CURLM, curl_multi_cleanup> multi_{curl_multi_init()};
    Handle<CURL, curl_easy_cleanup> easy_{curl_easy_init()};
};

}  // namespace

bool isWebUrl(const std::string& url) {
    // c_str() would end at a zero byte, so such an address is refused rather than cut short. The
    // scheme is compared without regard to case.
    return url.find('\0') == std::string::npos &&
           (curl_strnequal(url.c_str(), "http://", 7) || curl_strnequal(url.c_str(), "https://", 8));
}

TransferResult perform(const Transfer& transfer) {
    // A function's static is initialised once even when several threads arrive together, so
    // libcurl is set up before the first Exchange exists.
    [[maybe_unused]] static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!isWebUrl(transfer.url)) return {.error = "not an http or https address"};
    return Exchange(transfer).run();
}

}  // namespace engine
