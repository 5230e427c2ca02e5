// What the main thread spends on one album thumbnail of a 1920 x 1080 JPEG, on one menu background of such a JPEG,
// and on one start of a five-minute song from a deflated archive: the frames in which the data hub hands the work out
// and takes its answer, in processor time of the main thread. The work itself runs on a worker meanwhile.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <random>

#include "Figures.h"
#include "app/Globals.h"
#include "app/Tags.h"
#include "common/CacheFiles.h"
#include "engine/audio/Audio.h"
#include "engine/core/MainThread.h"
#include "engine/files/Files.h"
#include "engine/scene/Sprite.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "support/engine/Driver.h"
#include "support/library/Beatmaps.h"

namespace {

constexpr int kRuns = 9;
constexpr double kFrame = 1.0 / 60;
constexpr double kTick = 0.2;  ///< The data hub's thumbnail tick, in seconds.

using bench::cpuMs;
using bench::waitFor;

/// A background as a player's set has one: smooth light under fine grain, which is what costs a JPEG decoder.
std::string photoJpeg(const std::string& folder) {
    constexpr int kWidth = 1920, kHeight = 1080;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_RGB24);
    std::minstd_rand grain(7);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < kWidth; ++x) {
            const int noise = int(grain() % 24);
            row[x * 3] = std::uint8_t((x * 200 / kWidth + noise) & 0xff);
            row[x * 3 + 1] = std::uint8_t((y * 180 / kHeight + noise) & 0xff);
            row[x * 3 + 2] = std::uint8_t(((x + y) * 90 / (kWidth + kHeight) + 120 + noise) & 0xff);
        }
    }
    const std::string path = folder + "photo.jpg";
    IMG_SaveJPG(surface, path.c_str(), 90);
    SDL_FreeSurface(surface);
    return engine::files::read(path).value_or("");
}

/// As large as a player's song: MPEG-1 layer 3 frames of 192 kbit/s at 44.1 kHz, whose side information says silence
/// and whose other bytes are noise, which deflate cannot shrink.
std::string fullSizeSong(double seconds) {
    constexpr int kFrameBytes = 626, kSideInfoBytes = 32;
    constexpr double kFrameSeconds = 1152.0 / 44100;
    std::minstd_rand noise(11);
    std::string song;
    for (int frames = int(seconds / kFrameSeconds); frames > 0; --frames) {
        std::string frame = "\xFF\xFB\xB0\x00";
        frame.resize(4 + kSideInfoBytes);
        while (frame.size() < kFrameBytes) frame += char(noise());
        song += frame;
    }
    return song;
}

/// A data hub in a headless scene, with a songs folder of its own.
struct Hub {
    Hub() {
        driver.setBusyCheck(nullptr);
        data = DataFunc::create();
        driver.show(data);
        data->returnCallFuncAdmob(nullptr);  // Starts the tick that makes thumbnails.
    }
    MusicInfo archivedSet(const std::string& name, const std::vector<support::ZipEntry>& entries) {
        const std::string path = folders.archive(name, entries);
        return FolderParsingLayer::getUnZipFileList(
            {.zipFilePath = folders.songs(), .zipFileName = name, .fullnamepath = path}, false);
    }

    support::Driver driver;
    support::Library folders;
    DataFunc* data = nullptr;
};

double thumbnailMs() {
    Hub hub;
    const MusicInfo set = hub.archivedSet(
        "photo.osz", {{"map.osu", support::Osu{}.text()}, {"bg.jpg", photoJpeg(hub.folders.documents())}});
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        MusicInfo& entry = __scheduleMusicImageCreate[std::to_string(run)] = set;
        entry.setID = std::to_string(run);
        double ms = cpuMs([&] { hub.driver.step(kTick); });
        waitFor([] { return engine::mainThread::waiting() > 0; });
        ms += cpuMs([&] { hub.driver.step(kFrame); });
        ms += cpuMs([&] { hub.driver.step(kTick); });
        if (entry.albumStatus != AlbumStatus::Shown || !std::filesystem::exists(thumbnailPath(entry))) return 1e9;
        times.push_back(ms);
    }
    return bench::median(times);
}

double backgroundMs() {
    Hub hub;
    __settingInfo.background = SETTING_ON;
    const MusicInfo set = hub.archivedSet(
        "photo.osz", {{"map.osu", support::Osu{}.text()}, {"bg.jpg", photoJpeg(hub.folders.documents())}});
    const auto shown = [&] { return hub.data->getChildByTag(TAG_BACKGROUND_IMAGE); };
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        // Weak, so that the picture it replaces goes when the game lets it go.
        const engine::Weak<engine::Node> before = shown();
        double ms = cpuMs([&] { hub.data->showBackgroundImage(set); });
        waitFor([&] { return engine::mainThread::waiting() > 0 || shown() != before.get(); });
        ms += cpuMs([&] { hub.driver.step(kFrame); });
        const auto* sprite = dynamic_cast<engine::Sprite*>(shown());
        if (sprite == before.get() || !sprite || sprite->getContentSize().width != 1920) return 1e9;
        times.push_back(ms);
    }
    return bench::median(times);
}

double songStartMs() {
    Hub hub;
    const MusicInfo set =
        hub.archivedSet("song.osz", {{"map.osu", support::Osu{}.text()}, {"song.mp3", fullSizeSong(300)}});
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        double ms = cpuMs([&] { hub.data->playBackgroundMusic(set); });
        waitFor([] { return engine::mainThread::waiting() > 0 || engine::audio::willPlayMusic(); });
        ms += cpuMs([&] { hub.driver.step(kFrame); });
        if (!engine::audio::willPlayMusic()) return 1e9;
        times.push_back(ms);
    }
    return bench::median(times);
}

// Up to three thumbnails land in one frame beside the list's own drawing, so each may take a tenth of a 60 Hz frame,
// and so may a background, which comes with a song start; a song start happens once, and may take a quarter.
const bool added = bench::add({"thumbnail_1080p_main_ms", 1000.0 / 60 / 10, thumbnailMs}) &&
                   bench::add({"background_1080p_main_ms", 1000.0 / 60 / 10, backgroundMs}) &&
                   bench::add({"song_start_archive_main_ms", 1000.0 / 60 / 4, songStartMs});

}  // namespace
