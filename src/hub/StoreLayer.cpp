/*
 * Shows the products of __settingInfo.storeList as a row of cards under two tabs. show() filters
 * the list into rows, from which the table takes its cells, and a card's button hands its product
 * back to btnCellClick(). Products paid for by watching an ad only raise an alert here; hearts for
 * dia are requested from the server, and responseBuyProduct() books the answer into the shared
 * __userInfo and has the delegate refresh. init() leaves the table empty, so show() has to be
 * called with a tab before any card appears.
 */
#include "hub/StoreLayer.h"

#include <optional>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "hub/BackKey.h"
#include "online/ServerRequest.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

constexpr Color kTabOnColor{204, 0, 204};
// The height in which a card is centred, so its middle lies at 125.
constexpr float kRowArea = 250;

void alertOk(const std::string& text) {
    Common::notiAlert(NOTI_ALERT, text, TAG_ALERT_OK, TAG_CANCEL, false, false);
}

// The heart tab mixes hearts bought with dia and hearts given for an ad.
bool onHeartTab(StoreProductKind kind) {
    return kind == StoreProductKind::HeartForDia || kind == StoreProductKind::FreeHeartByAd;
}

}  // namespace

std::string StoreLayer::freeHeartQuestion(int hearts) {
    return formatText(Common::lang("ads::alertFreeHeart"), hearts);
}

// The first matching row decides. Without one, as with an empty store list, the number is 1.
int StoreLayer::freeHeartsOnSale() {
    for (const StoreInfo& row : __settingInfo.storeList) {
        if (row.kind == StoreProductKind::FreeHeartByAd) return row.charge_cnt;
    }
    return 1;
}

StoreLayer::StoreLayer() : ModalLayer(TouchPriority::kPopup) {}

bool StoreLayer::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    rows.clear();
    ui::addCover(this);
    panel = ui::addSprite(this, "main/storeBG.png", {.at = __winSize.center()});
    const Size size = panel->getContentSize();
    ui::addCloseButton(panel, TAG_CLOSE, TouchPriority::kPopupButton, clickHandler());
    heartTab = addTab(TAG_STORE_TAB_HEART, "store::tabHeart", 0);
    // The second tab starts 2 units after the first one ends, so the heart tab has to be built
    // before it.
    diaTab = addTab(TAG_STORE_TAB_DIA, "store::tabDia", heartTab->getContentSize().width + 2);

    tableView = TableView::create(this, {size.width - 10, size.height - 100}, ScrollDirection::Horizontal);
    tableView->setPosition({5, 25});
    tableView->setTouchPriority(TouchPriority::kPopup);
    panel->addChild(tableView);
    // The rows were cleared above, so this first load finds no cells.
    tableView->reloadData();
    return true;
}

// The tab hangs from the panel's top edge by its upper left corner. It starts with the "off" frame
// and white or coloured text is left to show().
QNMenu* StoreLayer::addTab(int tag, const std::string& key, float x) {
    QNMenu* tab =
        ui::addButton(panel, {.frame = "main/storeTabOff.png", .tag = tag, .priority = TouchPriority::kPopupButton},
                      {.at = {x, panel->getContentSize().height}, .anchor = {0, 1}}, clickHandler());
    tab->setString(Common::lang(key), Common::size(key), "", true);
    tab->setStringPosition(tab->getContentSize().center());
    return tab;
}

void StoreLayer::show(int tab) {
    setVisible(true);
    currentTab = tab;
    rows.clear();
    for (const StoreInfo& row : __settingInfo.storeList) {
        // The heart tab takes both heart kinds, the dia tab takes free dia alone, and any other
        // tab number leaves the rows empty.
        const bool belongs = tab == TAG_STORE_TAB_HEART
                                 ? onHeartTab(row.kind)
                                 : tab == TAG_STORE_TAB_DIA && row.kind == StoreProductKind::FreeDiaByAd;
        if (belongs) rows.push_back(row);
    }
    for (QNMenu* button : {heartTab, diaTab}) {
        const bool on = button->getBtnTag() == tab;
        MenuItem* item = button->getItem();
        const char* frame = on ? "main/storeTabOn.png" : "main/storeTabOff.png";
        // Both images are changed, so a tab keeps its look while it is pressed.
        item->setNormalImage(Sprite::fromFrame(frame));
        item->setSelectedImage(Sprite::fromFrame(frame));
        button->getCaption()->setColor(on ? kTabOnColor : kWhite);
    }
    // The table reads its cells by index from rows, so it has to be reloaded whenever rows has
    // been refilled.
    tableView->reloadData();
}

void StoreLayer::btnClick(Node* sender) {
    switch (const int tag = sender->getTag()) {
        case TAG_CLOSE:
        case TAG_CANCEL:
            if (delegate) delegate->showAdmob();
            removeFromParent();
            break;
        case TAG_STORE_TAB_HEART:
        case TAG_STORE_TAB_DIA: show(tag); break;
        default: break;
    }
}

// For the two ad kinds nothing is credited here: the alert carries TAG_ADS_HEART or TAG_ADS_DIA
// for the answer.
void StoreLayer::btnCellClick(const StoreInfo& info) {
    switch (info.kind) {
        case StoreProductKind::FreeHeartByAd:
            Common::notiAlert(NOTI_ALERT, freeHeartQuestion(info.charge_cnt), TAG_ADS_HEART, TAG_CANCEL, false, true);
            break;
        case StoreProductKind::FreeDiaByAd:
            Common::notiAlert(NOTI_ALERT, Common::lang("ads::alertFreeDia"), TAG_ADS_DIA, TAG_CANCEL, false, true);
            break;
        case StoreProductKind::HeartForDia: {
            // Turns the purchase down before any request is sent. A balance equal to the price is
            // enough: with a price of 10, 10 dia pass and 9 do not. Having no user counts as
            // having too little.
            if (!__userInfo || __userInfo->dia < info.price) {
                alertOk(Common::lang("store::error:lackOfDia"));
                break;
            }
            // The loading layer stays until responseBuyProduct() takes it away. The balance is not
            // touched before then.
            showLoading(Common::lang("store::loading::requestPurchase"));
            Json::Value args(Json::objectValue);
            args["productType"] = "heart";
            // The price is sent as text, not as a JSON number.
            args["price"] = std::to_string(info.price);
            args["productID"] = info.product_id;
            ServerRequest::getShared()->requestBuyProduct(args, {this, &StoreLayer::responseBuyProduct});
            break;
        }
        default: break;
    }
}

void StoreLayer::responseBuyProduct(const ServerResult& result) {
    // Comes before every return, so the loading layer goes whether the purchase worked, was
    // refused or never got an answer.
    hideLoading();
    if (!result.success) {
        alertOk(Common::lang("store::error::error"));
        return;
    }
    const Json::Value& reply = json::get(result.data, "requestBuyProduct");
    if (json::getString(reply, "result") != "success") {
        std::string reason = json::getString(reply, "reason");
        // This reason has a text in the language pack; any other is shown just as the server sent
        // it, in brackets on a second line.
        if (reason == "lack_of_dia") reason = Common::lang("store::error:lackOfDia");
        std::string text = Common::lang("store::error::buyProduct");
        if (!reason.empty()) text = formatText("%s\n(%s)", text, reason);
        alertOk(text);
        return;
    }
    // Only a purchase paid in dia is booked here. Otherwise, or without a user, the balances stay
    // as they are and the delegate is not called.
    if (json::getString(reply, "purchaseType") != "dia" || !__userInfo) return;
    // A reference, so the new figures go straight into the shared user. The dia balance stops at
    // zero: 5 less 8 gives 0.
    UserInfo& user = *__userInfo;
    // A figure that the answer does not tell leaves the balance as it was.
    if (const std::optional<int> spent = json::findLooseInt(reply, "purchaseCnt"))
        user.dia = std::max(0, engine::subtractSaturated(user.dia, *spent));
    if (json::getString(reply, "chargeType") == "heart") {
        const std::optional<int> bought = json::findLooseInt(reply, "chargeCnt");
        if (bought) user.heart = engine::addSaturated(user.heart, *bought);
        // A missing figure counts as 0 for the message and, like 1, takes the singular wording.
        const int count = bought.value_or(0);
        const std::string item = Common::lang(count > 1 ? "store::purchase::hearts" : "store::purchase::heart");
        const std::string format = Common::lang("store::purchase::success");
        // The pack's format has its two places in a fixed order: item first in these three
        // languages, number first in the others. A new language has to follow the second order or
        // be added here.
        const bool itemFirst = __lang == "kor" || __lang == "jpn" || __lang == "idn";
        alertOk(itemFirst ? formatText(format, item, count) : formatText(format, count, item));
    }
    // Also reached when no hearts were charged, since the dia balance may have changed.
    if (delegate) delegate->reloadHeart();
}

void StoreLayer::showLoading(const std::string& text) {
    Common::showLoadingLayer(0, this, text, 25);
    loadingStatus = true;
}

void StoreLayer::hideLoading() {
    Common::removeLoadingLayer(this);
    loadingStatus = false;
}

void StoreLayer::keyMenuClicked() {
    engine::log("StoreLayer::keyMenuClicked");
}

int StoreLayer::numberOfCellsInTableView(TableView*) {
    return static_cast<int>(rows.size());
}

Size StoreLayer::tableCellSizeForIndex(TableView*, int) {
    return kCellSize;
}

TableCell* StoreLayer::tableCellAtIndex(TableView* table, int index) {
    // A cell that comes back for reuse still holds the nodes of its former card and has to be
    // emptied, because dataInit() only adds. If none comes back, the cast gives null and a new
    // cell is made; the delegate is set just once, at that point.
    auto* cell = dynamic_cast<StoreLayerCell*>(table->dequeueCell());
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = StoreLayerCell::create();
        cell->delegate = this;
    }
    cell->dataInit(rows[static_cast<std::size_t>(index)]);
    return cell;
}

void StoreLayer::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}

void StoreLayerCell::dataInit(const StoreInfo& row) {
    // Kept for the press and for addPriceContent(), which reads the price from it, so it has to be
    // set before the button is filled.
    info = row;
    // Free dia alone gets the dia icon, and hearts for dia alone get the pink card. A free heart
    // is thus a heart on blue.
    const bool dia = row.kind == StoreProductKind::FreeDiaByAd;
    const bool paid = row.kind == StoreProductKind::HeartForDia;
    background = ui::addSprite(this, paid ? "main/storeBGPink.png" : "main/storeBGBlue.png",
                               {.at = {StoreLayer::kCellSize.width / 2, kRowArea / 2}});
    const Size b = background->getContentSize();
    const Point iconAt{b.width / 2, b.height / 2 + 70};
    // Icon and glow lie at the same point and get the same pulse, so they grow and shrink
    // together; the glow blinks as well.
    const Action pulse = ui::pulse(0.1f, 1.05f, 0.3f, 1.0f);
    ui::addSprite(background, dia ? "icon/main/iconDia1.png" : "icon/main/iconHeart1.png",
                  {.at = iconAt, .scale = 0.9f})
        ->runAction(pulse);
    Sprite* glow = ui::addSprite(background, dia ? "icon/main/iconDia2.png" : "icon/main/iconHeart2.png",
                                 {.at = iconAt, .scale = 0.9f});
    glow->runAction(pulse);
    glow->runAction(ui::blink(0.2f, 100));

    ui::addText(background, "x " + std::to_string(row.charge_cnt), 35, {.at = {b.width / 2, b.height / 2 + 15}},
                {248, 239, 0}, kRobotoMedium);
    if (row.charge_bonus > 0) {
        Label* bonus = Label::create(formatText(Common::lang("store::purchase::txtBonus"), row.charge_bonus),
                                     Common::getDefaultFontTTF(), Common::size("store::purchase::txtBonus"));
        bonus->setPosition({b.width / 2, b.height / 2 - 17});
        background->addChild(bonus);
    }
    // The press goes to the cell and not to the layer, because the cell knows which product it
    // shows.
    QNMenu* button = ui::addButton(background, {.frame = paid ? "main/storeBtnPink.png" : "main/storeBtnBlue.png"},
                                   {.at = {b.width / 2, 50}}, {this, &StoreLayerCell::btnClick});
    button->setBtnPriority(TouchPriority::kPopupButton);
    button->setAllowScroll(true);
    if (paid) {
        addPriceContent(button);
    } else {
        addFreeContent(button);
    }
}

void StoreLayerCell::addFreeContent(Node* button) {
    const Size k = button->getContentSize();
    ui::addLabel(button, "store::heart::txtFreeCharge", {.at = {k.width / 2 + 1, k.height / 2 - 17}, .z = 2},
                 {240, 255, 1});
    ui::addSprite(button, "icon/main/iconFree.png", {.at = {k.width / 2, k.height / 2 + 16}, .z = 2});
}

void StoreLayerCell::addPriceContent(Node* button) {
    const Size k = button->getContentSize();
    // A price of three or more characters moves icon and text further apart: 99 puts them 28 left
    // and 18 right of the middle, 100 puts them 32 and 22.
    const bool wide = std::to_string(info.price).size() > 2;
    ui::addSprite(button, "icon/main/iconDia1.png",
                  {.at = {k.width / 2 - (wide ? 32.f : 28.f), k.height / 2 + 14}, .scale = 0.35f, .z = 2});
    Label* price = Label::create("x " + std::to_string(info.price), kRobotoMedium, 25);
    price->setColor({0, 248, 187});
    price->setPosition({k.width / 2 + (wide ? 22.f : 18.f), k.height / 2 + 17});
    button->addChild(price, 2);
    ui::addLabel(button, "store::purchase::txtPurchase", {.at = {k.width / 2, k.height / 2 - 15}, .z = 2});
}

void StoreLayerCell::btnClick(Node* sender) {
    Common::effectClick(sender->getTag(), sender);
    if (delegate) delegate->btnCellClick(info);
}

// With an alert above, such as the question about an ad, the back key leaves the store open.
void StoreLayer::keyBackClicked() {
    if (!hub::alertAbove(this)) ModalLayer::keyBackClicked();
}
