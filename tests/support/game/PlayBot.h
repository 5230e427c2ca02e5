// A player that never tires: it presses each head note 0.05 s before its time, follows chains lane by lane with the
// same finger, and turns spinners, all through the engine's real touch dispatch. Call onFrame() after each step.
#pragma once

#include <map>
#include <set>

#include "engine/core/Geometry.h"
#include "engine/core/Object.h"
#include "support/engine/Driver.h"

class NoteLayer;

namespace support {

class PlayBot {
public:
    static constexpr float kEarly = 0.05f;

    explicit PlayBot(Driver& driver) : driver_(driver) {}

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

    int freeFinger() const;
    void press(NoteLayer* head, float now);
    void followChains(float now);
    void turnSpinner();

    Driver& driver_;
    std::map<int, Finger> fingers_;  ///< By the driver's finger number.
    std::set<int> pressed_;          ///< Object ids: a freed note's address may come back.
    std::set<int> heads_;            ///< Object ids.
    int spinFinger_ = -1;
    int spinFrame_ = 0;
};

}  // namespace support
