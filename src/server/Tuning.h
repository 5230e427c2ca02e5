// The server's numbers, as server.json sets them.
#pragma once

#include <json/value.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace server {

/// The play options whose higher levels are sold, in the order of every per-option array.
struct OptionKind {
    const char* name;
    const char* allowanceKey;
};
inline constexpr std::array<OptionKind, 4> kOptionKinds{{
    {"speed", "allow_speed"},
    {"line", "allow_line"},
    {"playTime", "allow_play_time"},
    {"hiddenMode", "allow_hidden_mode"},
}};

struct OptionPrices {
    struct Unlock {
        int price;
        int bonusPercent;  ///< Shown in the unlock dialog; the game works out the real bonus by itself.
    };
    int freeLevel;
    std::map<int, Unlock> byLevel;
};

/// Going from level k to the next costs step * (base + k).
struct LevelCurve {
    int step;
    int base;
};

/// One row of the store.
struct Pack {
    std::string id;
    int count;
    int bonus;  ///< Given on top of the count.
    int price;
};

enum class Currency { Hearts, Dia };

struct Reward {
    Currency currency;
    int count;
};

struct Song {
    std::string id;  ///< The archive's BeatmapSetID: the game stops recommending a set that it has.
    std::string title;
    std::string artist;
    std::string archive;  ///< File names beside server.json. The cover is empty when there is none.
    std::string cover;
};

struct Tuning {
    /// Throws std::runtime_error that names the file and what is wrong in it.
    static Tuning load(const std::filesystem::path& folder, const Json::Value& overrides);

    std::string latestAppVersion;
    std::string appDownloadUrl;  ///< Where the game's update alert sends the player.
    /// "server" turns away every device but the listed ones, telling them the time; anything else lets all in.
    std::string maintenance;
    std::string maintenanceTime;
    std::vector<std::string> maintenanceDevices;
    int downloadsPerDay;
    std::vector<std::string> downloadPrefixes;
    std::vector<std::string> downloadsDenied;

    bool noAds;
    int playsPerAdvert;
    bool unlimitedHearts;
    int heartRefillSeconds;
    int startingHearts;
    int startingDia;

    LevelCurve levels;
    std::map<std::string, int> experienceByGrade;

    std::array<OptionPrices, kOptionKinds.size()> options;
    std::map<std::string, Reward> advertRewards;  ///< By product id.
    std::vector<Pack> heartPacks;
    std::vector<Reward> attendance;  ///< Day 1 first.
    std::vector<Song> songs;         ///< Only those whose archive is there.
};

}  // namespace server
