#pragma once

#include <string>

namespace art {

/// A character's shape in points, from the pen on the baseline with y down.
struct Outline {
    std::string path;  ///< SVG path data.
    double left, top, width, height, advance;
};

Outline outlineOf(char character, const std::string& family, bool italic, double size);

}  // namespace art
