// tamvelo-soak SONGS_DIR: scans a copy of the folder with the real library, gives each beatmap folder a silent song,
// and plays every difficulty through the real play layer on the manual clock, with a bot at the touches that spreads
// its presses over every judgement window and leaves some notes alone. One line per difficulty, tab-separated: set,
// .osu entry, played or refused, head notes made, PERFECT, GREAT, GOOD, MISS, max combo, fevers, lowest
// health, score, grade. It exits with 1 when a run does not end.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "library/FolderParsingLayer.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/game/PlayBot.h"
#include "support/game/PlayHarness.h"

namespace fs = std::filesystem;

namespace {

using support::PlayBot;

// Seconds before a head's time that the bot presses it. The judgement gives PERFECT up to 0.1 s early, GREAT up to
// 0.15 s early or 0.1 s late, and GOOD up to 0.2 s either way. A press lands up to a frame after its moment, so each
// stands at least a frame clear of those edges, and the wide windows take one near each end. They are written out
// here, not read from the rules, so that moving a window's edge past one of them changes the lines.
constexpr PlayBot::Press kPerfectNear = 0.032f, kPerfect = 0.05f, kPerfectFar = 0.085f;
constexpr PlayBot::Press kGreatEarly = 0.133f, kGreatLate = -0.015f, kGreatLater = -0.068f;
constexpr PlayBot::Press kGoodEarly = 0.183f, kGoodLate = -0.115f, kGoodLater = -0.165f;
/// The head passes unpressed: a MISS, which breaks the combo. One in the pattern leaves health enough for a long run.
constexpr PlayBot::Press kLeftAlone = std::nullopt;

/// The heads take these in turn. The fever comes in every long enough run.
constexpr PlayBot::Press kPresses[] = {
    kPerfect,    kGreatLate,   kGoodEarly, kPerfectNear, kLeftAlone,  kGreatEarly, kGoodLate,   kPerfectFar,
    kGreatLater, kPerfect,     kGoodLater, kPerfectNear, kGreatEarly, kPerfectFar, kGoodEarly,  kPerfect,
    kGreatLate,  kPerfectNear, kGoodLate,  kPerfectFar,  kGreatEarly, kPerfect,    kGreatLater, kGoodEarly,
};

/// Seconds to the end of the last hit object of a beatmap text, by its own numbers.
double lastObjectSeconds(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inObjects = false;
    long last = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inObjects = line == "[HitObjects]";
            continue;
        }
        if (!inObjects) continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() < 4) continue;
        try {
            long end = std::stol(fields[2]);
            if ((std::stol(fields[3]) & 8) && fields.size() > 5) end = std::max(end, std::stol(fields[5]));
            last = std::max(last, end);
        } catch (const std::exception&) {
        }
    }
    return double(std::clamp(last, 0L, 15L * 60 * 1000)) / 1000;
}

/// Gives each folder of beatmaps without a song a silent one that outlasts its longest beatmap.
void addSilentSongs(const fs::path& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) continue;
        double longest = -1;
        bool hasSong = false;
        for (const auto& file : fs::directory_iterator(entry.path())) {
            const std::string ending = file.path().extension().string();
            if (ending == ".mp3" || ending == ".ogg") hasSong = true;
            if (ending == ".osu") longest = std::max(longest, lastObjectSeconds(support::readFile(file.path())));
        }
        if (longest < 0 || hasSong) continue;
        support::writeFile(entry.path() / "audio.mp3", support::silentSong(longest + 4));
    }
}

/// Prints a line for each beatmap; 0 when every run came to its end.
int soak(const std::string& songsDir, const support::PlayHarness::Options& options) {
    support::PlayFolders folders;
    fs::copy(songsDir, folders.songs(), fs::copy_options::recursive);
    addSilentSongs(folders.songs());
    support::PlayHarness harness(folders.driver, options);
    harness.bot().setPattern({std::begin(kPresses), std::end(kPresses)});

    const FolderParsingLayer::Rows list = folders.scan();
    std::vector<MusicInfo> sets;
    for (const MusicInfo& set : list) {
        if (set.fileInfo.folderType == FolderType::Songs && set.isLocal()) sets.push_back(set);
    }
    std::ranges::sort(sets, {}, [](const MusicInfo& set) { return set.fileInfo.zipFileName; });

    bool allEnded = true;
    for (const MusicInfo& set : sets) {
        std::vector<std::pair<std::string, std::string>> difficulties;  // entry, beatmap id
        for (const auto& [beatmapID, entry] : set.arrFile) difficulties.emplace_back(entry, beatmapID);
        std::ranges::sort(difficulties);
        if (difficulties.empty()) {
            std::printf("%s\t\trefused\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\n", set.fileInfo.zipFileName.c_str());
            continue;
        }
        for (const auto& [entry, beatmapID] : difficulties) {
            const support::PlayHarness::Outcome run = harness.play(set, beatmapID, sets);
            allEnded = allEnded && run.ended;
            std::printf("%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", set.fileInfo.zipFileName.c_str(),
                        entry.c_str(),
                        run.played  ? "played"
                        : run.ended ? "refused"
                                    : "unended",
                        run.heads, run.perfect, run.great, run.good, run.miss, run.maxCombo, run.fevers,
                        run.lowestHealth, run.score, run.grade.c_str());
            std::fflush(stdout);
        }
    }
    return allEnded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays every beatmap of a folder through the play layer with a bot."};
    std::string songsDir;
    support::PlayHarness::Options options;
    app.add_option("SONGS_DIR", songsDir, "The folder of beatmaps; nothing is written into it")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("--lines", options.line, "Lanes, 4 to 7")->check(CLI::Range(4, 7));
    app.add_option("--speed", options.speed, "Note speed, 1 to 9")->check(CLI::Range(1, 9));
    app.add_option("--difficulty", options.difficulty, "Note density, 0.01 to 5")->check(CLI::Range(0.01, 5.0));
    CLI11_PARSE(app, argc, argv);

    try {
        return soak(songsDir, options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamvelo-soak: %s\n", error.what());
        return 1;
    }
}
