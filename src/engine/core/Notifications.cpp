/*
 * Keeps one list of observers and calls those whose name matches, directly inside post().
 * Registrations are shared pointers, so one that is removed during its own call stays valid until
 * the call returns.
 */
#include "engine/core/Notifications.h"

#include <algorithm>
#include <vector>

#include "engine/core/Immortal.h"

namespace engine::notifications {
namespace {

struct Registration {
    std::string name;
    Callback<const Value&> observer;
};

auto& registrations() {
    return immortal<std::vector<std::shared_ptr<Registration>>>();
}

}  // namespace

void observe(const std::string& name, Callback<const Value&> observer) {
    removeObserver(nullptr);  // Those whose target has gone.
    // A second observer for the same name and target replaces the first.
    removeObserver(observer.target(), name);
    registrations().push_back(std::make_shared<Registration>(Registration{name, std::move(observer)}));
}

void removeObserver(const Object* target, const std::string& name) {
    std::erase_if(registrations(), [&](const auto& r) { return r->observer.target() == target && r->name == name; });
}

void removeObserver(const Object* target) {
    std::erase_if(registrations(), [&](const auto& r) { return r->observer.target() == target; });
}

void post(const std::string& name, const Value& payload) {
    // Observers may come and go while the notification is delivered.
    const auto snapshot = registrations();
    for (const auto& registration : snapshot) {
        // An observer removed by an earlier one in this delivery is no longer called. One added
        // meanwhile is not in the snapshot and waits for the next post.
        if (registration->name == name && std::ranges::count(registrations(), registration) > 0) {
            registration->observer(payload);
        }
    }
}

}  // namespace engine::notifications
