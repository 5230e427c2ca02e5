// The head-up display of a run: progress, heart, fever gauge, score, time left, options, pause button and hints.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/scene/Particles.h"
#include "game/GameRules.h"
#include "game/GameViewLayer.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

using namespace engine;

namespace {

// The heart and fever fills are cut from their pictures by these sizes, so a fill is right only
// while each size matches its image.
constexpr Size kHeartPicture{143, 119};
constexpr Size kFeverPicture{1400, 640};
constexpr Color kOptionCaption{248, 213, 21};
constexpr float kScoreGap = 8;  ///< Points between the score and what stands beside it.

// One language key gives both the text and its font size. The label comes back without a parent,
// so the caller has to place it and add it.
QNLabel2* caption(const std::string& key, Point anchor = kCenterAnchor) {
    return QNLabel2::create(Common::lang(key), Common::size(key), Common::getDefaultFontTTF(), anchor);
}

}  // namespace

// initView has to follow create at once: the later setters use the labels and sprites it makes
// without checking them for null.
Scene* GameViewLayer::scene() {
    GameViewLayer* view = GameViewLayer::create();
    if (view) view->initView();
    return Scene::with(view);
}

bool GameViewLayer::init() {
    return Layer::init();
}

// Builds the fixed layout from the window size and leaves the changing values blank or at a
// starting figure. resetView, setPoint, setLeftTime and the two gauge setters fill them in later
// through the member pointers kept here.
void GameViewLayer::initView() {
    const float w = __winSize.width, h = __winSize.height;
    const std::string font = Common::getDefaultFontTTF();

    Sprite* gaugeBack = Sprite::fromFile("images/png2/topGaugeBG.png");
    gaugeBack->setTextureRect({0, 0, w, 13});
    gaugeBack->setAnchorPoint({0, 1});
    gaugeBack->setPosition({0, h});
    addChild(gaugeBack, 0);

    progressBar = Sprite::fromFile("images/png2/topGauge.png");
    // Starts with no width; setLeftTime widens the cut from the left edge as the song plays.
    progressBar->setTextureRect({0, 0, 0, 9});
    progressBar->setAnchorPoint({0, 1});
    progressBar->setPosition({0, h});
    addChild(progressBar, 0);

    // A sprite without a picture serves as the frame of the heart. Fill, ring, percentage and
    // fever glow are its children, so one scale action makes them all beat together.
    heartNode = Sprite::create();
    heartNode->setContentSize({143, 124});
    heartNode->setAnchorPoint(kCenterAnchor);
    heartNode->setPosition({100, h - 110});
    addChild(heartNode, 0);
    // This first pulse runs until setHPGauge gets a beat time other than the 0 that heartBeatTime
    // starts with.
    heartNode->runAction(repeatForever(sequence({scaleTo(0.2f, 1.1f), scaleTo(0.3f, 1.0f)})));
    const Size node = heartNode->getContentSize();

    heartFill = Sprite::fromFile("images/png2/heart/heart.png");
    // The cut starts at the picture's far edge, y 119, and its negative height runs back from
    // there. setHPGauge shortens that height, so the edge at y 119 stays in every cut.
    heartFill->setTextureRect({0, kHeartPicture.height, kHeartPicture.width, -kHeartPicture.height});
    heartFill->setAnchorPoint({0.5f, 1});
    heartFill->setPosition({node.width / 2, 5});
    heartNode->addChild(heartFill, 2);

    Sprite* ring = Sprite::fromFile("images/png2/heart/heartRound.png");
    ring->setAnchorPoint({0.5f, 0});
    ring->setPosition({node.width / 2, 0});
    heartNode->addChild(ring, 1);

    hpLabel = QNLabel2::create("100%", 25, font);
    hpLabel->setPosition({node.width / 2, node.height / 2 + 5});
    heartNode->addChild(hpLabel, 2);

    heartFever = Sprite::fromFile("images/png2/heart/heartFever.png");
    heartFever->setPosition(node.center());
    heartFever->setVisible(false);
    heartNode->addChild(heartFever, 0);
    // The glow flashes all the time, even while hidden; setFeverGauge only switches its
    // visibility.
    heartFever->runAction(repeatForever(sequence({fadeTo(0.3f, 0), fadeTo(0.3f, 200)})));

    scoreCaption = caption("game::play::score");
    scoreCaption->setPosition({w / 11 * 9 - 2, h - 35});
    scoreCaption->setColor({255, 45, 168});
    addChild(scoreCaption, 0);

    scoreLabel = QNLabel2::create("", 80, kRobotoLight);
    scoreLabel->setPosition({w / 11 * 9, h - 90});
    addChild(scoreLabel, 2);

    // On a narrow window the time stands higher, clear of the lanes.
    const bool narrow = w / h < 1.4f;
    QNLabel2* timeCaption = caption("game::play::txtLeftTime");
    // A window of 1024 by 768 has a ratio of 1.33 and counts as narrow, so the caption stands at
    // 434 and the time at 399. At 1138 by 640 the ratio is 1.78 and they stand at 320 and 285.
    timeCaption->setPosition({w - 80, narrow ? h / 2 + 50 : h / 2});
    timeCaption->setColor({0, 237, 255});
    addChild(timeCaption, 0);

    leftTimeLabel = QNLabel2::create("00:00", 40, kRobotoLight);
    leftTimeLabel->setPosition({w - 80, narrow ? h / 2 + 15 : h / 2 - 35});
    addChild(leftTimeLabel, 2);

    pauseButton = QNMenu::createSpriteCache("game/pause.png", "game/pause.png", {this, &GameViewLayer::btnClick});
    pauseButton->setType(PressStyle::Tint);
    // Both button states use the same frame, so the press style has to show the touch.
    pauseButton->setAnchorPoint({1, 1});
    // Anchored by its top right corner, so its x is its right edge. placeScore relies on this when
    // it subtracts the width to find the left edge.
    pauseButton->setPosition({w, h});
    pauseButton->setBtnPriority(-134);
    pauseButton->setBtnTag(TAG_PAUSE);
    pauseButton->getMenu()->setScrollTolerant(true);
    addChild(pauseButton, 10);

    Sprite* options = Sprite::create();
    options->setPosition({20, h / 2 - 90});
    addChild(options, 2);
    // Adds a caption with an empty value 25 points below it, and stores the value label in the
    // member passed by reference, for resetView to fill.
    auto option = [&](const std::string& key, float captionY, QNLabel2*& value) {
        QNLabel2* text = caption(key, {0, 0.5f});
        text->setPosition({0, captionY});
        text->setColor(kOptionCaption);
        options->addChild(text);
        value = QNLabel2::create("", 30, kRobotoLight, {0, 0.5f});
        value->setPosition({0, captionY - 25});
        options->addChild(value);
    };
    option("game::play::txtSpeed", 135, speedLabel);
    option("game::play::txtLine", 80, lineLabel);
    option("game::play::txtDifficulty", 25, difficultyLabel);

    hintLayer = ColorLayer::create(Common::jColor(__settingInfo.theme, "b", 150));
    addChild(hintLayer, 0);

    hintText =
        Label::create(Common::lang("game::tutorial::touchScreen"), "", Common::size("game::tutorial::touchScreen"));
    hintText->setPosition({w / 2, 90});
    hintLayer->addChild(hintText);

    hintArrow = Sprite::fromFrame("game/arrow.png");
    hintArrow->setPosition({w - 100, h - 100});
    hintLayer->addChild(hintArrow);

    syncHint = caption("game::tutorial::sync", {1, 1});
    // The language table also supplies a sideways shift, so each translation can line up its own
    // text.
    syncHint->setPosition({w - 50 + float(Common::langInt("game::tutorial::sync::x")), h - 140});
    hintLayer->addChild(syncHint);

    hintBottom = Sprite::fromFrame("tutorial/bottom.png");
    hintBottom->setPosition({w / 2, 90});
    const float bottomWidth = hintBottom->getContentSize().width + 80;
    // Shrinks the picture only when it would not fit with 80 points to spare. A picture 1200 wide
    // in a window of 1024 gets 1024 / 1280 = 0.8 and shows 960 wide.
    if (w < bottomWidth) hintBottom->setScale(w / bottomWidth);
    // Added to the view and not to hintLayer, so hiding hintLayer leaves it showing; the two have
    // to be shown and hidden separately.
    addChild(hintBottom, 0);
}

void GameViewLayer::resetView() {
    scoreLabel->setString("0");
    speedLabel->setString("X" + Common::getSpeedTxt(__gameInfo.speed));
    lineLabel->setString(fmt::format("{}L", __gameInfo.line));
    // The difficulty is shown doubled with one decimal: a stored 2.5 reads "5.0".
    difficultyLabel->setString(fmt::format("{:0.1f}", __gameInfo.style.difficulty * 2));
}

void GameViewLayer::setPoint(long score) {
    scoreLabel->setString(CommonFunc::long2comma(score));
    // Must come after the new text, because the fit is worked out from the label's new width.
    placeScore();
}

void GameViewLayer::keepScoreRightOf(float x) {
    if (x == scoreRoomLeft) return;
    scoreRoomLeft = x;
    placeScore();
}

void GameViewLayer::placeScore() {
    // A long score would run under the pause button, and on a narrow window into the judgement word.
    const float right = pauseButton->getPosition().x - pauseButton->getContentSize().width - kScoreGap;
    // Keeps the left limit from passing the right one when the judgement texts reach as far as the
    // pause button.
    const float left = std::min(scoreRoomLeft, right);
    const rules::Fit fit = rules::fitBetween(scoreLabel->getContentSize().width, __winSize.width / 11 * 9, left, right);
    scoreLabel->setScale(fit.scale);
    scoreLabel->setPosition({fit.x, scoreLabel->getPosition().y});
    scoreCaption->setPosition({fit.x - 2, scoreCaption->getPosition().y});
}

void GameViewLayer::setLeftTime() {
    const float now = Common::getCurrentTime();
    const float duration = __musicPlayer.duration;
    leftTimeLabel->setString(rules::leftTimeText(duration - now));
    float width = 0;
    // Stays at zero before the music starts and when the length is unknown, which also avoids
    // dividing by zero. At 60 s of 240 s a window of 1138 gets 284.5; past the end the bar stops
    // at full width.
    if (now > 0 && duration > 0) width = std::min(__winSize.width * now / duration, __winSize.width);
    progressBar->setTextureRect({0, 0, width, 9});
}

void GameViewLayer::setHPGauge() {
    // A maximum of zero counts as an empty heart, and the clamp keeps the cut inside the picture.
    const float share = __gameInfo.maxHp > 0 ? std::clamp(__gameInfo.hp / __gameInfo.maxHp, 0.0f, 1.0f) : 0;
    heartFill->setTextureRect({0, kHeartPicture.height, kHeartPicture.width, -kHeartPicture.height * share});
    // The cast drops the fraction, so 99.6 percent reads "99%".
    hpLabel->setString(fmt::format("{}%", int(share * 100)));

    const float beat = rules::heartBeatTime(share);
    // Starting the action again on each call would hold the heart at the beginning of its beat, so
    // an unchanged beat time leaves it running.
    if (beat == heartBeatTime) return;
    heartNode->stopAllActions();
    // The old action may have stopped in mid-swell, so the size is put back before a new beat, or
    // before the heart stands still at a beat time of 0.
    heartNode->setScale(1);
    if (beat > 0) heartNode->runAction(repeatForever(sequence({scaleTo(beat, 1.15f), scaleTo(beat + 0.1f, 1.0f)})));
    heartBeatTime = beat;
}

void GameViewLayer::setFeverGauge() {
    const bool inFever = __gameInfo.feverTime > 0;
    heartFever->setVisible(inFever);
    const float f = rules::feverFill(__gameInfo.feverTime, __gameInfo.feverPoint);
    const float height = kFeverPicture.height * f;
    // Cut from the far edge like the heart: a fill of 0.25 takes y 640 back to 480.
    const Rect cut{0, kFeverPicture.height, kFeverPicture.width, -height};
    if (Sprite* gauge = __gameInfo.feverGauge) gauge->setTextureRect(cut);
    // The second gauge follows only at high quality; otherwise it keeps the last cut it was given.
    if (Sprite* gauge = __gameInfo.feverGauge2; gauge && __settingInfo.graphicQuality == QUALITY_HIGH) {
        gauge->setTextureRect(cut);
    }

    // The particles ride the gauge's rising edge, drawn in toward the middle as it fills.
    const float w = __winSize.width;
    const float centre = w / 2;
    const float half = centre * __gameInfo.playViewRate;
    const float margin = centre - half;
    const float k = w / 1138 * 55;
    // Runs from -k when empty to 0.886 of the half width when full. With a window of 1138 and a
    // view rate of 1, k is 55 and half is 569, so a fill of 0.5 gives about 224.6, and the right
    // emitter mirrors it at 913.4.
    const float dx = (half * 0.886f + k) * f - k;
    ParticleSystem* left = __gameInfo.feverParticleLeft;
    ParticleSystem* right = __gameInfo.feverParticleRight;
    if (f > 0) {
        if (left) left->setPosition({margin + dx, height - 5});
        if (right) right->setPosition({w - margin - dx, height - 5});
    } else {
        // An empty gauge parks the emitters below the bottom edge instead of stopping them.
        if (left) left->setPosition({margin + dx, -200});
        if (right) right->setPosition({margin + dx, -200});
    }
    if (left) left->setScale(1 - 0.5f * f);
    if (right) right->setScale(1 - 0.5f * f);
}

void GameViewLayer::showHighlight() {
    for (const auto& [lane, highlight] : __gameInfo.noteHighlight) {
        Sprite* light = highlight;
        if (!light) continue;
        // Looks through all current touches, so with two fingers on a lane its light stays on
        // until both have left.
        const bool touched = std::any_of(__gameInfo.touchInfo.begin(), __gameInfo.touchInfo.end(),
                                         [lane = lane](const auto& entry) { return entry.second.lane == lane; });
        light->setVisible(touched);
    }
}

void GameViewLayer::showFeverMode(Node* layer) {
    if (!layer) return;
    Sprite* banner = Sprite::fromFrame("game/feverMode.png");
    banner->setPosition(__winSize.center());
    banner->setOpacity(0);
    layer->addChild(banner, 4);
    Sprite* glow = Sprite::fromFrame("game/feverMode2.png");
    glow->setPosition(banner->getContentSize().center());
    banner->addChild(glow);
    glow->runAction(repeatForever(sequence({fadeTo(0.2f, 0), fadeTo(0.2f, 255)})));
    // The banner lasts 1.5 s in all and then removes itself, taking its child glow and the glow's
    // endless action with it.
    banner->runAction(sequence({fadeTo(0.3f, 255), delay(0.5f), fadeTo(0.7f, 0), removeSelf()}));
}

void GameViewLayer::btnClick(Node* sender) {
    if (delegate) delegate->btnClick(sender);
}

void GameViewLayer::removeObject(Node* node) {
    if (node) node->removeFromParent();
}

void GameViewLayer::createLine(float x) {
    Sprite* playView = __gameInfo.playView;
    // About one call in ten draws a streak, so callers can ask often without filling the
    // playfield.
    if (!playView || std::rand() % 10 != 0) return;
    constexpr Color kColours[] = {{52, 255, 214}, {0, 255, 204}, {189, 255, 242}, {189, 226, 255}, {119, 196, 255}};
    const float width = float(5 + std::rand() % 8);
    const float height = float(200 + std::rand() % 300);
    ColorLayer* streak = ColorLayer::create(kColours[std::rand() % 5], {width, height});
    streak->setPosition({x, 0});
    playView->addChild(streak);
    const float seconds = float(1 + std::rand() % 3);
    // A streak climbs four window heights in 1 to 3 s, then removes itself so that streaks do not
    // pile up on the playfield.
    streak->runAction(sequence({moveBy(seconds, {0, 4 * __winSize.height}), removeSelf()}));
}
