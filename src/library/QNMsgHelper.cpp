/*
 * Queues messages from any thread in a pump, whose handler on the main thread passes each to the
 * matching delegate method.
 */
#include "library/QNMsgHelper.h"

#include "engine/core/Log.h"

QNMsgHelper::QNMsgHelper()
    : pump(engine::make<MessagePump<Message>>([this](const Message& message) { handle(message); })) {}

QNMsgHelper::~QNMsgHelper() {
    engine::log("# release QNMsgHelper #");
    // The order matters: no new texts enter, then the pump stops handing messages to this object,
    // and last the join waits for the worker, which still uses the pump.
    alive = false;
    pump->stop();
    if (thread.joinable()) thread.join();
}

void QNMsgHelper::setMsg(const std::string& text, int a, int b, int c) {
    if (alive) pump->push({Text, text, a, b, c});
}

int QNMsgHelper::update() {
    if (running_) return -4;
    // A finished thread stays joinable, and assigning over it would terminate the program.
    if (thread.joinable()) thread.join();
    running_ = true;
    thread = std::thread([this] {
        pump->push({Success});
        running_ = false;
    });
    return 1;
}

void QNMsgHelper::setActionLock(bool locked) {
    pump->setHeld(locked);
}

void QNMsgHelper::stop() {
    pump->stop();
}

void QNMsgHelper::handle(const Message& message) {
    if (!delegate) return;
    switch (message.what) {
        case Text: delegate->onMessage(message.text, message.a, message.b, message.c); break;
        case Error: delegate->onError(message.a); break;
        case Success: delegate->onSuccess(); break;
    }
}
