// A short message over whatever is on screen. It takes no touch and goes by itself.
#pragma once

#include <string>

namespace desktop {

/// Replaces the notice before it.
void showNotice(const std::string& text);

}  // namespace desktop
