/*
 * Compares each catalogue asset with the fingerprint recorded when it was last baked and rebuilds
 * those that differ or lack a file. The remaining assets become two lists of tasks, one per
 * picture to draw and one per asset to write, and worker threads run one list after the other.
 * Tasks share no data but the slots set aside for their images.
 */
#include "art/Bake.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "art/Output.h"

namespace art {
namespace {

namespace fs = std::filesystem;

struct Task {
    std::string name;
    std::function<void()> run;
};

// Workers take the next index from a shared counter until none is left. A failing task ends its
// own worker while the others carry on, and get() rethrows the error here.
void runAll(const std::vector<Task>& tasks) {
    std::atomic<size_t> next = 0;
    auto work = [&] {
        for (size_t i; (i = next++) < tasks.size();) {
            try {
                tasks[i].run();
            } catch (const std::exception& error) {
                throw std::runtime_error(tasks[i].name + ": " + error.what());
            }
        }
    };
    // hardware_concurrency() may return 0, which would leave no worker at all.
    std::vector<std::future<void>> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (auto& worker : workers) worker = std::async(std::launch::async, work);
    for (auto& worker : workers) worker.get();
}

std::string fingerprintOf(const Asset& asset, const BakeJob& job) {
    std::string text = job.toolVersion + ' ' + std::to_string(asset.lineHeight);
    for (const auto& picture : asset.pictures) {
        text += picture.name + picture.svg;
        for (int number : {picture.width, picture.height, picture.offsetX, picture.offsetY, picture.advance})
            text += ' ' + std::to_string(number);
    }
    return std::to_string(std::hash<std::string>()(text));
}

fs::path recordOf(const Asset& asset, const BakeJob& job) {
    return job.records / (asset.name + ".hash");
}

bool isFresh(const Asset& asset, const BakeJob& job) {
    std::string recorded;
    // A missing record leaves the string empty, which equals no fingerprint, so the asset is
    // baked.
    std::ifstream(recordOf(asset, job)) >> recorded;
    return recorded == fingerprintOf(asset, job) &&
           std::ranges::all_of(filesOf(asset, job.output), [](const fs::path& file) { return fs::exists(file); });
}

}  // namespace

size_t bake(const BakeJob& job) {
    auto assets = readCatalog(job.sources);
    std::erase_if(assets, [&](const Asset& asset) { return isFresh(asset, job); });

    // Tasks keep references into these vectors, so both levels get their final size before a task
    // that uses them is made.
    std::vector<std::vector<Image>> images(assets.size());
    std::vector<Task> drawing, writing;
    for (size_t a = 0; a < assets.size(); ++a) {
        images[a].resize(assets[a].pictures.size());
        for (size_t p = 0; p < images[a].size(); ++p) {
            auto draw = [&picture = assets[a].pictures[p], &image = images[a][p]] {
                image = render(picture.svg, picture.width, picture.height);
            };
            drawing.push_back({assets[a].pictures[p].name, draw});
        }
        auto write = [&job, &asset = assets[a], &drawn = images[a]] {
            fs::remove(recordOf(asset, job));  // a half-written asset must not pass for fresh
            writeAsset(asset, drawn, job.output);
            writeFile(recordOf(asset, job), fingerprintOf(asset, job));
        };
        writing.push_back({assets[a].name, write});
    }
    // Writing needs the finished images, so the drawing must end first. If a drawing fails,
    // nothing is written.
    runAll(drawing);
    runAll(writing);
    return assets.size();
}

}  // namespace art
