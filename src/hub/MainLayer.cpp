// The hub itself: construction, start-up, the main view and the flags.
#include "hub/MainLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "engine/core/Notifications.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

constexpr const char* kSheets[] = {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"};

// The dim layer covers the data node but stays under the content, and the login layer stands over
// them all.
enum HubOrder : int {
    Z_DATA = 0,
    Z_DIM = 1,
    Z_CONTENT = 2,
    Z_TITLE = 20,
};
enum ContentOrder : int { Z_LIST = 2, Z_MENU = 5 };

}  // namespace

Scene* MainLayer::scene() {
    Scene* scene = Scene::create();
    if (MainLayer* hub = MainLayer::create()) scene->addChild(hub, 0);
    return scene;
}

// Each observer names this object, so the destructor has to remove them before the hub is gone.
MainLayer::MainLayer() {
    using notifications::observe;
    observe(APP_ENTER_BACKGROUND_EVENT, {this, &MainLayer::callAppEnterBackground});
    observe(APP_ENTER_FOREGROUND_EVENT, {this, &MainLayer::callAppEnterForeground});
    observe(NOTI_TOUCH_SCREEN, {this, &MainLayer::callTouchScreen});
    observe(NOTI_ALERT, {this, &MainLayer::callAlert});
}

MainLayer::~MainLayer() {
    notifications::removeObserver(this);
    // The library outlives no hub: a scan still under way stops, and delivers nothing.
    if (folderParsingLayer) folderParsingLayer->delegate = nullptr;
    if (DataFunc* data = dataFunc.get()) data->delegate = nullptr;
    tutorialLayer = nullptr;
}

bool MainLayer::init() {
    if (!Layer::init()) return false;
    setKeysEnabled(true);
    for (const char* sheet : kSheets) spriteFrames::addSheet(sheet);
    enableTouch(TouchMode::Multi, TouchPriority::kHub);
    setTouchEnabled(true);
    isMainViewMade = false;

    folderParsingLayer = FolderParsingLayer::create();
    folderParsingLayer->delegate = this;

    DataFunc* data = DataFunc::create();
    // Without the data node init fails, while a login layer that cannot be made is just left out.
    if (!data) return false;
    data->delegate = this;
    dataFunc = data;
    addChild(data, Z_DATA);

    LoginLayer* login = LoginLayer::create();
    if (login) {
        login->delegate = this;
        loginLayer = login;
        addChild(login, Z_TITLE);
    }
    // Runs last, so that whatever it reports to the delegate finds the login layer and the folder
    // scanner in place.
    data->initData();
    return true;
}

// The first call builds the view and later ones return at once, so no second dim or content layer
// is stacked. The content layer has to come before the menu and the list, which are added to it.
void MainLayer::initMainView() {
    if (isMainViewMade) return;
    isMainViewMade = true;
    addChild(ColorLayer::create({0, 0, 0, 100}), Z_DIM);

    Layer* content = Layer::create();
    contentLayer = content;
    addChild(content, Z_CONTENT);

    if (MenuLayer* menu = MenuLayer::create()) {
        menu->delegate = this;
        menuLayer = menu;
        content->addChild(menu, Z_MENU);
    }
    isTutorialShown = false;
    initMusicList();
}

// Can be called on its own: before the content layer exists it does nothing, and a list already
// there is kept rather than doubled.
void MainLayer::initMusicList() {
    Layer* content = contentLayer.get();
    if (musicListLayer || !content) return;
    MusicListLayer* list = MusicListLayer::create();
    if (!list) return;
    list->delegate = this;
    musicListLayer = list;
    content->addChild(list, Z_LIST, TAG_MUSIC_LIST_LAYER);
}

void MainLayer::setPopupLayerStatus(bool open) {
    popupLayerStatus = open;
}

// Turning loading on just sets the flag, as the overlay is not raised here; turning it off also
// removes the overlay.
void MainLayer::setLoadingStatus(bool loading) {
    if (!loading) Common::removeLoadingLayer(this);
    loadingStatus = loading;
}

void MainLayer::reloadHeart() {
    // The menu is made by initMainView, so a call before that changes nothing.
    if (MenuLayer* menu = menuLayer.get()) menu->reloadHeart();
}

void MainLayer::removeObject(Node* node) {
    if (node) node->removeFromParent();
}

// Looks at the hub's direct children; popups inside the content layer are found by isBackKeyTaken.
bool MainLayer::hasPopup() const {
    for (const Ref<Node>& child : getChildren()) {
        if (dynamic_cast<ModalLayer*>(child.get()) || dynamic_cast<MRankingLayer*>(child.get())) return true;
    }
    return false;
}

bool MainLayer::isBackKeyTaken() const {
    // The tree says what is open, so that no flag can fall out of step with it.
    if (getChildByTag(TAG_ALERT_LAYER) || getChildByTag(TAG_LOADING_LAYER) || hasPopup()) return true;
    if (const Layer* content = contentLayer.get()) {
        for (const Ref<Node>& child : content->getChildren()) {
            if (dynamic_cast<AttendanceLayer*>(child.get()) || dynamic_cast<MusicSubLayer*>(child.get())) return true;
        }
    }
    // With nothing open in the tree, a current view other than the music list still takes the key.
    return __gameInfo.currentView != VIEW_MUSIC_LIST;
}
