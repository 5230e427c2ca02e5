// The ready screen's frame, its buttons and keys, and closing or starting.
#include "game/GameReady.h"

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "widgets/Builders.h"
#include "widgets/QNMenu.h"

// Builds the ready screen's frame, routes its button taps and back key, and takes the screen down.
// showView() creates the panel and option layer first, then calls the functions that fill them.
// btnClick() handles option arrows by table lookup and other buttons by tag. Starting and closing
// both set `closed`, which blocks further input, and end by removing the screen from its parent.
engine::Scene* GameReady::scene() {
    return engine::Scene::with(create());
}

GameReady::GameReady() : ModalLayer(kTouchPriority) {}

GameReady::~GameReady() = default;

bool GameReady::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    rankingList.clear();
    return true;
}

void GameReady::showView() {
    ui::addCover(this, 200);
    const engine::Size window = __winSize;
    readyBG = ui::addSprite(this, "main/readyBG.png", {.at = window.center()});
    const engine::Size panel = readyBG->getContentSize();
    ui::addSprite(readyBG, "main/readyBGRound.png", {.at = panel.center(), .z = 20});
    // Shrinks the panel when the window lacks 80 units of spare width. A panel 920 wide in a
    // window of 800 gets scale 0.8 and so takes up 736.
    if (window.width < panel.width + 80) readyBG->setScale(window.width / (panel.width + 80));
    ui::addButton(readyBG, {.frame = "main/btnClose.png", .tag = TAG_CLOSE, .priority = kClosePriority},
                  {.at = {panel.width - 10, panel.height - 10}, .z = 21}, {this, &GameReady::btnClick});
    optionLayer = engine::Layer::create();
    optionLayer->setContentSize({panel.width / 2, panel.height});
    optionLayer->setPosition({20, 0});
    readyBG->addChild(optionLayer);
    cellSize_ = {100, 85};

    initMusicInfo();
    initBottom();
    initLevel();
    initRankingView();
    setGradePoint();
}

void GameReady::btnClick(engine::Node* sender) {
    if (!sender || closed) return;
    const int tag = sender->getTag();
    // Option arrows are looked up first and return early, so their tags never reach the switch
    // below.
    if (const OptionRow* option = optionByTag(tag)) {
        // `->` binds tighter than `.*`, so this reads the user's field that the option row points
        // to. Without user info the option's own maximum is the limit.
        const int allowance = __userInfo ? (*__userInfo).*option->allowance : option->max;
        int& value = __gameInfo.*option->value;
        const OptionStep step = stepOption(*option, value, allowance, tag == option->raiseTag ? 1 : -1);
        value = step.value;
        // A step that asks for an unlock opens the dialog and saves nothing; any other step is
        // saved at once.
        if (step.unlock) {
            showAlert("", static_cast<int>(option->type), TAG_CANCEL, false, true, nullptr);
        } else {
            Common::saveIntData(option->settingKey, value);
        }
        setBtnInfo(option->row);
        return;
    }
    switch (tag) {
        case TAG_START:
            if (delegate) delegate->setPopupLayerStatus(false);
            // Saved before showView() is called, so the play view can rely on the stored
            // difficulty.
            Common::saveIntData("GAME_NOTE_DIFFICULTY", storedDifficulty(__gameInfo.style.difficulty));
            closed = true;
            // The screen's timers, such as the ranking poll, are stopped before the delegate opens
            // the game.
            pause();
            unscheduleAll();
            if (delegate) delegate->showView(VIEW_GAME);
            removeFromParent();
            break;
        case TAG_CLOSE:
        case TAG_CANCEL: closeScreen(); break;
        default: break;
    }
}

void GameReady::closeScreen() {
    if (closed) return;
    closed = true;
    if (delegate) delegate->setPopupLayerStatus(false);
    pause();
    unscheduleAll();
    removeFromParent();
}

void GameReady::keyBackClicked() {
    engine::log("GameReady::keyBackClicked");
    if (popupLayerStatus || loadingStatus || closed) return;
    // The unlock dialog takes the back key for itself.
    if (getChildByTag(TAG_ALERT_LAYER)) return;
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

void GameReady::keyMenuClicked() {
    engine::log("GameReady::keyMenuClicked");
}

// Gives null for a row outside 0 to 3, and for a selector that has not been created yet.
engine::Sprite* GameReady::getSelector(int row) const {
    switch (row) {
        case 0: return speedSelector;
        case 1: return lineSelector;
        case 2: return playTimeSelector;
        case 3: return hiddenModeSelector;
        default: return nullptr;
    }
}
