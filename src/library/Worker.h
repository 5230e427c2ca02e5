// A thread that is told to stop, and is joined, when its owner goes.
#pragma once

#include <functional>
#include <stop_token>
#include <thread>

class Worker {
public:
    explicit Worker(std::function<void(std::stop_token)> job);

    /// Counts work of the library, on whichever thread, for as long as it lives.
    class Busy {
    public:
        Busy();
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };
    /// Whether a scan, a thumbnail or a cache write is under way. Once it says no, every result has been posted to the
    /// main thread. Downloads do not count: they take as long as their server likes.
    static bool anyBusy();

private:
    std::jthread thread_;
};
