/*
 * Runs one thread over a single pending slot. load and tidy fill the slot under the mutex, and run
 * empties it, does the work unlocked and calls the handler.
 */
#include "library/SongLoader.h"

#include <cstdio>

#include "engine/files/Files.h"

SongLoader::SongLoader(std::vector<std::string> copies)
    : copies_(std::move(copies)), thread_([this](const std::stop_token& stop) { run(stop); }) {}

void SongLoader::load(Start start, Handler handler) {
    const std::lock_guard lock(mutex_);
    // Overwriting the slot destroys a job that was not taken yet, without calling its handler. The
    // new busy mark is made before the old one goes, so the count does not drop in between.
    pending_ = Job{std::move(start), {}, std::move(handler), std::make_unique<Worker::Busy>()};
    wake_.notify_one();
}

void SongLoader::tidy(const std::string& kept) {
    const std::lock_guard lock(mutex_);
    // Not queued behind a load, because perform removes the other copies itself.
    if (running_ || pending_) return;
    pending_ = Job{std::nullopt, kept, {}, std::make_unique<Worker::Busy>()};
    wake_.notify_one();
}

void SongLoader::run(const std::stop_token& stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The wait returns true when a job is pending even though a stop was requested, so the
            // stop is checked again.
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }) || stop.stop_requested()) return;
            job = std::move(*pending_);
            pending_.reset();
            running_ = true;
        }
        std::optional<Loaded> loaded;
        if (job.start) {
            loaded = perform(*job.start);
        } else {
            removeCopiesBut(job.kept);
        }
        {
            // Done with the files before the answer goes: a tidy-up that the answer asks for may start at once.
            const std::lock_guard lock(mutex_);
            running_ = false;
        }
        // Called without the lock, so the handler may call load or tidy. The busy mark lasts until
        // it returns.
        if (loaded) job.handler(std::move(*loaded));
    }
}

SongLoader::Loaded SongLoader::perform(Start& start) const {
    Loaded loaded;
    if (!start.extract) {
        loaded.extracted = true;
        loaded.song = engine::audio::loadMusic(start.file);
    } else if (std::string bytes = start.files->read(start.song, EntryKind::Song);
               !bytes.empty() && engine::files::write(start.file, bytes)) {
        loaded.extracted = true;
        loaded.song = engine::audio::loadMusic(start.file, std::move(bytes));
    }
    // The song that played before is silent now, and a copy that is no song has no use.
    removeCopiesBut(loaded.song ? start.file : "");
    return loaded;
}

void SongLoader::removeCopiesBut(const std::string& kept) const {
    for (const std::string& copy : copies_) {
        if (copy != kept) std::remove(copy.c_str());
    }
}
