/*
 * Offers the orders of the pack's "sortList" and applies the one pressed. Each button's tag is the
 * order's "seq", the same number that __musicPlayer.sortType holds. btnClick stores that number
 * and replaces the shared musicList with a sorted one at once; after kCloseDelay,
 * resortMusicList() takes the loading layer away, tells the delegate and removes the popup.
 */
#include "hub/SortLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "hub/BackKey.h"
#include "hub/HubRules.h"
#include "library/FolderParsingLayer.h"
#include "widgets/Builders.h"

using namespace engine;

SortLayer::SortLayer() : ModalLayer(TouchPriority::kPopup) {}

bool SortLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    const Size win = __winSize;
    ui::addCover(this);
    background = ui::addSprite(this, "main/sortBG.png", {.at = win.center()});
    ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kPopupButton, clickHandler());
    ui::addTitle(background, "sort::title");
    addOrderButtons();
    return true;
}

void SortLayer::addOrderButtons() {
    const Json::Value& orders = Common::langSeek("sortList");
    if (!orders.isObject()) return;
    const Size panel = background->getContentSize();
    for (const std::string& name : orders.getMemberNames()) {
        const int seq = Common::langInt("sortList::" + name + "::seq");
        // Chosen once, when the popup is built; a press on an order closes the popup, so the
        // highlight never has to move.
        const char* frame = seq == __musicPlayer.sortType ? "main/btnPink.png" : "main/btnDefault.png";
        // The number is sort type, tag and place in one. Each order needs its own, different from
        // TAG_CLOSE and TAG_CANCEL, which btnClick tests first.
        QNMenu* button = ui::addButton(background,
                                       {.frame = frame,
                                        .tag = seq,
                                        .priority = TouchPriority::kPopupButton,
                                        .captionKey = "sortList::" + name,
                                        .captionShadow = true},
                                       {.at = hub::sortButtonPosition(seq, panel)}, clickHandler());
        button->setAllowScroll(true);
    }
}

void SortLayer::btnClick(Node* sender) {
    const int tag = sender->getTag();
    if (tag == TAG_CLOSE || tag == TAG_CANCEL) {
        if (delegate) delegate->showAdmob();
        removeFromParent();
        return;
    }
    Common::showLoadingLayer(0, this, Common::lang("sort::loadingData"), Common::size("sort::loadingData"));
    loadingStatus = true;
    __musicPlayer.sortType = tag;
    Common::saveIntData("MUSIC_SORT_TYPE", tag);
    // The list has to be in its new order before the delayed call below tells the delegate about
    // it.
    __musicPlayer.musicList = FolderParsingLayer::sortMusicList(__musicPlayer.musicList, tag);
    runAction(after(kCloseDelay, [this] { resortMusicList(); }));
}

void SortLayer::resortMusicList() {
    Common::removeLoadingLayer(this);
    loadingStatus = false;
    if (delegate) {
        delegate->resortMusicList();
        delegate->showAdmob();
    }
    removeFromParent();
}

// Resets the delegate's flag for both ways out, the close button and a finished sort.
void SortLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

void SortLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
