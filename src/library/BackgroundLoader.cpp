/*
 * Hands requests from load to the loader's thread through a single slot under the mutex, which run
 * empties before it reads and decodes unlocked, so that load does not wait for a picture.
 */
#include "library/BackgroundLoader.h"

#include "library/SetFiles.h"

BackgroundLoader::BackgroundLoader() : thread_([this](const std::stop_token& stop) { run(stop); }) {}

void BackgroundLoader::load(const MusicInfo& set, Handler handler) {
    const std::lock_guard lock(mutex_);
    pending_ = Job{set, std::move(handler), std::make_unique<Worker::Busy>()};
    wake_.notify_one();
}

void BackgroundLoader::run(const std::stop_token& stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The wait returns true for a filled slot even after a stop, so the second test drops
            // that request unanswered instead of reading it while the loader is being destroyed.
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }) || stop.stop_requested()) break;
            job = std::move(*pending_);
            pending_.reset();
        }
        job.handler(read(job.set));
    }
    engine::Image::releaseThread();
}

std::optional<engine::Image> BackgroundLoader::read(const MusicInfo& set) {
    SetFiles files(set.fileInfo.fullnamepath, set.fileInfo.fileType != SetFileType::Archive);
    const std::string name = files.backgroundOf(set);
    if (name.empty()) return std::nullopt;
    std::optional<engine::Image> picture = files.readPicture(name);
    if (!picture) return std::nullopt;
    return std::move(*picture).premultiplied();
}
