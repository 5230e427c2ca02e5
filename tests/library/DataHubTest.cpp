// The data hub: stored settings, the start-up answers, the music and play clock, and the score caches.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/audio/Audio.h"
#include "engine/core/MainThread.h"
#include "engine/files/Store.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/Worker.h"
#include "support/base/ScriptedServer.h"
#include "support/base/Song.h"
#include "support/engine/Driver.h"
#include "support/engine/Pictures.h"
#include "support/library/Beatmaps.h"

namespace {

using support::Osu;

// Before main, so before SDL allocates anything or starts a thread.
const support::SdlBlocks watch;

// Counts what the hub reports, so tests can tell how often the main view was asked for, how often
// a song started and how much time reached the notes. noteTime is a double so that tens of
// thousands of small steps add up without visible error.
struct Hub : DataFuncDelegate {
    void initMainView() override { ++mainViews; }
    void updateNote(float seconds) override { noteTime += seconds; }
    void reloadMusicList() override { ++songsStarted; }
    int mainViews = 0, songsStarted = 0;
    double noteTime = 0;
};

/// The extracted songs left in the data folder.
std::vector<std::string> songCopies(const std::string& documents) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(documents + "tmp")) {
        // Only names such as tmp.1.mp3 count as song copies, and other cache files in the folder
        // are passed over.
        if (const std::string name = entry.path().filename(); name.starts_with("tmp.")) names.push_back(name);
    }
    return names;
}

// Gives each test a driver, a songs library and a counting delegate. No hub is made here: creating
// one loads the stored settings, so a test first stores what it wants read and then calls makeHub.
class DataHub : public testing::Test {
protected:
    // Game time stands still while songs and thumbnails are made, however slow the machine.
    DataHub() {
        driver.setBusyCheck([] { return support::Driver::engineBusy() || Worker::anyBusy(); });
    }

    /// Runs the thumbnail tick until every pending set has had its turn, each loader's work waited for.
    [[nodiscard]] bool everyThumbnailShown() {
        const auto allShown = [] {
            // An empty schedule counts as all shown, so a test has to fill the schedule before it
            // asks.
            return std::ranges::all_of(__scheduleMusicImageCreate, [](const auto& entry) {
                return entry.second.albumStatus == AlbumStatus::Shown;
            });
        };
        // Each round gives the tick 0.2 seconds of game time and then waits in real time until no
        // set is Requested. A slow decoder therefore does not use up the forty rounds.
        for (int tick = 0; tick < 40 && !allShown(); ++tick) {
            driver.run(0.2);
            const bool settled = driver.waitUntil([] {
                return std::ranges::none_of(__scheduleMusicImageCreate, [](const auto& entry) {
                    return entry.second.albumStatus == AlbumStatus::Requested;
                });
            });
            // A loader that never answers ends the attempt here, without running the remaining
            // rounds.
            if (!settled) return false;
        }
        return allShown();
    }

    DataFunc* makeHub() {
        DataFunc* hub = DataFunc::create();
        // Set before the hub is shown, so that calls from its first frame on are counted. A hub
        // that is only created, as in the checks of stored settings, reports to it as well.
        hub->delegate = &delegate;
        driver.show(hub);
        return hub;
    }

    /// A folder set with a song of that many seconds.
    MusicInfo songSet(const std::string& name, double seconds) {
        const std::string path =
            folders.folder(name, {{"map.osu", Osu{.setId = name}.text()}, {"song.mp3", support::silentSong(seconds)}});
        return FolderParsingLayer::getUnZipFileList({.zipFilePath = folders.songs(),
                                                     .zipFileName = name,
                                                     .fullnamepath = path,
                                                     .fileType = SetFileType::Folder},
                                                    true);
    }

    /// A folder set with a one-second song and these bytes as its picture, or no picture file when they are empty.
    MusicInfo pictureSet(const std::string& name, const std::string& picture) {
        std::vector<support::ZipEntry> files = {{"map.osu", Osu{.setId = name}.text()},
                                                {"song.mp3", support::silentSong(1)}};
        // The beatmap is the same with or without a picture, so an empty argument leaves out just
        // the file beside it.
        if (!picture.empty()) files.push_back({"bg.jpg", picture});
        return FolderParsingLayer::getUnZipFileList({.zipFilePath = folders.songs(),
                                                     .zipFileName = name,
                                                     .fullnamepath = folders.folder(name, files),
                                                     .fileType = SetFileType::Folder},
                                                    true);
    }

    /// The picture behind the menus: "plain" for the stage, else its size in pixels.
    static std::string shownBackground(DataFunc* hub) {
        // The cast gives null for a missing node and for one that is no sprite, and both read as
        // "none".
        const auto* shown = dynamic_cast<engine::Sprite*>(hub->getChildByTag(TAG_BACKGROUND_IMAGE));
        if (!shown) return "none";
        if (shown->getPictureName() == "images/png2/bg.png") return "plain";
        const engine::Size size = shown->getContentSize();
        // Sizes are floats, so they are rounded to whole numbers before they are turned into text
        // such as "600x300".
        return std::to_string(std::lround(size.width)) + "x" + std::to_string(std::lround(size.height));
    }

    support::Driver driver;
    support::Library folders;
    Hub delegate;
};

}  // namespace

TEST_F(DataHub, StoredNumbersOutsideWhatTheGameWritesGetTheirDefaults) {
    // What the game's own buttons can store under each key, and what any other stored text gives.
    const struct {
        const char* key;
        int low, high;
        double fallback;
        // A function, because the field has to be read again after each start and not once when
        // the table is built.
        std::function<double()> field;
        float divisor = 1;  ///< The field holds the stored number divided by this.
    } keys[] = {
        {"MUSIC_LIST_TYPE", 0, 2, 1, [] { return __settingInfo.musicListType; }},
        {"GAME_NOTE_SPEED", 1, 9, 2, [] { return __gameInfo.speed; }},
        {"GAME_SYNC", -100, 100, 0, [] { return __gameInfo.syncTime; }, 10},
        {"GAME_NOTE_LINE", 4, 7, 4, [] { return __gameInfo.line; }},
        {"GAME_NOTE_HIDDEN_MODE", 0, 2, 0, [] { return __gameInfo.hiddenMode; }},
        {"GAME_NOTE_PLAY_TIME", 0, 2, 0, [] { return __gameInfo.playTime; }},
        {"GAME_NOTE_DIFFICULTY", 1, 500, 3.5, [] { return __gameInfo.style.difficulty; }, 100},
        {"MUSIC_SORT_TYPE", 0, 7, 0, [] { return __musicPlayer.sortType; }},
        {"VIBRATION", 1, 2, 1, [] { return __settingInfo.vibration; }},
        {"PUSH", 1, 2, 1, [] { return __settingInfo.push; }},
        {"BACKGROUND", 1, 2, 1, [] { return __settingInfo.background; }},
        {"ACCURACY", 0, 3, 1, [] { return __settingInfo.accuracy; }},
        {"DOWNLOAD_LTE", 1, 2, 2, [] { return __settingInfo.downloadLte; }},
        {"GRAPHIC_QUALITY", 1, 2, 1, [] { return __settingInfo.graphicQuality; }},
        {"PLAY_VIEW_SIZE", 1, 3, 1, [] { return __settingInfo.playViewSize; }},
    };
    // Marks the first run as done. Otherwise a start would store its first-run choices over the
    // values under test.
    engine::store::setInt("INSTALL_FIRST_RUN", 1);
    // Creating the hub loads the settings into the globals, which stay after it is gone. The step
    // lets the removal finish before the next hub is made.
    const auto start = [&] {
        makeHub()->removeFromParent();
        driver.step();
    };
    // The division is done in float and widened afterwards, as the checks further down compare
    // exactly: -3 divided by 10 in float is not the double -0.3.
    const auto asStored = [](const auto& key, int value) { return double{static_cast<float>(value) / key.divisor}; };

    // Every key at once holds the same damage, which none of them may keep.
    const std::string damaged[] = {"2147483647", "-2147483648", "-1", "-101", "101", "501", "10",         "8",
                                   "",           "garbage",     "3x", " 2",   "+2",  "2.5", "99999999999"};
    for (const std::string& text : damaged) {
        // A text that is damage for one key can be right for another: 8 fits the note speed's 1 to
        // 9 but not the sort type's 0 to 7. The expected value is therefore worked out for each
        // pair.
        for (const auto& key : keys) engine::store::setString(key.key, text);
        start();
        for (const auto& key : keys) {
            // A missing number reads 0.
            int value = 0;
            // from_chars takes neither a leading blank nor a plus sign, so " 2" and "+2" count as
            // damage. It stops at the first character that does not belong, which the comparison
            // of end catches for "3x" and "2.5", and it reports 99999999999 as out of range.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // An empty text passes as 0 and then has to be in range like any number.
            // MUSIC_LIST_TYPE takes the 0 and not its default of 1, while GAME_NOTE_LINE, which
            // starts at 4, gets its default.
            const bool inRange = (text.empty() || (error == std::errc() && end == text.data() + text.size())) &&
                                 value >= key.low && value <= key.high;
            const double expected = inRange ? asStored(key, value) : key.fallback;
            EXPECT_FLOAT_EQ(key.field(), expected) << key.key << " \"" << text << "\"";
        }
    }

    // Just past each end, and the values inside, which are kept exactly: all of a short range, the ends and the middle
    // of a long one.
    for (const auto& key : keys) {
        // Both neighbours of the range have to give the default: a stored difficulty of 0 or 501
        // reads as 3.5.
        for (const int past : {key.low - 1, key.high + 1}) {
            engine::store::setInt(key.key, past);
            start();
            EXPECT_FLOAT_EQ(key.field(), key.fallback) << key.key << " " << past;
        }
        std::vector<int> inside;
        for (int value = key.low; value <= key.high; ++value) {
            // Ranges of fewer than ten steps are tried whole. Of GAME_SYNC's -100 to 100 this
            // takes three values at each end and -2 to 2 in the middle. 350 is the stored form of
            // the default difficulty of 3.5.
            const bool nearAnEnd = value - key.low < 3 || key.high - value < 3;
            if (key.high - key.low < 10 || nearAnEnd || std::abs(value) < 3 || value == 350) inside.push_back(value);
        }
        for (const int value : inside) {
            engine::store::setInt(key.key, value);
            start();
            EXPECT_EQ(key.field(), asStored(key, value)) << key.key << " " << value;
        }
    }
    EXPECT_FALSE(__settingInfo.isFirstRun);
    EXPECT_EQ(__arrIcon.at(0).at(0), "easy.png");
    EXPECT_EQ(__arrIcon.at(3).at(4), "expert-m.png");
}

TEST_F(DataHub, StoredTextsOutsideWhatTheGameWritesGetTheirDefaults) {
    engine::store::setInt("INSTALL_FIRST_RUN", 1);
    // The fallback language depends on the machine that runs the test, so it is asked for and not
    // written down.
    const std::string deviceLang = CommonFunc::getDeviceLang();
    const struct {
        const char* key;
        std::string stored;
        std::function<std::string()> field;
        std::string expected;
    } cases[] = {
        {"THEME", "", [] { return __settingInfo.theme; }, "pink"},
        {"THEME", "pink", [] { return __settingInfo.theme; }, "pink"},
        {"THEME", "blue", [] { return __settingInfo.theme; }, "pink"},
        {"THEME", "pink::b", [] { return __settingInfo.theme; }, "pink"},
        {"LANG", "", [] { return __lang; }, deviceLang},
        {"LANG", "kor", [] { return __lang; }, "kor"},
        {"LANG", "idn", [] { return __lang; }, "idn"},
        {"LANG", "../../settings", [] { return __lang; }, deviceLang},
        {"LANG", "KOR", [] { return __lang; }, deviceLang},
        {"SDCARD_PATH", "/music/mine/", [] { return __settingInfo.songsFolder; }, "/music/mine/"},
        {"SDCARD_PATH", "/music/mine", [] { return __settingInfo.songsFolder; }, "/storage/Tamvelo/songs/"},
        {"SDCARD_PATH", "", [] { return __settingInfo.songsFolder; }, "/storage/Tamvelo/songs/"},
    };
    // The songs folder is settled when the device answers, so each case sends this answer to its
    // own hub. A stored folder with its closing slash is kept. Without the slash, or with nothing
    // stored, the folder is built from the sdcard entry: /storage gives /storage/Tamvelo/songs/.
    const engine::Dictionary device = {{"callname", "getDeviceInfo"}, {"sdcard", "/storage"}};
    for (const auto& c : cases) {
        engine::store::setString(c.key, c.stored);
        DataFunc* hub = makeHub();
        hub->returnCallFuncDeviceInfo(&device);
        EXPECT_EQ(c.field(), c.expected) << c.key << " \"" << c.stored << "\"";
        // Removed within the round, so that the next case's hub loads its settings with no earlier
        // hub in the scene.
        hub->removeFromParent();
        driver.step();
    }
    // The colours of the screens come from the theme that is kept.
    EXPECT_EQ(Common::jColor(__settingInfo.theme, "b", 255), (engine::Color{8, 4, 22, 255}));
}

TEST_F(DataHub, TheFirstRunStoresItsChoicesAndEmptiesTheTemporaryFolder) {
    // Two of these files have to outlast the emptying and two have to go, so a sweep that takes
    // everything fails as much as one that takes nothing.
    for (const char* file : {"musicList.json", "userMusicScore.json", "musicDownload.json", "1234.jpg"}) {
        support::writeFile(folders.documents() + "tmp/" + file, "kept?");
    }
    appConfig().firstRunSync = 0;
    makeHub();

    EXPECT_TRUE(__settingInfo.isFirstRun);
    EXPECT_TRUE(__settingInfo.isTempRemoved);
    EXPECT_EQ(engine::store::getInt("INSTALL_FIRST_RUN"), 1);
    // The first run stores 1 here, whereas a damaged value falls back to 2. The two defaults
    // differ and are kept apart.
    EXPECT_EQ(engine::store::getInt("DOWNLOAD_LTE"), 1);
    EXPECT_EQ(engine::store::getInt("GAME_SYNC"), 0);
    EXPECT_EQ(__gameInfo.syncTime, 0);
    for (const char* key :
         {"VIBRATION", "PUSH", "BACKGROUND", "ACCURACY", "MUSIC_LIST_TYPE", "GRAPHIC_QUALITY", "PLAY_VIEW_SIZE"}) {
        EXPECT_EQ(engine::store::getInt(key), 1) << key;
    }
    // Best scores and the download queue cannot be made again.
    EXPECT_TRUE(std::filesystem::exists(folders.documents() + "tmp/userMusicScore.json"));
    EXPECT_TRUE(std::filesystem::exists(folders.documents() + "tmp/musicDownload.json"));
    EXPECT_FALSE(std::filesystem::exists(folders.documents() + "tmp/musicList.json"));
    EXPECT_FALSE(std::filesystem::exists(folders.documents() + "tmp/1234.jpg"));
}

TEST_F(DataHub, TheTemporaryFolderIsEmptiedAWeekAfterTheStoredDateOrWhenTheDateIsYetToCome) {
    // Read once, so that all the cases are measured from the same moment.
    const int now = Common::getNow();
    const struct {
        int stored;
        bool emptied;
    } cases[] = {{now - 604800 + 3600, false}, {now, false},     {now - 604800 - 3600, true}, {INT32_MIN, true},
                 {now + 3600, true},           {INT32_MAX, true}};
    for (const auto& [stored, emptied] : cases) {
        support::writeFile(folders.documents() + "tmp/1234.jpg", "old");
        // The flag is a global that an earlier round may have set, so it is cleared before each
        // start.
        __settingInfo.isTempRemoved = false;
        // The cases stay an hour away from the limit, so the time the test takes cannot carry one
        // across it. The smallest int makes the age larger than an int can hold, and it must still
        // count as old.
        Common::saveIntData("TEMP_REMOVE_DATE", stored);
        DataFunc* hub = makeHub();
        EXPECT_EQ(__settingInfo.isTempRemoved, emptied) << stored;
        // The two booleans have to be opposite: the file is there exactly when the folder was not
        // emptied.
        EXPECT_NE(std::filesystem::exists(folders.documents() + "tmp/1234.jpg"), emptied) << stored;
        hub->removeFromParent();
        driver.step();
    }
}

TEST_F(DataHub, APhoneStartsWithItsAudioDelay) {
    appConfig().firstRunSync = -0.2f;
    makeHub();
    // The delay is stored in tenths, so -0.2 becomes -2, and loading divides it by 10 again.
    EXPECT_EQ(engine::store::getInt("GAME_SYNC"), -2);
    EXPECT_FLOAT_EQ(__gameInfo.syncTime, -0.2f);
}

TEST_F(DataHub, StartUpAnswersSetTheSongsFolderAndTheScreen) {
    DataFunc* hub = makeHub();
    const engine::Dictionary device = {{"callname", "getDeviceInfo"}, {"sdcard", "/storage"}, {"deviceID", "d1"}};
    hub->returnCallFuncDeviceInfo(&device);
    EXPECT_EQ(__settingInfo.songsFolder, "/storage/Tamvelo/songs/");
    // The folder is stored as well as set, so a later start finds it under the key that holds the
    // player's choice.
    EXPECT_EQ(Common::loadStringData("SDCARD_PATH"), "/storage/Tamvelo/songs/");
    EXPECT_EQ(__userInfo->deviceID, "d1");

    const engine::Dictionary banner = {{"callname", "ADMOB_createBanner"},
                                       {"screenWidth", "1280"},
                                       {"screenHeight", "720"},
                                       {"bannerWidth", "1280"},
                                       {"bannerHeight", "100"}};
    hub->returnCallFuncAdmob(&banner);
    // Sizes are scaled so that the screen is 640 high: 1280 by 720 becomes about 1137.8 by 640,
    // and the banner's height of 100 becomes about 88.9.
    EXPECT_FLOAT_EQ(__gameInfo.screenSize.width, 1280 * 640 / 720.f);
    EXPECT_FLOAT_EQ(__gameInfo.screenSize.height, 640);
    EXPECT_FLOAT_EQ(__gameInfo.bannerSize.height, 100 * 640 / 720.f);

    // Without a height there is nothing to scale by. The size from the answer before has to stay,
    // and the banner's width must not become infinite or nan.
    const engine::Dictionary heightless = {{"callname", "ADMOB_createBanner"}, {"screenWidth", "1280"}};
    hub->returnCallFuncAdmob(&heightless);
    hub->returnCallFuncAdmob(nullptr);
    EXPECT_FLOAT_EQ(__gameInfo.screenSize.height, 640);
    EXPECT_TRUE(std::isfinite(__gameInfo.bannerSize.width));
    // All three answers ask for the main view, the incomplete one and the null one included, so a
    // banner that fails does not hold up the start.
    EXPECT_EQ(delegate.mainViews, 3);

    const engine::Dictionary network = {{"callname", "getNetwork"}, {"status", "2"}};
    hub->returnCallFuncNetwork(&network);
    EXPECT_EQ(__settingInfo.networkStatus, NETWORK_MOBILE);
    // An answer without a status resets the network to none and does not keep the mobile status
    // from before.
    const engine::Dictionary statusless = {{"callname", "getNetwork"}};
    hub->returnCallFuncNetwork(&statusless);
    EXPECT_EQ(__settingInfo.networkStatus, NETWORK_NONE);
}

TEST_F(DataHub, TheNetworkStatusIsItsLeadingNumberUpToTheLimitsOfAnInt) {
    DataFunc* hub = makeHub();
    // Looser than the stored settings: a leading blank or plus sign is accepted, letters after the
    // digits end the number, and text without a number gives 0. Values beyond an int are held at
    // its nearer limit.
    const struct {
        const char* status;
        int network;
    } cases[] = {
        {"2", 2},
        {" 1", 1},
        {"+1", 1},
        {"-1", -1},
        {"3g", 3},
        {"wifi", 0},
        {"", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999", INT32_MAX},
    };
    for (auto [status, network] : cases) {
        const engine::Dictionary answer = {{"callname", "getNetwork"}, {"status", status}};
        hub->returnCallFuncNetwork(&answer);
        EXPECT_EQ(__settingInfo.networkStatus, network) << status;
    }
}

TEST_F(DataHub, ThePlayClockHoldsTheSongThenCountsInDoublePrecision) {
    DataFunc* hub = makeHub();
    const MusicInfo set = songSet("play", 200);
    __musicPlayer.musicList = {set, songSet("other", 1)};
    __gameInfo.currentView = VIEW_GAME;
    // The song is longer than the play, which makes it visible that the duration comes from the
    // play time: 90 and not 200.
    __gameInfo.playTime = PLAY_TIME_90;

    hub->setBackgroundInfo(set, false, 0, 0);
    driver.step();
    ASSERT_EQ(__musicPlayer.musicState, MusicState::Started);
    hub->updateBackgroundMusic(0.01f);
    EXPECT_EQ(__musicPlayer.musicState, MusicState::Started) << "the clock waits for the play to start";

    // From here a tick takes the song up. It holds the music, sets the duration and leaves the
    // clock waiting for the resume.
    __gameInfo.playState = PlayState::Playing;
    hub->updateBackgroundMusic(0.01f);
    EXPECT_EQ(__musicPlayer.musicState, MusicState::WaitingToResume);
    EXPECT_FLOAT_EQ(__musicPlayer.duration, 90);
    EXPECT_FALSE(engine::audio::isMusicPlaying());
    // Ticks that come while the song is held must not reach the notes, or the notes would run
    // ahead of the music.
    hub->updateBackgroundMusic(0.01f);
    EXPECT_EQ(delegate.noteTime, 0);

    engine::audio::resumeMusic();
    // The resume needs a frame in the audio engine before the hub sees the music running, so the
    // tick after it is the first that counts.
    driver.step();
    hub->updateBackgroundMusic(0.01f);
    ASSERT_EQ(__musicPlayer.musicState, MusicState::Playing);
    // The tick above has already added its 0.01, so the start lies one step before the time read
    // here.
    const double start = __musicPlayer.musicTime - 0.01f;
    // Begins at 1 because the tick above was the first of the 30000.
    for (int tick = 1; tick < 30000; ++tick) hub->updateBackgroundMusic(0.01f);
    // The float 0.01f lies slightly under 0.01, so the expected sum uses its widened value. The
    // clock also runs on past the duration of 90, to about 300. Adding up in float would lose a
    // little at each step and drift over so many.
    EXPECT_NEAR(__musicPlayer.musicTime, start + 30000 * double{0.01f}, 1e-3);
    EXPECT_NEAR(delegate.noteTime, 30000 * double{0.01f}, 1e-6);

    __gameInfo.playState = PlayState::Paused;
    const float paused = __musicPlayer.musicTime;
    // A pause stops the clock even though ticks keep coming.
    hub->updateBackgroundMusic(0.01f);
    EXPECT_EQ(__musicPlayer.musicTime, paused);
}

TEST_F(DataHub, AnEndedMenuSongRepeatsOnTheDifficultyListAndMovesOnInTheList) {
    DataFunc* hub = makeHub();
    const MusicInfo set = songSet("short", 1);
    __musicPlayer.musicList = {set, set};
    __musicPlayer.musicInfo = set;
    // With this sync the song counts as ended 0.2 after its duration. At 0.18 past it nothing may
    // have started yet, and the five further ticks of 0.01 bring the clock to about 0.23, beyond
    // the limit.
    __gameInfo.syncTime = -0.2f;
    __gameInfo.currentView = VIEW_SUB_MUSIC_LIST;

    hub->setBackgroundInfo(set, false, 0, 0);
    driver.step();
    EXPECT_EQ(delegate.songsStarted, 1);
    // One tick takes the song from Started to Playing here, without the hold that a play needs.
    hub->updateBackgroundMusic(0.01f);
    ASSERT_EQ(__musicPlayer.musicState, MusicState::Playing);
    const float duration = __musicPlayer.duration;
    ASSERT_GT(duration, 0.9f);
    while (__musicPlayer.musicTime < duration + 0.18f) hub->updateBackgroundMusic(0.01f);
    EXPECT_EQ(delegate.songsStarted, 1);
    for (int tick = 0; tick < 5; ++tick) hub->updateBackgroundMusic(0.01f);
    driver.step();
    EXPECT_EQ(delegate.songsStarted, 2);
    // The clock is back near 0, so the second start is a repeat from the beginning.
    EXPECT_LT(__musicPlayer.musicTime, 0.1f);
}

TEST_F(DataHub, AnArchivedSongIsExtractedAndOpenedBeforeTheMainThreadTakesIt) {
    DataFunc* hub = makeHub();
    const std::string song = support::silentSong(2);
    folders.archive("set.osz", {{"map.osu", Osu{}.text()}, {"song.mp3", song}});
    const MusicInfo set = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "set.osz", .fullnamepath = folders.songs() + "set.osz"}, false);
    const std::string first = folders.documents() + "tmp/tmp.1.mp3";
    const std::string second = folders.documents() + "tmp/tmp.2.mp3";

    // Taken before the start, so that one more waiting entry means the worker has handed over its
    // result while no frame has run it yet.
    const std::size_t queued = engine::mainThread::waiting();
    hub->playBackgroundMusic(set);
    EXPECT_FALSE(engine::audio::willPlayMusic());
    EXPECT_TRUE(__musicPlayer.songOnItsWay) << "a play's count-down waits for it";
    ASSERT_TRUE(driver.waitForPosted(queued + 1));
    EXPECT_EQ(support::readFile(first), song);
    // The copy is already written, but the delegate hears of the song only when the main thread
    // takes the result.
    EXPECT_EQ(delegate.songsStarted, 0);
    // Opened already: the main thread reads nothing.
    std::filesystem::remove(first);
    driver.step();
    EXPECT_TRUE(engine::audio::willPlayMusic());
    EXPECT_EQ(__musicPlayer.musicState, MusicState::Started);
    // The path names the song inside its archive and not the temporary copy, so it stays the same
    // whichever copy is used.
    EXPECT_EQ(__musicPlayer.musicFilePath, folders.songs() + "set.osz/song.mp3");
    EXPECT_EQ(delegate.songsStarted, 1);
    EXPECT_TRUE(__musicPlayer.songOnItsWay) << "opened, and not yet taken by the clock";

    // The next start takes the other copy, and the one it replaces goes.
    support::writeFile(first, song);
    hub->playBackgroundMusic(set);
    driver.step();
    // The second start writes beside the first copy instead of over it, and the older one is
    // removed once it has been replaced.
    EXPECT_EQ(__musicPlayer.tmpMusicIndex, 2);
    EXPECT_EQ(support::readFile(second), song);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_EQ(delegate.songsStarted, 2);
}

TEST_F(DataHub, ARefusedSongLeavesNoCopyBehind) {
    const struct {
        const char* name;
        std::vector<support::ZipEntry> entries;
        MusicState state;  ///< A song that is no sound still counts as started, and then never runs.
    } cases[] = {
        {"no song entry", {{"map.osu", Osu{}.text()}}, MusicState::Chosen},
        {"no sound", {{"map.osu", Osu{}.text()}, {"song.mp3", std::string(1 << 20, '\0')}}, MusicState::Started},
    };
    DataFunc* hub = makeHub();
    // The set is read from a good archive first, and each case then replaces that archive. The set
    // therefore still names a song that the archive no longer holds, or holds as 1 MiB of zero
    // bytes.
    folders.archive("set.osz", {{"map.osu", Osu{}.text()}, {"song.mp3", support::silentSong(1)}});
    const MusicInfo set = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "set.osz", .fullnamepath = folders.songs() + "set.osz"}, false);
    for (const auto& c : cases) {
        folders.archive("set.osz", c.entries);
        // Another set's older copies must neither play nor stay.
        for (const char* copy : {"tmp/tmp.1.mp3", "tmp/tmp.2.mp3"}) {
            support::writeFile(folders.documents() + copy, support::silentSong(1));
        }
        // Reset in each round, so that the state left by the case before cannot pass for this
        // one's.
        __musicPlayer.musicState = MusicState::Chosen;
        hub->playBackgroundMusic(set);
        driver.step();
        EXPECT_EQ(__musicPlayer.musicState, c.state) << c.name;
        EXPECT_FALSE(engine::audio::willPlayMusic()) << c.name;
        EXPECT_FALSE(__musicPlayer.songOnItsWay) << c.name << ": no play may wait for it";
        // Neither the older copies nor one from the failed start may remain.
        EXPECT_EQ(songCopies(folders.documents()), std::vector<std::string>()) << c.name;
    }
}

TEST_F(DataHub, OnlyTheLastOfQuickStartsPlaysAndKeepsNoCopy) {
    DataFunc* hub = makeHub();
    folders.archive("set.osz", {{"map.osu", Osu{}.text()}, {"song.mp3", support::silentSong(2)}});
    const MusicInfo archived = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "set.osz", .fullnamepath = folders.songs() + "set.osz"}, false);
    const MusicInfo folder = songSet("folder", 1);

    // Three starts with no frame between them. The two of the archive are overtaken, and the
    // folder set plays from its own file, which is why no copy is left at the end.
    hub->playBackgroundMusic(archived);
    hub->playBackgroundMusic(archived);
    hub->playBackgroundMusic(folder);
    driver.step();
    // A second frame gives a late result of an overtaken start the chance to show itself.
    driver.step();
    EXPECT_EQ(delegate.songsStarted, 1);
    EXPECT_EQ(__musicPlayer.musicFilePath, folders.songs() + "folder/song.mp3");
    EXPECT_TRUE(engine::audio::willPlayMusic());
    EXPECT_EQ(songCopies(folders.documents()), std::vector<std::string>());

    // A new choice stops a song that is still on its way.
    hub->playBackgroundMusic(archived);
    __musicPlayer.musicList = {archived};
    hub->setBackgroundInfo(archived, false, 0, 0);
    driver.step();
    driver.step();
    // The count is still that of the folder set: the stopped song never started, and within these
    // two frames the new choice has not started one either.
    EXPECT_EQ(delegate.songsStarted, 1);
    EXPECT_FALSE(engine::audio::willPlayMusic());
    EXPECT_EQ(songCopies(folders.documents()), std::vector<std::string>());
}

TEST_F(DataHub, RankingAnswersFillTheCacheAndFailuresClearTheMark) {
    support::ScriptedServer server;
    __settingInfo.serverStatus.api_url_real = server.url();
    DataFunc* hub = makeHub();
    Json::Value& rankings = __userInfo->musicRank;
    // A status of 1 marks a ranking as asked for. The test sets it by hand, so that the return to
    // 0 shows that an answer was handled.
    const auto mark = [&](const char* set, const char* beatmap) { rankings[set][beatmap]["status"] = 1; };
    MusicInfo set = FolderParsingLayer::initMusicInfoStruct();
    set.setID = "7";
    set.beatmapID = "70";

    server.on("/report.html", {.status = 500});
    mark("7", "70");
    hub->requestMusicScoreRank(set);
    // A failed request has to take the mark back too, or the ranking would look as if it were
    // still on its way.
    ASSERT_TRUE(driver.waitUntil([&] { return rankings["7"]["70"]["status"] == 0; }));

    const auto answer = [&](const std::string& list) {
        server.on("/report.html", {.body = R"({"responseCode":"SUCCESS","data":[{"id":"requestMusicScore",)"
                                           R"("setID":"7","beatmapID":"70","list":)" +
                                           list + "}]}"});
        // Marked again for each answer, because the 0 left by the one before would end the wait at
        // once.
        mark("7", "70");
        hub->requestMusicScoreRank(set);
        EXPECT_TRUE(driver.waitUntil([&] { return rankings["7"]["70"]["status"] == 0; }));
    };
    answer(R"([{"user_name":"a","score":10}])");
    EXPECT_EQ(rankings["7"]["70"]["list"].size(), 1u);
    // The time of arrival is kept with the ranking.
    EXPECT_GT(rankings["7"]["70"]["time"].asInt(), 0);
    answer("[]");
    EXPECT_EQ(rankings["7"]["70"]["list"][0]["score"], 10) << "an empty answer keeps the ranking";
    EXPECT_TRUE(std::filesystem::exists(jsonCachePath(kRankingFile)));
}

TEST_F(DataHub, BestScoresOfEverySetArriveTogether) {
    support::ScriptedServer server;
    __settingInfo.serverStatus.api_url_real = server.url();
    DataFunc* hub = makeHub();
    // The player's number, as text, is the first key of the best scores: they are found under
    // "42".
    __userInfo->user_idx = 42;
    server.on("/report.html", {.body = R"({"responseCode":"SUCCESS","data":[{"id":"requestMusicScore","list":[)"
                                       R"({"setID":"1","beatmapID":"10","score":5},{"score":6}]}]})"});
    hub->requestUserMusicScoreAll();
    ASSERT_TRUE(driver.waitUntil([&] { return __userInfo->userMusicScore.isMember("42"); }));

    const Json::Value& mine = __userInfo->userMusicScore["42"];
    EXPECT_EQ(mine["1"]["10"]["score"], 5);
    // A row that names neither set nor beatmap is kept among the player's own scores under empty
    // keys, but it must not make a ranking, as the check on musicRank below shows.
    EXPECT_EQ(mine[""][""]["score"], 6);
    EXPECT_EQ(__userInfo->musicRank["1"]["10"]["list"].size(), 1u);
    EXPECT_FALSE(__userInfo->musicRank.isMember(""));
    EXPECT_TRUE(std::filesystem::exists(jsonCachePath(kBestScoreFile)));
}

TEST_F(DataHub, EverySyncLeavesEachPlayerOnceInEachRankingWithTheNewestRow) {
    support::ScriptedServer server;
    __settingInfo.serverStatus.api_url_real = server.url();
    DataFunc* hub = makeHub();
    UserInfo& me = *__userInfo;
    me.user_idx = 42;
    me.user_id = "m";
    // A ranking that came earlier, with an older best of this player's, a row of someone else's and one that is no row.
    Json::Value& rankings = me.musicRank;
    // The bare 5 is no object. Merging has to step over it without reading fields from it, and
    // leave it where it is.
    rankings["1"]["10"]["list"] = CommonFunc::stringToJson(
        R"([{"user_id":"m","user_idx":42,"score":3},{"user_id":"o","user_idx":9,"score":4},5])");
    server.on("/report.html", {.body = R"({"responseCode":"SUCCESS","data":[{"id":"requestMusicScore","list":[)"
                                       R"({"setID":"1","beatmapID":"10","user_id":"m","user_idx":42,"score":5},)"
                                       R"({"setID":"2","beatmapID":"20","user_id":"m","user_idx":42,"score":7},)"
                                       R"({"setID":"2","beatmapID":"20","score":1}]}]})"});
    // The ready screen shows each user id once, by its last row: that row, and the rest as they were.
    const Json::Value once = CommonFunc::stringToJson(
        R"([{"user_id":"m","user_idx":42,"score":5,"setID":"1","beatmapID":"10"},{"user_id":"o","user_idx":9,"score":4},5])");
    // This ranking did not exist before the sync. The row without a user id is kept beside the
    // player's own.
    const Json::Value other = CommonFunc::stringToJson(
        R"([{"user_id":"m","user_idx":42,"score":7,"setID":"2","beatmapID":"20"},{"score":1,"setID":"2","beatmapID":"20"}])");
    // The answer is the same each time, so a merge that appended rows would have made the lists
    // grow by the fiftieth sync.
    for (int press = 1; press <= 50; ++press) {
        // Emptied so that the wait below is met by this sync's answer and not by the scores of the
        // one before.
        me.userMusicScore = Json::Value();
        hub->requestUserMusicScoreAll();
        ASSERT_TRUE(driver.waitUntil([&] { return me.userMusicScore.isMember("42"); }));
        if (press == 1 || press == 50) {
            // Compared as text, so the order of the rows counts as well: the new row stands where
            // the player's old one was.
            EXPECT_EQ(CommonFunc::jsonToString(rankings["1"]["10"]["list"]), CommonFunc::jsonToString(once)) << press;
            EXPECT_EQ(CommonFunc::jsonToString(rankings["2"]["20"]["list"]), CommonFunc::jsonToString(other)) << press;
        }
    }
    EXPECT_EQ(me.userMusicScore["42"]["1"]["10"]["score"], 5);
}

TEST_F(DataHub, AThumbnailIsDrawnAndWrittenBeforeTheMainThreadTakesItsAnswer) {
    DataFunc* hub = makeHub();
    hub->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
    engine::Image picture{.width = 600, .height = 300, .rgba = std::vector<std::uint8_t>(600 * 300 * 4)};
    // A pattern and not one flat colour, so that a thumbnail with shifted or swapped pixels
    // differs from the expected one.
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<std::uint8_t>(i * 7 / 5);
    const std::string path =
        folders.folder("s1", {{"map.osu", Osu{.setId = "1"}.text()}, {"bg.jpg", picture.encodePng()}});
    // A reference into the schedule, so the status read below is the one the hub changes.
    MusicInfo& entry = __scheduleMusicImageCreate["1"] = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "s1", .fullnamepath = path, .fileType = SetFileType::Folder},
        true);
    const std::string thumbnail = thumbnailPath(entry);

    ASSERT_TRUE(driver.runUntil([&] { return entry.albumStatus == AlbumStatus::Requested; }, 1));
    // Waits for the file while posted answers stay undelivered. The status is therefore still
    // Requested although the thumbnail is complete.
    ASSERT_TRUE(driver.waitUndelivered([&] { return std::filesystem::exists(thumbnail); }));
    EXPECT_EQ(entry.albumStatus, AlbumStatus::Requested);
    const auto made = engine::Image::decode(support::readFile(thumbnail));
    ASSERT_TRUE(made);
    // Every byte is compared with the picture scaled to half its size, from 600 by 300 to 300 by
    // 150.
    EXPECT_EQ(made->rgba, picture.scaled(300, 150).rgba);

    driver.step();
    // A frame delivers the answer and gives Made. The entry becomes Shown only with a later tick,
    // which the 0.2 seconds below allow for.
    EXPECT_EQ(entry.albumStatus, AlbumStatus::Made);
    driver.run(0.2);
    EXPECT_EQ(entry.albumStatus, AlbumStatus::Shown);
}

TEST_F(DataHub, APictureAsWideAsAPictureMayBeHasAThumbnailThatTheTileCanShow) {
    DataFunc* hub = makeHub();
    hub->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
    const std::string path =
        folders.folder("s1", {{"map.osu", Osu{.setId = "1"}.text()}, {"bg.jpg", support::pictureBytes(9600, 300)}});
    MusicInfo& entry = __scheduleMusicImageCreate["1"] = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "s1", .fullnamepath = path, .fileType = SetFileType::Folder},
        true);
    ASSERT_TRUE(driver.runUntil([&] { return entry.albumStatus == AlbumStatus::Requested; }, 1));
    ASSERT_TRUE(driver.waitUntil([&] { return entry.albumStatus == AlbumStatus::Made; }));
    // Opened the way a tile's picture is, as a sprite from the file, so a thumbnail that was
    // written but cannot be shown fails here.
    const engine::Ref<engine::Sprite> shown = engine::Sprite::fromFile(thumbnailPath(entry));
    ASSERT_TRUE(shown) << "the tile refuses its own thumbnail";
    EXPECT_EQ(shown->getContentSize().width, 300);
    // The width shrinks by a factor of 32, which makes the height 9.375. It comes out as 10 and is
    // not cut to 9.
    EXPECT_EQ(shown->getContentSize().height, 10);
}

TEST_F(DataHub, UnreadablePicturesGiveTheirPlaceToTheNextThumbnail) {
    DataFunc* hub = makeHub();
    hub->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
    for (int i = 1; i <= 5; ++i) {
        const std::string id = std::to_string(i);
        // The first three pictures are damaged and the last two are good. A loader that stuck on a
        // failure would never reach the good ones.
        const std::string picture = i <= 3 ? "not a picture" : support::pictureBytes(600, 300);
        const std::string path = folders.folder("s" + id, {{"map.osu", Osu{.setId = id}.text()}, {"bg.jpg", picture}});
        __scheduleMusicImageCreate[id] = FolderParsingLayer::getUnZipFileList({.zipFilePath = folders.songs(),
                                                                               .zipFileName = "s" + id,
                                                                               .fullnamepath = path,
                                                                               .fileType = SetFileType::Folder},
                                                                              true);
    }
    // Damaged pictures have to end as Shown too, or this would give false. Their sets differ only
    // in having no thumbnail file.
    ASSERT_TRUE(everyThumbnailShown());
    for (const char* id : {"4", "5"}) {
        const auto thumbnail = engine::Image::decode(support::readFile(thumbnailPath(__scheduleMusicImageCreate[id])));
        ASSERT_TRUE(thumbnail) << id;
        EXPECT_EQ(thumbnail->width, 300);
        EXPECT_EQ(thumbnail->height, 150);
    }
    EXPECT_FALSE(std::filesystem::exists(thumbnailPath(__scheduleMusicImageCreate["1"])));
}

TEST_F(DataHub, APictureBeyondTheBoundsLeavesItsSetWithoutThumbnailOrBackground) {
    DataFunc* hub = makeHub();
    hub->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
    __settingInfo.background = SETTING_ON;
    const std::vector<support::HostilePicture> pictures = support::hostilePictures();
    std::vector<MusicInfo> sets;
    // Runs one past the pictures to add the ordinary set, so pictures[i] may be read only while i
    // is below their number.
    for (std::size_t i = 0; i <= pictures.size(); ++i) {
        // The last set's picture is an ordinary one.
        const std::string id = std::to_string(i + 1);
        const std::string picture = i < pictures.size() ? pictures[i].bytes : support::pictureBytes(600, 300);
        const std::string path = folders.folder("s" + id, {{"map.osu", Osu{.setId = id}.text()}, {"bg.jpg", picture}});
        sets.push_back(FolderParsingLayer::getUnZipFileList({.zipFilePath = folders.songs(),
                                                             .zipFileName = "s" + id,
                                                             .fullnamepath = path,
                                                             .fileType = SetFileType::Folder},
                                                            true));
        __scheduleMusicImageCreate[id] = sets.back();
    }
    // Clears the largest block seen so far. Making the sets and the ordinary picture came before,
    // and the check at the end must measure only what the hub does.
    support::SdlBlocks::takeLargest();
    ASSERT_TRUE(everyThumbnailShown());

    for (std::size_t i = 0; i < sets.size(); ++i) {
        const bool ordinary = i == pictures.size();
        SCOPED_TRACE(ordinary ? "an ordinary picture" : pictures[i].what);
        EXPECT_EQ(std::filesystem::exists(thumbnailPath(sets[i])), ordinary);
        hub->showBackgroundImage(sets[i]);
        driver.step();
        EXPECT_EQ(shownBackground(hub), ordinary ? "600x300" : "plain");
    }
    const auto refusals = std::ranges::count_if(
        driver.logLines(), [](const std::string& line) { return line.starts_with("picture not shown"); });
    EXPECT_EQ(refusals, 2 * static_cast<std::ptrdiff_t>(pictures.size()))
        << "one for the thumbnail, one for the background";
    // Refused by their headers: no decoder asked for what they claim.
    EXPECT_LE(support::SdlBlocks::takeLargest(), support::SdlBlocks::kRefused) << "bytes in one block";
}

TEST_F(DataHub, AMenuBackgroundIsReadAndDecodedBeforeTheMainThreadTakesIt) {
    DataFunc* hub = makeHub();
    __settingInfo.background = SETTING_ON;
    const MusicInfo first = pictureSet("first", support::pictureBytes(640, 360));
    const MusicInfo second = pictureSet("second", support::pictureBytes(800, 450));
    hub->showBackgroundImage(first);
    driver.step();
    // The first picture has to be on show before the second is chosen, as the checks below are
    // about what stays visible meanwhile.
    ASSERT_EQ(shownBackground(hub), "640x360");

    const std::size_t queued = engine::mainThread::waiting();
    hub->showBackgroundImage(second);
    ASSERT_EQ(shownBackground(hub), "640x360") << "the shown picture stays until the next one is ready";
    ASSERT_TRUE(driver.waitForPosted(queued + 1));
    // The decoded picture is waiting in the queue. The scene changes only when a frame takes it.
    EXPECT_EQ(shownBackground(hub), "640x360");
    // Decoded already: the main thread reads nothing.
    std::filesystem::remove(second.fileInfo.fullnamepath + "/bg.jpg");
    driver.step();
    EXPECT_EQ(shownBackground(hub), "800x450");
}

TEST_F(DataHub, OnlyTheLastOfQuickBackgroundChoicesShows) {
    DataFunc* hub = makeHub();
    __settingInfo.background = SETTING_ON;
    const MusicInfo start = pictureSet("start", support::pictureBytes(320, 180));
    const MusicInfo early = pictureSet("early", support::pictureBytes(640, 360));
    const struct {
        const char* what;
        MusicInfo later;
        const char* shown;
    } cases[] = {
        {"another picture", pictureSet("later", support::pictureBytes(800, 450)), "800x450"},
        {"a set without a picture", pictureSet("bare", ""), "plain"},
        {"a damaged picture", pictureSet("damaged", "not a picture"), "plain"},
        {"a row without a set file", MusicInfo(), "plain"},
    };
    for (const auto& c : cases) {
        // Puts a known picture on show before each case, so that "plain" or "800x450" cannot be
        // left over from the case before.
        hub->showBackgroundImage(start);
        driver.step();
        ASSERT_EQ(shownBackground(hub), "320x180") << c.what;
        // The earlier answer is on its way already when the later choice comes.
        const std::size_t queued = engine::mainThread::waiting();
        hub->showBackgroundImage(early);
        ASSERT_EQ(shownBackground(hub), "320x180") << c.what;
        // Waits without running a frame, so the early answer stands in the queue before the later
        // choice is made. That is the order in which an outdated picture could still win.
        ASSERT_TRUE(driver.waitForPosted(queued + 1)) << c.what;
        hub->showBackgroundImage(c.later);
        // Looks at three frames, because the early picture could also arrive after the right one
        // and replace it.
        for (int frame = 0; frame < 3; ++frame) {
            driver.step();
            EXPECT_EQ(shownBackground(hub), c.shown) << c.what << ", frame " << frame;
        }
    }

    // Choices quicker than the decoding.
    for (const MusicInfo& set : {early, start, early, cases[0].later}) hub->showBackgroundImage(set);
    driver.step();
    EXPECT_EQ(shownBackground(hub), "800x450");
}

TEST_F(DataHub, ARandomPickWithoutAPictureGivesWayToAnotherBeforeAnythingShows) {
    DataFunc* hub = makeHub();
    __settingInfo.background = SETTING_ON;
    __gameInfo.currentView = VIEW_MUSIC_LIST;
    const MusicInfo start = pictureSet("start", support::pictureBytes(320, 180));
    const MusicInfo pictured = pictureSet("pictured", support::pictureBytes(800, 450));
    const MusicInfo damaged = pictureSet("damaged", "not a picture");
    // Starts each pick from the same shown picture and with the count at 0. The song is then left
    // to the hub, which chooses from musicList.
    const auto pick = [&](std::vector<MusicInfo> list) {
        __musicPlayer.musicList = std::move(list);
        hub->showBackgroundImage(start);
        driver.step();
        delegate.songsStarted = 0;
        hub->setBackgroundInfo({}, true, 0, 0);
    };

    // Damaged pictures say so in the log, once for each pick of theirs.
    const auto refusalsSince = [&](std::size_t logged) {
        const std::vector<std::string> lines = driver.logLines();
        // Skips the lines that were there before the pick, so earlier refusals are not counted
        // again.
        return std::count_if(lines.begin() + std::ptrdiff_t(logged), lines.end(),
                             [](const std::string& line) { return line.starts_with("picture not shown"); });
    };

    // The set shown at last is one with a picture, and its song is the one that plays.
    std::size_t logged = driver.logLines().size();
    pick({damaged, damaged, damaged, pictured});
    // How many retries the pick needs is left to chance, so the loop looks at each frame. Until
    // the good picture is ready the old one has to stay, without a moment of the plain stage in
    // between.
    for (int frame = 0; frame < 20 && shownBackground(hub) != "800x450"; ++frame) {
        EXPECT_EQ(shownBackground(hub), "320x180") << "frame " << frame;
        driver.step();
    }
    EXPECT_EQ(shownBackground(hub), "800x450");
    EXPECT_GT(refusalsSince(logged), 0) << "the pick gave way at least once";
    driver.step();
    EXPECT_EQ(__musicPlayer.musicInfo.fileInfo.zipFileName, "pictured");
    EXPECT_EQ(__musicPlayer.musicFilePath, folders.songs() + "pictured/song.mp3");
    EXPECT_EQ(delegate.songsStarted, 1);

    // With no picture anywhere the tenth retry keeps its pick, on the plain stage.
    logged = driver.logLines().size();
    pick({damaged, damaged});
    // The song waits until the pick is settled, so its start marks the end of the retries and the
    // log can be counted.
    ASSERT_TRUE(driver.runUntil([&] { return delegate.songsStarted > 0; }, 2));
    EXPECT_EQ(shownBackground(hub), "plain");
    EXPECT_EQ(refusalsSince(logged), 11) << "the first pick and ten retries";
    EXPECT_EQ(__musicPlayer.musicFilePath, folders.songs() + "damaged/song.mp3");

    // The settings' background switch, pressed while a pick waits for its picture, lets it start all the same.
    pick({pictured, pictured});
    // Asking again for the chosen set's background overtakes the request that the pick is waiting
    // for. The pick must still go on and start its song.
    hub->showBackgroundImage(__musicPlayer.musicInfo);
    ASSERT_TRUE(driver.runUntil([&] { return delegate.songsStarted > 0; }, 2));
    EXPECT_EQ(shownBackground(hub), "800x450");
}

TEST_F(DataHub, AFinishedDownloadIsReadBeforeTheMainThreadListsItsSet) {
    DataFunc* hub = makeHub();
    // Plays the end of a download by hand: an entry that is still downloading, its archive in the
    // songs folder, and a call of onSuccess. The manager's key is the entry's key in
    // __downloadMusicList, so the hub can find the entry through it.
    const auto finish = [&](const std::string& setId) {
        const std::string name = setId + ".osz";
        const std::string url = "http://127.0.0.1:9/" + name;
        MusicInfo& entry = __downloadMusicList[url];
        entry.status = STATUS_DOWNLOADING;
        entry.fileInfo = {.zipFilePath = folders.songs(),
                          .zipFileName = name,
                          .fullnamepath = folders.archive(name, {{"map.osu", Osu{.setId = setId}.text()}})};
        QNAssetsManager manager(url, folders.songs(), name);
        manager.key = url;
        // The manager ends with this lambda, so work that goes on afterwards cannot use it.
        hub->onSuccess(&manager);
        return url;
    };
    const std::string kept = finish("402");
    const std::string deleted = finish("403");
    // The entry is still in the list after onSuccess has returned. It leaves only when the main
    // thread takes the result of the reading.
    ASSERT_TRUE(__downloadMusicList.contains(kept)) << "the archive is read on the main thread";
    EXPECT_THAT(__musicPlayer.musicList, ::testing::IsEmpty());

    // The player deletes one while it is read.
    __downloadMusicList.erase(deleted);
    // Lets the worker finish without delivering its results, so the deletion above falls between
    // the reading and the listing.
    ASSERT_TRUE(driver.waitUndelivered([] { return !Worker::anyBusy(); }));
    // Read already: the main thread reads nothing.
    std::filesystem::remove(folders.songs() + "402.osz");
    driver.step();
    // One frame moves the set: it leaves the downloads and appears in the music list as playable.
    EXPECT_FALSE(__downloadMusicList.contains(kept));
    ASSERT_EQ(__musicPlayer.musicList.size(), 1u) << "only the download that was not deleted is listed";
    EXPECT_EQ(__musicPlayer.musicList[0].setID, "402");
    EXPECT_EQ(__musicPlayer.musicList[0].status, STATUS_PLAYABLE);
    EXPECT_EQ(__musicPlayer.musicList[0].fileInfo.folderType, FolderType::Songs);
}
