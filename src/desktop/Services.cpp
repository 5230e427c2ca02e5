/*
 * Takes the game's bridge messages, finds the handler for the call name in a table and answers
 * under that same name. What a desktop lacks is ignored, refused or answered with a fixed result,
 * while pages go to the browser. The download page is shared state: some calls fill in its
 * captions and count, others only open its address. A request to exit merely raises a flag that
 * the window loop polls through Host.
 */
#include "desktop/Services.h"

#include <sys/utsname.h>

#include <filesystem>

#include "common/Common.h"
#include "desktop/Answer.h"
#include "desktop/Notice.h"
#include "engine/core/Log.h"
#include "engine/net/Transfer.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace desktop {

// The bridge keeps a lambda with this object's address, so the object must stay where it was
// built. It is registered in the body, when all members are ready to serve a call.
Services::Services(Options options, std::string deviceId, Browser browser)
    : options_(std::move(options)), deviceId_(std::move(deviceId)), browser_(std::move(browser)) {
    bridge::setHost([this](const std::string& message) { receive(message); });
}

// The body runs before the members are destroyed, so the bridge lets go of the lambda while they
// still exist.
Services::~Services() {
    bridge::setHost(nullptr);
}

void Services::receive(const std::string& message) {
    // Static, so built once, at the first message; it holds member pointers rather than bound
    // objects. A name mapped to ignore gets no answer at all, unlike a name that is missing here,
    // which gets a failure.
    static const std::map<std::string, void (Services::*)(const Call&)> kHandlers = {
        {"getDeviceInfo", &Services::deviceInfo},
        {"getNetwork", &Services::network},
        {"ADMOB_createBanner", &Services::banner},
        {"ADMOB_showBanner", &Services::ignore},
        {"ADMOB_hideBanner", &Services::ignore},
        {"ADMOB_showInterstitial", &Services::ignore},
        {"ADS_open", &Services::rewardedAdvert},
        {"ADS_open2", &Services::rewardedAdvert},
        {"GPG_requestLogin", &Services::playGamesLogin},
        {"GPG_showLeaderboard", &Services::refuse},
        {"GPG_updateLeaderboard", &Services::ignore},
        {"FB_requestLogin", &Services::socialToken},
        {"FB_requestAccessToken", &Services::socialToken},
        {"FB_requestLogout", &Services::succeed},
        {"FB_requestSendWing", &Services::refuse},
        {"FB_requestInvite", &Services::refuse},
        {"showWebView", &Services::showDownloadPage},
        {"showDownloadAlert", &Services::showDownloadPage},
        {"setDownloadInfo", &Services::setDownloadInfo},
        {"returnDownloadCnt", &Services::setDownloadCount},
        {"closeWebView", &Services::ignore},  // The tab is the player's own.
        {"showWebApp", &Services::showWebPage},
        {"alert", &Services::alert},
        {"gameExit", &Services::exit},
        {"requestVibration", &Services::ignore},
        {"onWindowFocusChanged", &Services::ignore},
        {"writeLog", &Services::ignore},  // The game has logged the line itself.
    };

    const Value params = bridge::parse(message).params;
    // Without a dictionary there is no call name to answer under, so the message is dropped.
    if (!params.asDictionary()) return;
    const Call call{params.asDictionary()->getString("callname"), *params.asDictionary()};
    if (const auto handler = kHandlers.find(call.name); handler != kHandlers.end()) {
        (this->*handler->second)(call);
    } else {
        log("unknown bridge call : {}", call.name);
        answer(call.name, {{"result", "failure"}, {"reason", "unknown"}});
    }
}

void Services::deviceInfo(const Call& call) {
    std::error_code ignored;  // A download into a folder that cannot be made says so itself.
    std::filesystem::create_directories(options_.storageDir + "/Tamvelo/songs", ignored);

    // Zeroed first, so that the strings below are empty if uname fails.
    utsname system{};
    uname(&system);
    answer(call.name, {{"deviceType", "linux"},
                       {"deviceID", deviceId_},
                       {"deviceIP", "127.0.0.1"},
                       {"deviceInfo", system.machine},
                       {"OSVersion", system.release},
                       {"sdcard", options_.storageDir}});
}

// Always connected and never metered: the local server is within reach on any machine, and a download that finds no
// network fails by itself.
void Services::network(const Call& call) {
    answer(call.name, {{"status", 1}});
}

// The banner's size is given as 0 by 0, since none is drawn.
void Services::banner(const Call& call) {
    const Size screen = Director::shared().getWinSize();
    answer(call.name,
           {{"screenWidth", screen.width}, {"screenHeight", screen.height}, {"bannerWidth", 0}, {"bannerHeight", 0}});
}

// One request gets two answers in a row, "started" and then "success", before this returns. Both
// hand back the product, payload and placement that came with the request.
void Services::rewardedAdvert(const Call& call) {
    showNotice(Common::lang("desktop::noAdverts"));
    for (const char* result : {"started", "success"}) {
        answer(call.name, {{"result", result},
                           {"productID", call.params.get("PRODUCT_ID")},
                           {"payload", call.params.get("PAYLOAD")},
                           {"placement", call.params.get("PLACEMENT")},
                           {"adsName", "none"}});
    }
}

// No notice: the title screen also asks silently, and tells the player itself when they pressed the button.
void Services::playGamesLogin(const Call& call) {
    answer(call.name, {{"result", "failure"}, {"reason", "RESULT_SIGN_IN_FAILED"}});
}

// Serves both the login and the access token request. The token comes from the environment;
// without one the player sees the notice of refuse().
void Services::socialToken(const Call& call) {
    if (options_.socialToken.empty()) return refuse(call);
    answer(call.name, {{"result", "success"}, {"accessToken", options_.socialToken}, {"status", "opened"}});
}

// Used for the logout. The token stays in options_, so a later login succeeds again.
void Services::succeed(const Call& call) {
    answer(call.name, {{"result", "success"}});
}

void Services::refuse(const Call& call) {
    showNotice(Common::lang("desktop::unavailable"));
    answer(call.name, {{"result", "failure"}, {"reason", "unavailable"}});
}

void Services::showDownloadPage(const Call&) {
    browse(downloadPage_.url());
}

// Copied because the call is const, and one caption is added that this class supplies itself.
void Services::setDownloadInfo(const Call& call) {
    Dictionary info = call.params;
    info["txtReopen"] = Common::lang("desktop::reopenPage");
    downloadPage_.setInfo(info);
}

void Services::setDownloadCount(const Call& call) {
    downloadPage_.setCount(call.params);
}

void Services::showWebPage(const Call& call) {
    browse(call.params.getString("url"));
}

// The address is checked first, so one that is not a web address never reaches the browser. When
// nothing opened, the notice shows the address for the player to use by hand.
void Services::browse(const std::string& url) {
    const bool opened = isWebUrl(url) && browser_(url);
    showNotice(opened ? Common::lang("desktop::browserOpened") : Common::lang("desktop::noBrowser") + '\n' + url);
}

void Services::alert(const Call& call) {
    showNotice(call.params.getString("TITLE") + '\n' + call.params.getString("MSG"));
}

// Nothing is torn down here, because the call may come from inside a step of the game; the loop
// ends before its next pass.
void Services::exit(const Call&) {
    exitRequested_ = true;
}

}  // namespace desktop
