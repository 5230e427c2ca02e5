// Who answers the back key. Every key-enabled layer hears each press, oldest first; a popup therefore leaves a press
// to an alert that stands over it, so that one press closes one thing.
#pragma once

#include "engine/scene/Node.h"

namespace hub {

/// Whether one of the node's ancestors holds an alert, which then takes the press.
bool alertAbove(const engine::Node* node);

}  // namespace hub
