#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Immortal.h"

namespace engine {
namespace {

struct FrameObjects : std::vector<Ref<Object>> {};

}  // namespace

void Object::release() {
    if (--references_ > 0) return;
    if (alive_) *alive_ = false;
    references_ = 1 << 30;  // A Ref that a destructor takes on its own object must not delete it again.
    delete this;
}

void keepUntilFrameEnd(Object* object) {
    immortal<FrameObjects>().emplace_back(object);
}

void releaseFrameObjects() {
    auto& objects = immortal<FrameObjects>();
    while (!objects.empty()) std::exchange(objects, {}).clear();  // A destructor may add more.
}

}  // namespace engine
