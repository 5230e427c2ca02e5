// A game server's reply, as the game reads it: over HTTP from loopback into ServerRequest, which decrypts and parses
// it into a ServerResult, and from there into the global records and the screens through every handler of an answer:
// the login's app and user information, the data hub's rankings and best scores, the start and the result of a run,
// the purchase in the store and the option unlock on the ready screen, the hub's score log and its adverts.
//
// Then what shows and spends the figures that the reply gave: the ready screen's ranking, the menu's user box, the
// result screen of a run with its experience preview, a list tile, a recommendation tile and the difficulty cards of
// the set, the store's rows, each of them pressed, and the unlock dialog of every option, each of them bought. The
// frames then run for a few seconds, in which the login asks for the app information again after a reply that it
// could not take, the attendance popup stamps the day and grants its reward, and the server's answers to what the
// screens asked come in: the ranking of the ready screen's beatmap, the purchases, and the results that waited.
//
// An input is the reply, and after a line "%%" the file of the results that wait for the server, which go again one by
// one once the server answers anything. Each reply is sent twice: as it is, which the game reads as plain JSON when it
// begins with "{", and encrypted as a server sends it.
#include <optional>
#include <tuple>

#include "Online.h"
#include "Target.h"
#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Aes256.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "game/GameData.h"
#include "game/GameLayer.h"
#include "game/GameReady.h"
#include "hub/HubRules.h"
#include "hub/MainLayer.h"
#include "hub/MenuLayer.h"
#include "hub/MusicInfoObject.h"
#include "hub/MusicSubCellLayer.h"
#include "hub/StoreLayer.h"
#include "library/DataFunc.h"
#include "online/AttendanceLayer.h"
#include "online/LoginFunc.h"
#include "online/ServerRequest.h"
#include "support/base/TempDir.h"

namespace {

constexpr char kApi[] = "/tamvelo/api";
constexpr std::string_view kQueueMark = "\n%%\n";
/// Long enough for three retries of the app information, a second apart, and for the attendance stamp and reward.
constexpr double kSecondsRun = 3.5;
/// Long enough for the answers to what the screens ask, which come in the first frames.
constexpr double kAnswerSeconds = 0.5;

/// The screens that read a reply into the records, made once, as in the game. The hub's screen loads the sprite
/// sheets that the others draw from.
struct Screens {
    engine::Ref<DataFunc> data = DataFunc::create();
    std::map<int, std::map<int, std::string>> icons = __arrIcon;  ///< The difficulty icons that the data hub lists.
    engine::Ref<MainLayer> hub = MainLayer::create();
    engine::Ref<GameLayer> run = GameLayer::create();
    engine::Ref<StoreLayer> store = StoreLayer::create();
    engine::Ref<MenuLayer> menu = MenuLayer::create();
    engine::Ref<GameReady> ready = [] {
        GameReady* screen = GameReady::create();
        screen->showView();
        return engine::Ref<GameReady>(screen);
    }();

    /// Closes what a reply left open, so that the next one meets the screens as this one did.
    void close() const {
        for (engine::Node* screen : std::initializer_list<engine::Node*>{hub, run, store, ready}) {
            screen->removeChildByTag(TAG_ALERT_LAYER);
            screen->removeChildByTag(TAG_LOADING_LAYER);
        }
        for (const engine::Ref<engine::Node>& child : std::vector(run->getPlayRoot()->getChildren())) {
            if (auto* result = dynamic_cast<GameResult*>(child.get())) result->close();
        }
    }
};

/// The set of the ranking seed, with two beatmaps, as the list shows it.
MusicInfo rankedSet() {
    MusicInfo set;
    set.setID = "1";
    set.beatmapID = "11";
    set.status = STATUS_PLAYABLE;
    set.title = "Song";
    set.artist = "Artist";
    set.creator = "Mapper";
    set.arrMetaInfo = {{"11", {{"Metadata", {{"Version", "Normal"}}}, {"Difficulty", {{"Grade", "1"}}}}},
                       {"12", {{"Metadata", {{"Version", "Hard"}}}, {"Difficulty", {{"Grade", "3"}}}}}};
    return set;
}

/// Everything that shows the figures of the records, or spends them.
void showFigures(const Screens& screens, engine::Node* stage) {
    screens.ready->showRanking();
    screens.data->requestMusicScoreRank(__musicPlayer.musicInfo);

    screens.menu->reloadUserInfo();
    // Each outlined count takes many draws of its text, so the counts of the last reply are not drawn again.
    static std::optional<std::tuple<int, int, int, bool>> counted;
    const UserInfo& user = *__userInfo;
    if (const auto counts = std::tuple(user.totalScore, user.dia, user.heart, user.isUnlimited()); counts != counted) {
        counted = counts;
        screens.menu->reloadHeart();
    }

    // A run of three minutes with every note PERFECT earns the experience of an "SS".
    __musicPlayer.duration = 180;
    __gameInfo.gradeCnt = {{Grade::Perfect, 1}};
    screens.run->showResult(false);

    const MusicInfo& set = __musicPlayer.musicInfo;
    for (const MusicInfoStatus status : {STATUS_PLAYABLE, STATUS_ROW_RECOMMEND}) {
        MusicInfoObject* tile = MusicInfoObject::create();
        tile->info = set;
        tile->info.status = status;
        tile->setMusicInfo();
        stage->addChild(tile);
    }
    int index = 0;
    for (const std::string& beatmap : hub::orderedBeatmaps(set)) {
        MusicSubCellLayer* card = MusicSubCellLayer::create();
        card->dataInit(index++, set, beatmap);
        stage->addChild(card);
    }

    for (const int tab : {TAG_STORE_TAB_HEART, TAG_STORE_TAB_DIA}) {
        screens.store->show(tab);
        for (const StoreInfo& row : std::vector(screens.store->getRows())) screens.store->btnCellClick(row);
    }

    for (const OptionType option :
         {OptionType::Speed, OptionType::Line, OptionType::PlayTime, OptionType::HiddenMode}) {
        const int tag = static_cast<int>(option);
        screens.ready->showAlert("", tag, TAG_CANCEL, true, true, nullptr);
        screens.ready->btnAlertClick(Common::setBtnTag(tag));
        screens.ready->removeChildByTag(TAG_ALERT_LAYER);
    }

    // The hub offers the attendance reward of the days that the login's answers gave.
    if (__userInfo->attendance_day >= 1 && __userInfo->attendance_day <= 14) {
        AttendanceLayer* attendance = AttendanceLayer::create();
        attendance->delegate = screens.hub.get();
        stage->addChild(attendance);
    }
}

/// The records as a reply meets them: a user who is logged in, on the ready screen of the set of the ranking seed,
/// with a fresh temporary folder and fresh settings.
void prepare(const fuzz::ReplyServer& web, const support::TempDir& folder) {
    fuzz::freshRecords(folder);
    __userInfo = std::make_unique<UserInfo>();
    __userInfo->user_idx = 7;
    __userInfo->user_id = "u1";
    __settingInfo.serverStatus.api_url_real = web.url(kApi);
    __musicPlayer.musicInfo = rankedSet();
}

/// Every screen that reads a reply into the records reads this one. With `shown`, what shows the figures runs too.
void readReply(fuzz::ReplyServer& web, const support::TempDir& folder, std::string reply,
               std::optional<std::string_view> queue, bool shown) {
    prepare(web, folder);
    static const Screens screens;
    // Making the screens leaves marks in the records.
    prepare(web, folder);
    __arrIcon = screens.icons;
    if (queue) support::writeFile(jsonCachePath(kResultQueueFile), *queue);
    web.setReply(std::move(reply));
    {
        fuzz::Stage stage;
        // The login runs in the scene, so that it can try again.
        LoginFunc* login = LoginFunc::create();
        stage.layer()->addChild(login);
        const engine::Ref<GameData> play = GameData::create();
        const std::vector<ServerRequest::Receiver> receivers = {
            {login, &LoginFunc::responseAppInfo},
            {login, &LoginFunc::responseUserInfo},
            {screens.data.get(), &DataFunc::responseMusicScoreRank},
            {screens.data.get(), &DataFunc::responseUserMusicScoreAll},
            {screens.run.get(), &GameLayer::responseGameStart},
            {play.get(), &GameData::responseGameResult},
            {screens.store.get(), &StoreLayer::responseBuyProduct},
            {screens.ready.get(), &GameReady::responseBuyProduct},
            {screens.hub.get(), &MainLayer::responseUserMusicScoreLog},
            {screens.hub.get(), &MainLayer::reponseCreateAdsPayloadID},
            {screens.hub.get(), &MainLayer::responseAdsCharge},
        };
        for (const ServerRequest::Receiver& receiver : receivers) {
            ServerRequest::getShared()->requestURL(web.url(kApi) + "/user.html", "", receiver, false);
        }
        engine::mainThread::drain();
        if (shown) {
            // What the screens ask goes to this server, whichever the app information named.
            for (std::string* api :
                 {&__settingInfo.serverStatus.api_url_real, &__settingInfo.serverStatus.api_url_dev}) {
                *api = web.url(kApi);
            }
            showFigures(screens, stage.layer());
            // The alerts are closed as a player closes them, so that the next ones can open: those of the answers to
            // what the screens asked, and then the attendance reward's.
            screens.close();
            stage.run(kAnswerSeconds);
            screens.close();
            stage.run(kSecondsRun - kAnswerSeconds);
            screens.menu->setLeftTime();
        }
    }
    screens.close();
    engine::releaseFrameObjects();
}

}  // namespace

FUZZ_TARGET(reply) {
    static fuzz::ReplyServer web;
    static const support::TempDir folder;
    [[maybe_unused]] static const bool ready = [] {
        appConfig().appInfoUrl = web.url(kApi) + "/app.html";
        return fuzz::setUpGame(folder);
    }();
    const std::size_t mark = bytes.find(kQueueMark);
    const std::string_view reply = bytes.substr(0, mark);
    const std::optional<std::string_view> queue =
        mark == std::string_view::npos ? std::nullopt : std::optional(bytes.substr(mark + kQueueMark.size()));
    // The encrypted form reads as the input itself, so the figures are shown of that one.
    readReply(web, folder, std::string(reply), queue, false);
    readReply(web, folder, AES256::url_CBC_Encode(reply), queue, true);
    resetGlobals();
}
