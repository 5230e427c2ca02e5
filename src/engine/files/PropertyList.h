// XML property lists, in which sheets, bitmap fonts and particles are described.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace engine {

/// Nothing, and a log line, for a file that is missing or holds no dictionary.
std::optional<Dictionary> readPropertyList(const std::string& path);

}  // namespace engine
