// The title screen: the logo splash, the choice of a login and its alerts, up to the hand-over to the hub.
#pragma once

#include <string>

#include "engine/text/Label.h"
#include "online/LoginFunc.h"
#include "widgets/MAlertLayer.h"

class QNLabel;
class QNMenu;

class LoginLayerDelegate {
public:
    virtual ~LoginLayerDelegate() = default;

    /// The login is done. The delegate removes the title screen when the first list arrives.
    virtual void requestMusicList(bool /*rescan*/) {}
    /// The logo splash has ended.
    virtual void playBackgroundFirstAutoLoading() {}
};

class LoginLayer : public engine::Layer, public LoginFuncDelegate, public MAlertLayerDelegate {
public:
    enum Tag : int {
        TAG_FACEBOOK = 10012,
        TAG_GUEST = 10013,
        TAG_GOOGLE_PLAY = 10023,
        TAG_CHANGE_ACCOUNT = 10024,
    };

    enum class Status {
        Idle,  ///< There is no app information and none is asked for; a touch asks.
        AppInfo,
        WaitingForTouch,
        Choosing,
        GooglePlay,
        Facebook,
        UserInfo,  ///< Lasts through the hand-over.
    };

    static LoginLayer* create() { return engine::make<LoginLayer>(); }
    bool init() override;

    Status getLoginStatus() const { return loginStatus; }

    bool touchBegan(const engine::Touch& touch) override;
    void btnClick(engine::Node* button);
    void btnAlertClick(engine::Node* button) override;

    void showAlert(const std::string& text, int code, bool showClose, bool showCancel) override;
    void responseAppInfo(bool ok, const std::string& message) override;
    void responseUserInfo(bool ok, const std::string& message) override;
    void responseFacebookSuccess() override;
    void resetLoginView() override;

    LoginLayerDelegate* delegate = nullptr;

private:
    enum class Watchdog { Off, Armed, Answered };

    /// Seconds from a step of the login to the next, which lets the screen show the step first.
    static constexpr float kStepDelay = 0.1f;

    // The view.
    void initArtwork();
    void initTexts();
    void initChangeButton();
    void initLogoBlind();
    void playLogoSound();
    void hideLogoBlind();
    void initBtnList();
    void showBtnList();
    void hideBtnList();
    QNMenu* createButton(Tag tag, const std::string& picture, const std::string& captionKey);
    void loadLoginView();
    void hidePrompt();
    void showProgress(const std::string& key);
    void loadingData();

    // The steps of the login.
    void requestAppInfo();
    void requestAppInfo2() { loginFunc->requestAppInfo(); }
    void update(float seconds);
    void sendGameCenterLogin();
    void requestGameCenterLogin();
    void returnCallFuncGameCenterLogin(const engine::Dictionary* answer);
    void requestFacebook();
    void requestFacebook2() { loginFunc->requestFacebook(); }
    void requestUserInfo();
    void requestUserInfo2() { loginFunc->requestUserInfo(); }
    void requestMusicList();

    LoginFunc* loginFunc = nullptr;
    engine::ColorLayer* logoBlind = nullptr;
    engine::ColorLayer* btnListLayer = nullptr;
    engine::Node *bgSprite = nullptr, *speakerSprite = nullptr, *logoSprite = nullptr, *titleSprite = nullptr;
    QNMenu *btnGuest = nullptr, *btnGooglePlay = nullptr, *btnFacebook = nullptr, *btnChange = nullptr;
    engine::Label *txtTouchScreen = nullptr, *txtLoginType = nullptr;
    engine::Node* loadingSprite = nullptr;
    QNLabel* txtLoading = nullptr;

    float appInfoWaitTime = 0;  ///< Seconds.
    Watchdog appInfoWaitStatus = Watchdog::Off;
    bool hasAppInfo = false;
    int alertCode = 0;  ///< Of the alert on show, or of the last one.
    Status loginStatus = Status::Idle;
    bool isGameCenterLogin = false;
    bool isGameCenterRequest = false;  ///< The silent sign-in has not been answered yet.
};
