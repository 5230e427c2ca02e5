// The assembled game on the headless driver, with the local game server, a songs folder of made-up sets, and the
// steps of a player who goes through the title screen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/Host.h"
#include "hub/MainLayer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace hub::test {

/// One difficulty of a made-up set.
struct Difficulty {
    std::string version = "Normal";
    int beatmapId = 1;
    int mode = 3;
    float overall = 5;  ///< Sets the grade.
};

struct SetSpec {
    std::string file = "set.osz";
    int setId = 100;
    std::string title = "Neon Tide";
    std::string artist = "Tamvelo";
    std::string creator = "mapper";
    std::vector<Difficulty> difficulties{Difficulty{}};
    double songSeconds = 4;
};

/// The text of one .osu file of the set.
std::string osuText(const SetSpec& set, const Difficulty& difficulty);

class HubGame {
public:
    HubGame();
    ~HubGame();

    /// Writes the set as an archive into the songs folder; returns its path.
    std::string addSet(const SetSpec& set) const;
    std::string songsFolder() const { return storage / "Tamvelo/songs/"; }

    /// Starts the game at its title screen.
    void launch();
    /// Through the title screen as a guest, until the list or the tutorial shows.
    void logIn();

    MainLayer* hub() const;
    /// The shown tile of that set, or null.
    MusicInfoObject* tile(const std::string& setID) const;
    void tapTile(const std::string& setID);
    void longPressTile(const std::string& setID);
    /// Takes the reward of the day and closes the calendar, as a player does at the first login of a day.
    void dismissAttendance();

    support::Driver driver;
    support::TempDir data, storage;
    std::optional<desktop::Host> host;
};

}  // namespace hub::test
