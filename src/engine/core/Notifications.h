// Named notifications, delivered at once on the main thread.
#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Value.h"

namespace engine::notifications {

/// One registration for each name and target. It ends when the target goes or, for a node, leaves the tree.
void observe(const std::string& name, Callback<const Value&> observer);
void removeObserver(const Object* target, const std::string& name);
void removeObserver(const Object* target);
void post(const std::string& name, const Value& payload = {});

}  // namespace engine::notifications
