// The user box and the score box of the left bar, and the heart refill tick.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/core/Numbers.h"
#include "hub/HubRules.h"
#include "hub/MenuLayer.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNLabel2.h"
#include "widgets/RemoteImage.h"

using namespace engine;

namespace {

constexpr Color kLevelGreen{36, 244, 71};
constexpr Color kCountYellow{255, 252, 0};
constexpr float kPhotoSide = 80;
constexpr float kWidestText = 180;
constexpr float kRefillSeconds = 1;

QNLabel* addCount(Node* parent, Point at) {
    QNLabel* label = QNLabel::create("0", 25, kRobotoMedium, true);
    label->setPosition(at);
    label->setColor(kCountYellow);
    parent->addChild(label);
    return label;
}

/// Scales a text down to the widest it may be.
void fitWidth(Node* label, float width) {
    // A text 240 wide is scaled to 180 / 240 = 0.75; a narrower one keeps the scale it has.
    if (width > kWidestText) label->setScale(kWidestText / width);
}

}  // namespace

// Both sprites run the same pulse from the same moment, so they grow and shrink together; only the
// overlay blinks as well.
void MenuLayer::addIconPulse(const std::string& frame, const std::string& overlay, Point at) {
    const Action pulse = ui::pulse(0.1f, 0.65f, 0.3f, 0.6f);
    ui::addSprite(userBox, frame, {.at = at, .scale = 0.6f})->runAction(pulse);
    Sprite* top = ui::addSprite(userBox, overlay, {.at = at, .scale = 0.6f});
    top->runAction(pulse);
    top->runAction(ui::blink(0.2f, 100));
}

// Creates the labels that reloadUserInfo, reloadHeart and setLeftTime write to, so it must run
// before them. Without a user the level and the score show 0; name and experience stay blank until
// reloadUserInfo.
void MenuLayer::setUserInfo() {
    photoFrame = ColorLayer::create({150, 150, 150, 255}, {kPhotoSide, kPhotoSide});
    photoFrame->setPosition({8, 108});
    userBox->addChild(photoFrame, 1);

    levelLabel = ui::addText(userBox, "Lv." + std::to_string(__userInfo ? __userInfo->rankLevel : 0), 30,
                             {.at = {140, 160}}, kLevelGreen, kRobotoMedium);
    expLabel = ui::addText(userBox, "", 18, {.at = {140, 133}}, kWhite, kRobotoMedium);
    nameLabel = ui::addText(userBox, "", 30, {.at = {userBoxWidth / 2 - 2, 85}, .z = 1});

    addIconPulse("icon/main/iconDia1.png", "icon/main/iconDia2.png", {50, 30});
    diaLabel = addCount(userBox, {52, 10});
    addIconPulse("icon/main/iconHeart1.png", "icon/main/iconHeart2.png", {143, 30});
    heartLabel = addCount(userBox, {145, 10});

    leftTimeLabel = QNLabel::create(formatText(Common::lang("menuUserInfo::leftHeartTime"), 0, 0),
                                    Common::size("menuUserInfo::leftHeartTime"), kRobotoLight, false);
    leftTimeLabel->setPosition({145, -11});
    userBox->addChild(leftTimeLabel, 1);

    ui::addLabel(scoreBox, "menuUserInfo::totalScore", {.at = {userBoxWidth / 2 - 4, 75}}, kLevelGreen);
    totalScoreLabel = ui::addText(scoreBox, CommonFunc::long2comma(__userInfo ? __userInfo->totalScore : 0), 40,
                                  {.at = {userBoxWidth / 2 - 4, 35}}, kWhite, kRobotoLight);

    schedule({this, &MenuLayer::setLeftTime}, kRefillSeconds);
    // The first tick is made by hand, so the timer does not wait a second for the schedule. It
    // comes after the labels are made, since a refill makes it call reloadHeart, which writes the
    // dia, heart and score labels.
    setLeftTime();
    // init takes the banner's height off userBox, so with a banner over 65 high the photo frame
    // shrinks to 70.4 points a side, picture included.
    if (__gameInfo.bannerSize.height > 65) photoFrame->setScale(0.88f);
}

void MenuLayer::reloadUserInfo() {
    if (!__userInfo) return;
    const UserInfo& user = *__userInfo;
    // The scale left from a longer name is undone before the new one is fitted, because fitWidth
    // changes the scale only of a text that is too wide.
    nameLabel->setScale(1);
    nameLabel->setString(user.userName);
    fitWidth(nameLabel, nameLabel->getContentSize().width);
    levelLabel->setString("Lv." + std::to_string(user.rankLevel));
    // The figures are the server's: a difference beyond an int stops at its end.
    const int intoLevel = engine::subtractSaturated(user.rankExp, user.rankCurrentLevelExp);
    const int levelSpan = engine::subtractSaturated(user.rankNextLevelExp, user.rankCurrentLevelExp);
    // With 1250 points, a level that began at 1000 and the next at 1500, this reads (250/500).
    expLabel->setString(formatText("(%d/%d)", intoLevel, levelSpan));

    // Only the newest picture shows, so the older ones go.
    photoFrame->removeAllChildren();
    Sprite* icon = Sprite::fromFrame("userIcon/01.png");
    const float iconWidth = icon->getContentSize().width;
    // The icon is fitted to 78 of the frame's 80 points, which leaves 1 free on the left and
    // right; a picture 156 wide gets scale 0.5. A width of 0 is not divided by.
    if (iconWidth > 0) icon->setScale((kPhotoSide - 2) / iconWidth);
    icon->setPosition({kPhotoSide / 2, kPhotoSide / 2});
    photoFrame->addChild(icon);
    // The stock icon is already in the frame when the photo is asked for, and it stays when the
    // user has none. The user's id in the file name keeps the files of different users apart.
    if (!user.userPhoto.empty()) {
        const std::string file = "user_" + user.user_id + Common::getProfileImageName(user.userPhoto);
        RemoteImage::create()->requestImage(1, photoFrame, user.userPhoto, kPhotoSide - 2, file);
    }
}

void MenuLayer::reloadHeart() {
    if (!__userInfo) return;
    const UserInfo& user = *__userInfo;
    const std::string score = CommonFunc::long2comma(user.totalScore);
    totalScoreLabel->setString(score);
    fitWidth(totalScoreLabel, totalScoreLabel->getContentSize().width);
    diaLabel->setString(std::to_string(user.dia), 25, kRobotoMedium, true);
    heartLabel->setString(hub::heartText(user.heart, user.isUnlimited()), user.isUnlimited() ? 30.f : 25.f,
                          kRobotoMedium, true);
}

void MenuLayer::setLeftTime(float) {
    if (!__userInfo) return;
    SettingInfo::ServerStatus& server = __settingInfo.serverStatus;
    const hub::HeartTick tick = hub::heartTick(__userInfo->heart, __userInfo->isUnlimited(), server.heart_change_time,
                                               server.heart_change_time_gap, Common::getServerTime());
    leftTimeLabel->setVisible(tick.timerShown);
    if (!tick.timerShown) return;
    if (tick.refilled) {
        // Heart and change time are stored before reloadHeart, which reads the heart from
        // __userInfo. The next tick counts from the new change time.
        __userInfo->heart = tick.heart;
        server.heart_change_time = tick.heartChangeTime;
        reloadHeart();
    }
    leftTimeLabel->setString(formatText(Common::lang("menuUserInfo::leftHeartTime"), tick.minutes, tick.seconds), 17,
                             "", false);
}
