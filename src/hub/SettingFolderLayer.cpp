/*
 * Shows the stored songs folder in a text field and lets the user type another or take the
 * default. Both buttons end in apply(), which checks the path, gives it a trailing slash, writes
 * it to __settingInfo and to the store, and removes the popup. If the result differs from the
 * folder that init() noted, apply() also raises an alert and tells the delegate to close. A path
 * that fails the check leaves both the setting and the popup as they were.
 */
#include "hub/SettingFolderLayer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/NativeCall.h"
#include "engine/text/Label.h"
#include "hub/BackKey.h"
#include "library/FolderParsingLayer.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

constexpr float kFieldFontSize = 26;
/// A long folder is drawn smaller to show whole, but no smaller than this.
constexpr float kFieldLeastFontSize = 16;
/// What the box keeps clear of text at its two ends and for the caret.
constexpr float kFieldPadding = 20;

// Measures the text once at full size with a label that is never shown, and derives the fitting
// size from that width.
float fieldFontSize(const std::string& text, float room) {
    const float width = Label::create(text, "", kFieldFontSize)->getContentSize().width;
    return ui::fittingFontSize(kFieldFontSize, width, room, kFieldLeastFontSize);
}

/// The scan lists the folder and then opens what it names in it, so the folder must let itself be read and entered.
bool opensAsFolder(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return false;
    ::closedir(folder);
    // opendir() needs only read permission on the folder, while opening a file in it needs search
    // permission. Looking up "." inside the folder needs the latter, so a folder that can be
    // listed but not entered fails here.
    struct stat inside {};
    return ::stat((path + "/.").c_str(), &inside) == 0;
}

}  // namespace

SettingFolderLayer::SettingFolderLayer() : ModalLayer(TouchPriority::kSettingChild) {}

bool SettingFolderLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    const Size win = __winSize;
    ui::addCover(this);
    background = ui::addSprite(this, "main/searchBG.png", {.at = {win.width * 0.5f, win.height * 0.5f + 20}});
    const Size panel = background->getContentSize();
    ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kSettingChild, clickHandler());
    QNLabel2* title = ui::addTitle(background, "search::title");
    title->setString(Common::lang("setting::list::sdcard"));

    editBox = ui::addTextField(background, 30, "setting::sdcardPlaceHolder", TouchPriority::kSettingChild, this);
    editBox->setFontSize(fieldFontSize(__settingInfo.songsFolder, editBox->getContentSize().width - kFieldPadding));
    editBox->setText(__settingInfo.songsFolder);

    const struct {
        int tag;
        const char* key;
        float dx;
    } buttons[] = {{TAG_FOLDER_DEFAULT, "setting::sdcardDefault", -130},
                   {TAG_FOLDER_CHANGE, "setting::sdcardChange", 130}};
    for (const auto& button : buttons) {
        ui::addButton(background,
                      {.frame = "main/btnPopup.png",
                       .tag = button.tag,
                       .priority = TouchPriority::kSettingChild,
                       .captionKey = button.key},
                      {.at = {panel.width * 0.5f + button.dx, panel.height * 0.5f - 80}}, clickHandler())
            ->setAllowScroll(true);
    }
    // The reference for apply(): with "/music/" stored, typing "/music" gives "/music/" again and
    // counts as no change.
    initialFolder = __settingInfo.songsFolder;
    return true;
}

// Starting to edit puts the stored folder back in the field, so text that was typed but not
// applied is dropped.
void SettingFolderLayer::editingBegan(EditBox* box) {
    box->setText(__settingInfo.songsFolder);
}

void SettingFolderLayer::btnClick(Node* sender) {
    switch (sender->getTag()) {
        case TAG_CLOSE:
        case TAG_CANCEL: removeFromParent(); break;
        // The field is read when the delay has run, not at the press, so text that reaches it in
        // between still counts. The default button sets the text itself and applies it without a
        // wait.
        case TAG_FOLDER_CHANGE: runAction(after(kApplyDelay, [this] { apply(); })); break;
        case TAG_FOLDER_DEFAULT:
            editBox->setText(FolderParsingLayer::getSongsFolderName(FolderType::Songs));
            apply();
            break;
        default: break;
    }
}

void SettingFolderLayer::apply() {
    const std::string typed = editBox->getText();
    // An empty field skips the check because it stands for the default folder. The default button
    // fills in that folder's name, which is then checked like typed text.
    if (!typed.empty() && !opensAsFolder(typed)) {
        Common::notiAlert(NOTI_ALERT, Common::lang("setting::alertNotFoundPath"), TAG_ALERT_OK, TAG_CLOSE, false,
                          false);
        return;
    }
    std::string folder = typed.empty() ? FolderParsingLayer::getSongsFolderName(FolderType::Songs) : typed;
    // back() is undefined on an empty string, hence the test before it. "/music" becomes
    // "/music/", and an empty name becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    __settingInfo.songsFolder = folder;
    Common::saveStringData("SDCARD_PATH", folder);
    const bool changed = folder != initialFolder;
    if (changed) {
        Common::notiAlert(NOTI_ALERT, Common::lang("setting::alertChangePath"), TAG_MENU_SYNC, TAG_CLOSE, true, true);
    }
    NativeCall::callMap("onWindowFocusChanged");
    editBox->endEditing();
    Common::removeLoadingLayer(this);
    loadingStatus = false;
    // Removal may release the last reference to this layer, so keep holds it until the method
    // ends. The delegate comes last because its close() may take down the screen that this popup
    // lay on, as SettingLayer's does.
    const Ref<SettingFolderLayer> keep(this);
    SettingFolderLayerDelegate* owner = delegate;
    removeFromParent();
    if (changed && owner) owner->close();
}

void SettingFolderLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

void SettingFolderLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
