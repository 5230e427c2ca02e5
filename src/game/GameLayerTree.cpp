// The play layer's node tree, made once, and the reset that readies it for each run.
#include <algorithm>
#include <cstdlib>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "engine/audio/Audio.h"
#include "engine/text/Label.h"
#include "game/GameLayer.h"
#include "game/NoteLayer.h"
#include "widgets/QNLabel2.h"

using namespace engine;

namespace {

// Builds the play layer's nodes once in init and brings the state of a run back to its start in
// setDataInit. init ends with such a reset, so a new layer is ready before any run. The reset
// makes lane tables, highlights, shadows and particles anew from the current settings, and
// clearScreen takes the same things off after a run. resizePlayView applies view size and picture
// quality without touching the run, so it also serves a resume. Other classes reach many of these
// nodes through __gameInfo.
constexpr Point kParked{-200, -1200};
// The pieces join into one string, so each line but the last has to end with a semicolon or two
// names would run together.
constexpr char kPreloadFiles[] =
    "images/png2/screen/bgDefault.png;images/png2/screen/bgFever1.png;images/png2/screen/bgFever2.png;"
    "images/png2/screen/gaugeFever1.png;images/png2/screen/gaugeFever2.png;images/png2/noteLineRed.png;"
    "images/png2/noteLineBlue.png;images/png2/heart/heartFever.png;images/png2/noteHighlightBlue.png;"
    "images/png2/noteHighlightRed.png";
// Frame names, loaded with fromFrame, where the list above holds files of their own.
constexpr char kPreloadFrames[] =
    "game/white.png;game/noteBlue.png;game/noteBlueSub.png;game/circle.png;game/circleA.png;game/circleB.png;"
    "game/finger.png;game/spin.png;game/noteRed.png;game/noteYellow.png";

// Setting 2 gives 0.8 and 3 gives 0.6; any other value shows the field at full width.
float viewRateOf(int playViewSize) {
    if (playViewSize == 2) return 0.8f;
    if (playViewSize == 3) return 0.6f;
    return 1.0f;
}

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= list.size()) {
        // At the last item find returns npos, which min turns into the list's length; the next
        // start then lies past the end and the loop stops. "a;;b" gives "a" and "b", as empty
        // items are dropped.
        const std::size_t to = std::min(list.find(';', from), list.size());
        if (to > from) items.push_back(list.substr(from, to - from));
        from = to + 1;
    }
    return items;
}

Action blinkForever(float seconds, int low, int high) {
    return repeatForever(sequence({fadeTo(seconds, low), fadeTo(seconds, high)}));
}

}  // namespace

GameLayer::GameLayer() = default;
GameLayer::~GameLayer() = default;

Scene* GameLayer::scene() {
    return Scene::with(GameLayer::create());
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    const float w = __winSize.width, h = __winSize.height;

    // Added first, so it lies behind the rest of the layer.
    addChild(ColorLayer::create(Common::jColor(__settingInfo.theme, "b", 100)));
    setKeysEnabled(true);
    adsShowing = false;
    isResumeCount = false;
    enableTouch(TouchMode::Multi, TouchPriority::kPlay);

    // Must exist before buildPlayfield's results are used and before setDataInit, which asks it
    // for each lane table.
    gameData = GameData::create();
    gameData->delegate = this;
    addChild(gameData);

    // Holds what belongs to the play, so the shake on a MISS moves it as one while the backdrop
    // and the tip screen stand still.
    playRoot = Layer::create();
    addChild(playRoot);

    viewLayer = GameViewLayer::create();
    viewLayer->initView();
    viewLayer->delegate = this;
    playRoot->addChild(viewLayer, 3);

    // A node of its own for the count-down: stopping its actions cancels the whole count and
    // nothing else.
    countLayer = Sprite::create();
    playRoot->addChild(countLayer, 4);

    buildJudgeTexts();

    // Needed by buildPlayfield and by the gauge and particles below, which scale or place
    // themselves by it.
    __gameInfo.playViewRate = viewRateOf(__settingInfo.playViewSize);
    buildPlayfield();

    // The backgrounds start without a picture; resizePlayView gives them one that suits the
    // quality setting.
    playBg = Sprite::create();
    playRoot->addChild(playBg, 1);
    feverBg = Sprite::create();
    playRoot->addChild(feverBg, 1);

    Sprite* gauge = Sprite::fromFile("images/png2/screen/gaugeFever1.png");
    gauge->setAnchorPoint({0.5f, 1});
    gauge->setPosition({w * 0.5f, 0});
    gauge->setScaleX(__gameInfo.playViewRate);
    playRoot->addChild(gauge, 2);
    __gameInfo.feverGauge = gauge;

    const float rate = __gameInfo.playViewRate;
    ParticleSystem* left = ParticleSystem::fromFile("images/plist/fever.plist");
    // Left and right mirror each other about the middle: with w 1000 and rate 0.8 they stand at
    // 400 and 600. They start below the screen until resizePlayView raises them to 0.
    left->setPosition({w * 0.5f * rate, -200});
    playRoot->addChild(left, 4);
    ParticleSystem* right = ParticleSystem::fromFile("images/plist/fever.plist");
    right->setPosition({w - w * 0.5f * rate, -200});
    playRoot->addChild(right, 4);
    __gameInfo.feverParticleLeft = left;
    __gameInfo.feverParticleRight = right;

    gameData->setLine({0, Common::getAreaPerfectCenter()}, __gameInfo.playView, false);
    __gameInfo.noteMovePoint.clear();
    __gameInfo.touchPosX.clear();
    __gameInfo.noteHighlight.clear();
    __gameInfo.noteShadow.clear();

    // One spinner node is made here and shared through circleNote; it stays hidden until it is
    // needed.
    NoteLayer* spinner = NoteLayer::create();
    spinner->createManiaNoteCircle();
    __gameInfo.circleNote = spinner;
    playRoot->addChild(spinner, 3);
    viewLayer->hiddenCircle();

    __gameInfo.playState = PlayState::Initialised;

    tipScreen = Sprite::fromFile("images/png2/bg.png");
    tipScreen->setPosition({w * 0.5f, h * 0.5f});
    tipScreen->setVisible(false);
    // A child of the layer and not of playRoot, added after it, so the tip covers the play.
    addChild(tipScreen);
    tipLabel = QNLabel2::create("", 22, Common::getDefaultFontTTF());
    tipLabel->setPosition(tipScreen->getContentSize().center());
    tipScreen->addChild(tipLabel);

    setDataInit();
    resizePlayView();
    return true;
}

void GameLayer::buildJudgeTexts() {
    const float w = __winSize.width, h = __winSize.height;
    judgeLayer = Sprite::create();
    judgeLayer->setAnchorPoint(kCenterAnchor);
    // As large as the window, so its children can be placed in window coordinates and the layer
    // shrinks about its centre.
    judgeLayer->setContentSize(__winSize);
    judgeLayer->setPosition({w * 0.5f, h * 0.5f + 180});
    playRoot->addChild(judgeLayer, 10);

    gradeText = BitmapLabel::create("", "fonts/bmPerfect.fnt");
    gradeText->setAnchorPoint(kCenterAnchor);
    gradeText->setPosition({w * 0.5f, h * 0.5f + 40});
    judgeLayer->addChild(gradeText, 10);
    comboText = BitmapLabel::create("", "fonts/bmPerfect.fnt");
    comboText->setAnchorPoint(kCenterAnchor);
    comboText->setPosition({w * 0.5f, gradeText->getPosition().y - 70});
    judgeLayer->addChild(comboText, 10);
    // Measured once from throwaway labels at scale 1; noteTouched applies the scale in use. Relay
    // is left out because it shows no word.
    for (const Grade grade : {Grade::Miss, Grade::Good, Grade::Great, Grade::Perfect}) {
        const Ref<BitmapLabel> word = BitmapLabel::create(GameData::getGradeName(grade), GameData::getGradeFnt(grade));
        widestGrade = std::max(widestGrade, word->getContentSize().width);
    }
    rateText = BitmapLabel::create("", "fonts/bmPerfect.fnt");
    // Anchored at its left edge, so a longer rate grows away from the combo count.
    rateText->setAnchorPoint({0, 0.5f});
    rateText->setPosition({w * 0.5f, comboText->getPosition().y - 70});
    judgeLayer->addChild(rateText, 10);

    missText = QNLabel2::create("", Common::size("game::play::tooFast"), kRobotoMedium);
    missText->setPosition({w * 0.5f, gradeText->getPosition().y + 50});
    missText->setColor({255, 0, 0});
    judgeLayer->addChild(missText);
}

void GameLayer::buildPlayfield() {
    const float w = __winSize.width, h = __winSize.height;
    // The container tilts the field back into perspective; its x scale fits the field to the window's shape.
    playContainer = Sprite::create();
    // A window of 1600 by 640 gives 2.5 / 2.5 * 0.8 = 0.8, and with rate 0.6 the scale is 0.48.
    // resizePlayView repeats this formula, so a change has to go into both.
    playContainer->setScaleX(__gameInfo.playViewRate * (w / h / 2.5f * 0.8f));
    playContainer->setAnchorPoint({0.5f, 1});
    playContainer->setPosition({w * 0.5f, h});
    playRoot->addChild(playContainer, 2);
    playContainer->runAction(orbitTo(0.01f, 55));

    Sprite* playView = Sprite::fromFile("images/png2/screen/bgNull.png");
    playView->setAnchorPoint({0.5f, 1});
    const Size container = playContainer->getContentSize();
    playView->setPosition({container.width * 0.5f, container.height});
    // The scale follows the window's height: 0.34 at 640 and 0.68 at 1280.
    playView->setScale(h / 640 * 0.34f);
    playContainer->addChild(playView);
    // An empty node that gathers the chain lines; it is found by its tag.
    playView->addChild(Node::create(), 1, TAG_CHAIN_LINES);
    __gameInfo.playView = playView;
    __gameInfo.playViewHeight = playView->getContentSize().height;
}

// Runs for each new run and again when one is parked. The order matters: old notes and particle
// links go before their tables are made anew, and the views are refreshed after the values they
// show.
void GameLayer::setDataInit() {
    GameInfo& game = __gameInfo;
    const bool high = __settingInfo.graphicQuality == QUALITY_HIGH;

    // The blinking second pictures are taken out and made again, so a changed quality setting
    // takes effect and repeated resets do not stack them.
    playRoot->removeChildByTag(TAG_FEVER_BG2);
    playRoot->removeChildByTag(TAG_FEVER_GAUGE2);
    feverBg2 = nullptr;
    game.feverGauge2 = nullptr;
    if (high) {
        feverBg2 = Sprite::fromFile("images/png2/screen/bgFever2.png");
        feverBg2->setAnchorPoint({0.5f, 0});
        feverBg2->setPosition({playRoot->getContentSize().width * 0.5f, 0});
        feverBg2->setScale(2);
        playRoot->addChild(feverBg2, 1, TAG_FEVER_BG2);
        feverBg2->runAction(blinkForever(0.2f, 0, 255));

        Sprite* gauge = Sprite::fromFile("images/png2/screen/gaugeFever2.png");
        gauge->setAnchorPoint({0.5f, 1});
        gauge->setPosition({playRoot->getContentSize().width * 0.5f, 0});
        gauge->setScaleX(game.playViewRate);
        playRoot->addChild(gauge, 2, TAG_FEVER_GAUGE2);
        gauge->runAction(blinkForever(0.3f, 0, 255));
        game.feverGauge2 = gauge;
    }

    game.isNewRecord = false;
    game.totalPoint = game.combo = game.maxCombo = game.feverPoint = 0;
    game.feverTime = 0;
    __musicPlayer.musicTime = __musicPlayer.duration = __musicPlayer.scheduleCheckTime = 0;
    game.gradeCnt.clear();
    game.pointRate = 1;
    game.circleTouched = false;
    game.touchInfo.clear();
    game.scheduleList.clear();
    game.lastNoteId = 0;
    game.noteXPos.clear();
    // The gap shrinks as difficulty rises and reaches 0 at difficulty 6.
    game.noteGapTime = 1 - game.style.difficulty / 6;
    game.isCircleActive = false;
    game.circleTickTime = 0;
    // Gives lanes -1 to 7 an entry far left of the screen, so a lookup finds one before a real
    // position is stored.
    for (int lane = -1; lane <= 7; ++lane) game.noteXPos[lane] = {-1000, 0};

    viewLayer->removeNoteCheck(true);
    // A spinner still to come stays in the list through that; the next run does not get it.
    for (NoteLayer* note : game.noteList) {
        if (!note) continue;
        // Notes and their sub-notes are detached one by one before the list is cleared, since
        // dropping the list alone would not take them out of the tree.
        for (NoteLayer* sub : note->subNotes) sub->detach();
        note->detach();
    }
    game.noteList.clear();

    game.touchTimeInfo.clear();
    for (int lane = -1; lane < game.line; ++lane) game.touchTimeInfo[lane] = {0, {0, 0}};
    // Emptied before setTouchEffect below replaces the records that its pointers lead to.
    touchEffectMap.clear();
    game.isShaking = false;
    // spawnNotes walks forward from this index, so without the reset a new run would wait for the
    // horizon of the last one.
    __musicPlayer.scheduleCheckIndex = 0;

    if (Sprite* playView = game.playView) game.playViewHeight = playView->getContentSize().height;
    game.noteMovePoint = gameData->setNoteMovePoint();
    game.touchPosX = gameData->setNoteTouchArea();
    game.noteHighlight = gameData->setNoteHighlight();
    game.noteShadow = gameData->setNoteShadow();
    game.touchEffect = gameData->setTouchEffect();
    for (const GameInfo::TouchEffect& effect : game.touchEffect) {
        ParticleSystem* particle = effect.particle;
        if (!particle) continue;
        particle->setPosition(kParked);
        // Particles that already hang under playRoot stay there; others are taken from their old
        // parent first, as a node has one parent at a time.
        if (particle->getParent() != playRoot) {
            if (particle->getParent()) particle->removeFromParent();
            playRoot->addChild(particle, 20);
        }
    }

    // spawnNotes makes notes this many seconds, plus one, ahead of the song.
    game.noteMoveTime = GameData::getSpeedSec(game.speed);
    viewLayer->getProgressBar()->setTextureRect({0, 0, 0, 9});

    game.scheduleList.clear();
    // Outside a run the list stays empty: init and parkRun get here with inPlay false.
    if (inPlay) game.scheduleList = gameData->createScheduleList();

    game.hp = game.maxHp = 100;
    viewLayer->setHPGauge();
    viewLayer->setLeftTime();
    viewLayer->setPoint(game.totalPoint);
    viewLayer->setFeverGauge();
    // The hint shows again for the new run; gameRealStart hides it and fades its lower part.
    viewLayer->getHintLayer()->setVisible(true);
    Sprite* bottom = viewLayer->getHintBottom();
    bottom->setVisible(true);
    bottom->stopAllActions();
    bottom->setOpacity(255);
    bottom->runAction(blinkForever(0.5f, 150, 100));

    viewLayer->hiddenCircle();
    countLayer->removeAllChildren();
    // Takes out what an earlier reset left, so one set of preload nodes exists at a time.
    removePreload();
    buildPreload();
    showTip();

    feverBg->setVisible(false);
    if (feverBg2) feverBg2->setVisible(false);
    viewLayer->setPoint(game.totalPoint);
    shownPoint = 0;
    countTextList.clear();

    resizePlayView();
    // Leaves the state at Playing with the music resumed. A caller that wants the layer still,
    // such as parkRun, has to pause it afterwards.
    resumeGame();
}

void GameLayer::buildPreload() {
    // Pictures that fever and the notes need, made resident under the tip screen.
    preloadParticle = ParticleSystem::fromFile("images/plist/touch.plist");
    preloadParticle->setScale(0.7f);
    preloadParticle->setPosition({100, 80});
    playRoot->addChild(preloadParticle, 0, TAG_PRELOAD_PARTICLE);
    const Point middle = playRoot->getContentSize().center();
    for (const std::string& file : splitList(kPreloadFiles)) {
        Sprite* sprite = Sprite::fromFile(file);
        sprite->setPosition(middle);
        playRoot->addChild(sprite);
        // The list is how removePreload finds the pictures again; the particle above is found by
        // its tag.
        preloadList.push_back(sprite);
    }
    for (const std::string& frame : splitList(kPreloadFrames)) {
        Sprite* sprite = Sprite::fromFrame(frame);
        sprite->setPosition(middle);
        playRoot->addChild(sprite);
        preloadList.push_back(sprite);
    }
}

void GameLayer::showTip() {
    const Json::Value& tips = __langPackJson["tip"];
    // Also keeps the modulo below from dividing by zero.
    if (!tips.isArray() || tips.empty()) {
        tipLabel->setString("");
        return;
    }
    // rand is made unsigned so that the remainder falls between 0 and size - 1: with 5 tips, 13
    // picks index 3.
    const Json::Value& tip = tips[Json::ArrayIndex(unsigned(std::rand()) % tips.size())];
    tipLabel->setString("TIP : " + (tip.isObject() ? tip["str"].asString() : std::string()));
}

// Called at a reset and again by rewindAndCountDown, so a view size changed during a pause applies
// when the play goes on.
void GameLayer::resizePlayView() {
    GameInfo& game = __gameInfo;
    const float w = __winSize.width, h = __winSize.height;
    const bool high = __settingInfo.graphicQuality == QUALITY_HIGH;
    // The pictures of the lower quality are drawn at twice the scale of the others, so both cover
    // the same height when theirs is half.
    const float k = high ? 2 : 4;
    playBg->setFile(high ? "images/png2/screen/bgDefault.png" : "images/png2/screen2/bgDefault.png");
    feverBg->setFile(high ? "images/png2/screen/bgFever1.png" : "images/png2/screen2/bgFever1.png");
    for (Sprite* background : {playBg, feverBg}) {
        background->setAnchorPoint({0.5f, 0});
        background->setPosition({playRoot->getContentSize().width * 0.5f, 0});
        background->setScaleY(k);
    }
    // The fever look follows the fever, also through a pause or a revive.
    feverBg->setVisible(game.feverTime > 0);

    game.playViewRate = viewRateOf(__settingInfo.playViewSize);
    const float rate = game.playViewRate;
    playContainer->setScaleX(rate * (w / h / 2.5f * 0.8f));
    // 1138 is the width at which a full view has scale 1; a window of 2276 gives 2, or 1.6 at rate
    // 0.8.
    const float s = w / 1138 * rate;
    playBg->setScaleX(s * k);
    feverBg->setScaleX(s * k);
    if (Sprite* gauge = game.feverGauge) gauge->setScaleX(s);
    if (high) {
        if (Sprite* gauge = game.feverGauge2) gauge->setScaleX(s);
        if (feverBg2) feverBg2->setScaleX(s * k);
    }
    if (ParticleSystem* left = game.feverParticleLeft) left->setPosition({w * 0.5f * rate, 0});
    if (ParticleSystem* right = game.feverParticleRight) right->setPosition({w - w * 0.5f * rate, 0});
    // The touch areas depend on the size of the field, so they are worked out again after it
    // changes.
    game.touchPosX = gameData->setNoteTouchArea();
    viewLayer->setFeverGauge();
}

// May be called when nothing is left: tip end, pause, reset and clearScreen all come here, and the
// emptied list makes a repeat do nothing.
void GameLayer::removePreload() {
    playRoot->removeChildByTag(TAG_PRELOAD_PARTICLE);
    preloadParticle = nullptr;
    for (Node* node : preloadList) node->removeFromParent();
    preloadList.clear();
}

bool GameLayer::clearScreen() {
    GameInfo& game = __gameInfo;
    removePreload();
    // Gives the particles still held by fingers back to the pool at once, without the fade of
    // releaseTouchEffect, before the links are dropped.
    for (auto& [touchId, effect] : touchEffectMap) {
        effect->inUse = false;
        if (ParticleSystem* particle = effect->particle) {
            particle->stopAllActions();
            particle->setPosition(kParked);
        }
    }
    touchEffectMap.clear();
    game.touchTimeInfo.clear();
    game.scheduleList.clear();
    for (NoteLayer* note : game.noteList) {
        if (!note) continue;
        for (NoteLayer* sub : note->subNotes) sub->detach();
        note->detach();
    }
    game.noteList.clear();
    game.noteMovePoint.clear();
    game.touchPosX.clear();
    // Highlights and shadows leave the tree before their maps are cleared; afterwards there would
    // be no way here to reach them.
    for (auto& [lane, light] : game.noteHighlight) {
        if (Sprite* sprite = light) sprite->removeFromParent();
    }
    for (auto& [lane, shadow] : game.noteShadow) {
        if (Sprite* sprite = shadow.sprite) sprite->removeFromParent();
    }
    game.noteHighlight.clear();
    game.noteShadow.clear();
    viewLayer->removeNoteCheck(true);
    return true;
}
