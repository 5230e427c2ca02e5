// The play layer's own alerts, the level-up notice, and the revive of a failed run by a rewarded advert.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/Format.h"
#include "engine/core/Log.h"
#include "game/GameLayer.h"
#include "widgets/Builders.h"
#include "widgets/MAlertLayer.h"
#include "widgets/QNLabel2.h"

namespace {

constexpr int kOwnAlertZ = 20;
/// Where the hub keeps its own alerts: above every screen, below the loading overlay.
constexpr int kHubAlertZ = 22;
constexpr char kReviveAdvert[] = "ADS_open2";
constexpr char kReviveProduct[] = "ads.to.revive";
constexpr engine::Color kLevelColor{255, 255, 0};
constexpr engine::Color kRewardColor{0, 255, 60};

/// An icon of the level-up alert with its caption 30 points below it.
struct Reward {
    engine::Sprite* icon;
    QNLabel2* caption;

    void place(engine::Point at) const {
        icon->setPosition(at);
        caption->setPosition({at.x, at.y - 30});
    }
    void hide() const {
        icon->setVisible(false);
        caption->setVisible(false);
    }
};

/// Whether the result screen of the run is on show.
bool showsResult(const engine::Node* playRoot) {
    if (!playRoot) return false;
    for (const engine::Ref<engine::Node>& child : playRoot->getChildren()) {
        if (dynamic_cast<const GameResult*>(child.get())) return true;
    }
    return false;
}

Reward addReward(engine::Node* alert, const std::string& frame, const std::string& text, engine::Point at) {
    Reward reward{ui::addSprite(alert, frame, {.at = at, .scale = 0.7f, .z = 3}),
                  ui::addText(alert, text, 25, {.at = {at.x, at.y - 30}, .z = 3}, kRewardColor, kRobotoMedium)};
    return reward;
}

}  // namespace

void GameLayer::showAlert(const std::string& text, int tag, bool showClose, bool showCancel,
                          const engine::Dictionary* dic) {
    // An answer that arrives after the player has left the play opens its alert where they are, not on the hidden,
    // parked play layer.
    engine::Node* host = this;
    int z = kOwnAlertZ;
    if (!isShown() && getParent()) {
        host = getParent();
        z = kHubAlertZ;
    }
    if (host->getChildByTag(TAG_ALERT_LAYER)) return;

    MAlertLayer* alert = MAlertLayer::create();
    if (!alert) return;
    alert->delegate = this;
    alert->setMsg(text);
    alert->show();
    alert->showClose(showClose);
    alert->showCancel(showCancel);
    alert->setBtnTag(tag);
    alert->setTag(TAG_ALERT_LAYER);
    host->addChild(alert, z);
    if (tag == TAG_LEVEL_UP) dressLevelUpAlert(alert, dic);
}

void GameLayer::dressLevelUpAlert(MAlertLayer* alert, const engine::Dictionary* dic) {
    const float w = __winSize.width, h = __winSize.height;
    alert->setTitle(Common::lang("game::result::levelUpTitle"));
    const int heartCharge = dic ? dic->getInt("isHeartCharge") : 0;
    const int diaCharge = dic ? dic->getInt("isDiaCharge") : 0;
    const int level = __userInfo ? __userInfo->rankLevel : 0;

    ui::addText(alert, "Level " + std::to_string(level), 40, {.at = {w * 0.5f, h * 0.5f + 90}, .z = 3}, kLevelColor,
                kRobotoMedium);
    alert->setMsg(Common::lang("game::result::levelUpDesc"));
    if (engine::Sprite* frame = alert->getFrame(); frame && alert->getMessage()) {
        const engine::Size panel = frame->getContentSize();
        alert->getMessage()->setPosition({panel.width / 2, panel.height / 2 + 30});
    }

    const Reward heart = addReward(alert, "icon/main/iconHeart1.png", "Full", {w * 0.5f - 70, h * 0.5f - 40});
    const Reward dia = addReward(alert, "icon/main/iconDia1.png", "+1", {w * 0.5f + 70, h * 0.5f - 40});
    const engine::Point alone{w * 0.5f, h * 0.5f - 50};
    if (heartCharge != 1) {
        heart.hide();
        dia.place(alone);
    }
    if (diaCharge != 1) {
        dia.hide();
        heart.place(alone);
    }
}

void GameLayer::btnAlertClick(engine::Node* sender) {
    if (!sender) return;
    switch (sender->getTag()) {
        case TAG_REVIVE_START:
            __gameInfo.playState = PlayState::Playing;
            __musicPlayer.musicState = MusicState::WaitingToResume;
            __gameInfo.hp = __gameInfo.maxHp;
            endedFailed.reset();
            rewindAndCountDown();
            break;
        case TAG_FIRST_START: gameStartCount(false); break;
        default:
            // The revive prompt closed some other way: the run stays over, and its result comes back.
            if (!adsShowing) bringResultBack();
            break;
    }
}

void GameLayer::bringResultBack() {
    if (__gameInfo.playState != PlayState::Finished || !endedFailed || showsResult(playRoot)) return;
    showResult(*endedFailed);
}

void GameLayer::revive() {
    if (delegate) delegate->openAds(kReviveProduct);
}

void GameLayer::nativeCallbackDataAds(engine::Node* /*node*/, const engine::Dictionary* answer) {
    Common::removeLoadingLayer(this);
    loadingStatus = false;
    // No answer means the advert never started; the player gets the result of the run back.
    if (!answer) {
        adsShowing = false;
        bringResultBack();
        return;
    }
    const std::map<std::string, std::string> fields = Common::dicToMapData(answer);
    const auto field = [&](const char* key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    const std::string callname = field("callname"), result = field("result");
    Common::writeLog(formatText("## response ## %s, result : %s, %s", callname, result, Common::dicToJsonStr(answer)));
    if (callname != kReviveAdvert) return;
    // An advert that has begun answers again when it ends; until then the play cannot be paused.
    if (result != "started") adsShowing = false;

    if (result == "success") {
        if (field("productID") == kReviveProduct) {
            // The advert has been watched: its prompt takes the place of any notice that is open.
            if (engine::Node* open = getChildByTag(TAG_ALERT_LAYER)) open->removeFromParent();
            showAlert(Common::lang("game::play::alertStartGame"), TAG_REVIVE_START, false, false, nullptr);
        } else {
            bringResultBack();
        }
    } else if (result == "failure") {
        const std::string reason = field("reason");
        std::string text = Common::lang(reason == "noAds" ? "ads::noMoreAds" : "ads::viewError");
        if (!reason.empty()) text = formatText("%s\n(%s)", text, reason);
        if (delegate) delegate->showAlert(text, TAG_ALERT_OK, false, false, nullptr);
        bringResultBack();
    }
}
