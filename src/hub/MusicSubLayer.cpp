/*
 * Shows one set over the whole screen, with its beatmaps as a strip of cards under the title
 * lines. init builds the fixed parts with empty texts; showList must follow it to store the set,
 * fill the table and write the texts. A tapped card is stored in __musicPlayer.musicInfo and opens
 * a GameReady popup on top, whose requests this layer passes on to its own delegate. Favourites
 * live in a shared map, and a change is carried over to the button, the tile in the list and the
 * saved file.
 */
#include "hub/MusicSubLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "hub/BackKey.h"
#include "hub/HubRules.h"
#include "hub/MusicInfoObject.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNMenu.h"

using namespace engine;

namespace {

constexpr Color kArtistColor{137, 255, 184};
constexpr Color kSourceColor{244, 184, 0};
// Tried from the largest down until the title fits.
constexpr float kTitleSizes[] = {50, 45, 40, 35};

// Made with no text and size 0; setMusicInfo supplies both once a set is known.
QNLabel* addInfoLabel(Node* panel, Point at, Color color) {
    QNLabel* label = QNLabel::create("", 0, "", true);
    label->setAnchorPoint(kCenterAnchor);
    label->setPosition(at);
    label->setColor(color);
    panel->addChild(label, 2);
    return label;
}

}  // namespace

bool MusicSubLayer::init() {
    if (!Layer::init()) return false;
    enableTouch(TouchMode::Swallowing, TouchPriority::kPopup);
    setTouchEnabled(true);
    setKeysEnabled(true);

    const Size win = __winSize;
    ui::addCover(this);
    beatmapKeys.clear();
    tableView = TableView::create(this, win, ScrollDirection::Horizontal);
    tableView->setPosition({0, win.height * 0.5f - 170});
    tableView->setTouchPriority(TouchPriority::kPopup);
    addChild(tableView);

    // Half of what the 350-high card strip leaves free: a window 720 high gives a panel of 185.
    // Its middle is placed so that its top edge is 30 below the top of the window.
    panelHeight = (win.height - 350) * 0.5f;
    infoPanel = Sprite::create();
    infoPanel->setContentSize({win.width, panelHeight});
    infoPanel->setPosition({win.width * 0.5f, win.height - panelHeight * 0.5f - 30});
    addChild(infoPanel);
    titleLabel = addInfoLabel(infoPanel, {win.width * 0.5f, panelHeight * 0.5f + 60}, kWhite);
    artistLabel = addInfoLabel(infoPanel, {win.width * 0.5f, panelHeight * 0.5f}, kArtistColor);
    sourceLabel = addInfoLabel(infoPanel, {win.width * 0.5f, panelHeight * 0.5f - 60}, kSourceColor);

    favoriteBtn = QNMenu::createSpriteCache("icon/main/iconFavoriteOff.png", "icon/main/iconFavoriteOn.png",
                                            {this, &MusicSubLayer::btnClick});
    favoriteBtn->setType(PressStyle::Picture);
    favoriteBtn->setPosition({60, win.height - 60});
    favoriteBtn->setBtnPriority(TouchPriority::kPopup);
    favoriteBtn->setAllowScroll(true);
    favoriteBtn->setBtnTag(TAG_FAVORITE);
    addChild(favoriteBtn, 1);

    QNMenu* close = QNMenu::createSpriteCache("main/btnClose.png", {this, &MusicSubLayer::btnClick});
    close->setType(PressStyle::Tint);
    close->setPosition({win.width - 50, win.height - 50});
    close->setBtnPriority(TouchPriority::kPopup);
    close->setBtnTag(TAG_CLOSE);
    addChild(close, 1);
    return true;
}

bool MusicSubLayer::touchBegan(const Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}

void MusicSubLayer::showList(MusicInfo set) {
    musicInfo = std::move(set);
    // The offset and the keys are worked out before reloadData, because the table asks for cell
    // sizes and cells from them.
    firstCellOffset =
        MusicSubCellLayer::centringOffset(__winSize.width, static_cast<int>(musicInfo.arrMetaInfo.size()));
    beatmapKeys = hub::orderedBeatmaps(musicInfo);
    tableView->reloadData();
    setMusicInfo();
}

void MusicSubLayer::setMusicInfo() {
    const Size win = __winSize;
    titleLabel->setString(musicInfo.title, 50, "", true);
    artistLabel->setString(musicInfo.artist, 40, "", true);
    if (!musicInfo.source.empty()) {
        sourceLabel->setString("(" + musicInfo.source + ")", 30, "", true);
        infoPanel->setPositionY(win.height - panelHeight * 0.5f - 30);
    } else {
        sourceLabel->setString("", 30, "", true);
        // The three lines are 60 apart. Without a source only the upper two are left, and lowering
        // the panel by 30, half a step, centres them where the three would have stood.
        infoPanel->setPositionY(win.height - panelHeight * 0.5f - 60);
    }
    // The 340 keeps 170 free on each side of the centred title for the corner buttons. A title
    // that is too wide at 50 is set to 45, then 40, then 35, and measured before each further
    // step; 35 is the last size, whatever width it gives.
    for (float size : kTitleSizes) {
        if (titleLabel->getLabel()->getContentSize().width <= win.width - 340) break;
        titleLabel->setString(musicInfo.title, size, "", true);
    }
    setFavoriteBtn();
}

void MusicSubLayer::setFavoriteBtn() {
    // Adds a false entry for a set not yet in the map and leaves an existing one alone.
    auto [entry, added] = __musicPlayer.favoriteList.try_emplace(musicInfo.setID, false);
    const bool favorite = entry->second;
    MenuItem* item = favoriteBtn->getItem();
    // The normal picture shows the present state and the pressed one the state a tap leads to, so
    // both are swapped after each change.
    item->setNormalImage(
        Sprite::fromFrame(favorite ? "icon/main/iconFavoriteOn.png" : "icon/main/iconFavoriteOff.png"));
    item->setSelectedImage(
        Sprite::fromFrame(favorite ? "icon/main/iconFavoriteOff.png" : "icon/main/iconFavoriteOn.png"));
}

void MusicSubLayer::btnCellClick(const MusicInfo& info) {
    // Stored before GameReady is created; requestMusicScoreRank later reads the beatmap from here
    // and not from its argument.
    __musicPlayer.musicInfo = info;
    GameReady* ready = GameReady::create();
    // Returning here leaves popupLayerStatus alone, so the back key keeps working when no popup
    // came up.
    if (!ready) return;
    ready->delegate = this;
    ready->showView();
    ready->setTouchEnabled(true);
    addChild(ready, 10);
    popupLayerStatus = true;
}

void MusicSubLayer::btnClick(Node* sender) {
    switch (sender->getTag()) {
        case TAG_CLOSE:
        case TAG_CANCEL:
        case TAG_HOME:
            // The delegate is told first, because removal may destroy this layer and nothing may
            // use its members afterwards.
            if (delegate) delegate->showView(VIEW_MUSIC_LIST);
            removeFromParent();
            break;
        case TAG_FAVORITE: {
            // A reference into the map, so the flip is already stored when setFavoriteBtn reads
            // the entry again.
            bool& favorite = __musicPlayer.favoriteList[musicInfo.setID];
            favorite = !favorite;
            setFavoriteBtn();
            // The list may have no tile for this set at the moment; the cast then gives null and
            // only the button changes. The favourites are saved either way.
            if (MusicInfoObject* tile = dynamic_cast<MusicInfoObject*>(findMusicTile(musicInfo.setID))) {
                if (Sprite* mark = tile->getFavoriteMark()) mark->setVisible(favorite);
            }
            Common::saveFavoriteMusicList(__musicPlayer.favoriteList);
            break;
        }
        default: break;
    }
}

void MusicSubLayer::requestMusicScoreRank(const MusicInfo&) {
    if (delegate) delegate->requestMusicScoreRank(__musicPlayer.musicInfo);
}

void MusicSubLayer::reloadHeart() {
    if (delegate) delegate->reloadHeart();
}

void MusicSubLayer::showView(int view) {
    // The delegate may let go of this layer while it changes the view. The extra reference keeps
    // the layer alive until removeFromParent has returned.
    const Ref<MusicSubLayer> keep(this);
    if (delegate) delegate->showView(view);
    removeFromParent();
}

void MusicSubLayer::keyBackClicked() {
    // The back key does nothing while a popup is open, something is loading or an alert lies
    // above. Otherwise it takes the same path as the close button.
    if (popupLayerStatus || loadingStatus || hub::alertAbove(this)) return;
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

int MusicSubLayer::numberOfCellsInTableView(TableView*) {
    return static_cast<int>(beatmapKeys.size());
}

Size MusicSubLayer::tableCellSizeForIndex(TableView*, int index) {
    // The first cell also holds the centring offset and the lead of 10 before its card: 240 + 10 =
    // 250.
    return {index == 0 ? firstCellOffset + 250 : MusicSubCellLayer::kCardWidth, MusicSubCellLayer::kCardHeight};
}

TableCell* MusicSubLayer::tableCellAtIndex(TableView* table, int index) {
    auto* cell = dynamic_cast<MusicSubCellLayer*>(table->dequeueCell());
    if (cell) {
        // A reused cell is emptied first, because dataInit builds a whole new card and would
        // otherwise lay it over the old one. The delegate stays set from when the cell was
        // created.
        cell->removeAllChildren();
    } else {
        cell = MusicSubCellLayer::create();
        cell->delegate = this;
    }
    cell->dataInit(index, musicInfo, beatmapKeys[static_cast<std::size_t>(index)]);
    return cell;
}
