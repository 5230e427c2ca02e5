/*
 * Gathers the defaults, the environment and the command line into one Options value. The
 * environment is read first, through a table that also supplies the help text; the parser then
 * writes its options into the same object, and only after a clean parse does complete() check them
 * and fill in the folders. A mistake travels as text, empty for none, and ends as an EarlyExit.
 */
#include "desktop/Options.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/AppConfig.h"
#include "engine/net/Transfer.h"

namespace desktop {
namespace {

constexpr int kUsageError = 2;

// The member pointer lets one loop fill every field in the table.
struct Variable {
    const char* name;
    std::string Options::*value;
    const char* meaning;
};

// Secrets come from the environment, where other users of the machine cannot read them.
constexpr Variable kVariables[] = {
    {"TAMVELO_KEY", &Options::key, "The 16-byte AES key of the --server"},
    {"TAMVELO_IV", &Options::iv, "Its 16-byte IV"},
    {"TAMVELO_GRAPH_URL", &Options::graphUrl, "Base URL of the social graph"},
    {"TAMVELO_SOCIAL_APP_ID", &Options::socialAppId, "The game's id on the social network"},
    {"TAMVELO_SOCIAL_TOKEN", &Options::socialToken, "An access token to log in with"},
    {"TAMVELO_DEFAULT_PHOTO_URL", &Options::defaultPhotoUrl, "The profile picture that is never fetched"},
};

// An unset variable and an empty one read the same. The test is needed because getenv gives null
// for an unset one, which a std::string cannot be built from.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string environmentHelp() {
    std::string text = "Environment:";
    for (const auto& variable : kVariables) text += fmt::format("\n  {:<28}{}", variable.name, variable.meaning);
    return text;
}

/// The menus are laid out for 4:3 and anything wider.
bool readSize(const std::string& text, Options& options) {
    // Catches anything after the height: 1280x720 converts two items and passes, 1280x720p
    // converts three and fails.
    char rest = 0;
    // The added 1 forgives a width rounded down: 853x640 passes with 854 * 3 = 2562 against 2560,
    // while 852x640 gives 2559 and fails.
    return std::sscanf(text.c_str(), "%5dx%5d%c", &options.width, &options.height, &rest) == 2 &&
           options.height >= 240 && options.width <= 16384 && (options.width + 1) * 3 >= options.height * 4;
}

/// Empty when all is well.
std::string complete(Options& options, const std::string& size) {
    if (!size.empty() && !readSize(size, options)) {
        return "--size wants WIDTHxHEIGHT, at least 240 high and 4:3 or wider, such as 1280x720";
    }
    if (!options.serverUrl.empty()) {
        if (!engine::isWebUrl(options.serverUrl)) return "--server wants an http or https address";
        // Tried on a temporary AppConfig, so the shared one stays untouched until Host sets it.
        if (!AppConfig().setCipher(options.key, options.iv)) {
            return "--server needs that server's TAMVELO_KEY and TAMVELO_IV in the environment, 16 bytes each";
        }
    }

    const std::string home = environment("HOME");
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (options.storageDir.empty()) options.storageDir = home;
    // A relative XDG_DATA_HOME is passed over, and the folder under HOME is used instead.
    if (options.dataDir.empty() && dataHome.starts_with('/')) options.dataDir = dataHome + "/tamvelo";
    if (options.dataDir.empty() && !home.empty()) options.dataDir = home + "/.local/share/tamvelo";
    for (std::string* folder : {&options.dataDir, &options.storageDir}) {
        if (folder->empty()) return "HOME is not set: give --data-dir and --storage-dir";
        *folder = std::filesystem::absolute(*folder).lexically_normal();
        // Other code appends paths that begin with a slash, so /data/ becomes /data; the root
        // alone keeps its slash.
        if (folder->ends_with('/') && folder->size() > 1) folder->pop_back();
    }
    return "";
}

}  // namespace

std::variant<Options, EarlyExit> parseOptions(int argc, const char* const* argv) {
    Options options;
    for (const auto& variable : kVariables) options.*variable.value = environment(variable.name);

    std::string size;
    CLI::App app("A lane rhythm game that plays your own .osu beatmaps.", "tamvelo");
    app.add_option("--data-dir", options.dataDir, "Settings, scores and caches [~/.local/share/tamvelo]")
        ->type_name("DIR");
    app.add_option("--storage-dir", options.storageDir, "Songs are in DIR/Tamvelo/songs [~]")->type_name("DIR");
    app.add_option("--size", size, "The window's size, and with it the game's shape [1280x720]")->type_name("WxH");
    app.add_flag("--fullscreen", options.fullscreen, "Start on the full screen");
    app.add_option("--server", options.serverUrl, "Another game server's app-information URL")->type_name("URL");
    app.add_flag("--verbose", options.verbose, "Write the log to the terminal");
    app.set_version_flag("--version", "Tamvelo " TAMVELO_VERSION);
    app.footer(environmentHelp());

    std::string mistake;
    // Help and version requests are exceptions derived from ParseError, so their handlers have to
    // stand before the general one.
    try {
        app.parse(argc, argv);
        mistake = complete(options, size);
    } catch (const CLI::CallForHelp&) {
        return EarlyExit{0, app.help()};
    } catch (const CLI::CallForVersion& version) {
        return EarlyExit{0, version.what()};
    } catch (const CLI::ParseError& error) {
        mistake = std::string(error.what()) + " (try --help)";
    }
    if (!mistake.empty()) return EarlyExit{kUsageError, "tamvelo: " + mistake};
    return options;
}

}  // namespace desktop
