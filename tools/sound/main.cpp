// Bakes the interface sounds and the starter song into the asset folder.
#include <fmt/format.h>

#include "Arrangement.h"
#include "Chart.h"
#include "Files.h"

using namespace sound;
using std::filesystem::path;

static void bakeStarterSong(const path& background, const path& folder) {
    const Song song = neonTide();
    // The beatmaps refer to the sound and the picture by these same two constants, so the names in
    // the archive match.
    std::map<std::string, Bytes> entries{{kAudioName, encodeOgg(perform(song))},
                                         {kBackgroundName, renderPng(background, 1280, 720)}};
    for (const Difficulty& difficulty : kDifficulties) {
        entries[fmt::format("Tamvelo - Neon Tide [{}].osu", difficulty.name)] = beatmap(song, difficulty);
    }
    // Written only once every entry is made, so a failure in encoding or drawing leaves no partial
    // archive.
    writeZip(folder / "starter.osz", entries);
    writeFile(folder / "starter.png", renderPng(background, 300, 300));
}

// Returns 2 for wrong usage and 1 for a failure. The outputs are written one after another, so
// those finished before a failure stay on disk.
int main(int argc, char** argv) try {
    if (argc != 3) {
        fmt::print(stderr, "usage: bake_sound BACKGROUND.svg ASSET_FOLDER\n");
        return 2;
    }
    const path assets = argv[2];
    writeFile(assets / "morvex4.mp3", encodeMp3(logoSound()));
    writeFile(assets / "sound/mFXBtnClose.mp3", encodeMp3(clickSound()));
    bakeStarterSong(argv[1], assets / "server");
} catch (const std::exception& error) {
    fmt::print(stderr, "bake_sound: {}\n", error.what());
    return 1;
}
