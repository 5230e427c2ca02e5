/*
 * Builds a cover that swallows touches: copies of some menu buttons first, then one or two tiles,
 * then the titles. Menu entries from the language pack are grouped by place, but only the bottom
 * bar's settings entry and the left-bottom entries become buttons. Presses on buttons and tiles
 * come back to this layer, which passes them to its delegate. Without a delegate, a press on a
 * button other than settings still removes the layer.
 */
#include "hub/TutorialMainLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/Format.h"
#include "library/FolderParsingLayer.h"
#include "widgets/Builders.h"
#include "widgets/QNMenu.h"

using namespace engine;

namespace {

constexpr float kTileScale = 0.8f;
/// The least room between the left bar and the titles or between a hint and the settings button.
constexpr float kClearance = 20;
/// A hint too long for its room is drawn smaller, down to this size, and then wraps.
constexpr float kLeastHintSize = 16;

// The left anchor makes at the left end of the text, so a smaller font or wrapping leaves that end
// where it is.
Label* addHintText(Node* parent, const std::string& text, float size, Point at) {
    Label* label = Label::create(text, "", size);
    label->setAnchorPoint(ui::kLeftAnchor);
    label->setHorizontalAlignment(HAlign::Left);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace

bool TutorialMainLayer::init() {
    if (!Layer::init()) return false;
    setKeysEnabled(true);
    enableTouch(TouchMode::Swallowing, TouchPriority::kTutorial);
    setTouchEnabled(true);
    ui::addCover(this);
    initSyncBtn();
    initFreeDownloadBtn();

    const Size win = __winSize;
    const struct {
        const char* key;
        float below;
        Color color;
    } titles[] = {{"tutorial::txtRequireMusic", 100, {254, 251, 0}}, {"tutorial::txtNoMusicList", 150, {17, 226, 209}}};
    // The labels are made first and placed in a second pass, as their shared centre depends on the
    // widest. With a left bar of, say, 100 and a widest title of 500, x is at least 100 + 20 + 250
    // = 370, so a window 640 wide moves the titles from 320 to 370.
    std::vector<Label*> labels;
    float widest = 0;
    for (const auto& title : titles) {
        Label* label = Label::create(Common::lang(title.key), "", Common::size(title.key));
        label->setColor(title.color);
        addChild(label);
        labels.push_back(label);
        widest = std::max(widest, label->getContentSize().width);
    }
    // Centred on the window, unless a narrow window would put them over the left bar.
    const float x = std::max(win.width / 2, leftWidth + kClearance + widest / 2);
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setPosition({x, win.height - titles[i].below});
    return true;
}

void TutorialMainLayer::initSyncBtn() {
    const Color entryColor = Common::jColor(__settingInfo.theme, "3", 255);
    const Size win = __winSize;
    bottomHeight = win.height * MenuLayer::kBarShare;
    winWidth = win.width;
    bottomDim = ColorLayer::create({0, 0, 0, 100}, {winWidth, bottomHeight});
    addChild(bottomDim);
    bottomBar = Layer::create();
    bottomBar->setContentSize({winWidth, bottomHeight});
    bottomDim->addChild(bottomBar, 1);
    leftBar = ColorLayer::create({0, 0, 0, 100}, {leftWidth, win.height});
    bottomDim->addChild(leftBar, 0);

    const Json::Value& menu = Common::langSeek("menu");
    if (menu.isObject()) {
        for (const std::string& name : menu.getMemberNames()) {
            const MenuInfo entry = MenuInfo::fromPack(name);
            menus[entry.type][name] = entry;
        }
    }

    // Every entry of the bottom bar counts, though only settings is built, so that its copy is one
    // share of the full bar wide: 5 entries on 1000 give 200. An empty bar takes the whole width
    // instead of dividing by zero.
    const std::size_t bottomCount = menus[MenuLayer::PLACE_BOTTOM].size();
    const float w = bottomCount ? winWidth / static_cast<float>(bottomCount) : winWidth;
    float settingLeft = winWidth;
    if (auto setting = menus[MenuLayer::PLACE_BOTTOM].find("setting");
        setting != menus[MenuLayer::PLACE_BOTTOM].end()) {
        MenuInfo& entry = setting->second;
        QNMenu* button = MenuLayer::makeBottomButton(entry, {w, bottomHeight}, TouchPriority::kTutorial,
                                                     {this, &TutorialMainLayer::btnMenuClick});
        entry.btn = button;
        bottomBar->addChild(button);
        settingLeft = button->getPosition().x;
        button->addChild(ColorLayer::create(entryColor, {w, bottomHeight}), -1);
        entry.icon = ui::addSprite(button, entry.img, {.at = {w / 2, bottomHeight / 2 + 8}, .scale = 0.7f});
    }

    // Each copy lies exactly over the menu's own button, framed, with its hint below.
    for (auto& [name, entry] : menus[MenuLayer::PLACE_LEFT_BOTTOM]) {
        QNMenu* button = QNMenu::createSpriteCache("main/btnLeft.png", {this, &TutorialMainLayer::btnMenuClick});
        entry.btn = button;
        button->setType(PressStyle::Tint);
        button->setScale(MenuLayer::kLeftScale);
        const Size size = button->getContentSize();
        const Point at = MenuLayer::leftBottomPosition(entry.seq, bottomHeight);
        button->setPosition(at);
        button->setString(entry.str, entry.size, "", true);
        button->setStringPosition(size.center() + MenuLayer::kLeftBottomCaptionShift);
        button->setBtnPriority(TouchPriority::kTutorial);
        button->setBtnTag(entry.tag);
        leftBar->addChild(button);
        entry.icon = ui::addSprite(button, entry.img, {.at = size.center(), .z = 2});

        // The button's size is unscaled, while line and hint are children of this layer, so the
        // drawn height is worked out here. The button's position is in the left bar's coordinates
        // and fits this layer only while neither bottomDim nor leftBar is given a position of its
        // own.
        const float drawnHeight = size.height * MenuLayer::kLeftScale;
        Sprite* line =
            ui::addSprite(this, "tutorial/line.png", {.at = {at.x, at.y - drawnHeight / 2 - 10}, .anchor = {0, 1}});
        const Size lineSize = line->getContentSize();
        Label* hint =
            addHintText(this, formatText(Common::lang("tutorial::txtSyncAndroid"), __settingInfo.songsFolder),
                        Common::size("tutorial::txtSynciOS"),
                        {line->getPosition().x + lineSize.width + 10, line->getPosition().y - lineSize.height});
        // The hint reaches down into the bottom bar: it must end before the settings button.
        const float room = settingLeft - kClearance - hint->getPosition().x;
        const float width = hint->getContentSize().width;
        // A hint that starts at 300 with the settings button at 800 has 800 - 20 - 300 = 480 of
        // room. The label is measured again at its new size, and only if it still overflows is its
        // width fixed, which makes it wrap.
        if (width > room) {
            hint->setFontSize(ui::fittingFontSize(hint->getFontSize(), width, room, kLeastHintSize));
            if (hint->getContentSize().width > room) hint->setDimensions({room, 0});
        }
    }
}

// The x is the background's place inside the window-sized tile, so the scale draws it nearer the
// middle: in a window 1000 wide, 200 appears at 500 - 300 * 0.8 = 260. setMusicInfo takes no row,
// so info is filled before it.
MusicInfoObject* TutorialMainLayer::addTile(MusicInfoStatus status, float x) {
    MusicInfoObject* tile = MusicInfoObject::create();
    MusicInfo row = FolderParsingLayer::initMusicInfoStruct();
    row.status = status;
    row.setID.assign(1, '0');
    tile->getBackground()->setPosition({x, __winSize.height / 2});
    tile->info = row;
    tile->setMusicInfo();
    tile->delegate = this;
    tile->getMenu()->setTouchPriority(TouchPriority::kTutorial);
    // A window-sized layer scales about the window's middle.
    tile->setAnchorPoint(kCenterAnchor);
    tile->setScale(kTileScale);
    addChild(tile, 1);
    return tile;
}

void TutorialMainLayer::initFreeDownloadBtn() {
    // The test comes first because operator[] alone would add an empty entry for 2.
    const float scale = __gameInfo.musicListStruct.contains(2) ? __gameInfo.musicListStruct[2].scale : 1.f;
    MusicInfoObject* tile = addTile(STATUS_ROW_GET_MORE, leftWidth + 30);
    Sprite* node = tile->getBackground();
    const Point at = node->getPosition();
    const Size size = node->getContentSize();
    Sprite* line =
        ui::addSprite(this, "tutorial/line.png",
                      {.at = {at.x + size.width / 2, at.y - size.height * scale / 2 - 20}, .anchor = {0, 1}});
    const Size lineSize = line->getContentSize();
    addHintText(this, Common::lang("tutorial::txtDownloadMethod"), Common::size("tutorial::txtDownloadMethod"),
                {line->getPosition().x + lineSize.width + 10, line->getPosition().y - lineSize.height - 20});

    const Json::Value& recommend = __settingInfo.serverStatus.recommend_list;
    if (recommend.isArray() && !recommend.empty()) addTile(STATUS_ROW_RECOMMEND, leftWidth + 240);
}

void TutorialMainLayer::btnMenuClick(Node* sender) {
    // The delegate may drop the sender or this layer during the call, so the tag is read
    // beforehand and keep holds the layer until the end.
    const int tag = sender->getTag();
    const Ref<TutorialMainLayer> keep(this);
    if (delegate) delegate->btnMenuClick(sender);
    if (tag != TAG_MENU_SETTING) removeFromParent();
}

void TutorialMainLayer::btnCellClick(const MusicInfo& info) {
    if (delegate) delegate->showSubMusicList(info);
}

// Returning true claims the touch, which this swallowing layer then keeps from what lies behind
// it; the buttons and the tiles' menus are therefore given kTutorial themselves.
bool TutorialMainLayer::touchBegan(const Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}
