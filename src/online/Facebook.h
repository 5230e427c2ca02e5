// The client of the social network. The host logs the user in and out; the profile and the friend lists come from the
// graph API.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/PeopleInfo.h"
#include "engine/scene/Layer.h"
#include "online/FacebookUtil.h"

class Facebook : public engine::Layer {
public:
    using PeopleInfo = ::PeopleInfo;
    using TextMap = FacebookUtil::TextMap;

    using Result = FacebookUtil::Result;
    using Handler = FacebookUtil::ResponseInfo;

    static constexpr char kReady[] = "FB_ready";
    static constexpr char kLogin[] = "FB_requestLogin";
    static constexpr char kLogout[] = "FB_requestLogout";
    static constexpr char kAccessToken[] = "FB_requestAccessToken";
    static constexpr char kUserInfo[] = "FB_requestUserInfo";
    static constexpr char kFriends[] = "FB_requestFriends";
    static constexpr char kInvitableFriends[] = "FB_requestInvitableFriends";

    /// Adds itself to the parent.
    static Facebook* create(engine::Node* parent) { return engine::make<Facebook>(parent); }
    explicit Facebook(engine::Node* parent) { parent->addChild(this); }

    void requestLogin(Handler handler);
    void requestLogout(Handler handler = {});
    void requestAccessToken(Handler handler);

    /// These three block for the transfer, three seconds at most. Only the first page of a list is read.
    void requestUserInfo(Handler handler);
    void requestFriends(Handler handler);
    void requestInvitableFriends(Handler handler);

    int updateScore(int score);

    void responseCallback(const engine::Dictionary* answer);

private:
    void callHost(const std::string& callname, Handler handler);
    void readGraph(const std::string& callname, const std::string& path, const std::string& fields, Handler handler);
    void getGraphAPI(const std::string& path, const TextMap& params, const std::string& callname);
    void responseGraphAPI(const FacebookUtil::CURLResponse& response);
    void deliver(Result result);

    std::string accessToken;  ///< Lives only here: it is neither logged nor stored.
    std::map<std::string, FacebookUtil::ResponseInfo> callbackMap;
};
