#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

std::vector<Ref<Object>>& frameObjects() {
    // Never destroyed: global records may still let go of nodes while the process exits.
    static auto& objects = *new std::vector<Ref<Object>>;
    return objects;
}

}  // namespace

void Object::release() {
    if (--references_ > 0) return;
    if (alive_) *alive_ = false;
    references_ = 1 << 30;  // A Ref that a destructor takes on its own object must not delete it again.
    delete this;
}

void keepUntilFrameEnd(Object* object) {
    frameObjects().emplace_back(object);
}

void releaseFrameObjects() {
    // A destructor may add more.
    while (!frameObjects().empty()) std::exchange(frameObjects(), {}).clear();
}

}  // namespace engine
