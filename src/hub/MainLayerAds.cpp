// Rewarded adverts, the game-over interstitial and the banner.
#include <set>

#include "app/Globals.h"
#include "common/Base64.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "engine/audio/Audio.h"
#include "engine/core/Numbers.h"
#include "hub/MainLayer.h"
#include "online/ServerRequest.h"

using namespace engine;

namespace {

// These ids travel to the server as productID and come back in its reply, where
// reponseCreateAdsPayloadID picks the native call by them. btnAlertClick spells out the heart and
// diamond ids as literals, so a change here has to be made there too.
constexpr char kHeartAd[] = "ads.to.heart";
constexpr char kDiaAd[] = "ads.to.dia";
constexpr char kReviveAd[] = "ads.to.revive";
constexpr char kGameOverAd[] = "gameover.ads";

// The set is built once, on the first call. openAds uses it to turn away a foreign id before a
// payload is requested.
bool isKnownProduct(const std::string& id) {
    static const std::set<std::string> kProducts{kHeartAd, kDiaAd, kReviveAd, kGameOverAd};
    return kProducts.contains(id);
}

// A null answer reads as an empty string, which lets nativeCallbackDataAds test the result without
// a null check of its own.
std::string answerText(const Dictionary* answer, const std::string& key) {
    return answer ? answer->getString(key) : std::string();
}

/// The credit alert's text: the languages that name the item first get it first.
std::string creditText(const std::string& item, int count) {
    // For 3 hearts, formatText gets (item, 3) in kor, jpn and idn and (3, item) elsewhere, so the
    // format string of a language must hold its placeholders in the matching order.
    const std::string format = Common::lang("store::purchase::success");
    if (__lang == "kor" || __lang == "jpn" || __lang == "idn") return formatText(format, item, count);
    return formatText(format, count, item);
}

}  // namespace

// Works as a chain of callbacks: the server creates a payload id, the native side shows the
// advert, and for hearts and diamonds the server is then told and answers with the credit. The
// music paused and the loading state set here stay that way until a later step, or failAdvert,
// undoes them.
void MainLayer::openAds(const std::string& productId) {
    // Leaving before the music is paused matters, because nothing would follow to resume it.
    // Rewarded products pass this test even for a user without adverts.
    if (productId == kGameOverAd && __userInfo && __userInfo->hasNoAds()) return;
    audio::pauseMusic();
    Common::showLoadingLayer(0, this, Common::lang("loading::requestAds"), Common::size("loading::requestAds"));
    setLoadingStatus(true);
    if (!isKnownProduct(productId)) {
        failAdvert(productId, "");
        return;
    }
    Json::Value args(Json::objectValue);
    args["price"] = "0";
    args["productID"] = productId;
    args["productType"] = "ads";
    ServerRequest::getShared()->requestCreateAdsPayloadID(args, {this, &MainLayer::reponseCreateAdsPayloadID});
    // While this flag is set, gamePause leaves the run alone, and reponseCreateAdsPayloadID takes
    // a failed request to be the revive's.
    if (productId == kReviveAd) {
        if (GameLayer* game = gameLayer.get()) game->setAdsShowing(true);
    }
}

void MainLayer::failAdvert(const std::string& productId, const std::string& reason) {
    setLoadingStatus(false);
    if (productId == kReviveAd) {
        // The play layer ends the run for a revive that fails, and says why.
        GameLayer* game = gameLayer.get();
        if (!game) return;
        game->setAdsShowing(false);
        // The failure is shaped like a native answer to ADS_open2, so the game layer receives it
        // through the same entry as a real one.
        const Dictionary failure{{"callname", "ADS_open2"}, {"result", "failure"}, {"reason", reason}};
        game->nativeCallbackDataAds(this, &failure);
        return;
    }
    audio::resumeMusic();
}

void MainLayer::showAdsAlert(const std::string& text) {
    Common::notiAlert(NOTI_ALERT, text, TAG_ALERT_OK, TAG_CANCEL, false, false);
}

void MainLayer::reponseCreateAdsPayloadID(const ServerResult& result) {
    // The product asked for, when the answer cannot tell: a revive stays a revive.
    const bool revivePending = gameLayer && gameLayer->isAdsShowing();
    if (!result.success) {
        showAdsAlert(Common::lang("store::error::payloadIDNotCreate"));
        failAdvert(revivePending ? kReviveAd : "", "");
        return;
    }
    const Json::Value& reply = json::get(result.data, "createPayloadID");
    // Kept in a member because requestAdsCharge needs it again once the advert has been watched,
    // to tell the server which payload to credit.
    payloadID = json::getString(reply, "payloadID");
    const std::string productID = json::getString(reply, "productID");
    const NativeCall::Params params{{"PRODUCT_ID", productID},
                                    {"PRODUCT_TYPE", json::getString(reply, "productType")},
                                    {"PAYLOAD", payloadID},
                                    {"PLACEMENT", productID}};
    // The product decides who hears the outcome: hearts and diamonds go to requestAdsCharge for a
    // credit, a revive goes to nativeCallbackDataAds and on to the run.
    if (productID == kHeartAd || productID == kDiaAd) {
        NativeCall::callMap("ADS_open", params, {this, &MainLayer::requestAdsCharge});
    } else if (productID == kReviveAd) {
        NativeCall::callMap("ADS_open2", params, {this, &MainLayer::nativeCallbackDataAds});
    } else if (productID == kGameOverAd) {
        setLoadingStatus(false);
        NativeCall::callMap("ADMOB_showInterstitial");
        // The interstitial gives no answer: the menu music goes on once it has been asked for.
        audio::resumeMusic();
    } else {
        // Reached when the reply names no product or one not handled above. With a revive pending,
        // the run still has to be told, whatever the reply says.
        failAdvert(revivePending ? kReviveAd : productID, "");
    }
}

void MainLayer::requestAdsCharge(const Dictionary* answer) {
    setLoadingStatus(false);
    if (!answer) {
        audio::resumeMusic();
        return;
    }
    // Receipts and payloads stay out of the log.
    Common::writeLog("requestAdsCharge : " + answer->getString("callname") + " : " + answer->getString("result"));
    if (answer->getString("callname") != "ADS_open") {
        audio::resumeMusic();
        return;
    }
    const std::string outcome = answer->getString("result");
    // A further answer follows when the advert ends, so the music stays paused and nothing is
    // reported yet.
    if (outcome == "started") return;
    if (outcome == "success") {
        Json::Value args(Json::objectValue);
        args["payloadID"] = payloadID;
        args["productID"] = answerText(answer, "productID");
        args["payload"] = answerText(answer, "payload");
        args["placement"] = answerText(answer, "placement");
        args["adsName"] = answerText(answer, "adsName");
        // Base64 lets the receipt and the response text travel as plain JSON strings whatever
        // characters they hold.
        args["receipt"] = base64::encode(answerText(answer, "receipt"));
        args["responseText"] = base64::encode(answerText(answer, "responseText"));
        ServerRequest::getShared()->reportAdsShowSuccess(args, {this, &MainLayer::responseAdsCharge});
    } else if (outcome == "failure") {
        const std::string reason = answer->getString("reason");
        // The reason "noAds" gives the no-more-adverts text with "(noAds)" on a second line. Any
        // other reason gives the view-error text with that reason below it, and an empty reason
        // adds no second line.
        std::string text = Common::lang(reason == "noAds" ? "ads::noMoreAds" : "ads::viewError");
        if (!reason.empty()) text = formatText("%s\n(%s)", text, reason);
        showAdsAlert(text);
    }
    audio::resumeMusic();
}

// The checks go from the outside in: the request itself, a usable reply object, the server's
// verdict, and last the amount. The balance changes after the last of them has passed, and the
// loading state is cleared on every path.
void MainLayer::responseAdsCharge(const ServerResult& result) {
    const Json::Value& reply = json::get(result.data, "reportAdsShowSuccess");
    const std::string reason = json::getString(reply, "reason");
    const std::string productID = json::getString(reply, "productID");
    if (!result.success) {
        showAdsAlert(formatText(Common::lang("ads::txtFailAdsHeart"), "Network"));
    } else if (!reply.isObject() || reply.empty()) {
        showAdsAlert("result_not_found");
    } else if (json::getString(reply, "result") != "success") {
        showAdsAlert(formatText(Common::lang("ads::txtFailAdsHeart"), reason));
    } else if (productID == kHeartAd || productID == kDiaAd) {
        const bool hearts = productID == kHeartAd;
        const int count = json::getInt(reply, "chargeCnt");
        if (count < 1) {
            showAdsAlert(formatText(Common::lang(hearts ? "ads::txtFailAdsHeart" : "ads::txtFailAdsDia"), reason));
        } else if (__userInfo) {
            int& balance = hearts ? __userInfo->heart : __userInfo->dia;
            // The reference writes straight into the user's heart or diamond count. addSaturated
            // stands in for a plain sum, whose overflow would be undefined for a signed int.
            balance = engine::addSaturated(balance, count);
            // A count of 1 picks the singular key and 2 or more the plural; counts below 1 were
            // turned away above.
            const char* item = hearts ? (count == 1 ? "store::purchase::heart" : "store::purchase::hearts")
                                      : (count == 1 ? "store::purchase::diamond" : "store::purchase::diamonds");
            reloadHeart();
            showAdsAlert(creditText(Common::lang(item), count));
        }
    }
    setLoadingStatus(false);
}

// A null answer counts as an end and clears the flag. The flag is settled before the game layer
// gets the answer, the same order that failAdvert keeps.
void MainLayer::nativeCallbackDataAds(const Dictionary* answer) {
    setLoadingStatus(false);
    GameLayer* game = gameLayer.get();
    if (!game) return;
    // An advert that has begun answers again; until then the play stays unpausable.
    if (answerText(answer, "result") != "started") game->setAdsShowing(false);
    game->nativeCallbackDataAds(this, answer);
}

void MainLayer::showAdmob() {
    if (__userInfo && __userInfo->hasNoAds()) return;
    // Reads the shared current view, so showView has to store the new view before it calls this.
    if (__gameInfo.currentView != VIEW_MUSIC_LIST) return;
    NativeCall::callMap("ADMOB_showBanner");
}

void MainLayer::hideAdmob() {
    NativeCall::callMap("ADMOB_hideBanner");
}

void MainLayer::reloadNoAds() {
    // The banner's size is zeroed before the list measures itself below, so that the new layout
    // can already do without the banner's space.
    if (__userInfo && __userInfo->hasNoAds()) __gameInfo.bannerSize = {0, 0};
    if (MusicListLayer* list = musicListLayer.get()) {
        list->initMusicListSize();
        list->reload();
    }
}
