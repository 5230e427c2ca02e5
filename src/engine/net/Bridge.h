// Named messages between the game and its host, as JSON text with "calling_method_name" and "calling_method_params".
#pragma once

#include <functional>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace engine::bridge {

/// Gets null when the answer had no parameters.
using Receiver = Callback<const Dictionary*>;

/// Does nothing for an empty method.
void send(const std::string& method, const Dictionary* params);
/// The first receiver of a name gets its answers. A registration keeps its target alive, and ends when a target that
/// is a node leaves the tree.
void addReceiver(const std::string& group, const std::string& name, Receiver receiver);
void removeGroup(const std::string& group);
void removeReceiversOf(const Object* target);

/// The host's side: it gets the text of each message on the main thread.
void setHost(std::function<void(const std::string& message)> host);
/// The host that messages go to now, so that a stand-in can answer some calls itself and pass the rest on.
std::function<void(const std::string& message)> host();
/// Hands an answer to its receiver in the next frame. Any thread may call it.
void deliver(std::string message);

struct Message {
    std::string method;
    Value params;  ///< A dictionary whose numbers and booleans have become texts; null when there is none.
};

std::string compose(const std::string& method, const Dictionary* params);
/// The method is empty for a text that is no message.
Message parse(const std::string& text);

/// Drops the host and every registration.
void shutDown();

}  // namespace engine::bridge
