// The commands of the menu bars and the tutorial, the settings' logout, and the keys.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/NativeCall.h"
#include "engine/scene/Director.h"
#include "hub/MainLayer.h"

using namespace engine;

namespace {

constexpr int Z_POPUP = 6;
constexpr int kListTypes = 3;

}  // namespace

// A popup that could not be created leaves the status flag alone. For one that is added the flag
// goes up, and it comes down again in btnAlertClick on close or cancel, or in showView once
// hasPopup finds nothing open.
void MainLayer::openPopup(Node* popup, int tag) {
    if (!popup) return;
    addChild(popup, Z_POPUP, tag);
    popupLayerStatus = true;
}

void MainLayer::btnMenuClick(Node* button) {
    MusicListLayer* list = musicListLayer.get();
    MenuLayer* menu = menuLayer.get();
    switch (button->getTag()) {
        case TAG_HOME: showView(VIEW_MUSIC_LIST); break;
        case TAG_MENU_STORE:
            if (StoreLayer* store = StoreLayer::create()) {
                store->delegate = this;
                store->show(TAG_STORE_TAB_HEART);
                store->jumping();
                // The banner is hidden after the popup has really been added; a store that could
                // not be created leaves it showing.
                openPopup(store);
                hideAdmob();
            }
            break;
        case TAG_MENU_SORT:
            if (SortLayer* sort = SortLayer::create()) {
                sort->delegate = this;
                openPopup(sort);
                hideAdmob();
            }
            break;
        case TAG_MENU_SEARCH:
            if (SearchLayer* search = SearchLayer::create()) {
                search->delegate = this;
                openPopup(search);
                hideAdmob();
            }
            break;
        case TAG_MENU_FAVORITE:
            // The mode is flipped first, since the menu button and the list are refreshed after it
            // and should see the new value.
            __musicPlayer.favoriteMode = !__musicPlayer.favoriteMode;
            if (menu) menu->setFavoriteBtn();
            if (list) list->showList(__musicPlayer.musicList, false);
            break;
        case TAG_MENU_LIST_TYPE: {
            int& type = __settingInfo.musicListType;
            // Steps 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0. A value outside 0 to 2 is
            // left unchanged and saved as it is.
            if (type >= 0 && type < kListTypes) type = (type + 1) % kListTypes;
            Common::saveIntData("MUSIC_LIST_TYPE", type);
            if (list) {
                list->reload();
                // Scrolls back to the origin, as the old offset belonged to the previous layout.
                list->getTableView()->setContentOffset({0, 0});
            }
            break;
        }
        case TAG_MENU_SETTING:
            if (SettingLayer* setting = SettingLayer::create()) {
                setting->delegate = this;
                setting->initBtn();
                openPopup(setting);
                hideAdmob();
            }
            break;
        case TAG_MENU_LEADERBOARD:
            Common::showLoadingLayer(0, this, Common::lang("loading::requestGooglePlay"),
                                     Common::size("loading::requestGooglePlay"));
            setLoadingStatus(true);
            // The loading state set above is ended by responseLeaderBoard, whatever the answer
            // holds.
            NativeCall::callMap("GPG_showLeaderboard", {}, {this, &MainLayer::responseLeaderBoard});
            break;
        case TAG_MENU_RANKING:
            hideAdmob();
            if (MRankingLayer* ranking = MRankingLayer::create()) {
                ranking->delegate = this;
                ranking->show(tabTopRanking);
                openPopup(ranking, TAG_RANKING_LAYER);
            }
            break;
        case TAG_MENU_SYNC: runSync(); break;
        case TAG_MENU_FREE_HEART:
            // Asks first. The confirm button carries TAG_ADS_HEART, which btnAlertClick turns into
            // openAds.
            Common::notiAlert(NOTI_ALERT, StoreLayer::freeHeartQuestion(StoreLayer::freeHeartsOnSale()), TAG_ADS_HEART,
                              TAG_CANCEL, false, true);
            break;
        default: break;
    }
}

// Empties the visible list at once and asks for a full rescan. The loading state stays on until
// the new list has come through responseMusicList, where showMainMusicList ends it.
void MainLayer::runSync() {
    Common::showLoadingLayer(0, this, Common::lang("loading::sync"), Common::size("loading::sync"));
    setLoadingStatus(true);
    if (MusicListLayer* list = musicListLayer.get()) list->showList({}, true);
    if (folderParsingLayer) folderParsingLayer->requestMusicList(true);
    if (DataFunc* data = dataFunc.get()) data->requestUserMusicScoreAll();
}

void MainLayer::responseLeaderBoard(const Dictionary*) {
    setLoadingStatus(false);
}

void MainLayer::btnClick(Node* button) {
    if (button->getTag() == TAG_DOWNLOAD_WEB_VIEW) openDownloadPage();
}

void MainLayer::openDownloadPage() {
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    if (!page) return;
    page->delegate = this;
    page->showWebView();
    addChild(page);
}

// Without a linked Facebook id the logout goes straight to the login view. With one, the user is
// asked first, and btnAlertClick forgets the identity on confirm or brings the banner and list
// back on cancel.
void MainLayer::btnSettingClick(Node* button) {
    if (button->getTag() != TAG_SETTING_LOGOUT) return;
    if (!__userInfo || __userInfo->facebookInfo.facebook_id.empty()) {
        showView(VIEW_LOGIN);
        return;
    }
    Common::notiAlert(NOTI_ALERT, Common::lang("alert::logoutFacebook"), TAG_LOGOUT_FACEBOOK, TAG_CANCEL, true, true);
}

void MainLayer::reloadApp() {
    // The banner is shown and hidden through native calls, apart from the scene, so it is hidden
    // explicitly before the scene is replaced.
    hideAdmob();
    Director::shared().replaceScene(MainLayer::scene());
}

// One press does the first thing that applies: whatever isBackKeyTaken handles, then leaving the
// favorites, and last the question whether to exit. That question's confirm tag leads
// btnAlertClick to the native exit.
void MainLayer::keyBackClicked() {
    // What is open decides, not the flags, so that one press closes one thing.
    if (isBackKeyTaken()) return;
    if (__musicPlayer.favoriteMode) {
        __musicPlayer.favoriteMode = false;
        if (MenuLayer* menu = menuLayer.get()) menu->setFavoriteBtn();
        showView(VIEW_MUSIC_LIST);
        return;
    }
    Common::notiAlert(NOTI_ALERT, Common::lang("alert::exitGame"), TAG_EXIT_GAME, TAG_CANCEL, true, true);
}
