// What a tile draws for each status of its row.
#include <fmt/format.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"
#include "engine/core/Numbers.h"
#include "engine/core/Platform.h"
#include "hub/HubRules.h"
#include "hub/MusicInfoObject.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel2.h"
#include "widgets/RemoteImage.h"

using namespace engine;

namespace {

// The box passed to createLabel for the scrolling lines of the tile: title, artist, source, file
// name and recommendation.
constexpr Size kLabelBox{180, 30};
constexpr Color kArtistGreen{60, 255, 74};
constexpr Color kSourceYellow{248, 255, 44};
constexpr float kIconStep = 22;
constexpr float kIconsEnd = 250;
constexpr int kMostIcons = 5;
constexpr float kCreatorFontSize = 17;
/// A long creator is drawn smaller, down to this size, and then narrower, so that it ends inside its tile.
constexpr float kCreatorLeastFontSize = 12;
/// Between the creator line and either side of its tile.
constexpr float kCreatorInset = 10;

// Text goes in centred, which shows once a label has a box wider than its text. The label is
// returned so that a caller can go on with it: drawDownload keeps it as statusLabel, and
// addLowQualityLabels gives it a fixed box and its own alignment.
Label* addPlainLabel(Node* parent, const std::string& text, float size, Point at, Point anchor, Color color,
                     int z = 2) {
    Label* label = Label::create(text, Common::getDefaultFontTTF(), size);
    label->setColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setHorizontalAlignment(HAlign::Center);
    parent->addChild(label, z);
    return label;
}

/// Shrinks a line that is wider than `room`, keeping where it stands by its anchor.
void fitWithin(QNLabel2* label, float room) {
    const float width = label->getContentSize().width;
    if (width <= room) return;
    // The new size is worked out from the current size and the measured width, with
    // kCreatorLeastFontSize as the floor.
    label->setFontSize(ui::fittingFontSize(label->getFrontLabel()->getFontSize(), width, room, kCreatorLeastFontSize));
    // Measured again because the font size has changed the width. If the line is still too wide at
    // the least size, scaling takes up the rest: 250 wide in a room of 200 gives a scale of 0.8.
    const float smaller = label->getContentSize().width;
    if (smaller > room) label->setScale(room / smaller);
}

}  // namespace

// The order of hub::orderedBeatmaps is kept, and addDifficultyIcons draws from the front, so it
// also settles which beatmaps get an icon when there are many. Mode and grade are stored as text
// and read as leading integers.
std::vector<MusicInfoObject::MusicModeStruct> MusicInfoObject::orderedModes(const MusicInfo& set) {
    std::vector<MusicModeStruct> modes;
    for (const std::string& key : hub::orderedBeatmaps(set)) {
        modes.push_back({key, engine::leadingInt(set.meta(key, "General", "Mode")),
                         engine::leadingInt(set.meta(key, "Difficulty", "Grade"))});
    }
    return modes;
}

// Picks the picture by info.status, so info must be filled in before the call, as
// MusicListCell::dataInit does. A status without a case leaves the tile as it is. The draw methods
// only add children and clear nothing, so call this once per tile.
void MusicInfoObject::setMusicInfo() {
    switch (info.status) {
        case STATUS_ROW_GET_MORE: drawGetMore(); break;
        case STATUS_ROW_BACK: drawBack(); break;
        case STATUS_ROW_RECOMMEND: drawRecommend(); break;
        // Both states share one picture; drawDownload looks at the status again for the wording
        // alone.
        case STATUS_QUEUED:
        case STATUS_DOWNLOADING: drawDownload(); break;
        case STATUS_UNREADABLE: drawUnreadable(); break;
        case STATUS_PLAYABLE: drawPlayable(); break;
        default: break;
    }
}

// The same key gives both the caption and its font size. The face hangs 66 below the middle of the
// panel, and the caption is a child of the face, so it is centred in the face's own coordinates.
void MusicInfoObject::addButtonFace(Node* panel, const std::string& key, Color color) {
    const Size p = panel->getContentSize();
    Sprite* face = ui::addSprite(panel, "main/btnDownload.png", {.at = {p.width / 2, p.height / 2 - 66}});
    addPlainLabel(face, Common::lang(key), Common::size(key), face->getContentSize().center(), kCenterAnchor, color);
}

void MusicInfoObject::drawGetMore() {
    const Size size = tileBackground->getContentSize();
    Sprite* panel = ui::addSprite(tileBackground, "main/musicBtnA.png", {.at = size.center()});
    // Children are placed in the panel's coordinates, so its size is used here and not the tile's.
    const Size a = panel->getContentSize();
    ui::addSprite(panel, "icon/main/iconDownload.png", {.at = {a.width / 2, a.height / 2 + 60}});
    ui::addLabel(panel, "musicList::txtFree", {.at = a.center(), .z = 2});
    addButtonFace(panel, "musicList::txtMusicDownload", {1, 68, 16});
}

void MusicInfoObject::drawBack() {
    const Size size = tileBackground->getContentSize();
    Sprite* panel = ui::addSprite(tileBackground, "main/musicBtnD.png", {.at = size.center()});
    const Size d = panel->getContentSize();
    // favoriteMode decides the heading; in any other case the tile is headed as a search.
    const std::string key = __musicPlayer.favoriteMode ? "menu::favorite" : "menu::search";
    ui::addText(panel, Common::lang(key), Common::size(key) + 5, {.at = {d.width / 2, d.height / 2 + 30}, .z = 2});
    addButtonFace(panel, "musicList::txtAllList", {68, 1, 1});
}

void MusicInfoObject::drawRecommend() {
    const Size size = tileBackground->getContentSize();
    Sprite* panel = ui::addSprite(tileBackground, "main/musicBtnC.png", {.at = size.center()});
    addButtonFace(panel, "musicList::txtRecommendDownload", {60, 7, 104});

    // Without a recommendation the tile stays a bare invitation: there is nothing to pick.
    const Json::Value& list = __settingInfo.serverStatus.recommend_list;
    if (!list.isArray() || list.empty()) return;
    // The list is known to hold something here, so the remainder is defined and lies between 0 and
    // size - 1: with three entries, a draw of 7 picks index 1. The pick is made afresh each time
    // the tile is built.
    const Json::Value& entry = json::at(list, static_cast<int>(random32() % list.size()));
    if (!entry.isObject()) return;
    // A value that is not a string is read as empty text, so an incomplete entry still gives a
    // tile.
    const auto text = [&entry](const char* key) {
        const Json::Value& value = json::get(entry, key);
        return value.isString() ? value.asString() : std::string();
    };
    // The pick is written into info, so the tile carries the id and picture of the recommended set
    // from here on, and the image request below reads them from there.
    info.setID = hub::recommendedId(entry);
    info.background = text("img");

    albumBox = Sprite::create();
    // Six narrower than the tile and set in by 3, which leaves an even border at the left, the
    // right and the top.
    albumBox->setContentSize({size.width - 6, 105});
    albumBox->setAnchorPoint({0, 1});
    albumBox->setPosition({3, size.height - 3});
    tileBackground->addChild(albumBox);
    if (!info.background.empty()) {
        RemoteImage::create()->requestImageRecommend(1, albumBox, info.background, info.setID);
    }
    Node* holder = createLabel(kLabelBox, text("a") + " - " + text("t"), 22, kWhite);
    holder->setPosition({-14, 97});
    tileBackground->addChild(holder);
}

void MusicInfoObject::drawDownload() {
    const Size size = tileBackground->getContentSize();
    // The url stands in the place of a name while the set is on its way.
    Node* name = createLabel(kLabelBox, info.url, 22, kWhite);
    name->setPosition({-14, 20});
    tileBackground->addChild(name, 2);

    statusLabel = addPlainLabel(
        tileBackground,
        Common::lang(info.status == STATUS_QUEUED ? "musicList::txtReqDownload" : "musicList::txtDownloading"), 20,
        {size.width / 2, size.height / 2 - 30}, kCenterAnchor, kWhite);
    // The gauge starts with no width and is a half-transparent yellow strip, 100 high, along the
    // bottom of the tile.
    gaugeLayer = ColorLayer::create({255, 255, 0, 150}, {0, 100});
    gaugeLayer->setPosition({0, 0});
    tileBackground->addChild(gaugeLayer);
    wifiIcon = ui::addSprite(tileBackground, "icon/main/iconWifi.png",
                             {.at = {size.width / 2, size.height / 2 + 50}, .scale = 0.8f});
    initRemoveIcon();

    // The timer starts last, so that when updateGauge first runs, the label, the gauge, the icon
    // and a progress of zero are all in place.
    downloadProgress = 0;
    schedule({this, &MusicInfoObject::updateGauge}, kGaugeTick);
    statusChanged = true;
    showMotion();
}

void MusicInfoObject::drawUnreadable() {
    const Size size = tileBackground->getContentSize();
    // A row that could not be read still gets the remove icon, just as downloading and playable
    // rows do.
    initRemoveIcon();
    addPlainLabel(tileBackground, Common::lang("musicList::txtCouldNotReadData"),
                  Common::size("musicList::txtCouldNotReadData"), size.center(), kCenterAnchor, {255, 255, 0});
    // The archive's file name is what identifies the row here, drawn where drawDownload puts the
    // url.
    Node* name = createLabel(kLabelBox, info.fileInfo.zipFileName, 22, kWhite);
    name->setPosition({-14, 20});
    tileBackground->addChild(name, 2);
    showMotion();
}

// Graphic quality changes the result: high adds difficulty icons and the file size, low swaps the
// scrolling lines for plain ones, and any other setting gets neither. The low-quality step has to
// come after addPlayableLabels, since it hides what that method has collected in richLabels.
void MusicInfoObject::drawPlayable() {
    const Size size = tileBackground->getContentSize();
    albumBox = Sprite::create();
    albumBox->setContentSize({size.width, 120});
    albumBox->setAnchorPoint({0, 1});
    albumBox->setPosition({0, size.height});
    tileBackground->addChild(albumBox);
    if (!info.background.empty()) setAlbumImage();

    addPlayableLabels();

    // The mark is made for every playable set and merely hidden when it is no favourite, so
    // MusicSubLayer can switch it on later without building the tile again.
    favoriteMark = ui::addSprite(tileBackground, "icon/main/iconFavoriteOn.png",
                                 {.at = {size.width - 30, size.height - 30}, .scale = 0.7f, .z = 3});
    // Looked up with find because operator[] would add an entry for each set drawn. A stored false
    // counts the same as no entry.
    const auto favorite = __musicPlayer.favoriteList.find(info.setID);
    favoriteMark->setVisible(favorite != __musicPlayer.favoriteList.end() && favorite->second);

    const bool high = __settingInfo.graphicQuality == QUALITY_HIGH;
    if (high) addDifficultyIcons(orderedModes(info));
    // A size of zero is not shown. The text is yellow for a set kept as an archive and white
    // otherwise.
    if (high && info.fileInfo.size > 0) {
        addPlainLabel(tileBackground, hub::sizeText(info.fileInfo.size), 18, {size.width - 7, 18}, ui::kRightAnchor,
                      info.fileInfo.fileType == SetFileType::Archive ? Color{255, 255, 0} : kWhite);
    }
    initRemoveIcon();
    showMotion();
    addNewMark();
    if (__settingInfo.graphicQuality == QUALITY_LOW) addLowQualityLabels();
}

void MusicInfoObject::addPlayableLabels() {
    const Size size = tileBackground->getContentSize();
    // The prefix here and the brackets below are added only around a real value, so an empty field
    // doesn't leave a lone "Creator. " or "()".
    const std::string creator = info.creator.empty() ? "" : "Creator. " + info.creator;
    const std::string source = info.source.empty() ? "" : "(" + info.source + ")";
    // The entries refer to their strings without copying them; source is a named local so that it
    // lives through the loop, like the fields of info.
    const struct {
        const std::string& text;
        float fontSize;
        Color color;
        Point at;
    } lines[] = {{info.title, 22, kWhite, {-14, 85}},
                 {info.artist, 20, kArtistGreen, {-14, 60}},
                 {source, 18, kSourceYellow, {-14, 35}}};
    for (const auto& line : lines) {
        Node* holder = createLabel(kLabelBox, line.text, line.fontSize, line.color);
        holder->setPosition(line.at);
        tileBackground->addChild(holder);
        // Collected so that addLowQualityLabels can hide these lines, and the creator line below,
        // in one go.
        richLabels.push_back(holder);
    }
    QNLabel2* creatorLine =
        ui::addText(tileBackground, creator, kCreatorFontSize,
                    {.at = {size.width - kCreatorInset, size.height - 102}, .anchor = ui::kRightAnchor});
    // The room is the tile's width less the inset on both sides, so a tile 250 wide leaves 230.
    // The line is anchored at its right end and therefore shrinks towards the right edge.
    fitWithin(creatorLine, size.width - 2 * kCreatorInset);
    richLabels.push_back(creatorLine);
}

// Icons run from left to right, 22 apart. Seven beatmaps that all have icons give 15, 37, 59, 81
// and 103, then "..." at 125; exactly five give no dots.
void MusicInfoObject::addDifficultyIcons(const std::vector<MusicModeStruct>& modes) {
    float x = 15;
    int row = 0;
    for (const MusicModeStruct& mode : modes) {
        // Counts beatmaps and not icons drawn, so one without an icon still uses up one of the
        // five places.
        if (row++ == kMostIcons) {
            addPlainLabel(tileBackground, "...", 20, {x, 22}, kCenterAnchor, kWhite, 0);
            return;
        }
        const std::string icon = hub::difficultyIcon(mode.mode, mode.grade);
        // x stays where it is, so a skipped beatmap leaves no gap in the row.
        if (icon.empty()) continue;
        if (x > kIconsEnd) return;
        ui::addSprite(tileBackground, icon, {.at = {x, 18}, .scale = 1.2f});
        x += kIconStep;
    }
}

void MusicInfoObject::addNewMark() {
    // A set counts as new as long as its best scores add up to zero.
    if (hub::bestScoreSum(info.setID) != 0) return;
    const Size size = tileBackground->getContentSize();
    QNLabel2* mark = ui::addText(tileBackground, "NEW", 17, {.at = {3, size.height - 10}, .anchor = {0, 1}},
                                 {255, 0, 0}, kRobotoMedium);
    mark->setRotation(-18);
}

void MusicInfoObject::addLowQualityLabels() {
    // The creator line is hidden too and gets no plain counterpart below.
    for (Node* label : richLabels) label->setVisible(false);
    const Size size = tileBackground->getContentSize();
    const std::string source = info.source.empty() ? "" : "(" + info.source + ")";
    const struct {
        const std::string& text;
        float fontSize;
        Color color;
        float y, boxHeight;
    } lines[] = {
        {info.title, 22, kWhite, 90, 24}, {info.artist, 20, kArtistGreen, 57, 22}, {source, 20, kSourceYellow, 25, 22}};
    for (const auto& line : lines) {
        Label* label =
            addPlainLabel(tileBackground, line.text, line.fontSize, {10, line.y}, ui::kLeftAnchor, line.color, 0);
        // The box keeps 10 free on either side and fixes the height, so a long text can't widen
        // the line beyond the tile. Left alignment then replaces the centring of addPlainLabel,
        // which would show in so wide a box.
        label->setDimensions({size.width - 20, line.boxHeight});
        label->setHorizontalAlignment(HAlign::Left);
    }
}
