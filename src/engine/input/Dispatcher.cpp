// Every dispatch walks a copy of its list, since handlers add and remove layers.
#include "engine/input/Dispatcher.h"

#include <algorithm>
#include <memory>

#include "engine/input/Input.h"
#include "engine/scene/Layer.h"

namespace engine::input {
namespace {

using Layers = std::vector<Ref<Layer>>;

// Remembers through which set of handlers the layer took the touch, so later phases use the same
// set even if its mode changes.
struct Claim {
    Ref<Layer> layer;
    bool multi;
};

// Held by shared pointer, so a finger that is lifted inside a handler stays valid for the dispatch
// still using it.
struct Finger {
    Pointer pointer;
    Touch touch;
    std::vector<Claim> claims;
};

struct Registry {
    Layers touchLayers;  ///< In the order of serving.
    Layers keyLayers;    ///< Oldest first.
    std::vector<std::shared_ptr<Finger>> fingers;
};

Registry& registry() {
    // Never destroyed, like the scene whose layers it holds.
    static auto& instance = *new Registry;
    return instance;
}

struct Phase {
    void (Layer::*targeted)(const Touch&);
    void (Layer::*multi)(std::span<const Touch>);
};
constexpr Phase kMoved{&Layer::touchMoved, &Layer::touchesMoved};
constexpr Phase kEnded{&Layer::touchEnded, &Layer::touchesEnded};
constexpr Phase kCancelled{&Layer::touchCancelled, &Layer::touchesCancelled};

// The touch is passed as a copy, so a nested move made by the handler does not alter what it is
// reading.
void deliver(const Claim& claim, const Phase& phase, Touch touch) {
    if (claim.multi) {
        (claim.layer.get()->*phase.multi)({&touch, 1});
    } else {
        (claim.layer.get()->*phase.targeted)(touch);
    }
}

bool takesTouches(const Layer* layer) {
    return layer->isRunning() && layer->isTouchEnabled();
}

// A node counts as its own ancestor here.
bool isAncestor(const Node* candidate, const Node* node) {
    while (node && node != candidate) node = node->getParent();
    return node != nullptr;
}

// Null once the finger is lifted, which is how a dispatch learns that a handler cancelled the
// pointer.
std::shared_ptr<Finger> findFinger(Pointer pointer) {
    const auto& fingers = registry().fingers;
    const auto found = std::ranges::find(fingers, pointer, &Finger::pointer);
    return found == fingers.end() ? nullptr : *found;
}

// With ids 0 and 2 in use this gives 1.
int lowestFreeId() {
    int id = 0;
    while (std::ranges::any_of(registry().fingers, [&](const auto& finger) { return finger->touch.id == id; })) ++id;
    return id;
}

auto findClaim(Finger& finger, const Layer* layer) {
    return std::ranges::find_if(finger.claims, [layer](const Claim& claim) { return claim.layer == layer; });
}

/// The claim goes before the call, so that a layer which leaves in its handler hears of the touch only once.
void closeClaim(Finger& finger, const Layer* layer, const Phase& phase) {
    const auto found = findClaim(finger, layer);
    if (found == finger.claims.end()) return;
    // The copy keeps its reference to the layer through the handler, after the claim in the list
    // is gone.
    const Claim claim = *found;
    finger.claims.erase(found);
    deliver(claim, phase, finger.touch);
}

// Starts from the front each time, because a handler may remove other claims. The finger leaves
// the registry last, so its id is not reused while layers are still being told. Callers pass their
// own shared pointer, not a reference into the list that is erased from.
void lift(const std::shared_ptr<Finger>& finger, const Phase& phase) {
    while (!finger->claims.empty()) closeClaim(*finger, finger->claims.front().layer, phase);
    std::erase(registry().fingers, finger);
}

/// Returns whether the touch was swallowed.
bool offerToTargeted(const Layers& layers, Finger& finger) {
    // Once set, the walk goes on only for passing layers that contain this one.
    const Layer* swallower = nullptr;
    for (Layer* layer : layers) {
        // Read before the handler runs, so a mode changed inside it does not affect this offer.
        const TouchMode mode = layer->getTouchMode();
        if (mode == TouchMode::Multi || !takesTouches(layer)) continue;
        // A list still sees a drag that begins on one of its own buttons.
        if (swallower && !(mode == TouchMode::Passing && isAncestor(layer, swallower))) continue;
        if (!layer->touchBegan(finger.touch)) continue;
        finger.claims.push_back({layer, false});
        if (mode == TouchMode::Swallowing) swallower = layer;
        // The claim is added after touchBegan, so a removal inside that handler found nothing to
        // cancel. If the layer no longer takes touches, or the pointer was lifted meanwhile, it is
        // told here.
        if (!takesTouches(layer) || !findFinger(finger.pointer)) closeClaim(finger, layer, kCancelled);
    }
    return swallower != nullptr;
}

void sendKey(void (Layer::*handler)()) {
    const Layers& current = registry().keyLayers;
    for (Layer* layer : Layers(current)) {
        // The copy is walked but the live list is asked, so a layer removed by an earlier handler
        // is not called. One added meanwhile waits for the next key.
        if (std::find(current.begin(), current.end(), layer) != current.end()) (layer->*handler)();
    }
}

}  // namespace

void addTouchLayer(Layer* layer) {
    Layers& layers = registry().touchLayers;
    std::erase(layers, layer);
    // Lower priorities are served first, and a newcomer goes before its equals: adding a 5 to 0,
    // 5, 5 puts it second.
    const auto place = std::ranges::find_if(
        layers, [layer](const Layer* other) { return other->getTouchPriority() >= layer->getTouchPriority(); });
    layers.insert(place, layer);
}

void removeTouchLayer(Layer* layer) {
    // The layer leaves the list before its handlers run, so a touch that begins inside them is not
    // offered to it.
    std::erase(registry().touchLayers, layer);
    for (const auto& finger : std::vector(registry().fingers)) closeClaim(*finger, layer, kCancelled);
}

void addKeyLayer(Layer* layer) {
    removeKeyLayer(layer);
    registry().keyLayers.emplace_back(layer);
}

void removeKeyLayer(Layer* layer) {
    std::erase(registry().keyLayers, layer);
}

void pointerDown(Pointer pointer, Point location) {
    // A second press without a release cancels the old touch first, which also frees its id for
    // the new one.
    if (const auto stale = findFinger(pointer)) lift(stale, kCancelled);
    const auto finger = std::make_shared<Finger>(Finger{pointer, {lowestFreeId(), location, location, location}, {}});
    registry().fingers.push_back(finger);

    const Layers layers = registry().touchLayers;
    // Multi layers get the touch only if no layer swallowed it; a claim by a passing layer does
    // not keep it from them.
    if (offerToTargeted(layers, *finger)) return;
    for (Layer* layer : layers) {
        if (layer->getTouchMode() != TouchMode::Multi || !takesTouches(layer) || !findFinger(pointer)) continue;
        // A multi layer cannot refuse, so its claim is made before the call, and a removal inside
        // the handler can find and cancel it.
        finger->claims.push_back({layer, true});
        layer->touchesBegan({&finger->touch, 1});
    }
}

void pointerMoved(Pointer pointer, Point location) {
    const auto finger = findFinger(pointer);
    if (!finger || finger->touch.location == location) return;
    // Both locations change before any handler runs, so every claim sees the same step: from 10 to
    // 14, the previous is 10.
    finger->touch.previousLocation = std::exchange(finger->touch.location, location);
    for (const Claim& claim : std::vector(finger->claims)) {
        // Skips a claim that an earlier handler in this loop has closed.
        if (findClaim(*finger, claim.layer) != finger->claims.end()) deliver(claim, kMoved, finger->touch);
    }
}

void pointerUp(Pointer pointer, Point location) {
    // Layers hear of the last stretch as a move before the end. The finger is looked up afresh
    // afterwards, since a move handler may have cancelled it.
    pointerMoved(pointer, location);
    if (const auto finger = findFinger(pointer)) lift(finger, kEnded);
}

void cancelAllPointers() {
    for (const auto& finger : std::vector(registry().fingers)) lift(finger, kCancelled);
}

// The wheel needs no claim. It goes down the serving order until a layer uses it or a swallowing
// layer blocks it; multi layers are passed over.
void wheel(Point location, Point notches) {
    for (Layer* layer : Layers(registry().touchLayers)) {
        if (layer->getTouchMode() == TouchMode::Multi || !takesTouches(layer)) continue;
        if (layer->wheelTurned(location, notches)) return;
        if (layer->getTouchMode() == TouchMode::Swallowing && layer->blocksWheel()) return;
    }
}

void backKey() {
    sendKey(&Layer::keyBackClicked);
}

void menuKey() {
    sendKey(&Layer::keyMenuClicked);
}

}  // namespace engine::input
