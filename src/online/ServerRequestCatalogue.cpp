// What each request carries, and to which page it goes.
#include <fmt/format.h>

#include <charconv>
#include <random>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Platform.h"
#include "online/RequestMembers.h"
#include "online/ServerRequest.h"

namespace {

// A limit on the ids in one request; friends beyond it are passed over without notice.
constexpr std::size_t kMostFriendIds = 51;

// The code is matched with the device's language. User info is asked for with the short name,
// while result reports carry the full one.
struct Language {
    const char *code, *shortName, *fullName;
};

constexpr Language kLanguages[] = {{"en", "Eng", "English"},  {"zh", "Chi", "Chinese"},   {"fr", "Fra", "French"},
                                   {"it", "Ita", "Italian"},  {"de", "Ger", "German"},    {"es", "Spa", "Spanish"},
                                   {"nl", "Dut", "Dutch"},    {"ru", "Rus", "Russian"},   {"ko", "Kor", "Korean"},
                                   {"ja", "Jpn", "Japanese"}, {"hu", "Hun", "Hungarian"}, {"pt", "Por", "Portuguese"},
                                   {"ar", "Ara", "Arabic"}};

// Only an exact code matches: "ko" gives "Kor" and "Korean", while "sv", which is not in the
// table, gives "Etc" for both. The returned copy points to string literals, so it stays valid.
Language currentLanguage() {
    const std::string code = engine::deviceLanguage();
    for (const Language& language : kLanguages) {
        if (code == language.code) return language;
    }
    return {"", "Etc", "Etc"};
}

/// Unique to one run on any device: 128 random bits.
std::string resultId() {
    // Each draw fills eight hexadecimal digits, zeros included, so the id is always 32 characters
    // long; a draw of 255 becomes 000000ff.
    std::random_device source;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", source(), source(), source(), source());
}

// Adds the slash between the server's address and the page, so names are passed without one.
std::string page(const char* name) {
    return Common::getAPIServerURL() + '/' + name;
}

std::string reportPage() {
    return page("report.html");
}

/// JSON null for a user without friends.
std::string friendIds() {
    // Starts as null and turns into an array with the first append, so a map whose ids are all
    // empty also gives null.
    Json::Value ids;
    for (const auto& [id, person] : __userInfo->friendMap) {
        if (!id.empty() && ids.size() < kMostFriendIds) ids.append(id);
    }
    return CommonFunc::jsonToString(ids);
}

// The list goes out as the one string it came in; nothing here splits or checks its entries.
std::string friendReport(const std::string& userList) {
    return RequestMembers()
        .quoted("user_name", __userInfo->facebookInfo.user_name)
        .quoted("facebook_user_list", userList);
}

std::string product(const Json::Value& args) {
    const std::string text = json::getString(args, "price");
    int price = 0;
    // Reads the leading whole number and stops at the first other character: "1200.50" gives 1200.
    // Text that does not start with a number, such as "$5", or a number too large for an int
    // leaves the price at 0.
    std::from_chars(text.data(), text.data() + text.size(), price);
    return RequestMembers().texts(args, {"productType", "productID"}).number("price", price);
}

}  // namespace

// Lets the resending code reach the page that the helper above keeps private to these functions,
// so a report goes to the same place the first time and every time after.
std::string ServerRequest::reportUrl() {
    return reportPage();
}

// The address comes from the app's configuration and not from page(), so this request does not
// depend on the API server's address.
void ServerRequest::requestAppInfo(const std::string& requestData, Receiver receiver) {
    post(appConfig().appInfoUrl, "requestAppInfo", RequestMembers().quoted("requestData", requestData),
         std::move(receiver));
}

void ServerRequest::requestUserInfo(const std::string& requestData, Receiver receiver) {
    // The friend ids are already JSON, so they go in bare; quoting them would send a string in
    // place of an array or null.
    post(page("user.html"), "requestUserInfo",
         RequestMembers()
             .quoted("currentLang", currentLanguage().shortName)
             .quoted("requestData", requestData)
             .bare("facebookFriends", friendIds()),
         std::move(receiver));
}

void ServerRequest::requestMusicScore(const Json::Value& args, Receiver receiver) {
    post(reportPage(), "requestMusicScore", RequestMembers().texts(args, {"setID", "beatmapID"}), std::move(receiver));
}

void ServerRequest::requestUserMusicScoreLog(Receiver receiver) {
    // No members of its own: the player is known from the device info that requestText adds.
    post(reportPage(), "requestUserMusicScoreLog", "", std::move(receiver));
}

void ServerRequest::reportGameStart(const Json::Value& args, Receiver receiver) {
    // The last three go as whole numbers, so a speed of 2.5 is sent as 2.
    post(reportPage(), "reportGameStart",
         RequestMembers().texts(args, {"setID", "beatmapID"}).numbers(args, {"speed", "line", "difficulty"}),
         std::move(receiver));
}

void ServerRequest::reportGameResult(const Json::Value& args, Receiver receiver) {
    // Goes through sendResult and not post, because the finished text must be at hand to be kept
    // if the report is not counted. The result id is drawn once per call and stays in that text,
    // so sending the text again is harmless, but calling this twice for one run makes two reports.
    // The text also fixes the player's ids as they are now, by which a waiting report is later
    // matched to its player.
    sendResult(requestText("reportGameResult", RequestMembers()
                                                   .encoded("user_name", __userInfo->userName)
                                                   .quoted("user_photo", __userInfo->userPhoto)
                                                   .texts(args, {"setID", "beatmapID", "rank"})
                                                   .numbers(args, {"score", "speed", "line", "difficulty", "duration"})
                                                   .texts(args, {"title", "artist", "version", "creator"})
                                                   .quoted("currentLang", currentLanguage().fullName)
                                                   .quoted("resultID", resultId())),
               std::move(receiver));
}

void ServerRequest::reportFacebookFriendInvite(const std::string& userList, Receiver receiver) {
    post(reportPage(), "reportFacebookFriendInvite", friendReport(userList), std::move(receiver));
}

void ServerRequest::reportFacebookFriendWingSend(const std::string& userList, Receiver receiver) {
    post(reportPage(), "reportFacebookFriendWingSend", friendReport(userList), std::move(receiver));
}

void ServerRequest::reportFacebookFriendWingAllow(Receiver receiver) {
    // The value is taken from the user record, so a change must be written there before the call.
    // The receiver may be left out, since responseURLData tests the callback before calling it.
    post(reportPage(), "reportFacebookFriendWingAllow", RequestMembers().number("allow", __userInfo->allow),
         std::move(receiver));
}

void ServerRequest::reportAdsShowSuccess(const Json::Value& args, Receiver receiver) {
    post(reportPage(), "reportAdsShowSuccess",
         RequestMembers().texts(
             args, {"payloadID", "productID", "payload", "receipt", "adsName", "placement", "responseText"}),
         std::move(receiver));
}

void ServerRequest::requestCreateAdsPayloadID(const Json::Value& args, Receiver receiver) {
    // Carries the same members as requestBuyProduct; only the procType tells the server which of
    // the two is meant.
    post(reportPage(), "requestCreateAdsPayloadID", product(args), std::move(receiver));
}

void ServerRequest::requestBuyProduct(const Json::Value& args, Receiver receiver) {
    post(reportPage(), "requestBuyProduct", product(args), std::move(receiver));
}

void ServerRequest::requestResetData(Receiver receiver) {
    // The procType here has no "request" in front, unlike the method's name.
    post(page("reset.html"), "resetData", "", std::move(receiver));
}

void ServerRequest::requestNoticeList(Receiver receiver) {
    const std::string& url = __settingInfo.noticeJsonUrl;
    // Sends only what follows the last '?' of the notice address, as it stands: "a?lang=ko" gives
    // "lang=ko". Without a '?', rfind gives npos, which wraps to 0 when 1 is added, so the whole
    // text is sent. This body bypasses requestText and requestBody, so it has neither device info
    // nor encryption.
    requestURL(page("notice.html"), url.substr(url.rfind('?') + 1), std::move(receiver));
}
