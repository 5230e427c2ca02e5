/*
 * Builds the settings screen from two sources: the language pack's "setting::list" gives each
 * button its tag, place and captions, and kRows ties a tag to a member of the shared
 * __settingInfo. A press goes to btnClick, which opens a child popup, starts the logout, or steps
 * the setting, stores it and has initBtn() renew the captions. init() creates the buttons without
 * text, so initBtn() has to be called once after it. The layer is also the delegate of the
 * language and folder popups that it opens.
 */
#include "hub/SettingLayer.h"

#include <fmt/format.h>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/NativeCall.h"
#include "game/ReadyRules.h"
#include "hub/BackKey.h"
#include "hub/HubRules.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

// Toggle values move through settingToggled(), Cycle values through settingStepped() with
// kCycleTop as its limit.
enum class Step { Toggle, Cycle };

/// A setting that a button steps through. Toggles go 1 -> 2 and anything else -> 1.
struct SettingRow {
    int tag;
    const char* storeKey;
    // A pointer to the member, so that caption() can read and btnClick() can change the live value
    // in __settingInfo through the same row.
    int SettingInfo::*value;
    Step step;
    const char* name;           ///< Under "setting::list::" in the pack.
    const char* firstCaption;   ///< For the value 1.
    const char* secondCaption;  ///< For any other value.
};

// A Toggle row needs nothing more than its entry here and its texts in the pack. A Cycle row has
// null captions and so needs its own branch in caption(), since a std::string cannot be built from
// a null pointer. "downloadLTE" has its captions the other way round: SETTING_ON shows "off"
// there.
constexpr SettingRow kRows[] = {
    {TAG_SETTING_VIBRATION, "VIBRATION", &SettingInfo::vibration, Step::Toggle, "vibration", "on", "off"},
    {TAG_SETTING_PUSH, "PUSH", &SettingInfo::push, Step::Toggle, "push", "on", "off"},
    {TAG_SETTING_BACKGROUND, "BACKGROUND", &SettingInfo::background, Step::Toggle, "background", "on", "off"},
    {TAG_SETTING_ACCURACY, "ACCURACY", &SettingInfo::accuracy, Step::Cycle, "accuracy", nullptr, nullptr},
    {TAG_SETTING_DOWNLOAD_LTE, "DOWNLOAD_LTE", &SettingInfo::downloadLte, Step::Toggle, "downloadLTE", "off", "on"},
    {TAG_SETTING_GRAPHIC_QUALITY, "GRAPHIC_QUALITY", &SettingInfo::graphicQuality, Step::Toggle, "graphicQuality",
     "high", "low"},
    {TAG_SETTING_PLAY_VIEW_SIZE, "PLAY_VIEW_SIZE", &SettingInfo::playViewSize, Step::Cycle, "playViewSize", nullptr,
     nullptr},
};
// Indexed by the value less one, so 1 is "full" and 3 is "60per". The array needs kCycleTop
// entries.
constexpr const char* kPlayViewSizes[] = {"full", "80per", "60per"};
constexpr int kCycleTop = 3;

// Gives null for a tag without a row, such as those of the language, folder and logout buttons.
const SettingRow* rowOf(int tag) {
    for (const SettingRow& row : kRows) {
        if (row.tag == tag) return &row;
    }
    return nullptr;
}

// For example, obj("push", "on") reads "setting::list::push::obj::on".
std::string obj(const std::string& name, const std::string& value) {
    return Common::langStr("setting::list::" + name + "::obj::" + value);
}

std::string loginTypeName(LoginType type) {
    switch (type) {
        case LoginType::Guest: return Common::lang("setting::loginTypeGuest");
        case LoginType::GooglePlay: return Common::lang("setting::loginTypeGooglePlay");
        case LoginType::Facebook: return Common::lang("setting::loginTypeFacebook");
        default: return "";
    }
}

/// A guest logs in with its device's id alone, so the screen shows no more of it than tells one device from another.
std::string shownLoginId() {
    // A guest's "a1b2c3d4" is shown as "a1b2…". An id of four characters or fewer, or one of
    // another login type, is shown whole.
    const std::string& id = __settingInfo.loginId;
    if (__settingInfo.loginType != LoginType::Guest || id.size() <= 4) return id;
    return id.substr(0, 4) + "…";
}

// The anchor decides which way the text grows from its position: a left anchor makes it start
// there, a right anchor makes it end there, whatever its length.
QNLabel* addInfoText(Node* parent, const std::string& text, float size, Point at, Point anchor) {
    QNLabel* label = QNLabel::create(text, size, "", false);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace

SettingLayer::SettingLayer() : ModalLayer(TouchPriority::kSetting) {}

bool SettingLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    const Size win = __winSize;
    ui::addCover(this);
    background = ui::addSprite(this, "main/settingBG.png", {.at = win.center()});
    const Size panel = background->getContentSize();
    // Shrinks the panel only if the window cannot leave 40 units on either side. A panel 1200 wide
    // in a window 1024 wide gets 1024 / 1280 = 0.8 and is drawn 960 wide.
    if (win.width < panel.width + 80) background->setScale(win.width / (panel.width + 80));
    ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kSetting, clickHandler());
    ui::addTitle(background, "setting::title");
    addInformation();
    addSettingButtons();
    return true;
}

void SettingLayer::addInformation() {
    const Size panel = background->getContentSize();
    Node* area = Node::create();
    area->setContentSize(panel);
    area->setAnchorPoint({0, 1});
    // The area is as large as the panel but lies 80 units lower, so a text at panel.height - 23 in
    // it comes out 103 units below the panel's top.
    area->setPosition({0, panel.height - 80});
    background->addChild(area);

    // Without a user the number is 0 and reads "TM00000000", and the version stays blank. User 42
    // reads "TM00000042".
    const int userIdx = __userInfo ? __userInfo->user_idx : 0;
    const float infoSize = Common::size("setting::user_no");
    addInfoText(area, Common::lang("setting::user_no") + " : " + fmt::format("TM{:08d}", userIdx), infoSize,
                {30, panel.height - 23}, ui::kLeftAnchor);
    addInfoText(area, loginTypeName(__settingInfo.loginType) + " : " + shownLoginId(), infoSize,
                {30, panel.height - 60}, ui::kLeftAnchor);
    addInfoText(area,
                Common::lang("setting::current_app_version") + " : " + (__userInfo ? __userInfo->versionText : ""),
                Common::size("setting::current_app_version"), {panel.width - 30, panel.height - 23}, ui::kRightAnchor);
}

void SettingLayer::addSettingButtons() {
    const Json::Value& list = Common::langSeek("setting::list");
    // Without this object in the pack the screen has no setting buttons. The test also keeps
    // getMemberNames() from raising an error on a value of another type.
    if (!list.isObject()) return;
    const Size panel = background->getContentSize();
    for (const std::string& name : list.getMemberNames()) {
        const std::string key = "setting::list::" + name;
        QNMenu* button =
            ui::addButton(background,
                          {.frame = name == "logout" ? "main/btnBlue.png" : "main/btnDefault.png",
                           .tag = Common::langInt(key + "::tag"),
                           .priority = TouchPriority::kSetting},
                          {.at = hub::settingButtonPosition(Common::langInt(key + "::seq"), panel)}, clickHandler());
        button->setString("", Common::size(key), "", true);
        button->setAllowScroll(true);
        // Keyed by name because initBtn() needs the name to find the caption's font size.
        buttons[name] = button;
    }
}

// Buttons that are not settings come first, then the rows of kRows. The result is empty for an
// unknown tag, a login type without a name and a play view size outside 1 to 3.
std::string SettingLayer::caption(int tag) {
    if (tag == TAG_SETTING_LANG) return Common::lang("setting::list::lang");
    if (tag == TAG_SETTING_SDCARD) return Common::lang("setting::list::sdcard");
    if (tag == TAG_SETTING_LOGOUT) {
        static const std::map<LoginType, std::string> kNames{
            {LoginType::Guest, "guest"}, {LoginType::GooglePlay, "googlePlay"}, {LoginType::Facebook, "facebook"}};
        const auto found = kNames.find(__settingInfo.loginType);
        if (found == kNames.end()) return "";
        // The pack's "text" is a format into which the name of the login type is put.
        return formatText(obj("logout", "text"), obj("logout", found->second));
    }
    const SettingRow* row = rowOf(tag);
    if (!row) return "";
    const int value = __settingInfo.*row->value;
    if (row->tag == TAG_SETTING_ACCURACY) return obj(row->name, std::to_string(value));
    if (row->tag == TAG_SETTING_PLAY_VIEW_SIZE) {
        return value >= 1 && value <= kCycleTop ? obj(row->name, kPlayViewSizes[value - 1]) : "";
    }
    // A value that is neither on nor off, such as 0, shows the second caption.
    return obj(row->name, value == SETTING_ON ? row->firstCaption : row->secondCaption);
}

void SettingLayer::initBtn() {
    for (auto& [name, button] : buttons) {
        const int tag = button->getBtnTag();
        // An accuracy outside 1 to 3 has to be put right before caption() reads it, as it would
        // look for a text under that number. This changes the value in memory only; the store is
        // written at the next press.
        if (tag == TAG_SETTING_ACCURACY && (__settingInfo.accuracy < 1 || __settingInfo.accuracy > kCycleTop)) {
            __settingInfo.accuracy = 1;
        }
        button->setString(caption(tag), Common::size("setting::list::" + name), "", true);
        // Runs at each call of initBtn(), thus after a press on any setting and not just on this
        // one.
        if (tag == TAG_SETTING_BACKGROUND && delegate) delegate->showBackgroundImage();
    }
}

void SettingLayer::btnClick(Node* sender) {
    const int tag = sender->getTag();
    switch (tag) {
        case TAG_CLOSE:
        case TAG_CANCEL: close(); return;
        case TAG_SETTING_LANG:
            if (SettingLangLayer* lang = SettingLangLayer::create()) {
                lang->delegate = this;
                addChild(lang, 10);
                // Stays true until the child's onDismissed() calls setPopupLayerStatus(false) on
                // this layer.
                popupLayerStatus = true;
            }
            return;
        case TAG_SETTING_SDCARD:
            if (SettingFolderLayer* folder = SettingFolderLayer::create()) {
                folder->delegate = this;
                addChild(folder, 10);
                popupLayerStatus = true;
            }
            return;
        case TAG_SETTING_LOGOUT:
            // A guest is asked first, and the alert carries TAG_LOGOUT_GUEST for the answer. If
            // the pack has no text for the question, a guest is logged out like any other user.
            if (__settingInfo.loginType == LoginType::Guest && !Common::lang("setting::alertGuestLogout").empty()) {
                Common::notiAlert(NOTI_ALERT, Common::lang("setting::alertGuestLogout"), TAG_LOGOUT_GUEST, TAG_CLOSE,
                                  true, true);
                return;
            }
            // The delegate gets the button before the layer is removed, while it is sure to exist.
            // This way out does not go through close(), so the music list is not reloaded from
            // here.
            if (delegate) delegate->btnSettingClick(sender);
            removeFromParent();
            return;
        default: break;
    }
    const SettingRow* row = rowOf(tag);
    if (!row) return;
    // A reference, so that the step changes __settingInfo itself before the value is stored.
    int& value = __settingInfo.*row->value;
    if (row->step == Step::Toggle) {
        value = settingToggled(value);
    } else {
        value = settingStepped(value, kCycleTop);
    }
    Common::saveIntData(row->storeKey, value);
    initBtn();
}

// Also called by the folder popup once another folder has been stored, so this screen closes after
// it and the delegate reloads the music list.
void SettingLayer::close() {
    NativeCall::callMap("onWindowFocusChanged");
    Common::removeLoadingLayer(this);
    loadingStatus = false;
    if (delegate) {
        delegate->reloadMusicList();
        delegate->showAdmob();
    }
    removeFromParent();
}

void SettingLayer::reloadApp() {
    if (delegate) delegate->reloadApp();
}

void SettingLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

void SettingLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
