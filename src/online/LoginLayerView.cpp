// The title screen's pictures and texts: the artwork, the logo splash, the chooser of a login and the prompts.
#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "online/LoginLayer.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

// The splash ends on this timer alone. No touch or loading step in the shown view code shortens
// it.
constexpr float kSplashSeconds = 2.0f;
constexpr int kChooserZ = 900;
// Must stay above kChooserZ, so that the splash covers a chooser opened beneath it. The change
// button sits far lower, at 10.
constexpr int kSplashZ = 1000;
constexpr Color kDimText{200, 200, 200};

Size winSize() {
    return Director::shared().getWinSize();
}

Point center() {
    return winSize().center();
}

/// The caption of the login that a touch would use.
const char* loginTypeKey(LoginType type) {
    switch (type) {
        case LoginType::Guest: return "login::loginTypeGuest";
        case LoginType::GooglePlay: return "login::loginTypeGooglePlay";
        case LoginType::Facebook: return "login::loginTypeFacebook";
        // LoginType::None ends up here. loadLoginView turns the null into an empty caption.
        default: return nullptr;
    }
}

}  // namespace

void LoginLayer::initArtwork() {
    const Point c = center();
    bgSprite = ui::addPicture(this, "images/png2/bg.png", {c});

    speakerSprite = ui::addSprite(this, "logo/speaker.png", {c, kCenterAnchor, 1.4f});
    speakerSprite->runAction(ui::pulse(0.1f, 1.6f, 0.3f, 1.5f));

    logoSprite = ui::addSprite(this, "logo/morvex4.png", {{20, winSize().height - 20}, {0, 1}});

    // The glow is added to the title and not to the layer, so it is placed from the title's own
    // size and follows its pulse and its later move.
    titleSprite = ui::addSprite(this, "logo/title1.png", {{c.x, c.y + 100}});
    titleSprite->runAction(ui::pulse(0.1f, 1.05f, 0.3f));
    Node* glow = ui::addSprite(titleSprite, "logo/title2.png", {titleSprite->getContentSize().center()});
    glow->runAction(ui::blink(0.3f, 100));
}

// The prompts start hidden and wait for loadLoginView, which needs them to exist.
void LoginLayer::initTexts() {
    const Point c = center();
    txtTouchScreen =
        Label::create(Common::lang("login::touchScreen"), kDefaultFont, Common::size("login::touchScreen"));
    ui::add(this, txtTouchScreen, {{c.x, c.y - 180}});
    txtTouchScreen->setVisible(false);

    txtLoginType = Label::create("", kDefaultFont, 22);
    txtLoginType->setColor(kDimText);
    ui::add(this, txtLoginType, {{c.x, c.y - 230}});
    txtLoginType->setVisible(false);

    loadingSprite = ui::addSprite(this, "logo/loading.png", {c, kCenterAnchor, 0.8f});
    loadingSprite->runAction(repeatForever(rotateBy(0.5f, 360)));
    // The spinner is made transparent rather than hidden, because loadingData brings it in with a
    // fade to 255.
    loadingSprite->setOpacity(0);

    txtLoading = QNLabel::create("", 22, kDefaultFont, false);
    txtLoading->setPosition({c.x, c.y - 170});
    addChild(txtLoading);
}

void LoginLayer::initChangeButton() {
    btnChange = createButton(TAG_CHANGE_ACCOUNT, "logo/btnLoginChange", "login::changeAccount");
    btnChange->setPosition({winSize().width - 170, center().y - 240});
    btnChange->setScale(0.8f);
    btnChange->getCaption()->setColor(kBlack);
    addChild(btnChange, 10);
}

// Covers the screen in opaque black and starts two independent timers on the title screen itself:
// the sound after 0.1 seconds, the end of the splash after 2.
void LoginLayer::initLogoBlind() {
    const Point c = center();
    logoBlind = ColorLayer::create({0, 0, 0, 255});
    addChild(logoBlind, kSplashZ);
    ui::addPicture(logoBlind, "images/png2/main/morvex4.png", {{c.x, c.y + 70}, kCenterAnchor, 0.7f});
    ui::addPicture(logoBlind, "images/png2/main/headphone.png", {{c.x, c.y - 160}, kCenterAnchor, 0.8f});
    ui::addLabel(logoBlind, "login::headphone", {{c.x, c.y - 230}});

    runAction(after(kStepDelay, [this] { playLogoSound(); }));
    runAction(after(kSplashSeconds, [this] { hideLogoBlind(); }));
}

void LoginLayer::playLogoSound() {
    audio::playEffect("morvex4.mp3");
}

// The blind is only made invisible and stays a child of the screen, so the pointer remains valid
// afterwards.
void LoginLayer::hideLogoBlind() {
    logoBlind->setVisible(false);
    if (delegate) delegate->playBackgroundFirstAutoLoading();
}

void LoginLayer::initBtnList() {
    const Point c = center();
    btnListLayer = ColorLayer::create({0, 0, 0, 200});
    addChild(btnListLayer, kChooserZ);
    ui::addLabel(btnListLayer, "login::selectLoginType", {{c.x, c.y + 200}});
    QNLabel2* warning = ui::addLabel(btnListLayer, "login::alertGuestLogin", {{c.x, c.y + 130}}, kDimText);
    // Shrinks a warning too wide for the screen, counting 50 units of margin. On a screen 1000
    // wide, a text of 1200 counts as 1250 and gets the scale 0.8, so it takes 960 and leaves 20 on
    // either side. A text that fits keeps its size.
    if (const float width = warning->getContentSize().width + 50; width > winSize().width) {
        warning->setScale(winSize().width / width);
    }

    btnGuest = createButton(TAG_GUEST, "logo/btnLoginGuest", "login::btnGuest");
    btnGooglePlay = createButton(TAG_GOOGLE_PLAY, "logo/btnLoginGooglePlay", "login::btnGooglePlay");
    btnFacebook = createButton(TAG_FACEBOOK, "logo/btnLoginFacebook", "login::btnFacebook");
    // Offsets from the screen's centre, matched by index with the buttons below. Both arrays and
    // the loop's limit must change together.
    const float rows[] = {40, -80, -200};
    QNMenu* buttons[] = {btnGuest, btnGooglePlay, btnFacebook};
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setPosition({c.x, c.y + rows[i]});
        buttons[i]->setScale(1.1f);
        btnListLayer->addChild(buttons[i], 10);
    }
    for (QNMenu* button : {btnGooglePlay, btnFacebook}) {
        button->setStringAnchorPoint(ui::kLeftAnchor);
        button->setStringPosition({115, button->getContentSize().height / 2});
    }
    btnGooglePlay->getCaption()->setColor(kBlack);
    // Comes last because it goes through the layer and all three buttons, which must exist by
    // then.
    hideBtnList();
}

// `picture` is only the stem of two file names: "logo/btnLoginGuest" gives
// "logo/btnLoginGuest1.png" for the button and "logo/btnLoginGuest2.png" for the glow blinking
// over it. The caption's key also looks up its font size. The caller has to place the button and
// add it to a parent.
QNMenu* LoginLayer::createButton(Tag tag, const std::string& picture, const std::string& captionKey) {
    QNMenu* button = QNMenu::createSpriteCache(picture + "1.png", {this, &LoginLayer::btnClick});
    button->setType(PressStyle::Tint);
    button->setBtnPriority(TouchPriority::kLoginButton);
    button->setBtnTag(tag);
    button->setString(Common::lang(captionKey), Common::size(captionKey), "", false);
    Node* glow = ui::addSprite(button->getItem(), picture + "2.png", {button->getItem()->getContentSize().center()});
    glow->setZOrder(1);
    glow->runAction(ui::blink(1.0f, 100));
    return button;
}

// Moves the login to Choosing and undoes hideBtnList. The buttons are enabled one by one, since
// hiding had disabled each of them as well as the layer.
void LoginLayer::showBtnList() {
    loginStatus = Status::Choosing;
    btnListLayer->setVisible(true);
    for (QNMenu* button : {btnGuest, btnGooglePlay, btnFacebook}) {
        button->setEnabled(true);
        button->setVisible(true);
    }
}

void LoginLayer::hideBtnList() {
    btnListLayer->setVisible(false);
    for (QNMenu* button : {btnGuest, btnGooglePlay, btnFacebook}) {
        button->setEnabled(false);
        button->setVisible(false);
    }
}

// Puts the screen back to its touch prompt, from the chooser or from a progress text. Without a
// stored login type it also sets the status to WaitingForTouch and hides the caption and the
// change button; with one, the status stays as it was.
void LoginLayer::loadLoginView() {
    const LoginType type = __settingInfo.loginType;
    txtTouchScreen->setVisible(true);
    if (type == LoginType::None) {
        loginStatus = Status::WaitingForTouch;
        txtLoginType->setVisible(false);
        btnChange->setVisible(false);
    } else {
        txtLoginType->setVisible(true);
        btnChange->setVisible(true);
    }
    hideBtnList();
    txtLoading->setVisible(false);
    const char* key = loginTypeKey(type);
    txtLoginType->setString(key ? Common::lang(key) : "");
}

void LoginLayer::hidePrompt() {
    txtTouchScreen->setVisible(false);
    txtLoginType->setVisible(false);
    btnChange->setVisible(false);
}

// One key serves for both the text and its font size, so a new step needs an entry for each.
void LoginLayer::showProgress(const std::string& key) {
    txtLoading->setString(Common::lang(key), Common::size(key), kDefaultFont, false);
    txtLoading->setVisible(true);
}

// Plays the leave-taking of the title and then asks for the music list. The request hangs on the
// speaker's sequence, so it goes out when that picture has grown and faded for half a second;
// removing that action would stop the hand-over.
void LoginLayer::loadingData() {
    constexpr float kFade = 0.5f;
    logoSprite->runAction(fadeTo(kFade, 0));
    speakerSprite->runAction(
        sequence({spawn({scaleBy(kFade, 2), fadeTo(kFade, 0)}), call([this] { requestMusicList(); })}));
    // The move without duration takes the faded title and its child, the glow, out of view.
    titleSprite->runAction(sequence({spawn({scaleBy(kFade, 2), fadeTo(kFade, 0)}), moveTo(0, {-2000, -2000})}));
    for (Node* text : {static_cast<Node*>(txtTouchScreen), static_cast<Node*>(txtLoginType)}) {
        // The texts hop up by 20 and then drop by 1000, which takes 1.3 seconds in all and so runs
        // on after the list has been requested at 0.5.
        text->runAction(sequence({delay(0.1f), moveBy(0.1f, {0, 20}), delay(0.1f), moveBy(1.0f, {0, -1000})}));
    }
    loadingSprite->runAction(fadeTo(kFade, 255));
    showProgress("login::loadingData");
    txtLoading->setPosition({center().x, center().y - 130});
}
