// Requests as they reach the local server: each is decrypted, parsed and carried out against a fresh database.
//
// An input holds requests separated by a line "%%". Each is written as on the wire: a request line such as
// "POST /tamvelo/api/user.html HTTP/1.1", headers, an empty line and the body. A POST body that is no form is also
// sent sealed as the game seals it, so that plain JSON reaches the handlers and a run can log in, play and buy: in it,
// "$USER_ID" and "$USER_IDX" stand for the user of the last login.
#include <filesystem>

#include <fmt/format.h>
#include "Target.h"

#include "server/Cipher.h"
#include "server/Json.h"
#include "server/Service.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace {

struct Request {
    std::string_view method, path, body;
};

Request requestOf(std::string_view text) {
    Request request;
    const std::size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, lineEnd);
    if (line.ends_with('\r')) line.remove_suffix(1);
    request.method = line.substr(0, line.find(' '));
    if (const std::size_t space = line.find(' '); space != std::string_view::npos) {
        std::string_view target = line.substr(space + 1);
        target = target.substr(0, target.find(' '));
        request.path = target.substr(0, target.find('?'));
    }
    for (const std::string_view end : {"\r\n\r\n", "\n\n"}) {
        if (const std::size_t at = text.find(end, lineEnd); at != std::string_view::npos) {
            request.body = text.substr(at + end.size());
            break;
        }
    }
    return request;
}

std::string sealed(const server::Secret& secret, std::string_view plain) {
    std::string form = "jsonbody=";
    for (const unsigned char c : server::encrypt(secret, plain)) {
        if (std::isalnum(c)) {
            form += static_cast<char>(c);
        } else {
            form += fmt::format("%{:02X}", c);
        }
    }
    return form;
}

/// The login of the run so far, which later requests name as the game does.
struct Login {
    std::string userId = "none", userIndex = "0";

    /// "$USER_ID" and "$USER_IDX" stand for the user that the last login answered with.
    std::string fill(std::string_view body) const {
        std::string text(body);
        for (const auto& [token, value] : {std::pair{"$USER_IDX", userIndex}, std::pair{"$USER_ID", userId}}) {
            for (std::size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, strlen(token), value);
        }
        return text;
    }
};

/// Whatever it was asked, the server answers in a form that the game can read.
void answered(const server::Secret& secret, const server::Service::Reply& reply, Login& login) {
    if (reply.status != 200 || reply.contentType == "application/json") return;
    Json::Value answer;
    const std::optional<std::string> text = server::decrypt(secret, reply.body);
    if (!text || !server::parse(*text, answer) || !answer.isMember("responseCode")) {
        std::fprintf(stderr, "an answer that the game cannot read: %s\n", reply.body.c_str());
        std::abort();
    }
    for (const Json::Value& element : answer["data"]) {
        if (!element.isObject() || element["id"] != "userInfo") continue;
        login.userId = element["user_id"].asString();
        login.userIndex = std::to_string(element["user_idx"].asInt());
    }
}

}  // namespace

FUZZ_TARGET(server) {
    static const support::TempDir folder;
    const std::filesystem::path database = folder.path() / "server.db";
    std::filesystem::remove(database);

    std::int64_t now = 1'800'000'000;
    const server::Config config{.database = database,
                                .assets = support::assetDir() / "server",
                                .secret = {"fuzz-key-0123456", "fuzz-iv-65432100"},
                                .clock = [&now] { return now; }};
    server::Service service(config);
    service.setPort(43210);
    Login login;

    while (!bytes.empty()) {
        const std::size_t split = bytes.find("\n%%\n");
        const Request request = requestOf(bytes.substr(0, split));
        bytes = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 4);
        now += 300;

        if (request.method == "GET") {
            service.get(request.path);
        } else if (request.method == "POST") {
            answered(config.secret, service.post(request.path, request.body), login);
            if (!request.body.starts_with("jsonbody=")) {
                const std::string plain = login.fill(request.body);
                answered(config.secret, service.post(request.path, sealed(config.secret, plain)), login);
            }
        }
    }
}
