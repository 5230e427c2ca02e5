// What the player asked for on the command line and in the environment.
#pragma once

#include <string>
#include <variant>

namespace desktop {

struct Options {
    std::string dataDir;
    std::string storageDir;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool verbose = false;
    std::string serverUrl;  ///< Empty for the local server.

    std::string key, iv;
    std::string graphUrl, socialAppId, socialToken;
    std::string defaultPhotoUrl;
};

/// Why the game does not start: help or the version with code 0, else a mistake.
struct EarlyExit {
    int code = 0;
    std::string message;
};

std::variant<Options, EarlyExit> parseOptions(int argc, const char* const* argv);

}  // namespace desktop
