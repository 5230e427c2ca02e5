// A player that never tires: it presses the head notes by a fixed pattern of moments around their times (unless told
// otherwise, each 0.05 s before it), follows chains lane by lane with the same finger, and turns spinners, all through
// the engine's real touch dispatch. It lets a head go where its press would judge an earlier note of the lane. Call
// onFrame() after each step.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"
#include "support/engine/Driver.h"

class NoteLayer;

namespace support {

class PlayBot {
public:
    /// Seconds before a head's time that the bot presses it, negative for after it; none leaves the head alone.
    using Press = std::optional<float>;
    static constexpr float kEarly = 0.05f;

    explicit PlayBot(Driver& driver) : driver_(driver) {}

    /// The presses that the heads take in turn, in the order they come onto the playfield, and again from the start
    /// when the pattern runs out. A head with a chain is never pressed late: it takes kEarly instead, since a chain
    /// note due already would be passed over.
    void setPattern(std::vector<Press> pattern);

    void onFrame();
    /// Lifts every finger.
    void releaseAll();
    /// Head notes seen on the playfield since the last reset.
    int headsMade() const { return int(heads_.size()); }
    void reset();

    /// Where a press of the lane lands: its touch centre, low in the touch zone.
    static engine::Point lanePoint(int lane);

private:
    struct Finger {
        engine::Weak<NoteLayer> head;
        std::size_t nextChain = 0;  ///< The chain note it goes to next.
        int lane = 0;
        float releaseAt = 0;
        bool wiggle = false;
    };

    Press pressFor(const NoteLayer& head) const;
    int freeFinger() const;
    void press(NoteLayer* head, float now);
    void followChains(float now);
    void turnSpinner();

    Driver& driver_;
    std::vector<Press> pattern_{kEarly};
    std::map<int, Finger> fingers_;  ///< By the driver's finger number.
    std::set<int> done_;             ///< Object ids of heads pressed or let go: a freed note's address may come back.
    std::map<int, int> heads_;       ///< The order in which each head came, by object id.
    int spinFinger_ = -1;
    int spinFrame_ = 0;
};

}  // namespace support
