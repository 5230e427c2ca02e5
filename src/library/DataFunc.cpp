// The data hub's settings, language packs and start-up chain with the platform.
#include "library/DataFunc.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "common/WaitingFiles.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "library/FolderParsingLayer.h"
#include "library/MusicDownloadLayer.h"

namespace {

constexpr int kPurgeInterval = 604800;  ///< Seconds between two purges of the temporary folder.
constexpr float kDownloadTick = 0.2f;
/// Seconds: the player hears this soon of what the disk refused.
constexpr float kNoticeTick = 0.25f;
/// Seconds between two tries to write what the disk refused. Each try that fails leaves a line in the log.
constexpr float kRewriteTick = 5;
constexpr char kDefaultTheme[] = "pink";
constexpr char kSongsBelowStorage[] = "/Tamvelo/songs/";

/// A stored number and the values that the game itself writes under its key. Any other value, or a text that is no
/// number, gets the fallback. A missing number reads 0, which the keys whose values take in 0 keep.
struct IntSetting {
    const char* key;
    int low, high;
    int fallback;
    int* field;
};

constexpr IntSetting kLayoutSettings[] = {
    {"MUSIC_LIST_TYPE", 0, 2, 1, &__settingInfo.musicListType},
};
constexpr IntSetting kPlaySettings[] = {
    {"GAME_NOTE_SPEED", kMinSpeed, kMaxSpeed, 2, &__gameInfo.speed},
    {"GAME_NOTE_LINE", kMinLine, kMaxLine, kMinLine, &__gameInfo.line},
    {"GAME_NOTE_HIDDEN_MODE", HIDDEN_NONE, HIDDEN_ALL, HIDDEN_NONE, &__gameInfo.hiddenMode},
    {"GAME_NOTE_PLAY_TIME", PLAY_TIME_WHOLE, PLAY_TIME_180, PLAY_TIME_WHOLE, &__gameInfo.playTime},
};
constexpr IntSetting kSortSetting = {"MUSIC_SORT_TYPE", 0, FolderParsingLayer::kLastSortType, 0,
                                     &__musicPlayer.sortType};
constexpr IntSetting kSwitchSettings[] = {
    {"VIBRATION", SETTING_ON, SETTING_OFF, SETTING_ON, &__settingInfo.vibration},
    {"PUSH", SETTING_ON, SETTING_OFF, SETTING_ON, &__settingInfo.push},
    {"BACKGROUND", SETTING_ON, SETTING_OFF, SETTING_ON, &__settingInfo.background},
    {"ACCURACY", 0, 3, 1, &__settingInfo.accuracy},
    {"DOWNLOAD_LTE", LTE_REFUSED, LTE_ALLOWED, LTE_ALLOWED, &__settingInfo.downloadLte},
    {"GRAPHIC_QUALITY", QUALITY_HIGH, QUALITY_LOW, QUALITY_HIGH, &__settingInfo.graphicQuality},
    {"PLAY_VIEW_SIZE", 1, 3, 1, &__settingInfo.playViewSize},
};

/// In hundredths; 1 is what the ready screen saves at its lowest.
constexpr int kLeastDifficulty = 1, kMostDifficulty = 500, kDefaultDifficulty = 350;

/// The game stores a number as its decimal digits alone, so anything else in the text is damage.
int storedInt(const char* key, int low, int high, int fallback) {
    const std::string text = Common::loadStringData(key);
    if (text.empty()) return low <= 0 && 0 <= high ? 0 : fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && value >= low && value <= high) return value;
    engine::log("the stored {} \"{}\" is none that the game writes; {} instead", key, text, fallback);
    return fallback;
}

template <std::size_t N>
void readSettings(const IntSetting (&settings)[N]) {
    for (const IntSetting& setting : settings) {
        *setting.field = storedInt(setting.key, setting.low, setting.high, setting.fallback);
    }
}

void setFirstRunValues() {
    SettingInfo& settings = __settingInfo;
    for (int* field : {&settings.musicListType, &settings.vibration, &settings.push, &settings.background,
                       &settings.accuracy, &settings.downloadLte, &settings.graphicQuality, &settings.playViewSize}) {
        *field = 1;
    }
    // A phone's audio delay; a platform that hears what it plays sets none.
    __gameInfo.syncTime = appConfig().firstRunSync;
    const std::pair<const char*, int> stored[] = {
        {"VIBRATION", settings.vibration},           {"PUSH", settings.push},
        {"BACKGROUND", settings.background},         {"ACCURACY", settings.accuracy},
        {"DOWNLOAD_LTE", settings.downloadLte},      {"GAME_SYNC", static_cast<int>(__gameInfo.syncTime * 10)},
        {"MUSIC_LIST_TYPE", settings.musicListType}, {"GRAPHIC_QUALITY", settings.graphicQuality},
        {"PLAY_VIEW_SIZE", settings.playViewSize},
    };
    for (const auto& [key, value] : stored) Common::saveIntData(key, value);
}

void fillDifficultyIcons() {
    constexpr const char* kGrades[] = {"easy", "normal", "hard", "insane", "expert"};
    constexpr const char* kModes[] = {"", "-t", "-f", "-m"};
    __arrIcon.clear();
    for (int mode = 0; mode < 4; ++mode) {
        for (int grade = 0; grade < 5; ++grade) {
            __arrIcon[mode][grade] = std::string(kGrades[grade]) + kModes[mode] + ".png";
        }
    }
}

/// A decimal number in a text, as the platform sends them.
double decimal(const engine::Dictionary& answer, const std::string& key) {
    return std::strtod(answer.getString(key).c_str(), nullptr);
}

bool isAnswerTo(const engine::Dictionary* answer, const char* callname) {
    return answer && answer->getString("callname") == callname;
}

}  // namespace

engine::Scene* DataFunc::scene() {
    return engine::Scene::with(create());
}

DataFunc::DataFunc() : docPath_(__docPath) {
    const bool firstRun = Common::loadIntData("INSTALL_FIRST_RUN") != 1;
    if (firstRun) Common::saveIntData("INSTALL_FIRST_RUN", 1);
    __settingInfo.isFirstRun = firstRun;

    __downloadMusicList.clear();
    __arrMusicListBtn.clear();
    __scheduleMusicImageCreate.clear();
    __settingInfo.networkStatus = NETWORK_NONE;
    __settingInfo.isDebug = false;
    __settingInfo.downloadPrefixList.clear();
    __settingInfo.downloadDenyList.clear();

    readSettings(kLayoutSettings);
    __settingInfo.theme = Common::loadStringData("THEME");
    if (__settingInfo.theme.empty()) __settingInfo.theme = kDefaultTheme;
    readSettings(kPlaySettings);
    __gameInfo.syncTime = static_cast<float>(storedInt("GAME_SYNC", kMinSync, kMaxSync, 0)) / 10;
    __gameInfo.style.difficulty =
        static_cast<float>(storedInt("GAME_NOTE_DIFFICULTY", kLeastDifficulty, kMostDifficulty, kDefaultDifficulty)) /
        100;

    __musicPlayer.musicState = MusicState::Chosen;
    fillDifficultyIcons();

    // Downloads of an earlier hub end here; the new queue starts them again from its file.
    __settingInfo.assetsManagerList.clear();
    __gameInfo.currentView = VIEW_LOGIN;
    __gameInfo.screenSize = {};
    __gameInfo.bannerSize = {};

    __musicPlayer.favoriteList = Common::loadFavoriteMusicList();
    __musicPlayer.favoriteMode = false;
    __musicPlayer.requestRemoveMP3.clear();
    __musicPlayer.searchKeyword.clear();
    readSettings({kSortSetting});

    Common::createUserInfo();
    MusicDownloadLayer::getDownloadLimit();
    MusicDownloadLayer::getTodayDownloadCnt();

    readSettings(kSwitchSettings);
    __settingInfo.syncLocalTime = Common::getNow();
    __lang = Common::loadStringData("LANG");
    if (!CommonFunc::isLanguageCode(__lang)) {
        if (!__lang.empty()) engine::log("no language pack for the stored language \"{}\"", __lang);
        __lang = CommonFunc::getDeviceLang();
    }

    if (firstRun) setFirstRunValues();
    __musicPlayer.albumImageStatus.clear();
    albumImageCount = 0;
    __settingInfo.isTempRemoved = false;

    std::vector<std::string> copies;
    for (const int index : {1, 2}) {
        for (const char* extension : {"mp3", "ogg"}) copies.push_back(songCopy(index, extension));
    }
    songLoader_ = std::make_unique<SongLoader>(std::move(copies));
}

DataFunc::~DataFunc() {
    // A thumbnail worker calls back into this object, so each must end while it is whole.
    for (auto& [key, loader] : albumImageLoaders) loader->waitForWorker();
    for (auto& [url, manager] : __settingInfo.assetsManagerList) {
        if (manager && manager->getDelegate() == this) manager->setDelegate(nullptr);
    }
}

bool DataFunc::init() {
    if (!Layer::init()) return false;

    Json::Value pack;
    for (const std::string& file : {std::string("lang/common.json"), "lang/" + __lang + ".json"}) {
        const Json::Value part = CommonFunc::fileToJson(file);
        pack = pack.empty() ? part : CommonFunc::jsonMerge(pack, part);
    }
    __langPackJson = std::move(pack);
    // Only a theme that the pack has colours for draws the screens.
    if (!json::get(json::get(__langPackJson, "color"), __settingInfo.theme).isObject()) {
        engine::log("no colours for the stored theme \"{}\"; {} instead", __settingInfo.theme, kDefaultTheme);
        __settingInfo.theme = kDefaultTheme;
    }

    const std::string tempFolder = __docPath + kTempFolder;
    Common::createFolder(tempFolder);
    // A date yet to come was never stored by this clock, and would put the purge off for as long.
    const std::int64_t purged = Common::loadIntData("TEMP_REMOVE_DATE");
    if (purged + kPurgeInterval < Common::getNow() || purged > Common::getNow()) {
        // Best scores, the download queue and the results that the server has yet to hear cannot be made again.
        RemoteImage::removeFolder(tempFolder, {kBestScoreFile, kDownloadQueueFile, kResultQueueFile});
        Common::saveIntData("TEMP_REMOVE_DATE", Common::getNow());
        __settingInfo.isTempRemoved = true;
    }
    showBackgroundImage(MusicInfo());  // The stage, until a set's own picture comes.
    schedule({this, &DataFunc::tellOfWaitingFiles}, kNoticeTick);
    schedule({this, &DataFunc::writeWaitingFiles}, kRewriteTick);
    return true;
}

void DataFunc::tellOfWaitingFiles(float) {
    // Never over a run that is starting or under way: the player hears of it at the result, or when the run is paused.
    const PlayState state = __gameInfo.playState;
    const bool running =
        state == PlayState::Initialised || state == PlayState::CountDown || state == PlayState::Playing;
    if (__gameInfo.currentView == VIEW_GAME && running) return;
    // The hub shows one alert at a time and drops a second: this one waits until the player has answered.
    if (getParent() && getParent()->getChildByTag(TAG_ALERT_LAYER)) return;
    if (const std::optional<std::string> notice = waitingFiles::takeNotice()) {
        Common::notiAlert(NOTI_ALERT, Common::lang(*notice), TAG_ALERT_OK, TAG_CANCEL, false, false);
    }
}

void DataFunc::writeWaitingFiles(float) {
    waitingFiles::writeAgain();
}

void DataFunc::initData() {
    NativeCall::callMap("getDeviceInfo", {}, {this, &DataFunc::returnCallFuncDeviceInfo});
    NativeCall::callReturn("GPG_requestLogout",
                           {this, [this](const engine::Dictionary*) { returnCallFuncGameCenterLogout(); }});
    __musicPlayer.backgroundMusicList = Common::loadBackgroundMusicList();
    requestNetworkCheck();
}

void DataFunc::requestNetworkCheck() {
    NativeCall::callMap("getNetwork", {}, {this, &DataFunc::returnCallFuncNetwork});
}

void DataFunc::showLeaderboard() {
    NativeCall::callMap("GPG_showLeaderboard");
}

void DataFunc::returnCallFuncDeviceInfo(const engine::Dictionary* answer) {
    if (isAnswerTo(answer, "getDeviceInfo") && __userInfo) {
        UserInfo& user = *__userInfo;
        user.deviceType = answer->getString("deviceType");
        user.deviceID = answer->getString("deviceID");
        user.deviceIP = answer->getString("deviceIP");
        if (user.deviceInfo.empty()) user.deviceInfo = answer->getString("deviceInfo");
        user.OSVersion = answer->getString("OSVersion");
        user.sdcard = answer->getString("sdcard") + kSongsBelowStorage;
    }
    std::string songsFolder = Common::loadStringData("SDCARD_PATH");
    // The folder is stored with its closing slash, as the names of its sets follow it at once.
    if (!songsFolder.empty() && songsFolder.back() != '/') {
        engine::log("the stored songs folder \"{}\" has no closing slash", songsFolder);
        songsFolder.clear();
    }
    if (songsFolder.empty()) songsFolder = FolderParsingLayer::getSongsFolderName(FolderType::Songs);
    __settingInfo.songsFolder = songsFolder;
    Common::saveStringData("SDCARD_PATH", songsFolder);
    NativeCall::callMap("ADMOB_createBanner", {}, {this, &DataFunc::returnCallFuncAdmob});
}

void DataFunc::returnCallFuncAdmob(const engine::Dictionary* answer) {
    if (isAnswerTo(answer, "ADMOB_createBanner")) {
        const double screenHeight = decimal(*answer, "screenHeight");
        if (screenHeight > 0) {
            const double scale = 640 / screenHeight;
            const auto scaled = [&](const char* key) { return static_cast<float>(decimal(*answer, key) * scale); };
            __gameInfo.screenSize = {scaled("screenWidth"), scaled("screenHeight")};
            __gameInfo.bannerSize = {scaled("bannerWidth"), scaled("bannerHeight")};
        } else {
            engine::log("## banner answer without a screen height ##");
        }
    }
    if (delegate) delegate->initMainView();
    const engine::Callback<float> tick{this, &DataFunc::updateDownload};
    unschedule(tick);
    schedule(tick, kDownloadTick);
}

void DataFunc::returnCallFuncNetwork(const engine::Dictionary* answer) {
    if (isAnswerTo(answer, "getNetwork")) {
        __settingInfo.networkStatus = engine::leadingInt(answer->getString("status"));
    }
    for (const auto& [url, entry] : __downloadMusicList) {
        if (!entry.isDownload() || !__settingInfo.assetsManagerList.contains(url)) continue;
        if (MusicTile* tile = findMusicTile(url)) tile->statusChanged = true;
    }
}

void DataFunc::returnCallFuncGameCenterLogout() {
    if (delegate) delegate->btnAlertClick(Common::setBtnTag(TAG_LOGOUT_FACEBOOK));
}

void DataFunc::reloadMusicList() {
    if (delegate) delegate->musicDownloadStatusChange();
}
