// The pause menu: its layout, its setting buttons and the sound sync selector.
#include "game/GamePopup.h"

#include <algorithm>
#include <vector>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "game/AlbumThumbnail.h"
#include "game/ReadyRules.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNMenu.h"

namespace {

// Builds the pause menu as children of one panel sprite and turns taps on it into setting changes
// or delegate calls. init() creates the panel, pauseBegin() measures it and adds the buttons, and
// initBtn() then writes the setting captions from the global settings. The buttons share
// btnClick(), which picks the action by the sender's tag; for a setting it changes the global
// value, saves it and refreshes the captions. The run buttons go to the delegate and then to
// close(), whose `closed` flag makes later taps do nothing. kPriority serves the layer and its
// buttons alike.
constexpr int kPriority = -135;
constexpr engine::Color kYellowCaption{255, 236, 30};
constexpr engine::Color kSelectorCaption{255, 255, 0};
/// The settings that the menu offers, by their names in the language pack's settings list.
constexpr const char* kMenuSettings[] = {"vibration", "playViewSize", "background", "accuracy"};

// Reads the current global value, so a caller must change the setting before asking for its text.
// With accuracy at 2 the key is "setting::list::accuracy::obj::2". The result is empty for a tag
// without a case, for a play view size outside 1 to 3, and for a key whose entry is not a string.
std::string settingText(int tag) {
    const SettingInfo& settings = __settingInfo;
    std::string key;
    switch (tag) {
        case TAG_SETTING_VIBRATION:
            key = settings.vibration == SETTING_ON ? "setting::list::vibration::obj::on"
                                                   : "setting::list::vibration::obj::off";
            break;
        case TAG_SETTING_BACKGROUND:
            key = settings.background == SETTING_ON ? "setting::list::background::obj::on"
                                                    : "setting::list::background::obj::off";
            break;
        case TAG_SETTING_ACCURACY: key = "setting::list::accuracy::obj::" + std::to_string(settings.accuracy); break;
        case TAG_SETTING_PLAY_VIEW_SIZE:
            if (settings.playViewSize == 1) key = "setting::list::playViewSize::obj::full";
            if (settings.playViewSize == 2) key = "setting::list::playViewSize::obj::80per";
            if (settings.playViewSize == 3) key = "setting::list::playViewSize::obj::60per";
            break;
        default: break;
    }
    if (key.empty()) return "";
    const Json::Value& text = Common::langSeek(key);
    // asString() fails on an array or object, so the type is checked first and a malformed entry
    // gives an empty caption instead.
    return text.isString() ? text.asString() : "";
}

}  // namespace

engine::Scene* GamePopup::scene() {
    return engine::Scene::with(create());
}

GamePopup::GamePopup() : ModalLayer(kPriority) {}

GamePopup::~GamePopup() = default;

bool GamePopup::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    ui::addCover(this, 200);
    pauseBG = ui::addSprite(this, "main/pauseBG.png", {.at = __winSize.center()});
    return true;
}

// Needs the panel that init() made. The size is stored before the add functions run because each
// of them places its parts from pauseBGSize.
void GamePopup::pauseBegin() {
    pauseBGSize = pauseBG->getContentSize();
    const float w = pauseBGSize.width, h = pauseBGSize.height;
    ui::addLabel(pauseBG, "game::result::txtPause", {.at = {w / 2, h - 40}}, ui::kTitleColor);
    // Carries the same tag as the resume button below, so btnClick() treats closing the menu as
    // resuming.
    ui::addButton(pauseBG, {.frame = "main/btnClose.png", .tag = TAG_RESUME, .priority = kPriority},
                  {.at = {w - 10, h - 10}}, {this, &GamePopup::btnClick});
    addRunButtons();
    addSettingButtons();
    addSyncSelector();
}

void GamePopup::addRunButtons() {
    const float w = pauseBGSize.width;
    const engine::ButtonHandler handler{this, &GamePopup::btnClick};
    // One row per button, left to right and 230 apart around the panel's middle. On a panel 800
    // wide the centres lie at 170, 400 and 630.
    const struct {
        const char* frame;
        int tag;
        const char* key;
        float x;
        engine::Color color;
    } buttons[] = {
        {"main/btnType2Blue.png", TAG_LEAVE, "game::result::btnMain", w / 2 - 230, engine::kWhite},
        {"main/btnType2Purple.png", TAG_RESTART, "game::result::btnRestart", w / 2, kYellowCaption},
        {"main/btnType2Purple.png", TAG_RESUME, "game::result::btnResume", w / 2 + 230, kYellowCaption},
    };
    for (const auto& button : buttons) {
        QNMenu* menu = ui::addButton(pauseBG,
                                     {.frame = button.frame,
                                      .tag = button.tag,
                                      .priority = kPriority,
                                      .captionKey = button.key,
                                      .captionShadow = true},
                                     {.at = {button.x, 20}, .anchor = {0.5f, 0}}, handler);
        menu->getCaption()->setColor(button.color);
    }
}

// Driven by the language pack: a setting gets a button only if the pack lists it, kMenuSettings
// names it, and its entry holds an integer "tag" and "seq2". The tag decides which case of
// btnClick() and settingText() serves the button, so it has to match one of the TAG_SETTING
// constants.
void GamePopup::addSettingButtons() {
    const float w = pauseBGSize.width;
    const Json::Value& list = Common::langSeek("setting::list");
    // Member names can only be read from an object. Without one the button map gains nothing, and
    // pauseBegin() still goes on to add the sync selector.
    if (!list.isObject()) {
        engine::log("GamePopup: the language pack has no settings list");
        return;
    }
    std::vector<std::string> names = list.getMemberNames();  // In the order of their names.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (std::find(std::begin(kMenuSettings), std::end(kMenuSettings), name) == std::end(kMenuSettings)) continue;
        const Json::Value& member = list[name];
        const Json::Value* tag = json::find(member, "tag");
        const Json::Value* seq2 = json::find(member, "seq2");
        if (!tag || !tag->isInt() || !seq2 || !seq2->isInt()) continue;
        const int place = seq2->asInt();
        // "seq2" counts places row by row across two columns, even on the left and odd on the
        // right. The integer division gives the row: places 0 and 1 share y 375, places 2 and 3
        // share y 290.
        const float x = place % 2 == 0 ? w / 2 - 150 : w / 2 + 150;
        const float y = 375 - 85 * static_cast<float>(place / 2);
        const std::string key = "setting::list::" + name;
        QNMenu* button = ui::addButton(pauseBG,
                                       {.frame = "main/btnDefault.png",
                                        .tag = tag->asInt(),
                                        .priority = kPriority,
                                        .captionKey = key,
                                        .captionShadow = true},
                                       {.at = {x, y}}, {this, &GamePopup::btnClick});
        button->setAllowScroll(true);
        // operator[] inserts a null pointer for a new name, so nothing is removed the first time.
        // If the menu is laid out again, the earlier button leaves the panel before the map
        // forgets it.
        if (QNMenu* old = settingBtnList[name]) old->removeFromParent();
        settingBtnList[name] = button;
    }
}

void GamePopup::addSyncSelector() {
    const float w = pauseBGSize.width, h = pauseBGSize.height;
    engine::Sprite* selector = createArrowBtn(TAG_SYNC_DOWN, TAG_SYNC_UP, Common::lang("game::result::txtSoundSync"));
    ui::add(pauseBG, selector, {.at = {w / 2, h / 4 + 55}});
    // Starts empty; showSyncTime() fills it at the end, once the label hangs on the selector.
    syncLabel = QNLabel::create("", Common::size("game::result::txtSoundSyncSec"), "", false);
    syncLabel->setPosition(selector->getContentSize().center());
    selector->addChild(syncLabel, 2);
    showSyncTime();
}

// Both arrows sit on the centre point and differ in their anchors: the left one ends there, the
// right one begins there. The caller has to add the returned background to a parent. Other labels,
// such as the sync time, can be laid over it.
engine::Sprite* GamePopup::createArrowBtn(int leftTag, int rightTag, const std::string& caption) {
    engine::Sprite* background = engine::Sprite::fromFrame("main/btnType1BG.png");
    const engine::Size size = background->getContentSize();
    const engine::Point centre = size.center();
    const engine::ButtonHandler handler{this, &GamePopup::btnClick};

    QNMenu* left = QNMenu::createSpriteCache("main/btnType1Null.png", "main/btnType1Left.png", handler);
    left->setType(engine::PressStyle::Picture);
    left->setBtnPriority(kPriority);
    left->setBtnTag(leftTag);
    ui::add(background, left, {.at = centre, .anchor = {1, 0.5f}});

    QNMenu* right = QNMenu::createSpriteCache("main/btnType1Null.png", "main/btnType1Right.png", handler);
    right->setType(engine::PressStyle::Picture);
    right->setBtnPriority(kPriority);
    right->setBtnTag(rightTag);
    ui::add(background, right, {.at = centre, .anchor = {0, 0.5f}});

    QNLabel* label = QNLabel::create(caption, 20, "", false);
    label->setColor(kSelectorCaption);
    label->setPosition({centre.x, -2});
    background->addChild(label, 2);
    return background;
}

void GamePopup::showSyncTime() {
    // The label is null until addSyncSelector() has run.
    if (!syncLabel) return;
    // The offset as it is stored, so that steps that drift a little off a tenth never read as "-0.0".
    const double shown = storedSyncTime(__gameInfo.syncTime) / 10.0;
    syncLabel->setString(formatText(Common::lang("game::result::txtSoundSyncSec"), shown),
                         Common::size("game::result::txtSoundSyncSec"), "", false);
}

// Refreshes every setting button, not just the one tapped. It relies on addSettingButtons() having
// filled the map; with an empty map it does nothing.
void GamePopup::initBtn() {
    SettingInfo& settings = __settingInfo;
    for (const auto& [name, button] : settingBtnList) {
        const int tag = button->getBtnTag();
        // Accuracy is part of the language key, so a value outside 1 to 3 is put back to 1 before
        // the text is looked up. This changes the value in memory only; saving is left to
        // btnClick().
        if (tag == TAG_SETTING_ACCURACY && (settings.accuracy < 1 || settings.accuracy > 3)) settings.accuracy = 1;
        button->setString(settingText(tag), Common::size("setting::list::" + name), "", true);
        // Runs on each refresh, so a tap on another setting also reaches the delegate here.
        if (tag == TAG_SETTING_BACKGROUND && delegate) delegate->showBackgroundImage();
    }
}

void GamePopup::btnClick(engine::Node* sender) {
    if (!sender || closed) return;
    SettingInfo& settings = __settingInfo;
    switch (const int tag = sender->getTag()) {
        case TAG_RESUME:
        case TAG_RESTART:
        case TAG_LEAVE:
            // The delegate is told first, while the menu and the sender are still in place;
            // close() takes the menu off its parent.
            if (delegate) delegate->btnClick(sender);
            close();
            break;
        case TAG_SETTING_VIBRATION:
            // The setting cases keep one order: change the global value, save it, then call
            // initBtn(), which reads the new value back.
            settings.vibration = settingToggled(settings.vibration);
            Common::saveIntData("VIBRATION", settings.vibration);
            initBtn();
            break;
        case TAG_SETTING_BACKGROUND:
            settings.background = settingToggled(settings.background);
            Common::saveIntData("BACKGROUND", settings.background);
            initBtn();
            break;
        case TAG_SETTING_ACCURACY:
            settings.accuracy = settingStepped(settings.accuracy, 3);
            Common::saveIntData("ACCURACY", settings.accuracy);
            initBtn();
            break;
        case TAG_SETTING_PLAY_VIEW_SIZE:
            settings.playViewSize = settingStepped(settings.playViewSize, 3);
            Common::saveIntData("PLAY_VIEW_SIZE", settings.playViewSize);
            initBtn();
            break;
        case TAG_SYNC_DOWN:
        case TAG_SYNC_UP:
            // Both arrows share this case, and the tag gives the direction: -1 for down, 1 for up.
            __gameInfo.syncTime = stepSyncTime(__gameInfo.syncTime, tag == TAG_SYNC_DOWN ? -1 : 1);
            Common::saveIntData("GAME_SYNC", storedSyncTime(__gameInfo.syncTime));
            showSyncTime();
            break;
        default: break;
    }
}

void GamePopup::close() {
    if (closed) return;
    // Set before the delegate is called, so a call back into close() or btnClick() from there
    // returns at once. Removal comes last because it may release this object.
    closed = true;
    if (delegate) delegate->setPopupLayerStatus(false);
    removeFromParent();
}

void GamePopup::keyBackClicked() {
    if (popupLayerStatus || loadingStatus || closed) return;
    // Sends a node with the leave tag through btnClick(), so the key takes the same path as a tap,
    // delegate call and close included.
    btnClick(Common::setBtnTag(TAG_LEAVE));
}

void GamePopup::keyMenuClicked() {
    engine::log("GamePopup::keyMenuClicked");
}

void GamePopup::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

// Does nothing without `infoLayer`. The text starts at x 10, or to the right of the thumbnail when
// there is one: with a strip 100 high the box is 140 by 100 and the text starts at 150.
void GamePopup::initMusicInfo() {
    if (!infoLayer) return;
    const MusicInfo& set = __musicPlayer.musicInfo;
    const float bw = infoSize.width, bh = infoSize.height;
    float x = 10;
    if (!set.background.empty()) {
        const engine::Size box{1.4f * bh, bh};
        // A null result leaves x at 10, so the text takes the free space.
        if (engine::Sprite* thumbnail = makeAlbumThumbnail(set, box)) {
            ui::add(infoLayer, thumbnail, {.at = box.center(), .scale = thumbnail->getScaleX()});
            x = box.width + 10;
        }
    }
    // Captures x by reference and so uses the value the thumbnail step left. A boxHeight of 0 sets
    // no dimensions, as for the version line; otherwise the box ends 50 short of the strip's right
    // edge.
    const auto addLine = [&](const std::string& text, float size, float y, float boxHeight) {
        QNLabel* label = QNLabel::create(text, size, "", false);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition({x, y});
        if (boxHeight > 0) label->setDimensions({bw - x - 50, boxHeight});
        infoLayer->addChild(label, 2);
    };
    addLine(set.title, 20, bh - 20, 28);
    addLine(set.artist, 18, bh / 2, 25);
    addLine(set.meta("Metadata", "Version"), 18, 23, 0);
}
