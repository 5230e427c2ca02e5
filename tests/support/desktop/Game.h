// The whole game as the desktop program puts it together: the hub scene, the bridge's real services, the local
// server and a data folder, on the headless driver. A restart makes a new game on the same folders.
//
//     Game game;
//     game.addSet({.setId = 101});
//     game.logIn();
//     game.openSet("101");
#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/Host.h"
#include "hub/MainLayer.h"
#include "server/Records.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace support {

/// One difficulty of a made-up set.
struct GameDifficulty {
    std::string version = "Normal";
    int beatmapId = 1;
    int mode = 3;
    float overall = 5;
    /// Milliseconds of its single notes; none gives one every 250 ms from the first second until near the end.
    std::vector<int> noteTimes;
};

struct GameSet {
    std::string file = "set.osz";
    int setId = 100;
    std::string title = "Neon Tide";
    std::string artist = "Tamvelo";
    std::vector<GameDifficulty> difficulties{GameDifficulty{}};
    double songSeconds = 4;
};

/// A text of the language pack as a label draws it, to compare with the texts that the game shows.
std::string shownText(const std::string& key);

class Game {
public:
    Game();
    /// On the folders of a real home instead of fresh ones, laid out as the program lays them out there.
    explicit Game(const std::filesystem::path& home);
    ~Game();

    /// Writes the set as an archive into the songs folder; returns its path.
    std::string addSet(const GameSet& set) const { return writeSet(songsFolder(), set); }
    /// Writes the set as an archive into that folder, which ends with "/"; returns its path.
    static std::string writeSet(const std::string& folder, const GameSet& set);
    std::string songsFolder() const { return (storagePath_ / "Tamvelo/songs/").string(); }
    std::string dataFolder() const { return (dataPath_ / "").string(); }

    /// Starts the game at its title screen, with the local server.
    void launch();
    /// Takes the game down and starts it anew on the same folders and server database.
    void restart();
    /// Through the title screen, as a guest the first time, until the list or the tutorial shows, and past the
    /// calendar of the day.
    void logIn();
    void dismissAttendance();

    /// The server goes, and comes back on the same port with the same key.
    void stopServer();
    void startServer();
    /// The local server's records, read beside the running server.
    server::Records serverRecords() const;

    MainLayer* hub() const;
    MainView view() const;
    /// The shown tile of that set or of that kind of row, or null.
    MusicInfoObject* tile(const std::string& setID) const;
    MusicInfoObject* tileOf(MusicInfoStatus status) const;
    void tapTile(const std::string& setID);
    /// Steps until the menu's song has started, as it does a moment after its picture has been read: the list is
    /// drawn anew then, which takes a touch on a tile with it.
    void awaitMenuSong();
    void longPressTile(MusicInfoObject* shown);
    /// The hub's alert on show, or null; and its message.
    MAlertLayer* alert() const;
    std::string alertText() const;

    /// From the list to the ready screen of the first (easiest) difficulty of the set.
    void openReady(const std::string& setID);
    /// From the ready screen, plays to the result with the bot when asked, or lets every note pass. `whenPlaying` runs
    /// once the play has begun.
    void playToResult(bool withBot, const std::function<void()>& whenPlaying = {});

    /// Presses the back key, and taps what closes or leaves, until the list shows with nothing over it. False when
    /// that many tries did not get there.
    [[nodiscard]] bool findWayBackToList(int tries = 40);
    /// The list with nothing over it.
    bool atRestOnList() const;
    /// Steps until the player's best scores have come from the server. False when they never came.
    [[nodiscard]] bool waitForBestScores();

    /// Plays the browser on the download page that the game opened last: posts the archive's address as the page's
    /// form does, and gives back the page that follows, with its message for the player.
    std::string chooseInBrowser(const std::string& archiveUrl);

    /// The addresses that the game asked the player's browser to show.
    std::vector<std::string> browsed;
    /// The advert banner that the host reports from the next launch on, in points, as a phone's host does. The
    /// desktop's host shows none.
    engine::Size banner;
    /// Members that replace those of the local server's server.json from the next launch on.
    Json::Value serverOverrides;

    // Folders first: they outlive the game.
    TempDir data, storage;
    Driver driver;
    std::optional<desktop::Host> host;

private:
    void waitForWorkers();
    void reportBanner();

    std::filesystem::path dataPath_ = data.path(), storagePath_ = storage.path();
    std::optional<server::Config> serverConfig_;
};

}  // namespace support
