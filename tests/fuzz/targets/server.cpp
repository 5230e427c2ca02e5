// Requests as they reach the local server: each is decrypted, parsed and carried out against a database that begins
// fresh, or as the input has it, and that the input may damage between requests.
//
// An input holds parts separated by a line "%%". Most are requests, written as on the wire: a request line such as
// "POST /tamvelo/api/user.html HTTP/1.1", headers, an empty line and the body. A POST body that is no form is also
// sent sealed as the game seals it, so that plain JSON reaches the handlers and a run can log in, play and buy: in it,
// "$USER_ID" and "$USER_IDX" stand for the user of the last login.
//
// A first part that begins "SQLite format 3" is the database file that the server opens. A part whose first line is
// "DAMAGE" changes what is stored before the next request: each of its lines "table column value" sets that column in
// every row of the table, to a whole number where the value is one and to the text otherwise.
#include <charconv>
#include <filesystem>

#include <fmt/format.h>
#include "Target.h"

#include "server/Cipher.h"
#include "server/Database.h"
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

/// Whatever it was asked, the server answers in a form that the game can read, and no fault of its own costs a request.
void answered(const server::Secret& secret, const server::Service::Reply& reply, Login& login) {
    if (reply.status != 200 || reply.contentType == "application/json") return;
    Json::Value answer;
    const std::optional<std::string> text = server::decrypt(secret, reply.body);
    if (!text || !server::parse(*text, answer) || !answer.isMember("responseCode")) {
        std::fprintf(stderr, "an answer that the game cannot read: %s\n", reply.body.c_str());
        std::abort();
    }
    if (answer["reason"] == "server error") {
        std::fprintf(stderr, "a request failed for a fault of the server: %s\n", text->c_str());
        std::abort();
    }
    for (const Json::Value& element : answer["data"]) {
        if (!element.isObject() || element["id"] != "userInfo") continue;
        login.userId = element["user_id"].asString();
        login.userIndex = std::to_string(element["user_idx"].asInt());
    }
}

std::string quoted(std::string_view name) {
    std::string text = "\"";
    for (const char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

/// Sets columns as a damaged file or another program might leave them; what SQLite refuses is passed over.
void damage(const std::filesystem::path& database, std::string_view lines) {
    server::Database other(database);
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));

        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first == std::string_view::npos ? first : first + 1);
        if (second == std::string_view::npos) continue;
        const std::string sql = fmt::format("UPDATE {} SET {} = ?", quoted(line.substr(0, first)),
                                            quoted(line.substr(first + 1, second - first - 1)));
        const std::string_view value = line.substr(second + 1);
        std::int64_t number = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        try {
            if (error == std::errc() && rest == value.data() + value.size()) {
                other.change(sql, number);
            } else {
                other.change(sql, value);
            }
        } catch (const server::DatabaseError&) {
        }
    }
}

}  // namespace

FUZZ_TARGET(server) {
    static const support::TempDir folder;
    // A damaged file is set aside beside the database, so the folder goes with each input.
    const std::filesystem::path database = folder.path() / "data/server.db";
    std::filesystem::remove_all(database.parent_path());
    std::filesystem::create_directories(database.parent_path());
    if (constexpr std::string_view kFileStart = "SQLite format 3"; bytes.starts_with(kFileStart)) {
        const std::size_t split = bytes.find("\n%%\n");
        support::writeFile(database, bytes.substr(0, split));
        bytes = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 4);
    }

    std::int64_t now = 1'800'000'000;
    const server::Config config{.database = database,
                                .assets = support::assetDir() / "server",
                                .secret = {"fuzz-key-0123456", "fuzz-iv-65432100"},
                                .clock = [&now] { return now; }};
    std::optional<server::Service> service;
    try {
        service.emplace(config);
    } catch (const server::DatabaseError& error) {
        // The one database that the server may refuse is a later version's, which it must not spoil. Anything else
        // is set aside as damaged and begun anew.
        if (std::string_view(error.what()).find("newer version") != std::string_view::npos) return;
        std::fprintf(stderr, "the server refused its database: %s\n", error.what());
        std::abort();
    }
    service->setPort(43210);
    Login login;

    while (!bytes.empty()) {
        const std::size_t split = bytes.find("\n%%\n");
        const std::string_view part = bytes.substr(0, split);
        bytes = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 4);
        if (constexpr std::string_view kDamage = "DAMAGE\n"; part.starts_with(kDamage)) {
            damage(database, part.substr(kDamage.size()));
            continue;
        }
        const Request request = requestOf(part);
        now += 300;

        if (request.method == "GET") {
            service->get(request.path);
        } else if (request.method == "POST") {
            answered(config.secret, service->post(request.path, request.body), login);
            if (!request.body.starts_with("jsonbody=")) {
                const std::string plain = login.fill(request.body);
                answered(config.secret, service->post(request.path, sealed(config.secret, plain)), login);
            }
        }
    }
}
