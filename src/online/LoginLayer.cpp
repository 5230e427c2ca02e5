#include "online/LoginLayer.h"

#include <fmt/format.h>

#include <cstdlib>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/NativeCall.h"
#include "engine/core/Log.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

constexpr char kGameCenterLogin[] = "GPG_requestLogin";
constexpr char kSignInFailed[] = "RESULT_SIGN_IN_FAILED";
constexpr float kWatchdogSeconds = 3.0f;
constexpr int kAlertZ = 18;

struct DownloadText {
    const char* key;
    const char* langKey;
};
constexpr DownloadText kDownloadTexts[] = {
    {"btnDownload", "download::alert::btnDownload::str"},
    {"btnConfirm", "download::alert::btnConfirm::str"},
    {"btnCancel", "download::alert::btnCancel::str"},
    {"btnReport", "download::alert::btnReport::str"},
    {"txtDownload", "download::alert::txtDownload::str"},
    {"txtPath", "download::alert::txtPath::str"},
    {"txtReport", "download::alert::txtReport::str"},
    {"txtDenyContent", "download::alert::denyContent::str"},
    {"txtAttention", "download::alert::attention::str"},
    {"txtExcced", "download::alert::exceed::str"},
    {"txtTitle", "download::downloadTitle::str"},
    {"txtBeginDownload", "download::downloadMsg::str"},
    {"txtPrev", "webview::prev::str"},
    {"txtClose", "webview::close::str"},
    {"txtList", "webview::list::str"},
};

/// "|" between every two entries, empty ones too, so that the page finds each entry where it was.
template <class Texts>
std::string joined(const Texts& texts) {
    return fmt::format("{}", fmt::join(texts, "|"));
}

LoginType storedLoginType() {
    const int stored = Common::loadIntData("LOGIN_TYPE");
    return stored >= 0 && stored <= static_cast<int>(LoginType::Facebook) ? static_cast<LoginType>(stored)
                                                                          : LoginType::None;
}

}  // namespace

bool LoginLayer::init() {
    if (!Layer::init()) return false;
    enableTouch(TouchMode::Swallowing, TouchPriority::kTitle);
    loginStatus = Status::Idle;
    __settingInfo.loginType = storedLoginType();

    initArtwork();
    initTexts();
    loginFunc = LoginFunc::create();
    loginFunc->delegate = this;
    addChild(loginFunc);
    initChangeButton();

    runAction(after(kStepDelay, [this] { requestAppInfo(); }));
    schedule({this, &LoginLayer::update}, 1.0f);
    initLogoBlind();
    initBtnList();

    sendGameCenterLogin();
    return true;
}

void LoginLayer::requestAppInfo() {
    if (hasAppInfo) {
        // A reply came after all, while its alert was up.
        loginStatus = Status::WaitingForTouch;
        loadLoginView();
        return;
    }
    loginStatus = Status::AppInfo;
    hidePrompt();
    showProgress("login::loadingAppInfo");
    appInfoWaitTime = 0;
    appInfoWaitStatus = Watchdog::Armed;
    runAction(after(kStepDelay, [this] { requestAppInfo2(); }));
}

void LoginLayer::update(float seconds) {
    if (appInfoWaitStatus != Watchdog::Armed) return;
    appInfoWaitTime += seconds;
    if (appInfoWaitTime <= kWatchdogSeconds) return;
    appInfoWaitTime = 0;
    appInfoWaitStatus = Watchdog::Off;
    showAlert(Common::lang("login::errorNetwork"), TAG_ALERT_RETRY_APP_INFO, false, false);
}

bool LoginLayer::touchBegan(const Touch& touch) {
    Common::notiTouchScreen(touch.location);
    log("LoginLayer::touchBegan : {}", static_cast<int>(loginStatus));
    if (loginStatus != Status::WaitingForTouch) return true;
    if (!hasAppInfo) {
        requestAppInfo();
        return true;
    }

    hidePrompt();
    switch (__settingInfo.loginType) {
        case LoginType::None: showBtnList(); break;
        case LoginType::Guest: btnClick(Common::setBtnTag(TAG_GUEST)); break;
        case LoginType::GooglePlay: btnClick(Common::setBtnTag(TAG_GOOGLE_PLAY)); break;
        case LoginType::Facebook: btnClick(Common::setBtnTag(TAG_FACEBOOK)); break;
    }
    return true;
}

void LoginLayer::btnClick(Node* button) {
    if (!hasAppInfo || (loginStatus != Status::WaitingForTouch && loginStatus != Status::Choosing)) return;
    const int tag = button->getTag();
    log("LoginLayer::btnClick : {}", tag);
    hidePrompt();
    hideBtnList();

    UserInfo& user = *__userInfo;
    const auto forgetSocialProfile = [&user] {
        user.facebookInfo.facebook_id.clear();
        user.facebookInfo.user_name.clear();
        user.facebookInfo.user_photo.clear();
    };
    switch (tag) {
        case TAG_CHANGE_ACCOUNT: runAction(after(0.01f, [this] { showBtnList(); })); break;
        case TAG_GUEST:
            __settingInfo.loginType = LoginType::Guest;
            loginStatus = Status::UserInfo;
            forgetSocialProfile();
            runAction(after(kStepDelay, [this] { requestUserInfo(); }));
            break;
        case TAG_GOOGLE_PLAY:
            __settingInfo.loginType = LoginType::GooglePlay;
            loginStatus = Status::GooglePlay;
            forgetSocialProfile();
            runAction(after(kStepDelay, [this] { requestGameCenterLogin(); }));
            break;
        case TAG_FACEBOOK:
            __settingInfo.loginType = LoginType::Facebook;
            loginStatus = Status::Facebook;
            runAction(after(kStepDelay, [this] { requestFacebook(); }));
            break;
        default: break;
    }
}

void LoginLayer::sendGameCenterLogin() {
    isGameCenterRequest = true;
    NativeCall::callMap(kGameCenterLogin, {}, {this, &LoginLayer::returnCallFuncGameCenterLogin});
}

void LoginLayer::requestGameCenterLogin() {
    if (isGameCenterLogin) return requestUserInfo();
    showProgress("login::loadingLoginGooglePlay");
    // While the silent sign-in is unanswered, its answer serves this press.
    if (!isGameCenterRequest) sendGameCenterLogin();
}

void LoginLayer::returnCallFuncGameCenterLogin(const Dictionary* answer) {
    isGameCenterRequest = false;
    const auto text = [answer](const char* key) { return answer ? answer->getString(key) : std::string(); };
    const std::string result = text("result"), reason = text("reason"), deviceType = text("deviceType");
    log("returnCallFuncGameCenterLogin : {}, {}, {}, {}", text("callname"), result, reason, deviceType);

    if (result == "success" && !deviceType.empty()) {
        UserInfo& user = *__userInfo;
        user.deviceType = deviceType;
        user.googlePlayId = text("id");
        user.googlePlayName = text("name");
        if (const std::string photo = text("photo"); !photo.empty()) {
            user.googlePlayPhoto = CommonFunc::replaceAll(photo, ".jpg?sz=50", ".jpg?sz=100");
        }
        isGameCenterLogin = true;
        if (loginStatus == Status::GooglePlay) requestUserInfo();
        return;
    }
    // The silent sign-in at the start may fail quietly: the player has not asked for it.
    if (loginStatus != Status::GooglePlay) return;
    if (reason == kSignInFailed) {
        showAlert(Common::lang("login::errorFailedGooglePlayLogin"), TAG_ALERT_OK, false, false);
    }
    loginStatus = Status::WaitingForTouch;
    resetLoginView();
}

void LoginLayer::requestFacebook() {
    showProgress("login::loadingFacebook");
    txtTouchScreen->setVisible(false);
    txtLoginType->setVisible(false);
    runAction(after(kStepDelay, [this] { requestFacebook2(); }));
}

void LoginLayer::requestUserInfo() {
    loginStatus = Status::UserInfo;
    showProgress("login::loadingUserInfo");
    runAction(after(kStepDelay, [this] { requestUserInfo2(); }));
}

void LoginLayer::requestMusicList() {
    unschedule({this, &LoginLayer::update});
    if (delegate) delegate->requestMusicList(__settingInfo.isFirstRun || __settingInfo.isTempRemoved);

    std::vector<std::string> denied;
    for (const auto& [entry, ignored] : __settingInfo.downloadDenyList) denied.push_back(entry);
    const UserInfo& user = *__userInfo;
    const SettingInfo::ServerStatus& server = __settingInfo.serverStatus;
    NativeCall::Params params = {{"prefixList", joined(__settingInfo.downloadPrefixList)},
                                 {"denyList", joined(denied)}};
    for (const auto& [key, langKey] : kDownloadTexts) params[key] = Common::langStr(langKey);
    params["user_id"] = user.user_id;
    params["lang"] = __lang;
    params["ip"] = user.deviceIP;
    params["listURL"] = server.webview_list_url;
    params["reportURL"] = server.webview_report_url;
    params["sdcard"] = __settingInfo.songsFolder;
    NativeCall::callMap("setDownloadInfo", params);
}

// What the worker reports.

void LoginLayer::responseAppInfo(bool ok, const std::string& message) {
    log("LoginLayer::responseAppInfo : {} {}", ok, message);
    appInfoWaitTime = 0;
    appInfoWaitStatus = Watchdog::Answered;
    txtLoading->setVisible(false);
    if (!ok) {
        showAlert(Common::lang("login::errorFailedAppInfo"), TAG_ALERT_RETRY_APP_INFO, false, false);
        return;
    }
    hasAppInfo = true;
    loginStatus = Status::WaitingForTouch;
    loadLoginView();
}

void LoginLayer::responseUserInfo(bool /*ok*/, const std::string& /*message*/) {
    Common::saveIntData("LOGIN_TYPE", static_cast<int>(__settingInfo.loginType));
    log("LoginLayer::responseUserInfo : login type {}", static_cast<int>(__settingInfo.loginType));

    UserInfo& user = *__userInfo;
    if (!LoginFunc::copySocialIdentity(user, __settingInfo.loginType)) {
        user.userName = fmt::format("TM{:08d}", user.user_idx);
        user.userPhoto.clear();
    }
    loadingData();
}

void LoginLayer::responseFacebookSuccess() {
    requestUserInfo();
}

void LoginLayer::resetLoginView() {
    __settingInfo.loginType = LoginType::None;
    loadLoginView();
}

// Alerts.

void LoginLayer::showAlert(const std::string& text, int code, bool showClose, bool showCancel) {
    loginStatus = code == TAG_ALERT_RETRY_APP_INFO ? Status::Idle : Status::WaitingForTouch;
    log("LoginLayer::showAlert : {}", code);
    // Once an alert is up, the watchdog has said all that it could.
    if (code == TAG_ALERT_RETRY_APP_INFO || code == TAG_ALERT_MAINTENANCE || code == TAG_ALERT_UPDATE_APP) {
        appInfoWaitStatus = Watchdog::Off;
        txtLoading->setVisible(false);
    }
    if (getChildByTag(TAG_ALERT_LAYER)) return;

    alertCode = code;
    MAlertLayer* alert = MAlertLayer::create();
    alert->delegate = this;
    alert->setMsg(text);
    alert->show();
    alert->showClose(showClose);
    alert->showCancel(showCancel);
    alert->setBtnTag(code);
    addChild(alert, kAlertZ, TAG_ALERT_LAYER);
}

void LoginLayer::btnAlertClick(Node* button) {
    const int tag = button ? button->getTag() : TAG_CANCEL;
    log("LoginLayer::btnAlertClick : {} of {}", tag, alertCode);
    // However that alert is put away, the screen must not be left without a reply to wait for.
    if (alertCode == TAG_ALERT_RETRY_APP_INFO) return requestAppInfo();
    switch (tag) {
        case TAG_ALERT_MAINTENANCE: std::_Exit(0);
        case TAG_ALERT_UPDATE_APP:
            NativeCall::callMap("showWebApp", {{"url", __settingInfo.serverStatus.app_download_url}});
            break;
        default: break;
    }
}
