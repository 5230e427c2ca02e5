/*
 * Runs the whole game inside a test and plays it through taps and keys. Sets are written as
 * archives into the songs folder, launch builds the host with its local server, and the driver
 * then steps frames until the wanted screen shows. Most steps find their target in the node tree
 * or in the game's globals, so they need a launch first, and openReady and playToResult also need
 * the screen that the step before them leaves. The server's config is kept between launches, which
 * lets a restart or a returning server use the same port and secret.
 */
#include "support/desktop/Game.h"

#include <fmt/format.h>
#include <httplib.h>

#include <future>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "desktop/Answer.h"
#include "engine/net/Bridge.h"
#include "engine/scene/Director.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "library/Worker.h"
#include "online/AttendanceLayer.h"
#include "online/LoginLayer.h"
#include "support/base/Song.h"
#include "support/base/Zip.h"
#include "support/game/PlayBot.h"
#include "widgets/MAlertLayer.h"

namespace support {

namespace {

std::string osuText(const GameSet& set, const GameDifficulty& difficulty) {
    std::string text = fmt::format(
        "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: {}\n\n[Metadata]\nTitle:{}\nArtist:{}\n"
        "Creator:mapper\nVersion:{}\nBeatmapID:{}\nBeatmapSetID:{}\n\n[Difficulty]\nHPDrainRate:5\nCircleSize:4\n"
        "OverallDifficulty:{}\nApproachRate:5\n\n[Events]\n0,0,\"bg.png\",0,0\n\n[TimingPoints]\n0,500,4,2,0,100,1,"
        "0\n\n"
        "[HitObjects]\n",
        difficulty.mode, set.title, set.artist, difficulty.version, difficulty.beatmapId, set.setId,
        difficulty.overall);
    std::vector<int> times = difficulty.noteTimes;
    if (times.empty()) {
        // A song of 4 seconds gets ten notes, from 1000 to 3250 ms, as the end is 3500 and is
        // itself left out.
        for (int ms = 1000; ms < set.songSeconds * 1000 - 500; ms += 250) times.push_back(ms);
    }
    // Successive quarter seconds walk through four columns: 1000 ms gives x 64, 1250 gives 192,
    // 1500 gives 320, 1750 gives 448, and 2000 starts again at 64.
    for (int ms : times) text += fmt::format("{},192,{},1,0,0:0:0:0:\n", 64 + 128 * (ms / 250 % 4), ms);
    return text;
}

}  // namespace

std::string shownText(const std::string& key) {
    return asDrawn(Common::lang(key));
}

Game::Game() {
    std::filesystem::create_directories(songsFolder());
    waitForWorkers();
}

// These initialisers take the place of the members' defaults, so the two temporary folders are
// still made but the paths do not point into them.
Game::Game(const std::filesystem::path& home) : dataPath_(home / ".local/share/tamvelo"), storagePath_(home) {
    std::filesystem::create_directories(songsFolder());
    std::filesystem::create_directories(dataPath_);
    waitForWorkers();
}

// The new check replaces the driver's default one, which is why engineBusy is asked again inside
// it.
void Game::waitForWorkers() {
    // Game time stands still for requests and for the library's scans and cache writes, however slow the machine.
    driver.setBusyCheck([] { return support::Driver::engineBusy() || Worker::anyBusy(); });
}

// Members go in reverse order of declaration, so serverConfig_ and the paths would go before the
// host. The reset takes the host down while they all still exist.
Game::~Game() {
    host.reset();
}

std::string Game::writeSet(const std::string& folder, const GameSet& set) {
    std::vector<ZipEntry> entries{{"song.mp3", silentSong(set.songSeconds)}};
    for (const GameDifficulty& difficulty : set.difficulties) {
        // The version is the only part of the entry's name that differs within a set, so two
        // difficulties need different versions.
        entries.push_back(
            {fmt::format("{} - {} [{}].osu", set.artist, set.title, difficulty.version), osuText(set, difficulty)});
    }
    std::string path = folder + set.file;
    writeZip(path, entries);
    return path;
}

void Game::launch() {
    desktop::Options options;
    options.dataDir = dataFolder();
    options.storageDir = storagePath_.string();
    auto browser = [this](const std::string& url) {
        browsed.push_back(url);
        return true;
    };
    // The first launch finds nothing kept and stores the config as it comes. Later ones put the
    // kept secret and port back in, while the overrides are read afresh each time, so a change to
    // them counts from the next launch.
    auto keepConfig = [this](server::Config& config) {
        if (serverConfig_) {
            config.secret = serverConfig_->secret;
            config.port = serverConfig_->port;
        }
        config.overrides = serverOverrides;
        serverConfig_ = config;
    };
    host.emplace(
        options, [] { return MainLayer::scene(); }, browser, keepConfig);
    // The port that the server reports is kept, and keepConfig and startServer hand it on at the
    // next start. keepConfig must have run by now, or there would be no config to write it to.
    serverConfig_->port = host->localServer->port();
    // The wrapper has to stand before host->launch, so that a banner asked for during the launch
    // already reaches it.
    if (banner.height > 0) reportBanner();
    host->launch();
    driver.step();
}

void Game::reportBanner() {
    // The services in place are copied first, and the wrapper passes every message but the
    // banner's on to them. The banner is copied too, so changing the member later does nothing
    // until the next launch.
    const auto services = engine::bridge::host();
    engine::bridge::setHost([services, banner = banner](const std::string& message) {
        const engine::bridge::Message sent = engine::bridge::parse(message);
        const engine::Dictionary* call = sent.params.asDictionary();
        if (!call || call->getString("callname") != "ADMOB_createBanner") return services(message);
        const engine::Size screen = engine::Director::shared().getWinSize();
        desktop::answer("ADMOB_createBanner", {{"screenWidth", screen.width},
                                               {"screenHeight", screen.height},
                                               {"bannerWidth", banner.width},
                                               {"bannerHeight", banner.height}});
    });
}

void Game::restart() {
    host.reset();
    launch();
}

// The assertions in these helpers return from the helper alone; the test goes on after them unless
// it checks for a fatal failure.
void Game::stopServer() {
    ASSERT_TRUE(host && host->localServer);
    host->localServer.reset();
}

void Game::startServer() {
    ASSERT_TRUE(host && serverConfig_);
    host->localServer.emplace(*serverConfig_);
    ASSERT_EQ(host->localServer->port(), serverConfig_->port) << "the game only knows the old address";
}

// Throws when the game was never launched, as value() finds no config then.
server::Records Game::serverRecords() const {
    return server::Records(serverConfig_.value().database, [](const std::string&) {});
}

MainLayer* Game::hub() const {
    return driver.find<MainLayer>();
}

MainView Game::view() const {
    return __gameInfo.currentView;
}

void Game::logIn() {
    ASSERT_TRUE(driver.runUntil([&] {
        const LoginLayer* login = driver.find<LoginLayer>();
        return login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch;
    })) << "the title screen never waited for a touch";
    driver.tap(__winSize.center());
    // A first login chooses the guest; a later one goes on as that guest at once.
    ASSERT_TRUE(driver.runUntil(
        [&] {
            // The condition acts as well as looks: whenever the guest button is in view, it is
            // tapped before the screen is judged.
            if (driver.findButton(LoginLayer::TAG_GUEST)) driver.tapButton(LoginLayer::TAG_GUEST);
            MainLayer* game = hub();
            return game && !game->getLoginLayer() && (view() == VIEW_MUSIC_LIST || game->isShowingTutorial());
        },
        60))
        << "the first list never came";
    driver.run(0.5);
    dismissAttendance();
}

void Game::dismissAttendance() {
    // A try takes at least one frame. With no alert up, tries 0 to 180 only step and leave the
    // popup time to bring its reward; from 181 on the back key is pressed too.
    for (int tries = 0; tries < 600 && driver.find<AttendanceLayer>(); ++tries) {
        if (driver.find<MAlertLayer>()) {
            driver.tapButton(TAG_ATTENDANCE_REWARD);
        } else if (tries > 180) {
            driver.back();
        }
        driver.step();
    }
    ASSERT_EQ(driver.find<AttendanceLayer>(), nullptr) << "the attendance popup stayed";
    driver.run(0.3);
}

// The loop runs on after a match, so of several shown tiles with this ID the last in the driver's
// node order is returned.
MusicInfoObject* Game::tile(const std::string& setID) const {
    MusicInfoObject* found = nullptr;
    for (engine::Node* node : driver.nodes()) {
        auto* candidate = dynamic_cast<MusicInfoObject*>(node);
        if (candidate && candidate->isShown() && candidate->info.setID == setID) found = candidate;
    }
    return found;
}

MusicInfoObject* Game::tileOf(MusicInfoStatus status) const {
    MusicInfoObject* found = nullptr;
    for (engine::Node* node : driver.nodes()) {
        auto* candidate = dynamic_cast<MusicInfoObject*>(node);
        if (candidate && candidate->isShown() && candidate->info.status == status) found = candidate;
    }
    return found;
}

void Game::tapTile(const std::string& setID) {
    MusicInfoObject* shown = tile(setID);
    ASSERT_NE(shown, nullptr) << "no tile of " << setID;
    driver.tap(shown->getBackground());
}

void Game::awaitMenuSong() {
    EXPECT_TRUE(driver.runUntil([] {
        const MusicState state = __musicPlayer.musicState;
        // A song still on its way counts as not started, even if the state already says Playing.
        return !__musicPlayer.songOnItsWay && (state == MusicState::Started || state == MusicState::Playing);
    })) << "the menu's song never started";
}

void Game::longPressTile(MusicInfoObject* shown) {
    ASSERT_NE(shown, nullptr);
    driver.press(shown->getBackground()->getWorldBox().center());
    // The extra 0.2 seconds carry the touch clearly past the long-press limit before the finger
    // lifts.
    driver.run(MusicInfoObject::kLongTouchSeconds + 0.2);
    driver.release();
    driver.step();
}

MAlertLayer* Game::alert() const {
    MainLayer* shown = hub();
    // Only a direct child of the hub with this tag counts, so an alert that hangs elsewhere gives
    // null here even though driver.find would see it.
    return shown ? dynamic_cast<MAlertLayer*>(shown->getChildByTag(TAG_ALERT_LAYER)) : nullptr;
}

std::string Game::alertText() const {
    MAlertLayer* shown = alert();
    return shown && shown->getMessage() ? asDrawn(shown->getMessage()->getString()) : "";
}

void Game::openReady(const std::string& setID) {
    tapTile(setID);
    ASSERT_TRUE(driver.runUntil([&] { return view() == VIEW_SUB_MUSIC_LIST; }));
    // The view changes first and the layer gets half a second more before its card is tapped, and
    // the ready screen below gets the same.
    driver.run(0.5);
    auto* sub = dynamic_cast<MusicSubLayer*>(hub()->getContentLayer()->getChildByTag(TAG_MUSIC_SUB_LAYER));
    ASSERT_NE(sub, nullptr);
    auto* first = dynamic_cast<MusicSubCellLayer*>(sub->getTableView()->visibleCell(0));
    ASSERT_NE(first, nullptr);
    driver.tap(first->getCard());
    ASSERT_TRUE(driver.runUntil([&] { return driver.find<GameReady>() != nullptr; }));
    driver.run(0.5);
}

void Game::playToResult(bool withBot, const std::function<void()>& whenPlaying) {
    driver.tapButton(GameReady::TAG_START);
    ASSERT_TRUE(driver.runUntil([&] { return view() == VIEW_GAME; }));
    // Runs before the bot's first frame, so what it changes is in place when the bot begins.
    if (whenPlaying) whenPlaying();
    PlayBot bot(driver);
    // Game seconds: the longest song of the tests plays a little over two minutes.
    ASSERT_TRUE(driver.runUntil(
        [&] {
            // runUntil checks its condition before each step, which gives the bot one call per
            // frame.
            if (withBot) bot.onFrame();
            return driver.findButton(GameResult::TAG_MAIN) != nullptr;
        },
        180))
        << "the run never ended";
    bot.releaseAll();
}

std::string Game::chooseInBrowser(const std::string& archiveUrl) {
    if (browsed.empty()) {
        ADD_FAILURE() << "no page was opened";
        return "";
    }
    const std::string page = browsed.back();
    const auto slash = page.find('/', 7);
    const std::string site = page.substr(0, slash), path = page.substr(slash);
    // The post blocks until it is answered, so it runs on its own thread while this one steps
    // frames. The references it captures stay valid because get() below waits for it to end.
    auto posted = std::async(std::launch::async, [&] {
        httplib::Client client(site);
        client.set_follow_location(true);
        const auto answer =
            client.Post(path, {{"Origin", site}}, "url=" + httplib::detail::encode_query_param(archiveUrl),
                        "application/x-www-form-urlencoded");
        return answer ? answer->body : std::string();
    });
    // The page asks the game over the bridge, which the frames serve.
    if (!driver.waitUntil([&] {
            driver.step();
            return posted.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
        })) {
        ADD_FAILURE() << "the download page never answered";
    }
    // After a timeout this still waits for the request to finish; a request that failed gives an
    // empty string.
    return posted.get();
}

bool Game::atRestOnList() const {
    MainLayer* shown = hub();
    return shown && !shown->getLoginLayer() && view() == VIEW_MUSIC_LIST && !shown->isBackKeyTaken() &&
           !driver.find<AttendanceLayer>();
}

bool Game::waitForBestScores() {
    // waitUntil measures real time, up to a minute, and the step inside lets game time move as
    // well.
    return driver.waitUntil([this] {
        driver.step();
        return !__userInfo->userMusicScore.empty();
    });
}

// Each attempt does one thing and then looks again after 0.3 seconds. The remainder of the attempt
// by 3 varies the means, so that a screen which ignores one of them does not use up all the tries.
bool Game::findWayBackToList(int tries) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        driver.run(0.3);
        if (atRestOnList()) return true;
        if (host && host->exitRequested()) restart();
        if (host && host->isInBackground()) host->setInBackground(false);
        if (LoginLayer* login = driver.find<LoginLayer>()) {
            const LoginLayer::Status status = login->getLoginStatus();
            if (auto* shown = driver.find<MAlertLayer>(); shown && shown->getConfirmButton()) {
                driver.tap(shown->getConfirmButton());
            } else if (driver.findButton(LoginLayer::TAG_GUEST)) {
                driver.tapButton(LoginLayer::TAG_GUEST);
            } else if (status == LoginLayer::Status::WaitingForTouch || status == LoginLayer::Status::Idle) {
                driver.tap(__winSize.center());
            }
            // While the login layer is there, neither the back key nor the buttons below are
            // tried.
            continue;
        }
        // The buttons that leave, in the order a player would look for them; the back key otherwise.
        bool tapped = false;
        // With a confirm button up, attempt 0 looks for the tagged buttons, attempt 1 confirms,
        // attempt 2 goes back, and attempt 3 starts over.
        if (auto* shown = driver.find<MAlertLayer>(); shown && shown->getConfirmButton() && attempt % 3 == 1) {
            driver.tap(shown->getConfirmButton());
            continue;
        }
        // The casts give the tags of different enums one type, which the braced list needs.
        for (int tag : {int(TAG_ALERT_OK), int(GameResult::TAG_MAIN), int(GamePopup::TAG_LEAVE),
                        int(TAG_ATTENDANCE_REWARD), int(TAG_CLOSE)}) {
            if (attempt % 3 != 2 && driver.findButton(tag)) {
                driver.tapButton(tag);
                tapped = true;
                break;
            }
        }
        if (!tapped) driver.back();
    }
    // The last attempt's tap or key also gets its 0.3 seconds before the final look.
    driver.run(0.3);
    return atRestOnList();
}

}  // namespace support
