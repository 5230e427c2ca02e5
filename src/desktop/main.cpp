// Tamvelo on a desktop: reads the options, opens the window, starts the local server and plays until the player leaves.
#include <cstdio>

#include "desktop/Options.h"
#include "desktop/Play.h"

int main(int argc, char** argv) {
    const auto parsed = desktop::parseOptions(argc, argv);
    if (const auto* early = std::get_if<desktop::EarlyExit>(&parsed)) {
        std::fprintf(early->code == 0 ? stdout : stderr, "%s\n", early->message.c_str());
        return early->code;
    }
    return desktop::play(std::get<desktop::Options>(parsed));
}
