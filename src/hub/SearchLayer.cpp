/*
 * Turns the text of one field into the shared __musicPlayer.searchKeyword. A press of the search
 * button puts up a loading layer, writes the keyword, switches favourite mode off and only then
 * calls the delegate's resortMusicList(), which takes no arguments and so has to find the new
 * values in __musicPlayer. close() follows after kCloseDelay and takes down the loading layer and
 * the popup. The close and cancel tags skip all of this and just remove the popup.
 */
#include "hub/SearchLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/NativeCall.h"
#include "hub/BackKey.h"
#include "widgets/Builders.h"

using namespace engine;

SearchLayer::SearchLayer() : ModalLayer(TouchPriority::kPopup) {
    __musicPlayer.searchKeyword.clear();
}

bool SearchLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    const Size win = __winSize;
    ui::addCover(this);
    background = ui::addSprite(this, "main/searchBG.png", {.at = {win.width * 0.5f, win.height * 0.5f + 20}});
    const Size panel = background->getContentSize();
    ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kPopupButton, clickHandler());
    ui::addTitle(background, "search::title");

    editBox = ui::addTextField(background, 20, "search::placeHolder", TouchPriority::kPopup, this);
    editBox->setTag(1);

    QNMenu* search = ui::addButton(background,
                                   {.frame = "main/btnDefault.png",
                                    .tag = TAG_SEARCH,
                                    .priority = TouchPriority::kPopupButton,
                                    .captionKey = "search::btnSearch",
                                    .captionShadow = true},
                                   {.at = {panel.width * 0.5f, panel.height * 0.5f - 100}}, clickHandler());
    search->setAllowScroll(true);
    return true;
}

void SearchLayer::btnClick(Node* sender) {
    switch (sender->getTag()) {
        case TAG_CLOSE:
        case TAG_CANCEL:
            if (delegate) delegate->showAdmob();
            removeFromParent();
            break;
        case TAG_SEARCH:
            NativeCall::callMap("onWindowFocusChanged");
            Common::showLoadingLayer(0, this, Common::lang("search::loadingData"), Common::size("search::loadingData"));
            loadingStatus = true;
            // An empty field is stored like any other text, as an empty keyword.
            __musicPlayer.searchKeyword = editBox->getText();
            __musicPlayer.favoriteMode = false;
            if (delegate) delegate->resortMusicList();
            runAction(after(kCloseDelay, [this] { close(); }));
            break;
        default: break;
    }
}

void SearchLayer::close() {
    NativeCall::callMap("onWindowFocusChanged");
    editBox->endEditing();
    Common::removeLoadingLayer(this);
    loadingStatus = false;
    if (delegate) delegate->showAdmob();
    removeFromParent();
}

// Neither close() nor the close button resets the delegate's popup flag before removing the layer;
// that is left to this hook.
void SearchLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

// While an alert lies above, the back key does nothing here, so the popup under the alert stays
// open.
void SearchLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
