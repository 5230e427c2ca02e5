// The option unlock of the ready screen: the dialog that sells an option's next level for dia, and the purchase.
#include <algorithm>
#include <optional>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "game/GameReady.h"
#include "online/ServerRequest.h"
#include "widgets/Builders.h"
#include "widgets/LoadingLayer.h"

namespace {

constexpr int kDialogZ = 22;
constexpr engine::Color kLevelColor{255, 255, 0};
constexpr engine::Color kBonusColor{0, 239, 62};

void postAlert(const std::string& message) {
    Common::notiAlert(NOTI_ALERT, message, TAG_ALERT_OK, TAG_CANCEL, false, false, nullptr);
}

/// The option's price row of that level, or null when the server lists none.
const SettingInfo::OptionInfo* priceRow(OptionType type, int level) {
    const auto& options = __settingInfo.optionList;
    // Searches with find, so asking for an unlisted type or level adds no empty entry. The pointer
    // leads into __settingInfo and holds as long as that row stays in the list.
    const auto byType = options.find(type);
    if (byType == options.end()) return nullptr;
    const auto row = byType->second.find(level);
    return row == byType->second.end() ? nullptr : &row->second;
}

// Without a user record the option counts as standing at its maximum, the same rule as in
// setBtnInfo.
int allowanceOf(const OptionRow& option) {
    return __userInfo ? (*__userInfo).*option.allowance : option.max;
}

}  // namespace

// Offers the level directly above the present allowance. The option type becomes the tag of the
// dialog's button, and btnAlertClick turns that tag back into the option.
void GameReady::showAlert(const std::string& /*text*/, int optionType, int cancelTag, bool showCancel, bool showClose,
                          const engine::Dictionary* /*dic*/) {
    // One dialog at a time: the layer made below carries this tag, so a second call ends here
    // while it is open.
    if (getChildByTag(TAG_ALERT_LAYER)) return;
    const OptionRow* option = optionByType(static_cast<OptionType>(optionType));
    if (!option) return;
    const int allowance = allowanceOf(*option);
    if (isFullyUnlocked(*option, allowance)) return;

    // With an allowance of 3 the dialog sells level 4. The test for a fully unlocked option comes
    // first, so no level past the last is offered.
    const int level = allowance + 1;
    std::string caption, levelText;
    switch (option->type) {
        case OptionType::Speed:
            caption = Common::lang("game::ready::unlock::txtSpeed");
            levelText = " X " + Common::getSpeedTxt(level);
            break;
        case OptionType::Line:
            caption = Common::lang("game::ready::unlock::txtLine");
            levelText = std::to_string(level) + " " + Common::lang("game::ready::txtLine");
            break;
        case OptionType::HiddenMode:
            caption = Common::lang("game::ready::unlock::txtHiddenMode");
            levelText = getHiddenMode(level);
            break;
        case OptionType::PlayTime:
            caption = Common::lang("game::ready::unlock::txtPlayTime");
            levelText = getPlayTime(level);
            break;
    }

    const SettingInfo::OptionInfo* row = priceRow(option->type, level);
    // A price of 0 is treated like a missing row: the dialog is not built and an alert appears in
    // its place.
    if (!row || row->price == 0) {
        postAlert("product not found");
        return;
    }
    const std::string bonus = row->bonus_score > 0 ? formatText(Common::lang("game::ready::unlock::txtBonus"),
                                                                std::to_string(row->bonus_score))
                                                   : "";

    MAlertLayer* dialog = MAlertLayer::create();
    if (!dialog) return;
    dialog->delegate = this;
    dialog->setTitle(Common::lang("game::ready::unlock::title"));
    dialog->setMsg("");
    dialog->show();
    dialog->showClose(showClose);
    dialog->showCancel(showCancel);
    dialog->setBtnTag(optionType);
    dialog->setBtnCancelTag(cancelTag);
    dialog->setTag(TAG_ALERT_LAYER);
    addChild(dialog, kDialogZ);

    if (engine::Sprite* frame = dialog->getFrame()) {
        const engine::Point middle = frame->getContentSize().center();
        // Heights count from the middle of the frame: the caption 90 above, the level 40, the
        // bonus 3, and the description 50 below.
        const auto line = [&](const std::string& text, float size, float height, engine::Color color) {
            ui::addText(frame, text, size, {.at = {middle.x, middle.y + height}, .z = 3}, color);
        };
        line(caption, 35, 90, engine::kWhite);
        line(levelText, 27, 40, kLevelColor);
        line(bonus, 20, 3, kBonusColor);
        line(Common::lang("game::ready::unlock::desc"), Common::size("game::ready::unlock::desc"), -50, engine::kWhite);
    }
    dialog->setBtnBuy(row->price, Common::lang("game::ready::unlock::btn"), Common::size("game::ready::unlock::btn"));
}

// Receives the dialog's buttons. Close and cancel end here; another tag is read as an option type,
// and one that matches no option is ignored.
void GameReady::btnAlertClick(engine::Node* sender) {
    if (!sender) return;
    const int tag = sender->getTag();
    engine::log("tag : {}", tag);
    if (tag == TAG_CLOSE || tag == TAG_CANCEL) return;
    const OptionRow* option = optionByType(static_cast<OptionType>(tag));
    if (!option || !__userInfo) return;

    // The level is worked out again from the current allowance, not remembered from the dialog.
    // The saturated sum stays at the largest int instead of overflowing.
    const int level = engine::addSaturated(allowanceOf(*option), 1);
    const SettingInfo::OptionInfo* row = priceRow(option->type, level);
    const SettingInfo::OptionInfo none;
    if (!row) row = &none;
    // The balance counts for prices in dia alone: 50 dia against a price of 80 brings the alert,
    // while another price type goes straight to the request.
    if (__userInfo->dia >= row->price || row->price_type != "dia") {
        Common::showLoadingLayer(0, this, Common::lang("store::loading::requestPurchase"), 25);
        setLoadingStatus(true);
        Json::Value members(Json::objectValue);
        members["productType"] = "unlock";
        members["price"] = std::to_string(row->price);
        members["productID"] = option->name;
        ServerRequest::getShared()->requestBuyProduct(members, {this, &GameReady::responseBuyProduct});
    } else {
        postAlert(Common::lang("store::error:lackOfDia"));
    }
}

// Tells apart a request that failed, a purchase that was refused and one that went through.
// Balance and allowance change in the last case alone.
void GameReady::responseBuyProduct(const ServerResult& result) {
    // Undoes the loading layer and status set in btnAlertClick. Standing before the first return,
    // it releases the screen whatever the answer is.
    Common::removeLoadingLayer(this);
    setLoadingStatus(false);
    if (!result.success) {
        postAlert(Common::lang("store::error::error"));
        return;
    }
    const Json::Value* answer = json::find(result.data, "requestBuyProduct");
    const Json::Value empty;
    if (!answer) answer = &empty;
    if (json::getString(*answer, "result") != "success") {
        std::string message = Common::lang("store::error::buyProduct");
        std::string reason = json::getString(*answer, "reason");
        if (reason == "lack_of_dia") reason = Common::lang("store::error:lackOfDia");
        if (!reason.empty()) message = formatText("%s\n(%s)", message, reason);
        postAlert(message);
        return;
    }
    if (json::getString(*answer, "purchaseType") != "dia" || !__userInfo) return;

    // Without a count the balance stays as it is. The subtraction cannot overflow and the result
    // stops at zero: 100 less 30 leaves 70, 100 less 130 leaves 0.
    if (const std::optional<int> spent = json::findLooseInt(*answer, "purchaseCnt"))
        __userInfo->dia = std::max(0, engine::subtractSaturated(__userInfo->dia, *spent));
    // Without a new level the option keeps the allowance it had.
    const OptionRow* option = optionByName(json::getString(*answer, "chargeType"));
    if (const std::optional<int> level = json::findLooseInt(*answer, "chargeCnt"); option && level) {
        (*__userInfo).*option->allowance = *level;
        btnClick(Common::setBtnTag(option->raiseTag));
    }
    postAlert(Common::lang("game::ready::unlock::success"));
    if (delegate) delegate->reloadHeart();
    // Redraws the selectors and their locks from the stored values, also when the answer brought
    // no new level.
    for (const int row : kSelectorRefreshOrder) setBtnInfo(row);
}
