// Invitations and gifts between users who log in through Facebook.
#include <sstream>

#include "server/Requests.h"

namespace server {
namespace {

constexpr Reward kGift{Currency::Hearts, 1};

/// The social ids of a list in the form "id|user_id,id|user_id".
std::vector<std::string> socialIds(const std::string& list) {
    std::vector<std::string> ids;
    std::istringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ',');) ids.push_back(entry.substr(0, entry.find('|')));
    return ids;
}

bool sendGift(Call& call, const std::string& socialId) {
    std::optional<User> receiver = call.records.findUser(LoginType::Facebook, socialId);
    if (!receiver || receiver->index == call.user.index || !receiver->acceptsGifts) return false;
    if (!call.records.noteGift(call.user, *receiver, dateOf(call.now))) return false;
    refillHearts(*receiver, call.now, call.tuning.heartRefillSeconds);
    grant(*receiver, kGift);
    call.records.save(*receiver);
    return true;
}

}  // namespace

// The social network has delivered the invitations already, and they earn nothing.
Json::Value reportFacebookFriendInvite(Call&) {
    return done("reportFacebookFriendInvite");
}

Json::Value reportFacebookFriendWingSend(Call& call) {
    constexpr const char* kId = "reportFacebookFriendWingSend";
    Json::Value lists = object({{"success", Json::arrayValue}, {"fail", Json::arrayValue}});
    for (const std::string& id : socialIds(call.request.text("facebook_user_list"))) {
        lists[sendGift(call, id) ? "success" : "fail"].append(id);
    }
    const Json::Value members = object({{"json_result", lists}});
    return lists["success"].empty() ? refused(kId, "no_receiver", members) : done(kId, members);
}

Json::Value reportFacebookFriendWingAllow(Call& call) {
    call.user.acceptsGifts = call.request.number("allow") != 0;
    return done("reportFacebookFriendWingAllow");
}

}  // namespace server
