// The host's answers and the social graph's replies, as the game reads them. A host answer is a message of text that
// the bridge parses and hands, in a later frame, to the receiver of its name; the social client reads the graph over
// HTTP.
//
// Before the answers come, the game has made every call that a host answers: the data hub's start-up chain (the device
// information, the network status, and once the device information is in, the banner), the title screen's sign-in
// after the player chose it, the adverts of a heart and of a revive, the download page, an invitation from the
// rankings, and the social login, with a logout and a token request beside it. A social login that the host lets
// through reads the profile, the friends and the people to invite from the graph. After the answers the graph's paging
// client reads a friend list from the same graph.
//
// An input holds parts separated by a line "%%". The first is what the graph answers to every read. Each later part is
// one message of the host, such as
//     {"calling_method_name":"getNetwork","calling_method_params":{"callname":"getNetwork","status":"1"}}
// after which the frames run for a moment.
#include <vector>

#include "Online.h"
#include "Target.h"
#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "engine/net/Bridge.h"
#include "hub/MainLayer.h"
#include "hub/MusicListLayer.h"
#include "library/DataFunc.h"
#include "library/MusicDownloadLayer.h"
#include "online/Facebook.h"
#include "online/FacebookUtil.h"
#include "online/LoginFunc.h"
#include "online/LoginLayer.h"
#include "online/MRankingLayer.h"
#include "online/ServerRequest.h"
#include "support/base/TempDir.h"

namespace {

constexpr std::string_view kMark = "\n%%\n";
constexpr char kRefused[] = "http://127.0.0.1:1/tamvelo/api";
/// Long enough for a social login to read all three of its graph pages.
constexpr double kSecondsAfterMessage = 0.25;

/// What the hub's lists do with the banner: they fit themselves into the room that it leaves.
struct ListsOfTheHub : DataFuncDelegate {
    engine::Node* stage = nullptr;
    void initMainView() override { stage->addChild(MusicListLayer::create()); }
};

/// The screens that keep their receivers, made once as in the game. The hub has shown its list, so that the play
/// layer is there for a revive.
struct Screens {
    engine::Ref<MainLayer> hub = [] {
        MainLayer* made = MainLayer::create();
        made->showMainMusicList();
        return engine::Ref<MainLayer>(made);
    }();
    engine::Ref<DataFunc> data = DataFunc::create();
    engine::Ref<MRankingLayer> ranking = MRankingLayer::create();
    engine::Ref<MusicDownloadLayer> downloads = MusicDownloadLayer::create();
    ListsOfTheHub lists;

    /// Closes what the last input left open.
    void close() const {
        hub->setLoadingStatus(false);
        GameLayer* play = hub->getGameLayer();
        play->setAdsShowing(false);
        for (engine::Node* screen : std::initializer_list<engine::Node*>{hub, play}) {
            screen->removeChildByTag(TAG_ALERT_LAYER);
            screen->removeChildByTag(TAG_LOADING_LAYER);
        }
    }
};

/// A server's answer that names an advert product, as the hub gets it before it opens the advert.
ServerResult advertPayload(const char* productID) {
    ServerResult result;
    result.success = true;
    result.data["createPayloadID"]["payloadID"] = "p1";
    result.data["createPayloadID"]["productID"] = productID;
    result.data["createPayloadID"]["productType"] = "ads";
    return result;
}

/// The records of a player on the title screen, with one friend whom the rankings know.
void prepare(const support::TempDir& folder) {
    fuzz::freshRecords(folder);
    __settingInfo.serverStatus.api_url_real = kRefused;
    Common::createUserInfo();
    __userInfo->user_idx = 7;
    __userInfo->user_id = "u1";
    __userInfo->deviceID = "device-1";
    __userInfo->friendMap["f1"].user_id = "u9";
}

/// Makes every call whose answer an input may bring, so that each name has its receiver.
void callTheHost(const Screens& screens, engine::Node* stage) {
    screens.data->initData();
    screens.hub->reponseCreateAdsPayloadID(advertPayload("ads.to.heart"));
    screens.hub->reponseCreateAdsPayloadID(advertPayload("ads.to.revive"));
    screens.downloads->showWebView();
    PeopleInfo friendOfTheList;
    friendOfTheList.facebook_id = "f1";
    screens.ranking->btnCellClick(friendOfTheList);

    LoginLayer* title = LoginLayer::create();
    stage->addChild(title);
    title->responseAppInfo(true, "");
    title->btnClick(Common::setBtnTag(LoginLayer::TAG_GOOGLE_PLAY));

    LoginFunc* login = LoginFunc::create();
    stage->addChild(login);
    login->requestFacebook();
    Facebook* social = Facebook::create(stage);
    social->requestLogout({login, &LoginFunc::returnCallFuncFB});
    social->requestAccessToken({login, &LoginFunc::returnCallFuncFB});
}

}  // namespace

FUZZ_TARGET(host) {
    static fuzz::ReplyServer graph;
    static const support::TempDir folder;
    [[maybe_unused]] static const bool ready = [] {
        appConfig().appInfoUrl = std::string(kRefused) + "/app.html";
        appConfig().graphBaseUrl = graph.url("/v1.0/");
        appConfig().socialAppId = "fuzz-app";
        return fuzz::setUpGame(folder);
    }();

    std::vector<std::string_view> parts;
    for (std::size_t mark; (mark = bytes.find(kMark)) != std::string_view::npos;
         bytes.remove_prefix(mark + kMark.size())) {
        parts.push_back(bytes.substr(0, mark));
    }
    parts.push_back(bytes);

    prepare(folder);
    static Screens screens;
    // Making the screens leaves marks in the records.
    prepare(folder);
    graph.setReply(std::string(parts.front()));
    {
        fuzz::Stage stage;
        screens.lists.stage = stage.layer();
        screens.data->delegate = &screens.lists;
        callTheHost(screens, stage.layer());
        stage.run(fuzz::Stage::kFrame);
        for (std::size_t part = 1; part < parts.size(); ++part) {
            engine::bridge::deliver(std::string(parts[part]));
            stage.run(kSecondsAfterMessage);
        }
        FacebookUtil::requestFriendsInfoUrl(graph.url("/v1.0/me/friends"));
    }
    screens.data->delegate = nullptr;
    screens.close();
    engine::releaseFrameObjects();
    resetGlobals();
}
