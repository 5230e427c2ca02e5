/*
 * Builds the bottom and left menu bars from the language pack and ties their buttons to one
 * handler. init makes the containers, then initMenu sorts the pack's entries by placement into
 * arrMenuInfo and adds a button for each, and setUserInfo fills the user and score boxes. The map
 * keeps each entry's button and icon, which is how setFavoriteBtn later finds the icon to swap. A
 * press goes through btnClick to the delegate.
 */
#include "hub/MenuLayer.h"

#include <algorithm>

#include "app/Globals.h"
#include "common/Common.h"
#include "hub/DeletionMark.h"
#include "hub/Marquee.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

using namespace engine;

namespace {

constexpr int kBarOpacity = 100;
constexpr int kButtonPriority = -131;

int placementOf(const std::string& type) {
    if (type == "left") return MenuLayer::PLACE_LEFT;
    if (type == "leftBottom") return MenuLayer::PLACE_LEFT_BOTTOM;
    return MenuLayer::PLACE_BOTTOM;
}

float iconLift() {
    return __settingInfo.screenRatioType == SCREEN_WIDE ? 15.f : 7.f;
}

}  // namespace

// For the name favorite the picture is read from menu::favorite::img, and so on for the other
// fields. btn and icon stay null until the button is built.
MenuLayer::MenuInfo MenuLayer::MenuInfo::fromPack(const std::string& name) {
    const std::string key = "menu::" + name + "::";
    return {.name = name,
            .str = Common::langStr(key + "str"),
            .size = static_cast<float>(Common::langInt(key + "size")),
            .img = Common::langStr(key + "img"),
            .img2 = Common::langStr(key + "img2"),
            .seq = Common::langInt(key + "seq"),
            .type = placementOf(Common::langStr(key + "type")),
            .tag = Common::langInt(key + "tag")};
}

// With a bar 80 high, place 1 stands at (97.5, 140) and place 2 at (97.5, 260): x is half of the
// left bar's width, and each place is 120 higher.
Point MenuLayer::leftBottomPosition(int seq, float barHeight) {
    return {kLeftWidth / 2, barHeight + 60 + 120.f * static_cast<float>(seq - 1)};
}

Scene* MenuLayer::scene() {
    return Scene::with(create());
}

MenuLayer::~MenuLayer() {
    arrMenuInfo.clear();
}

bool MenuLayer::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);

    const Size win = __winSize;
    bottomHeight = kBarShare * win.height;
    bottomWidth = win.width;

    bottomBar = ColorLayer::create({0, 0, 0, kBarOpacity}, {win.width, bottomHeight});
    addChild(bottomBar);

    bottomBackground = Sprite::fromFrame("main/menuBottomBG.png");
    bottomBackground->setAnchorPoint({0, 0});
    bottomBackground->setPosition({0, 0});
    // The picture shares a sheet with others: cut from its own corner, not the sheet's.
    const Rect art = bottomBackground->getTextureRect();
    bottomBackground->setTextureRect({art.x, art.y, std::min(win.width, art.width), bottomHeight});
    bottomBar->addChild(bottomBackground, 1);

    // The left bar hangs on the bottom bar at z 0, below the background picture at z 1, so the
    // bottom art is drawn over it where they overlap.
    leftBar = ColorLayer::create({0, 0, 0, kBarOpacity}, {leftWidth, win.height});
    bottomBar->addChild(leftBar, 0);

    userBox = Layer::create();
    userBox->setContentSize({userBoxWidth, win.height - __gameInfo.bannerSize.height - bottomHeight});
    userBox->setPosition({0, 380});
    leftBar->addChild(userBox, 3);

    ui::addSprite(leftBar, "main/menuLeftBG.png", {.at = {0, 0}, .anchor = {0, 0}});

    scoreBox = Layer::create();
    scoreBox->setContentSize({userBoxWidth, 95});
    scoreBox->setPosition({0, 270});
    leftBar->addChild(scoreBox);

    leftMenuBox = Layer::create();
    leftMenuBox->setContentSize({userBoxWidth, 100});
    leftMenuBox->setPosition({0, bottomHeight});
    leftBar->addChild(leftMenuBox);

    // These come last: initMenu adds to bottomBackground, leftMenuBox and leftBar, and setUserInfo
    // to userBox and scoreBox, so all of those must exist by now.
    initMenu();
    setUserInfo();
    return true;
}

void MenuLayer::initMenu() {
    const Json::Value& menu = Common::langSeek("menu");
    if (menu.isObject()) {
        const std::string& device = __userInfo ? __userInfo->deviceType : std::string();
        for (const std::string& name : menu.getMemberNames()) {
            if ((device == "android" && name == "gameCenter") || (device == "iOS" && name == "googlePlayGame")) {
                continue;
            }
            const MenuInfo entry = MenuInfo::fromPack(name);
            arrMenuInfo[entry.type][name] = entry;
        }
    }

    const auto bottom = arrMenuInfo.find(PLACE_BOTTOM);
    // The width is shared out only after the entries are gathered, so that skipped ones are not
    // counted: 640 points among four entries give 160 each. With no bottom entry the whole width
    // is kept and nothing is divided by zero.
    const float entryWidth =
        bottom == arrMenuInfo.end() || bottom->second.empty() ? bottomWidth : bottomWidth / bottom->second.size();
    for (auto& [type, entries] : arrMenuInfo) {
        // By reference, because the add methods write btn and icon back into the map for
        // setFavoriteBtn and getMenuInfo.
        for (auto& [name, entry] : entries) {
            if (type == PLACE_BOTTOM) {
                addBottomButton(entry, entryWidth);
            } else {
                addLeftButton(entry);
            }
        }
    }
}

QNMenu* MenuLayer::makeBottomButton(const MenuInfo& entry, Size size, int priority, ButtonHandler handler) {
    QNMenu* button = QNMenu::create("images/png2/btnBottomOff.png", "images/png2/btnBottomOn.png", std::move(handler));
    button->setType(PressStyle::Picture);
    button->setBtnPriority(priority);
    button->setBtnTag(entry.tag);

    // Both pictures are cut to the button's size, not scaled, so the art is not stretched when the
    // number of entries changes.
    const Rect cut{0, 0, size.width, size.height};
    MenuItem* item = button->getItem();
    item->getNormalImage()->setTextureRect(cut);
    item->getSelectedImage()->setTextureRect(cut);
    item->getSelectedImage()->setOpacity(100);
    button->setContentSize(size);
    item->setContentSize(size);
    item->setAnchorPoint({0, 0});
    item->setPosition({0, 0});
    button->getMenu()->setPosition({0, 0});
    button->setAnchorPoint({0, 0});
    // The anchor is the corner, so seq 1 starts at x = 0 and seq 3, at 160 points an entry, at x =
    // 320.
    button->setPosition({static_cast<float>(entry.seq - 1) * size.width, 0});

    button->setString(entry.str, entry.size, "", false);
    button->setStringPosition({size.width / 2, size.height / 2 - 20});
    // The pictures lie over the caption and the icon.
    button->getCaption()->setZOrder(0);
    button->getMenu()->setZOrder(1);
    return button;
}

void MenuLayer::addBottomButton(MenuInfo& entry, float entryWidth) {
    QNMenu* button = makeBottomButton(entry, {entryWidth, bottomHeight}, kButtonPriority, {this, &MenuLayer::btnClick});
    entry.btn = button;
    bottomBackground->addChild(button);

    auto* divider = ColorLayer::create({255, 255, 255, 100}, {1, 0.8f * bottomHeight});
    // The line stands on the entry's right edge and leaves a tenth of the bar free above and
    // below: in a bar 100 high it runs from 10 to 90.
    divider->setPosition({static_cast<float>(entry.seq) * entryWidth, 0.1f * bottomHeight});
    bottomBackground->addChild(divider);

    if (!entry.img.empty()) {
        entry.icon = ui::addSprite(button, entry.img,
                                   {.at = {entryWidth / 2, bottomHeight / 2 + iconLift()}, .scale = 0.9f, .z = 0});
    }
}

void MenuLayer::addLeftButton(MenuInfo& entry) {
    QNMenu* button = QNMenu::createSpriteCache(entry.img, {this, &MenuLayer::btnClick});
    entry.btn = button;
    button->setType(PressStyle::Tint);
    button->setBtnPriority(kButtonPriority);
    button->setBtnTag(entry.tag);
    button->setScale(kLeftScale);
    const Size size = button->getContentSize();
    // Left entries stand in a row without a caption, at x = 47, 142 and 237 for seq 1 to 3.
    // Left-bottom ones are captioned and stacked upwards on leftBar.
    if (entry.type == PLACE_LEFT) {
        button->setString("", entry.size, "", true);
        button->setStringPosition({size.width / 2 + 1, size.height / 2 - 40});
        button->setPosition({95.f * static_cast<float>(entry.seq) - 48, 158});
        leftMenuBox->addChild(button);
    } else {
        button->setString(entry.str, entry.size, "", true);
        button->setStringPosition(size.center() + kLeftBottomCaptionShift);
        button->setPosition(leftBottomPosition(entry.seq, bottomHeight));
        leftBar->addChild(button);
    }
}

// Does nothing before initMenu has run or when the pack has no bottom entry named favorite.
void MenuLayer::setFavoriteBtn() {
    const auto bottom = arrMenuInfo.find(PLACE_BOTTOM);
    if (bottom == arrMenuInfo.end()) return;
    const auto favorite = bottom->second.find("favorite");
    if (favorite == bottom->second.end() || !favorite->second.btn) return;
    MenuInfo& entry = favorite->second;
    const std::string& frame = __musicPlayer.favoriteMode ? entry.img2 : entry.img;
    // Leaves before the old icon is removed, so an empty picture name keeps the present icon.
    if (frame.empty()) return;
    // The newest icon replaces the one that it would cover.
    if (entry.icon) entry.icon->removeFromParent();
    // The same share as in initMenu, since the map keeps its entries afterwards; the new icon
    // lands where the first one stood.
    const float entryWidth = bottomWidth / static_cast<float>(bottom->second.size());
    entry.icon =
        ui::addSprite(entry.btn, frame, {.at = {entryWidth / 2, bottomHeight / 2 + iconLift()}, .scale = 0.9f});
}

void MenuLayer::btnClick(Node* sender) {
    if (delegate) delegate->btnMenuClick(sender);
}

Node* MenuLayer::createLabel(Size size, const std::string& text, float fontSize, Color color) {
    return hub::makeMarquee(size, text, fontSize, color, {.indent = 0, .outerExtra = 40});
}

void MenuLayer::scrollLabel(Node* label) {
    hub::runMarquee(label);
}
