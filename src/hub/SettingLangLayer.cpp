/*
 * Offers the languages of the pack's "setting::lang" as buttons at fixed places on a panel. init()
 * notes in languageCodes which tag belongs to which code, and btnClick looks the pressed tag up
 * there. A language other than the current one is written to the shared __lang and to the store
 * before the delegate is told to reload. Whatever was pressed, the popup is then removed.
 */
#include "hub/SettingLangLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "hub/BackKey.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

struct LanguagePlace {
    const char* code;
    float dx, dy;  ///< From the panel's centre.
};
// Two columns, 150 to either side of the centre, with rows 110 apart.
constexpr LanguagePlace kPlaces[] = {
    {"eng", -150, 80}, {"kor", 150, 80}, {"jpn", -150, -30}, {"chn", 150, -30}, {"idn", -150, -140},
};

}  // namespace

SettingLangLayer::SettingLangLayer() : ModalLayer(TouchPriority::kSettingChild) {}

bool SettingLangLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    ui::addCover(this);
    background = ui::addSprite(this, "main/pauseBG.png", {.at = __winSize.center()});
    const Size panel = background->getContentSize();
    ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kSettingChild, clickHandler());
    QNLabel2* title = ui::addTitle(background, "setting::title");
    title->setString(Common::lang("setting::list::lang"));

    const Json::Value& languages = Common::langSeek("setting::lang");
    for (const LanguagePlace& place : kPlaces) {
        // A code that the pack lacks gets no button and its place stays empty. isObject() comes
        // first because isMember() raises an error on a value such as a string or a number.
        if (!languages.isObject() || !languages.isMember(place.code)) continue;
        const int tag = Common::langInt(std::string("setting::lang::") + place.code + "::tag");
        QNMenu* button =
            ui::addButton(background,
                          {.frame = "main/btnDefault.png",
                           .tag = tag,
                           .priority = TouchPriority::kSettingChild,
                           .captionKey = std::string("setting::lang::") + place.code,
                           .captionShadow = true},
                          {.at = {panel.width * 0.5f + place.dx, panel.height * 0.5f + place.dy}}, clickHandler());
        button->setAllowScroll(true);
        // Tags have to differ between languages: with a shared tag, the later code would replace
        // the earlier one.
        languageCodes[tag] = place.code;
    }
    return true;
}

void SettingLangLayer::btnClick(Node* sender) {
    const int tag = sender->getTag();
    if (tag != TAG_CLOSE && tag != TAG_CANCEL) {
        // An unknown tag or the language already in use changes nothing and merely closes the
        // popup.
        const auto code = languageCodes.find(tag);
        if (code != languageCodes.end() && code->second != __lang) {
            __lang = code->second;
            Common::saveStringData("LANG", __lang);
            if (delegate) delegate->reloadApp();
        }
    }
    removeFromParent();
}

void SettingLangLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

void SettingLangLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
