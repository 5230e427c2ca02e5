// The social login: the login itself, then the profile, the friends and the people who can be invited.
#include <cstdlib>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/core/Log.h"
#include "online/LoginFunc.h"

using namespace engine;

namespace {

PeopleInfo friendRow(const FacebookUtil::TextMap& row, bool invitable) {
    const auto text = [&](const char* key) {
        const auto found = row.find(key);
        return found == row.end() ? std::string() : found->second;
    };
    PeopleInfo person;
    person.facebook_id = text("id");
    person.user_name = text("name");
    person.user_photo = text("img");
    person.isFriend = !invitable;
    person.installed = !invitable && std::atol(text("installed").c_str()) != 0;
    person.type = invitable ? "invitable" : "friend";
    return person;
}

/// Puts the people of a friend list in place of those known before, keyed by their social id; a failed read leaves
/// none.
void takePeople(std::map<std::string, PeopleInfo>& people, const Facebook::Result& result, bool invitable) {
    people.clear();
    if (!result.succeeded()) return;
    for (const auto& row : result.rows) {
        PeopleInfo person = friendRow(row, invitable);
        people[person.facebook_id] = std::move(person);
    }
}

}  // namespace

void LoginFunc::requestFacebook() {
    facebook = Facebook::create(this);
    facebook->requestLogin({this, &LoginFunc::returnCallFuncFB});
}

void LoginFunc::returnCallFuncFB(const Facebook::Result& result) {
    log("returnCallFuncFB : {}, {}", result.callname, result.result);
    UserInfo& user = *__userInfo;
    const bool ok = result.succeeded();

    if (result.callname == Facebook::kLogin) {
        if (ok) {
            Common::saveStringData("FACEBOOK_ACCESS_TOKEN", "");
            facebook->requestUserInfo({this, &LoginFunc::returnCallFuncFB});
        } else if (result.reason == "cancel") {
            if (delegate) delegate->resetLoginView();
        } else {
            failFacebookLogin(result.reason);
        }
    } else if (result.callname == Facebook::kUserInfo) {
        if (!ok) return failFacebookLogin(result.reason);
        const auto value = [&](const char* key) {
            const auto found = result.info.find(key);
            return found == result.info.end() ? std::string() : found->second;
        };
        user.facebookInfo.facebook_id = value("id");
        user.facebookInfo.user_name = value("name");
        user.facebookInfo.user_photo = value("img");
        Common::saveStringData("FACEBOOK_ID", user.facebookInfo.facebook_id);
        Common::saveStringData("FACEBOOK_NAME", user.facebookInfo.user_name);
        Common::saveStringData("FACEBOOK_IMAGE", user.facebookInfo.user_photo);
        facebook->requestFriends({this, &LoginFunc::returnCallFuncFB});
    } else if (result.callname == Facebook::kFriends) {
        takePeople(user.friendMap, result, false);
        facebook->requestInvitableFriends({this, &LoginFunc::returnCallFuncFB});
    } else if (result.callname == Facebook::kInvitableFriends) {
        takePeople(user.invitableFriendMap, result, true);
        if (delegate) delegate->responseFacebookSuccess();
    }
}

void LoginFunc::failFacebookLogin(const std::string& reason) {
    resetFacebookInfo();
    const std::string cleaned = CommonFunc::replaceAll(reason, "\xff", "");
    log("#errorReson : {}", cleaned);
    if (!delegate) return;
    delegate->resetLoginView();
    delegate->showAlert(formatText(Common::lang("login::errorFailedFacebookUserInfo"), cleaned), TAG_ALERT_OK, false,
                        false);
}

void LoginFunc::resetFacebookInfo() {
    UserInfo& user = *__userInfo;
    user.facebookInfo.facebook_id.clear();
    user.facebookInfo.user_name.clear();
    user.facebookInfo.user_photo.clear();
    user.friendMap.clear();
    user.invitableFriendMap.clear();
    Common::saveStringData("FACEBOOK_ID", "");
    Common::saveStringData("FACEBOOK_NAME", "");
    Common::saveStringData("FACEBOOK_IMAGE", "");
}
