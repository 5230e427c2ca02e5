// Messages from any thread to the main thread, handed out one per frame.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "engine/core/MainThread.h"
#include "engine/core/Object.h"

template <class Message>
class MessagePump : public engine::Object {
public:
    using Handler = std::function<void(const Message&)>;

    /// Make it on the main thread, with engine::make, and hold it in a Ref: it runs until it is let go or stopped.
    explicit MessagePump(Handler handler) : handler_(std::move(handler)) {}
    bool init() override {
        next();
        return true;
    }

    /// Any thread.
    void push(Message message) {
        const std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }

    // Main thread.
    void setHeld(bool held) { held_ = held; }
    void stop() { stopped_ = true; }

private:
    void next() {
        engine::mainThread::post(engine::Weak<engine::Object>(this), [this] { tick(); });
    }

    void tick() {
        if (stopped_) return;
        next();
        if (held_) return;
        std::optional<Message> message;
        {
            const std::lock_guard lock(mutex_);
            if (messages_.empty()) return;
            message = std::move(messages_.front());
            messages_.pop_front();
        }
        handler_(*message);
    }

    Handler handler_;
    std::mutex mutex_;
    std::deque<Message> messages_;
    bool held_ = false;
    bool stopped_ = false;
};
