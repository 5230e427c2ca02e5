/*
 * Answers the game's requests: get() serves the song list and song files, while post() decodes a
 * body, has answer() run it and encrypts the result. answer() turns exceptions into FAILURE
 * replies. run() picks the route by page and procType, then holds one mutex while it identifies
 * the user, refills hearts, calls the handler and saves. The user in the Call lives for one
 * request and is written back only when something in it must be kept. get() takes no lock, so it
 * may touch nothing but the constant members and the atomic port.
 */
#include "server/Service.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "server/Cipher.h"
#include "server/Pages.h"
#include "server/Requests.h"

namespace server {
namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain";
constexpr std::string_view kFormField = "jsonbody=";

struct Route {
    std::string_view procType;
    std::string_view page;
    /// Finds the user who is asking; null where nobody has logged in yet.
    User (*identify)(Call&);
    // Changes to call.user are saved by run() afterwards.
    Json::Value (*handle)(Call&);
};

constexpr Route kRoutes[] = {
    {"requestAppInfo", kAppPage, nullptr, requestAppInfo},
    {"requestUserInfo", kUserPage, logIn, requestUserInfo},
    {"requestMusicScore", kReportPage, loggedInUser, requestMusicScore},
    {"requestUserMusicScoreLog", kReportPage, loggedInUser, requestUserMusicScoreLog},
    {"reportGameStart", kReportPage, loggedInUser, reportGameStart},
    {"reportGameResult", kReportPage, loggedInUser, reportGameResult},
    {"reportFacebookFriendInvite", kReportPage, loggedInUser, reportFacebookFriendInvite},
    {"reportFacebookFriendWingSend", kReportPage, loggedInUser, reportFacebookFriendWingSend},
    {"reportFacebookFriendWingAllow", kReportPage, loggedInUser, reportFacebookFriendWingAllow},
    {"reportAdsShowSuccess", kReportPage, loggedInUser, reportAdsShowSuccess},
    {"requestCreateAdsPayloadID", kReportPage, loggedInUser, requestCreateAdsPayloadID},
    {"requestBuyProduct", kReportPage, loggedInUser, requestBuyProduct},
    {"resetData", kResetPage, loggedInUser, resetData},
};

// Both must match, so a known procType sent to the wrong page is refused. answer() turns the
// BadInput into a FAILURE reply.
const Route& routeOf(std::string_view page, std::string_view procType) {
    for (const Route& route : kRoutes) {
        if (route.page == page && route.procType == procType) return route;
    }
    throw BadInput("this page has no such procType");
}

Json::Value success(Json::Value elements) {
    return object({{"responseCode", "SUCCESS"}, {"data", std::move(elements)}});
}

Json::Value failure(const std::string& reason) {
    return object({{"responseCode", "FAILURE"}, {"reason", reason}});
}

// Undoes the wire format from the outside in: form field, percent encoding, cipher, JSON. The size
// is checked first, so an oversized body is never decoded.
std::optional<Json::Value> decodeRequest(const Secret& secret, std::string_view body) {
    if (body.size() > Service::kMaxBodyBytes || !body.starts_with(kFormField)) return std::nullopt;
    const std::optional<std::string> text = decrypt(secret, percentDecode(body.substr(kFormField.size())));
    Json::Value request;
    if (!text || !parse(*text, request)) return std::nullopt;
    return request;
}

Service::Reply notFound() {
    return {404, kText, "Not found\n"};
}

Service::Reply fileReply(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // Inserting a buffer that yields no characters sets the fail bit, so an empty file is answered
    // like a missing one.
    if (!(bytes << file.rdbuf())) return notFound();
    const char* type = path.extension() == ".jpg"   ? "image/jpeg"
                       : path.extension() == ".png" ? "image/png"
                                                    : "application/octet-stream";
    return {200, type, std::move(bytes).str()};
}

// Runs in the constructor's first initializer, so a wrong key length throws before the tuning is
// read or the records are set up.
const Config& checked(const Config& config) {
    if (config.secret.key.size() != kBlockBytes || config.secret.iv.size() != kBlockBytes) {
        throw std::runtime_error("the server's key and IV must be 16 bytes each");
    }
    return config;
}

}  // namespace

// Members are initialized in the order in which the class declares them. port_ reads records_ and
// so must stay declared after it.
Service::Service(const Config& config)
    : config_(checked(config)),
      tuning_(Tuning::load(config.assets, config.overrides)),
      records_(config.database, config.warn),
      port_(records_.lastPort()) {}

void Service::setPort(int port) {
    // The exchange shows the new port to get() at once, and an unchanged port costs no write. When
    // the save fails, this run still uses the new port.
    if (port_.exchange(port) == port) return;
    const std::lock_guard lock(mutex_);
    try {
        records_.saveLastPort(port);
    } catch (const DatabaseError& error) {
        config_.warn(error.what());
    }
}

Service::Reply Service::get(std::string_view path) const {
    if (path == kSongListPage) return {200, kJson, toText(songList(tuning_, port_))};
    // The path only ever chooses among the listed files.
    for (const Song& song : tuning_.songs) {
        for (const std::string& name : {song.archive, song.cover}) {
            // A song without a cover has an empty name here, which must not be looked up as a
            // file.
            if (!name.empty() && path == songPath(name)) return fileReply(config_.assets / name);
        }
    }
    return notFound();
}

Service::Reply Service::post(std::string_view path, std::string_view body) {
    if (path == kNoticePage) return {200, kJson, toText(success(requestNoticeList()))};
    // Comes before decoding, so an unknown page costs no decryption and gets a plain 404. An
    // unknown procType on a known page gets an encrypted FAILURE instead.
    if (std::ranges::find(kRoutes, path, &Route::page) == std::end(kRoutes)) return notFound();

    const std::optional<Json::Value> request = decodeRequest(config_.secret, body);
    // Bad padding and bad JSON get one answer: telling them apart would let a stranger use the cipher without its key.
    if (!request) return {200, kJson, toText(failure("unreadable request"))};
    return {200, kText, encrypt(config_.secret, toText(answer(path, *request)))};
}

Json::Value Service::answer(std::string_view page, const Json::Value& request) {
    try {
        return success(run(page, request));
    } catch (const BadInput& error) {
        return failure(error.what());
    } catch (const DatabaseError& error) {
        // The details go to the log, and the game is told only the kind of failure.
        config_.warn(error.what());
        return failure("storage error");
    } catch (const std::exception& error) {
        // A fault of the server's own costs this one request, which has undone all that it did.
        config_.warn(fmt::format("the local server failed to answer a request to {}: {}", page, error.what()));
        return failure("server error");
    }
}

Json::Value Service::run(std::string_view page, const Json::Value& request) {
    const Fields fields(request);
    const Route& route = routeOf(page, fields.text("procType"));

    // Declared before the transaction, the lock outlives it, so the next request cannot touch the
    // records until this one is committed or undone.
    const std::lock_guard lock(mutex_);
    Call call{.request = fields, .tuning = tuning_, .records = records_, .now = config_.clock(), .port = port_};
    // Without a user there is nothing to refill or save, so the handler runs outside a
    // transaction.
    if (!route.identify) return route.handle(call);

    Transaction transaction(records_.database());
    call.user = route.identify(call);
    // Must be read before refillHearts(), which pulls a future start back to now. That change has
    // to be saved: with 5000 stored and the clock at 3000, each request would otherwise begin the
    // wait anew until the clock passed 5000.
    const bool clockWentBack = call.user.refillStart > call.now;
    refillHearts(call.user, call.now, tuning_.heartRefillSeconds);
    // Refilled hearts follow from the clock and need no saving, so a request that only reads works on a full disk.
    const User before = call.user;
    Json::Value elements = route.handle(call);
    // Saves before the commit, so the user and whatever the handler wrote in this transaction
    // stand or fall together.
    if (call.user != before || clockWentBack) records_.save(call.user);
    transaction.commit();
    return elements;
}

}  // namespace server
