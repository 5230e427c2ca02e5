/*
 * Builds archives of made-up songs, runs the game over temporary folders and walks a guest through
 * the title screen to the list. Sets are written into the songs folder, a launch puts a host over
 * the same folders, and the driver then finds nodes and taps them. Logging in launches the game
 * itself and ends by closing the attendance calendar. The steps check with fatal assertions, which
 * leave the helper but not the test that called it.
 */
#include "HubGame.h"

#include <fmt/format.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "online/AttendanceLayer.h"
#include "online/LoginLayer.h"
#include "support/base/Song.h"
#include "support/base/Zip.h"
#include "widgets/MAlertLayer.h"

namespace hub::test {

std::string osuText(const SetSpec& set, const Difficulty& difficulty) {
    std::string text = fmt::format(
        "osu file format v14\n\n[General]\nAudioFilename: song.mp3\nMode: {}\n\n[Metadata]\nTitle:{}\nArtist:{}\n"
        "Creator:{}\nVersion:{}\nBeatmapID:{}\nBeatmapSetID:{}\n\n[Difficulty]\nHPDrainRate:5\nCircleSize:4\n"
        "OverallDifficulty:{}\nApproachRate:5\n\n[Events]\n0,0,\"bg.png\",0,0\n\n[TimingPoints]\n0,500,4,2,0,100,1,"
        "0\n\n"
        "[HitObjects]\n",
        difficulty.mode, set.title, set.artist, set.creator, difficulty.version, difficulty.beatmapId, set.setId,
        difficulty.overall);
    // Notes fall every 250 ms from 1000 ms until half a second before the end. A song of 4 seconds
    // gets ten, from 1000 to 3250; one of 1.5 seconds or less gets none. The horizontal position
    // goes through 64, 192, 320 and 448, the middles of four columns: 1000 ms gives 64 and 1250 ms
    // gives 192.
    for (int ms = 1000; ms < set.songSeconds * 1000 - 500; ms += 250) {
        text += fmt::format("{},192,{},1,0,0:0:0:0:\n", 64 + 128 * (ms / 250 % 4), ms);
    }
    return text;
}

HubGame::HubGame() {
    std::filesystem::create_directories(storage / "Tamvelo/songs");
}

HubGame::~HubGame() {
    // The game ends before the temporary folders it works in are removed.
    host.reset();
}

std::string HubGame::addSet(const SetSpec& set) const {
    std::vector<support::ZipEntry> entries{{"song.mp3", support::silentSong(set.songSeconds)}};
    for (const Difficulty& difficulty : set.difficulties) {
        entries.push_back(
            {fmt::format("{} - {} [{}].osu", set.artist, set.title, difficulty.version), osuText(set, difficulty)});
    }
    const std::string path = songsFolder() + set.file;
    support::writeZip(path, entries);
    return path;
}

void HubGame::launch() {
    desktop::Options options;
    options.dataDir = data / "";
    options.storageDir = storage.path().string();
    // An earlier host is destroyed before the new one is made, so a second launch acts as a
    // restart over the same data.
    host.emplace(options, [] { return MainLayer::scene(); });
    host->launch();
    driver.step();
}

MainLayer* HubGame::hub() const {
    return driver.find<MainLayer>();
}

void HubGame::logIn() {
    launch();
    ASSERT_TRUE(driver.runUntil([&] {
        const LoginLayer* login = driver.find<LoginLayer>();
        return login && login->getLoginStatus() == LoginLayer::Status::WaitingForTouch;
    })) << "the title screen never waited for a touch";
    driver.tap(__winSize.center());
    ASSERT_TRUE(driver.runUntil([&] { return driver.findButton(LoginLayer::TAG_GUEST) != nullptr; }));
    driver.tapButton(LoginLayer::TAG_GUEST);
    ASSERT_TRUE(driver.runUntil(
        [&] {
            MainLayer* game = hub();
            return game && !game->getLoginLayer() &&
                   (__gameInfo.currentView == VIEW_MUSIC_LIST || game->isShowingTutorial());
        },
        60))
        << "the first list never came";
    driver.run(0.5);
    dismissAttendance();
}

void HubGame::dismissAttendance() {
    // The first day's stamp lands, its reward is told, and the calendar closes.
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

MusicInfoObject* HubGame::tile(const std::string& setID) const {
    MusicInfoObject* found = nullptr;
    for (engine::Node* node : driver.nodes()) {
        auto* candidate = dynamic_cast<MusicInfoObject*>(node);
        // Tiles that exist but are not shown are passed over, as a tap could not reach them.
        if (candidate && candidate->isShown() && candidate->info.setID == setID) found = candidate;
    }
    return found;
}

void HubGame::tapTile(const std::string& setID) {
    MusicInfoObject* shown = tile(setID);
    ASSERT_NE(shown, nullptr) << "no tile of " << setID;
    driver.tap(shown->getBackground());
}

void HubGame::longPressTile(const std::string& setID) {
    MusicInfoObject* shown = tile(setID);
    ASSERT_NE(shown, nullptr) << "no tile of " << setID;
    const engine::Rect box = shown->getBackground()->getWorldBox();
    driver.press(box.center());
    // Held 0.2 seconds beyond the threshold, so that the press surely counts as a long one.
    driver.run(MusicInfoObject::kLongTouchSeconds + 0.2);
    driver.release();
    driver.step();
}

}  // namespace hub::test
