// Purchases and adverts. The price in a request is only what the game showed; the server charges its own.
#include <algorithm>

#include "server/Cipher.h"
#include "server/Requests.h"

namespace server {
namespace {

// Accepted and refused purchases answer under this one id.
constexpr const char* kPurchase = "requestBuyProduct";
constexpr std::size_t kPayloadLength = 24;
/// Adverts that the game rewards by itself, or not at all.
constexpr std::string_view kUnpaidAdverts[] = {"ads.to.revive", "gameover.ads"};

Json::Value refusePurchase(const std::string& productId, const char* reason) {
    return refused(kPurchase, reason, object({{"productID", productId}}));
}

// Subtracts without looking at the balance, so the caller must first have checked that the user
// can pay. chargeCount is only reported, not granted: a level for an unlock, a number of hearts
// for a pack.
Json::Value charge(User& user, const std::string& productId, int price, const char* chargeType, int chargeCount) {
    user.dia -= price;
    return done(kPurchase, object({{"productID", productId},
                                   {"purchaseType", "dia"},
                                   {"purchaseCnt", price},
                                   {"chargeType", chargeType},
                                   {"chargeCnt", chargeCount}}));
}

// Sells the next level above what the user may already use. The request names only the option, so
// levels can't be picked.
Json::Value buyUnlock(Call& call, const std::string& productId) {
    const auto kind = std::ranges::find(kOptionKinds, productId, &OptionKind::name);
    if (kind == kOptionKinds.end()) return refusePurchase(productId, "unknown_product");
    // The position in kOptionKinds is also the index into tuning.options and user.unlocked.
    const std::size_t option = kind - kOptionKinds.begin();

    const auto& prices = call.tuning.options[option].byLevel;
    // Finds the first level strictly above the allowance. With levels 2, 4 and 6, an allowance of
    // 4 leads to 6, and an allowance of 6 finds nothing more to sell.
    const auto next = prices.upper_bound(allowance(call.user, call.tuning, option));
    if (next == prices.end()) return refusePurchase(productId, "already_unlocked");
    const auto& [level, unlock] = *next;
    // Checked before anything changes, so a refusal leaves the user as they were. A balance equal
    // to the price is enough.
    if (call.user.dia < unlock.price) return refusePurchase(productId, "lack_of_dia");

    // Stores the level itself and not an increase, since the allowance is compared with levels.
    call.user.unlocked[option] = level;
    return charge(call.user, productId, unlock.price, kind->name, level);
}

Json::Value buyHearts(Call& call, const std::string& productId) {
    const auto pack = std::ranges::find(call.tuning.heartPacks, productId, &Pack::id);
    if (pack == call.tuning.heartPacks.end()) return refusePurchase(productId, "unknown_product");
    if (call.user.dia < pack->price) return refusePurchase(productId, "lack_of_dia");

    // The bonus is part of what is granted and reported, but the price is for the whole pack: 10
    // hearts with a bonus of 2 grant 12.
    const int hearts = cappedSum(pack->count, pack->bonus);
    grant(call.user, {Currency::Hearts, hearts});
    return charge(call.user, productId, pack->price, "heart", hearts);
}

}  // namespace

Json::Value requestBuyProduct(Call& call) {
    const std::string type = call.request.text("productType");
    const std::string productId = call.request.text("productID");
    if (type == "unlock") return buyUnlock(call, productId);
    if (type == "heart") return buyHearts(call, productId);
    // An unknown type is refused rather than thrown, so the game gets an answer with a reason and
    // the product's id.
    return refusePurchase(productId, "unknown_product");
}

Json::Value requestCreateAdsPayloadID(Call& call) {
    const std::string productId = call.request.text("productID");
    const std::string payloadId = randomText(kPayloadLength);
    if (call.tuning.advertRewards.contains(productId)) {
        // Only rewarded adverts are recorded. The unpaid ones get a payload id as well, but
        // nothing is stored for it that could later be paid out.
        call.records.openAdvert(call.user, productId, payloadId);
    } else if (std::ranges::count(kUnpaidAdverts, productId) == 0) {
        // The game reads no "result" here, so only a failed request tells it that there is no advert.
        throw BadInput("\"productID\" must be an advert");
    }
    return done("createPayloadID",
                object({{"payloadID", payloadId}, {"productID", productId}, {"productType", "ads"}}));
}

// The payload alone decides the reward, whatever product the report names.
Json::Value reportAdsShowSuccess(Call& call) {
    // Closing the advert yields its product only once, so a payload reported twice pays the first
    // time and is refused the second.
    const auto paid =
        call.tuning.advertRewards.find(call.records.closeAdvert(call.user, call.request.text("payloadID")));
    if (paid == call.tuning.advertRewards.end()) {
        return refused("reportAdsShowSuccess", "unknown_payload",
                       object({{"productID", call.request.text("productID")}, {"chargeCnt", 0}}));
    }
    // The product comes from the reward table, so the answer names what was really paid for, which
    // may differ from the request.
    const auto& [productId, reward] = *paid;
    grant(call.user, reward);
    return done("reportAdsShowSuccess", object({{"productID", productId}, {"chargeCnt", reward.count}}));
}

}  // namespace server
