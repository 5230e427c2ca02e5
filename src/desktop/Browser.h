// Shows a web page in the player's own browser.
#pragma once

#include <functional>
#include <string>

namespace desktop {

/// False when no browser could be started.
using Browser = std::function<bool(const std::string& url)>;

/// Through a page that only the player can read, which leads the browser on: the address appears on no command line.
bool openInSystemBrowser(const std::string& url);

}  // namespace desktop
