/*
 * Runs one bake over the three folders given as arguments, returning 2 for wrong usage and 1 for a
 * failed bake.
 */
#include <iostream>

#include "art/Bake.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: bake_art SOURCE_FOLDER OUTPUT_FOLDER RECORD_FOLDER\n";
        return 2;
    }
    try {
        // The program file's modification time serves as its version, so rebuilding the tool
        // rebakes everything.
        auto linked = std::filesystem::last_write_time("/proc/self/exe").time_since_epoch().count();
        art::bake({argv[1], argv[2], argv[3], std::to_string(linked)});
    } catch (const std::exception& error) {
        std::cerr << "bake_art: " << error.what() << '\n';
        return 1;
    }
}
