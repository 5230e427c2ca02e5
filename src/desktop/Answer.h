// The host's half of a bridge call.
#pragma once

#include <string>

#include "engine/net/Bridge.h"

namespace desktop {

/// Any thread may answer.
inline void answer(const std::string& callName, engine::Dictionary members) {
    members["callname"] = callName;
    engine::bridge::deliver(engine::bridge::compose(callName, &members));
}

}  // namespace desktop
