// The real play layer and data hub under a stand-in hub, for programs and tests that play whole beatmaps headless.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MusicInfo.h"
#include "engine/scene/Layer.h"
#include "game/GameLayer.h"
#include "library/DataFunc.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"
#include "support/game/PlayBot.h"

namespace support {

/// What the play layer asks of the hub, answered as the hub does, with the data hub's real song and clock.
class HubStandIn : public engine::Layer, public GameLayerDelegate, public DataFuncDelegate {
public:
    static HubStandIn* create() { return engine::make<HubStandIn>(); }

    void showView(int view) override { views.push_back(view); }
    void setBackgroundInfo(const MusicInfo& set, bool random) override;
    void showAlert(const std::string& text, int tag, bool, bool, const engine::Dictionary*) override;
    void updateNote(float seconds) override;

    GameLayer* game = nullptr;
    DataFunc* data = nullptr;
    std::vector<int> views;
    std::vector<std::string> alerts;
};

/// A work folder with an empty songs folder in it, and the driver on a data folder beside that, with the game's paths
/// set to both: what comes before a play harness.
class PlayFolders {
public:
    PlayFolders();

    std::filesystem::path songs() const { return work.path() / "songs"; }
    /// Writes one beatmap and a silent song of that length, named "audio.mp3", as a loose set in the songs folder.
    void addSet(std::string_view beatmap, double songSeconds) const;
    /// The library's list of the songs folder, as a full scan makes it.
    std::vector<MusicInfo> scan() const;

    TempDir work;
    Driver driver;
};

/// The set of that id in the list, or null.
const MusicInfo* findSet(const std::vector<MusicInfo>& list, const std::string& setID);

class PlayHarness {
public:
    struct Options {
        int line = 4;
        int speed = 5;
        float difficulty = 5;
        int hiddenMode = 0;
    };
    struct Outcome {
        bool played = false;  ///< False when the play layer refused the beatmap.
        bool ended = false;   ///< The run reached its result screen in time.
        int heads = 0;
        int perfect = 0, great = 0, good = 0, miss = 0;
        int maxCombo = 0;
        int fevers = 0;        ///< Times the fever began.
        int lowestHealth = 0;  ///< The least the health came to, in whole points.
        int score = 0;
        std::string grade;
    };

    /// Loads the sprite sheets and sets the design size, the cipher and a server address that refuses.
    PlayHarness(Driver& driver, Options options);

    /// Plays one difficulty of a set from the library's list to its result screen, with the bot at the touches.
    Outcome play(const MusicInfo& set, const std::string& beatmapID, const std::vector<MusicInfo>& list);

    /// Called after every frame of a run, with the play clock.
    std::function<void(float now)> watch;

    GameLayer* game() const { return hub_->game; }
    HubStandIn* hub() const { return hub_; }
    PlayBot& bot() { return bot_; }

private:
    Driver& driver_;
    Options options_;
    HubStandIn* hub_ = nullptr;
    PlayBot bot_;
};

}  // namespace support
