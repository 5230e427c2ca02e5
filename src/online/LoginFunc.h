// The title screen's invisible worker. It asks the game server for the app and user information, runs the social
// login, and copies the replies into the global records.
#pragma once

#include <string>

#include "app/Codes.h"
#include "engine/scene/Layer.h"
#include "online/Facebook.h"

struct ServerResult;
struct UserInfo;

/// The confirm buttons of the login's alerts, beside TAG_ALERT_OK.
enum LoginAlertTag : int {
    TAG_ALERT_MAINTENANCE = 1018,
    TAG_ALERT_RETRY_APP_INFO = 1019,
    TAG_ALERT_UPDATE_APP = 10007,
};

class LoginFuncDelegate {
public:
    virtual ~LoginFuncDelegate() = default;

    virtual void responseAppInfo(bool ok, const std::string& message) = 0;
    virtual void responseUserInfo(bool ok, const std::string& message) = 0;
    virtual void responseFacebookSuccess() = 0;
    /// A step failed or was refused, and the user may try again.
    virtual void resetLoginView() = 0;
    /// `code` becomes the tag of the confirm button.
    virtual void showAlert(const std::string& text, int code, bool showClose, bool showCancel) = 0;
};

class LoginFunc : public engine::Layer {
public:
    static LoginFunc* create() { return engine::make<LoginFunc>(); }
    bool init() override;

    /// Tries again by itself a few times. Once one reply has been accepted, those still under way are dropped.
    void requestAppInfo();
    void responseAppInfo(const ServerResult& result);
    void requestUserInfo();
    void responseUserInfo(const ServerResult& result);
    /// Takes the display name and photo of a social login into the user's record; false for any other login.
    static bool copySocialIdentity(UserInfo& user, LoginType type);

    /// Logs in, then reads the profile, the friends and the people who can be invited.
    void requestFacebook();
    void returnCallFuncFB(const Facebook::Result& result);
    /// Forgets the social identity, in memory and in the stored settings.
    void resetFacebookInfo();

    LoginFuncDelegate* delegate = nullptr;

private:
    void retryAppInfo();
    /// Both alert, and give false when the reply must go no further.
    bool passVersionCheck();
    bool passMaintenanceCheck();
    void failFacebookLogin(const std::string& reason);

    Facebook* facebook = nullptr;
    bool isAppInfoAccepted = false;
};
