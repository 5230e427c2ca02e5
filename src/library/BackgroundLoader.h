// Reads and decodes the picture of the set behind the menus, one at a time on a thread of its own, so that no frame
// waits for an archive or a large picture. Only the newest request counts: one that a later request overtakes before
// it begins is dropped, and never answers.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "app/MusicInfo.h"
#include "engine/render/Texture.h"
#include "library/Worker.h"

class BackgroundLoader {
public:
    /// Called on the loader's thread with the picture's premultiplied pixels, ready for Texture::createPremultiplied,
    /// or nothing for a set without a picture that can be shown.
    using Handler = std::function<void(std::optional<engine::Image>)>;

    BackgroundLoader();

    /// A request that has not begun yet gives way to this one.
    void load(const MusicInfo& set, Handler handler);

private:
    struct Job {
        MusicInfo set;
        Handler handler;
        std::unique_ptr<Worker::Busy>
            busy;  ///< From the call on, so that nobody sees a gap before the thread takes it.
    };

    void run(const std::stop_token& stop);
    static std::optional<engine::Image> read(const MusicInfo& set);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> pending_;
    std::jthread thread_;  ///< Last, so that it ends before what it uses.
};
