/*
 * Fills a table cell with the card of one beatmap and reports a tap on it. dataInit is the way in:
 * it stores the set and the beatmap key, builds the card and its button, and then calls
 * setMusicInfo, which adds the texts, icons and albumBox. setAlbumImage relies on albumBox being
 * there; it shows a thumbnail from disk or else puts the set into __scheduleMusicImageCreate,
 * which is shared by all cards.
 */
#include "hub/MusicSubCellLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Numbers.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "hub/HubRules.h"
#include "hub/Marquee.h"
#include "widgets/Builders.h"

#include <filesystem>

using namespace engine;

namespace {

constexpr float kCardScale = 1.2f;

Label* addCardLabel(Node* parent, const std::string& text, float size, Point at, Point anchor, Color color) {
    Label* label = Label::create(text, Common::getDefaultFontTTF(), size);
    label->setColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label, 2);
    return label;
}

}  // namespace

float MusicSubCellLayer::centringOffset(float width, int count) {
    // The extra 10 is the lead that dataInit puts before the first card. Three cards take 730, so
    // a width of 1000 gives an offset of 135; five take 1210 and give 0, as the strip then fills
    // the width and scrolls.
    const float cards = static_cast<float>(count) * kCardWidth + 10;
    return width > cards ? (width - cards) * 0.5f : 0;
}

void MusicSubCellLayer::dataInit(int cellIndex, MusicInfo set, const std::string& beatmapKey) {
    index = cellIndex;
    musicInfo = std::move(set);
    // Set before setMusicInfo runs, which looks up the best record by this id.
    musicInfo.beatmapID = beatmapKey;

    cardSprite = Sprite::fromFrame("main/musicBtnBG.png");
    const Size frame = cardSprite->getContentSize();
    // x is the middle of the card. The first card moves right by the centring offset and 10 more,
    // which matches the wider first cell in MusicSubLayer::tableCellSizeForIndex; if one changes,
    // the other must follow.
    float x = frame.width * 0.5f + 20;
    if (index == 0) x += centringOffset(__winSize.width, static_cast<int>(musicInfo.arrMetaInfo.size())) + 10;
    // Scaled about its middle, the card would hang below the table, which cuts it off: it stands on the cell's floor.
    cardSprite->setPosition({x, frame.height * 0.5f * kCardScale});
    cardSprite->setScale(kCardScale);
    addChild(cardSprite);

    // The button is as large as the unscaled frame and a child of the card, so it grows with the
    // card's scale and keeps covering it.
    MenuItem* item =
        MenuItem::fromFrames("main/musicBtnNull.png", "main/musicBtnBlind.png", {this, &MusicSubCellLayer::btnClick});
    item->setPressStyle(PressStyle::Picture);
    item->setContentSize(frame);
    item->setPosition(frame.center());
    cardMenu = Menu::create({item});
    cardMenu->setPosition({0, 0});
    cardMenu->setOpacity(150);
    cardMenu->setScrollTolerant(true);
    cardMenu->setTouchPriority(TouchPriority::kPopup);
    cardSprite->addChild(cardMenu, 20);
    setMusicInfo();
}

void MusicSubCellLayer::setMusicInfo() {
    const Size card = cardSprite->getContentSize();
    albumBox = Node::create();
    albumBox->setContentSize({card.width, 120});
    albumBox->setAnchorPoint({0, 1});
    albumBox->setPosition({0, card.height});
    cardSprite->addChild(albumBox);
    if (!musicInfo.background.empty()) setAlbumImage();

    Label* ver = addCardLabel(cardSprite, "Ver.", 18, {5, 101}, ui::kLeftAnchor, {255, 118, 244});
    Node* version = createLabel({110, 30}, musicInfo.meta("Metadata", "Version"), 18, kWhite);
    // Placed by the measured width of "Ver.", so the two stay together whatever font is in use.
    version->setPosition({ver->getContentSize().width - 9, 90});
    cardSprite->addChild(version, 2);

    const Json::Value record = hub::bestRecord(musicInfo.setID, musicInfo.beatmapID);
    // The record need not be an object, so its type is checked before rank is read. Without a rank
    // the text is empty.
    const std::string rank = record.isObject() && record["rank"].isString() ? record["rank"].asString() : "";

    addCardLabel(cardSprite, Common::lang("musicList::txtBestScore"), Common::size("musicList::txtBestScore"), {5, 66},
                 ui::kLeftAnchor, {60, 255, 74});
    // The cast drops any fraction, so 1234.6 is shown as 1234, and whatever comes out at zero or
    // less is shown as "-".
    const long whole = static_cast<long>(hub::bestScore(record));
    BitmapLabel* scoreLabel =
        BitmapLabel::create(whole > 0 ? CommonFunc::long2comma(whole) : "-", "fonts/bmYellow.fnt");
    ui::add(cardSprite, scoreLabel, {.at = {5, 40}, .anchor = ui::kLeftAnchor, .scale = 0.55f, .z = 2});

    // An empty name means there is no icon to draw.
    if (const std::string icon = hub::rankIcon(rank); !icon.empty()) {
        ui::addSprite(cardSprite, icon,
                      {.at = {card.width - 5, 45}, .anchor = ui::kRightAnchor, .scale = 0.4f, .z = 2});
    }
    const std::string creator = musicInfo.creator.empty() ? "" : "Creator. " + musicInfo.creator;
    ui::addText(cardSprite, creator, 17,
                {.at = {card.width - 10, card.height - 102}, .anchor = ui::kRightAnchor, .z = 2});

    const int mode = engine::leadingInt(musicInfo.meta("General", "Mode"));
    const int grade = engine::leadingInt(musicInfo.meta("Difficulty", "Grade"));
    if (const std::string icon = hub::difficultyIcon(mode, grade); !icon.empty()) {
        ui::addSprite(cardSprite, icon, {.at = {card.width - 20, 100}, .scale = 1.4f});
    }
}

void MusicSubCellLayer::setAlbumImage() {
    const std::string path = thumbnailPath(musicInfo);
    std::error_code error;
    // On failure file_size returns the largest possible value, which would pass the test for more
    // than zero; that is why error is checked as well, and after the call that sets it. A missing
    // or empty file goes on to the queue below.
    if (!path.empty() && std::filesystem::file_size(path, error) > 0 && !error) {
        if (Sprite* picture = Sprite::fromFile(path)) {
            picture->setPosition(albumBox->getContentSize().center());
            ui::cropToCover(picture, albumBox->getContentSize());
            albumBox->addChild(picture);
        }
        return;
    }
    // The cards of one set share its setID, so the first to get here queues the set and the others
    // find it there. An empty path is not queued.
    if (path.empty() || __scheduleMusicImageCreate.contains(musicInfo.setID)) return;
    // Reset before the set is stored, so that the queued entry carries this status too.
    musicInfo.albumStatus = AlbumStatus::None;
    __scheduleMusicImageCreate[musicInfo.setID] = musicInfo;
}

Node* MusicSubCellLayer::createLabel(Size size, const std::string& text, float fontSize, Color color) {
    return hub::makeMarquee(size, text, fontSize, color);
}

void MusicSubCellLayer::scrollLabel(Node* label) {
    hub::runMarquee(label);
}

void MusicSubCellLayer::btnClick(Node*) {
    if (delegate) delegate->btnCellClick(musicInfo);
}
