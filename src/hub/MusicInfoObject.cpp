// The tile's frame and button, its tap and long press, the download gauge, the album picture, the scrolling labels
// and the motions of the playing and the marked set.
#include "hub/MusicInfoObject.h"

#include <filesystem>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "hub/DeletionMark.h"
#include "hub/HubRules.h"
#include "hub/Marquee.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

std::string songPath(const MusicInfo& row) {
    return row.fileInfo.fullnamepath + "/" + row.mp3;
}

bool hasBytes(const std::string& path) {
    std::error_code error;
    // On failure file_size returns the largest value of its type, which is above 0 too, so the
    // error must be looked at as well. An empty or absent file gives false.
    return std::filesystem::file_size(path, error) > 0 && !error;
}

}  // namespace

std::string tileKey(const MusicInfo& row) {
    return row.isDownload() && !row.url.empty() ? row.url : row.setID;
}

void registerTile(const std::string& key, MusicInfoObject* tile) {
    __arrMusicListBtn[key] = tile;
    // The tile remembers its key so that its destructor can find the entry; a tile never
    // registered keeps an empty key and skips the search.
    tile->registryKey = key;
}

Scene* MusicInfoObject::scene() {
    return Scene::with(create());
}

MusicInfoObject::~MusicInfoObject() {
    if (registryKey.empty()) return;
    // A tile of the same key built later owns the entry now; only a dead entry is this one's.
    const auto entry = __arrMusicListBtn.find(registryKey);
    if (entry != __arrMusicListBtn.end() && !entry->second.get()) __arrMusicListBtn.erase(entry);
}

bool MusicInfoObject::init() {
    if (!Layer::init()) return false;
    // 100 means done: at that value updateGauge takes itself off the schedule.
    downloadProgress = 100;
    statusChanged = false;

    tileBackground = Sprite::fromFrame("main/musicBtnBG.png");
    const Size size = tileBackground->getContentSize();
    tileBackground->setPosition(size.center());
    addChild(tileBackground);

    MenuItem* item =
        MenuItem::fromFrames("main/musicBtnNull.png", "main/musicBtnBlind.png", {this, &MusicInfoObject::btnClick});
    item->setPressStyle(PressStyle::Picture);
    item->setContentSize(size);
    item->setPosition(size.center());
    tileMenu = Menu::create({item});
    tileMenu->setPosition({0, 0});
    tileMenu->setOpacity(150);
    tileMenu->setLongTouch({this, &MusicInfoObject::btnLongClick}, kLongTouchSeconds);
    tileMenu->setScrollTolerant(true);
    tileBackground->addChild(tileMenu, 20);
    return true;
}

void MusicInfoObject::btnClick(Node*) {
    if (delegate) delegate->btnCellClick(info);
}

void MusicInfoObject::btnLongClick(Node*) {
    // The song being played cannot be marked; the user gets an alert instead. For other rows the
    // switch lets four statuses through and ignores the press on the rest.
    if (songPath(info) == __musicPlayer.musicFilePath && info.status == STATUS_PLAYABLE) {
        Common::notiAlert(NOTI_ALERT, Common::lang("alert::deleteMusicPlaying"), TAG_ALERT_OK, TAG_CLOSE, false, false);
        return;
    }
    switch (info.status) {
        case STATUS_UNREADABLE:
        case STATUS_PLAYABLE:
        case STATUS_QUEUED:
        case STATUS_DOWNLOADING: break;
        default: return;
    }
    // One tile is marked at a time, so the old one is unmarked before markForDeletion is told of
    // this one. It may be gone already, and then there is nothing to undo.
    if (MusicInfoObject* marked = deletionMark().tile.get(); marked && marked != this) marked->showDel(false);
    actionAlbumDel();
    markForDeletion(info, this);
}

bool MusicInfoObject::isMarkShown() const {
    return deleteMark && deleteMark->isVisible();
}

void MusicInfoObject::showDel(bool shown) {
    if (deleteMark) deleteMark->setVisible(shown);
    // Hiding stops whatever motion the background runs, wobble or pulse, and sets it upright,
    // since a stopped wobble can leave it up to 5 degrees askew.
    if (!shown) {
        tileBackground->stopAllActions();
        tileBackground->setRotation(0);
    }
}

void MusicInfoObject::initRemoveIcon() {
    if (deleteMark) return;
    deleteMark = ui::addSprite(tileBackground, "main/musicBtnBlind.png",
                               {.at = tileBackground->getContentSize().center(), .z = 3});
    deleteMark->setOpacity(200);
    ui::addSprite(deleteMark, "main/musicDel.png", {.at = deleteMark->getContentSize().center()});
    showDel(false);
}

void MusicInfoObject::actionCurrnetAlbum() {
    tileBackground->stopAllActions();
    // scaleBy multiplies the present scale, and scaleTo brings it back to exactly 1 in each round
    // of 0.4 s, so repeats do not build up to 1.21 and beyond.
    tileBackground->runAction(repeatForever(sequence({scaleBy(0.1f, 1.1f), scaleTo(0.3f, 1.0f)})));
}

void MusicInfoObject::actionAlbumDel() {
    // The mark is made before the wobble starts: initRemoveIcon ends with showDel(false), which
    // would stop it.
    if (!deleteMark) initRemoveIcon();
    tileBackground->stopAllActions();
    tileBackground->runAction(repeatForever(sequence({rotateTo(0.2f, 5), rotateTo(0.2f, -5)})));
    showDel(true);
}

void MusicInfoObject::showMotion() {
    // The playing pulse goes before the mark; both move tileBackground, so only one of them can
    // run.
    if (info.status == STATUS_PLAYABLE && songPath(info) == __musicPlayer.musicFilePath) {
        actionCurrnetAlbum();
        return;
    }
    // A rebuilt tile of the marked row takes the mark over, whatever the row's status.
    if (deletionMark().matches(info)) {
        actionAlbumDel();
        // The record now points at this tile, so a long press on another one unmarks this tile and
        // not its predecessor.
        deletionMark().tile = this;
    }
}

void MusicInfoObject::updateGauge(float) {
    // While the tile is not running, the gauge neither grows nor leaves the schedule; the text
    // below is still brought up to date.
    if (isRunning()) {
        if (downloadProgress >= 100) {
            unschedule({this, &MusicInfoObject::updateGauge});
        } else if (gaugeLayer) {
            const Size size = tileBackground->getContentSize();
            gaugeLayer->setContentSize({downloadProgress / 100 * size.width, size.height});
        }
    }
    // The flag is cleared only once there is a label, so a change noted earlier is not lost. The
    // network state is read only at such a change.
    if (!statusChanged || !statusLabel) return;
    statusChanged = false;
    const int network = __settingInfo.networkStatus;
    const bool blocked =
        network == NETWORK_NONE || (network == NETWORK_MOBILE && __settingInfo.downloadLte == LTE_REFUSED);
    std::string key;
    if (blocked) {
        if (wifiIcon) {
            wifiIcon->stopAllActions();
            wifiIcon->runAction(ui::blink(0.3f, 100));
        }
        key = "musicList::txtNotFoundWifi";
    } else {
        if (wifiIcon) wifiIcon->stopAllActions();
        key = info.status == STATUS_QUEUED ? "musicList::txtReqDownload" : "musicList::txtDownloading";
    }
    statusLabel->setString(Common::lang(key));
}

void MusicInfoObject::setAlbumImage() {
    if (info.status != STATUS_PLAYABLE && info.status != STATUS_ROW_RECOMMEND) return;
    if (!albumBox) return;
    const std::string path = thumbnailPath(info);
    if (path.empty()) return;
    const auto shown = __musicPlayer.albumImageStatus.find(path);
    const bool known = shown != __musicPlayer.albumImageStatus.end() && shown->second == 1;
    // A remembered 1 spares the look at the disk. If no sprite can be made, the box keeps what it
    // shows and nothing is queued.
    if (known || hasBytes(path)) {
        if (Sprite* picture = Sprite::fromFile(path)) {
            albumBox->removeAllChildren();
            picture->setPosition(albumBox->getContentSize().center());
            ui::cropToCover(picture, albumBox->getContentSize());
            albumBox->addChild(picture);
            __musicPlayer.albumImageStatus[path] = 1;
        }
        return;
    }
    if (!__scheduleMusicImageCreate.contains(info.setID)) {
        // Reset before the row is queued, so that what is queued carries None. A set already
        // waiting is left as it is.
        info.albumStatus = AlbumStatus::None;
        __scheduleMusicImageCreate[info.setID] = info;
    }
}

Node* MusicInfoObject::createLabel(Size size, const std::string& text, float fontSize, Color color) {
    // This anchor puts the labels at y = 0 instead of the box's middle. The other defaults hold: a
    // box 150 wide starts 20 in, inside an outer one of 170.
    return hub::makeMarquee(size, text, fontSize, color, {.anchor = {0, 0}});
}

void MusicInfoObject::scrollLabel(Node* label) {
    hub::runMarquee(label);
}
