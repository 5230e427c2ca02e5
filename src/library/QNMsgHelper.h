// Carries messages from any thread to a delegate on the main thread, one per frame. Nothing in the game uses it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/Object.h"
#include "library/MessagePump.h"

class QNMsgHelperDelegateProtocol {
public:
    virtual ~QNMsgHelperDelegateProtocol() = default;
    virtual void onError(int /*code*/) {}
    virtual void onMessage(const std::string& /*text*/, int /*a*/, int /*b*/, int /*c*/) {}
    virtual void onSuccess() {}
};

class QNMsgHelper {
public:
    /// On the main thread.
    QNMsgHelper();
    virtual ~QNMsgHelper();

    /// Any thread.
    void setMsg(const std::string& text, int a, int b, int c);
    /// Starts a short thread that reports success. 1, or -4 while it runs.
    virtual int update();

    void setDelegate(QNMsgHelperDelegateProtocol* receiver) { delegate = receiver; }
    /// Holds the messages back while set.
    void setActionLock(bool locked);
    /// Nothing more is handed out.
    void stop();

private:
    enum Kind { Success = 0, Text = 2, Error = 3 };
    struct Message {
        Kind what;
        std::string text;
        int a = 0, b = 0, c = 0;
    };
    /// Hands the worker's messages to the main thread, one a frame.
    using Helper = MessagePump<Message>;

    void handle(const Message& message);

    engine::Ref<Helper> pump;
    std::atomic<bool> running_ = false;
    std::thread thread;
    QNMsgHelperDelegateProtocol* delegate = nullptr;
    std::atomic<bool> alive = true;
};
