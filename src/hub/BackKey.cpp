/*
 * Finds an alert over a node by climbing from its parent; null gives false.
 */
#include "hub/BackKey.h"

#include "app/Tags.h"

namespace hub {

bool alertAbove(const engine::Node* node) {
    for (const engine::Node* up = node ? node->getParent() : nullptr; up; up = up->getParent()) {
        if (up->getChildByTag(TAG_ALERT_LAYER)) return true;
    }
    return false;
}

}  // namespace hub
