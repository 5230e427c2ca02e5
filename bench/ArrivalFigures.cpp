// What the main thread spends on what arrives from outside: a server's picture of 4096 x 4096, as a player's photo in
// the ranking or a recommended cover may be, and a finished download of five beatmaps of 32 MiB. Counted are the
// frames from the answer to the picture on its node, or to the set in the list, in processor time of the main thread;
// the reading and decoding run on a worker meanwhile.
#include <algorithm>

#include "Figures.h"
#include "app/Globals.h"
#include "engine/core/MainThread.h"
#include "engine/scene/Sprite.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "support/base/ScriptedServer.h"
#include "support/engine/Driver.h"
#include "support/engine/Pictures.h"
#include "support/library/Beatmaps.h"
#include "widgets/RemoteImage.h"

namespace {

constexpr int kRuns = 5;
constexpr int kPictureSide = 4096;
constexpr int kBeatmaps = 5;
constexpr std::size_t kBeatmapBytes = std::size_t{32} << 20;

using bench::cpuMs;
using bench::waitFor;

/// Steps frames, each once work has been posted for it, until `done`, and gives their processor time.
template <class Done>
double framesUntil(support::Driver& driver, Done done) {
    double ms = 0;
    for (int frame = 0; frame < 100 && !done(); ++frame) {
        waitFor([] { return engine::mainThread::waiting() > 0; });
        ms += cpuMs([&] { driver.step(); });
    }
    return done() ? ms : 1e9;
}

/// A photo's smooth light under a little grain.
std::string photoJpeg() {
    engine::Image image{kPictureSide, kPictureSide,
                        std::vector<std::uint8_t>(std::size_t{kPictureSide} * kPictureSide * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        const std::size_t pixel = i / 4, x = pixel % kPictureSide, y = pixel / kPictureSide;
        const auto grain = static_cast<int>((((x / 4) * 73856093u) ^ ((y / 4) * 19349663u)) >> 30);
        const std::size_t light[] = {x / 16, y / 16, (x + y) / 32};
        image.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((light[i % 4] + grain) & 0xFF);
    }
    return support::jpegOf(image);
}

double remotePictureMs() {
    support::Driver driver;
    driver.setBusyCheck(nullptr);
    const support::Library folders;  // Where the file cache lies.
    support::ScriptedServer web;
    web.on("/photo.jpg", {.body = photoJpeg()});
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const engine::Ref<engine::Node> frame = engine::Node::create();
        frame->setContentSize({100, 100});
        driver.show(frame);
        // A name of its own each time, so that the picture comes from the server rather than the file cache.
        double ms = cpuMs([&] {
            RemoteImage::create()->requestImage(0, frame, web.url("/photo.jpg"), 100,
                                                "bench_" + std::to_string(run) + ".jpg");
        });
        ms += framesUntil(driver, [&] { return !frame->getChildren().empty(); });
        const auto* picture = dynamic_cast<engine::Sprite*>(frame->getChildren().front().get());
        if (!picture || picture->getContentSize().width != kPictureSide) return 1e9;
        times.push_back(ms);
        frame->removeFromParent();
        driver.step();  // Lets the picture go, which is no part of its arrival.
    }
    return bench::median(times);
}

double finishedDownloadMs() {
    support::Driver driver;
    driver.setBusyCheck(nullptr);
    support::Library folders;
    std::vector<support::ZipEntry> entries;
    for (int map = 0; map < kBeatmaps; ++map) {
        support::Osu osu;
        osu.version = "Commas " + std::to_string(map);
        entries.push_back({"map" + std::to_string(map) + ".osu", osu.text(), kBeatmapBytes, ','});
    }
    const std::string name = "commas.osz";
    const std::string path = folders.archive(name, entries);
    DataFunc* data = DataFunc::create();
    driver.show(data);

    const std::string url = "http://127.0.0.1:9/commas.osz";
    const auto listed = [&] {
        return !__downloadMusicList.contains(url) &&
               std::ranges::any_of(__musicPlayer.musicList,
                                   [&](const MusicInfo& set) { return set.fileInfo.fullnamepath == path; });
    };
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        __musicPlayer.musicList.clear();
        MusicInfo& entry = __downloadMusicList[url];
        entry.status = STATUS_DOWNLOADING;
        entry.fileInfo = {.zipFilePath = folders.songs(), .zipFileName = name, .fullnamepath = path};
        QNAssetsManager manager(url, folders.songs(), name);
        manager.key = url;
        double ms = cpuMs([&] { data->onSuccess(&manager); });
        ms += framesUntil(driver, listed);
        times.push_back(ms);
    }
    FolderParsingLayer::flushMusicList();
    return bench::median(times);
}

// A picture or a download lands in a frame beside the list's own drawing and perhaps a thumbnail or two, so each may
// take a tenth of a 60 Hz frame, as a background does.
const bool added = bench::add({"remote_picture_4096_main_ms", 1000.0 / 60 / 10, remotePictureMs}) &&
                   bench::add({"finished_download_main_ms", 1000.0 / 60 / 10, finishedDownloadMs});

}  // namespace
