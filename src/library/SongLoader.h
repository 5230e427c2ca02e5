// Extracts and opens the songs that the hub starts, one at a time on a thread of its own, so that no frame waits for
// an archive or a long song. Only the newest start counts: one that a later start overtakes before it begins is
// dropped. This thread alone writes and removes the extracted copies, and leaves none but that of the song it opened.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Voice.h"
#include "library/SetFiles.h"
#include "library/Worker.h"

class SongLoader {
public:
    struct Start {
        std::unique_ptr<SetFiles> files;
        std::string song;      ///< The song's entry in the set.
        std::string file;      ///< What plays: for an archived song, the copy that it is extracted to first.
        bool extract = false;  ///< Whether the song lies in an archive.
    };
    struct Loaded {
        bool extracted = false;                      ///< False when an archived song could not be read or written.
        std::unique_ptr<engine::audio::Voice> song;  ///< Null for a file that is no song.
    };
    /// Called on the loader's thread.
    using Handler = std::function<void(Loaded)>;

    /// `copies` are every name that an extracted song may have in the data folder.
    explicit SongLoader(std::vector<std::string> copies);

    /// A start that has not begun yet gives way to this one.
    void load(Start start, Handler handler);
    /// Removes every copy but `kept` once nothing is under way, for a song that was overtaken after it was opened.
    void tidy(const std::string& kept);

private:
    struct Job {
        std::optional<Start> start;  ///< Nothing for a tidy-up.
        std::string kept;            ///< The copy that a tidy-up leaves.
        Handler handler;
        std::unique_ptr<Worker::Busy>
            busy;  ///< From the call on, so that nobody sees a gap before the thread takes it.
    };

    void run(const std::stop_token& stop);
    Loaded perform(Start& start) const;
    void removeCopiesBut(const std::string& kept) const;

    const std::vector<std::string> copies_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> pending_;
    bool running_ = false;
    std::jthread thread_;  ///< Last, so that it ends before what it uses.
};
