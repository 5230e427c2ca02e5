/*
 * Reads server.json into a Tuning. load() parses the file, lays the overrides over its top-level
 * values and passes the result to readTuning(), which fills the plain settings itself and leaves
 * experience and the store to their own readers. Bad content is thrown as BadInput, which load()
 * rethrows as a std::runtime_error that names the file. Archives and covers are looked up on disk
 * during the load, so files added later are not listed until the next one.
 */
#include "server/Tuning.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "server/Json.h"
#include "server/Rules.h"

namespace fs = std::filesystem;

namespace server {
namespace {

Json::Value readJson(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!(text << file.rdbuf())) throw BadInput("the file is missing or empty");
    Json::Value root;
    if (std::string problem; !parse(text.str(), root, &problem)) throw BadInput(problem);
    // load() goes on to look up members by name, which needs an object.
    if (!root.isObject()) throw BadInput("the file must hold one object");
    return root;
}

void readExperience(const Fields& experience, Tuning& tuning) {
    tuning.levels = {.step = experience.number("step", 1), .base = experience.number("base", 1)};
    const Fields byGrade = experience.object("byGrade");
    // Gives each passing grade an entry, so that experienceFor() finds it with at(). The failed
    // grade needs none, since that function returns 0 for it first.
    for (const PassingGrade& grade : kPassingGrades) tuning.experienceByGrade[grade.name] = byGrade.number(grade.name);
}

// Levels are numbered by position: with 2 free, the first unlock is level 3 and the second is
// level 4. An entry inserted in the middle therefore moves all later prices up one level.
OptionPrices readOption(const Fields& option) {
    OptionPrices prices{.freeLevel = option.number("free")};
    int level = prices.freeLevel;
    for (const Fields& unlock : option.objects("unlocks")) {
        level = cappedSum(level, 1);
        // The game takes a price of 0 for a missing row.
        prices.byLevel[level] = {.price = unlock.number("price", 1), .bonusPercent = unlock.number("bonusPercent")};
    }
    return prices;
}

void readStore(const Fields& root, Tuning& tuning) {
    for (std::size_t i = 0; i < kOptionKinds.size(); ++i) {
        // The index must mean the same option here as in Progress::unlocked, because allowance()
        // compares the two by index.
        tuning.options[i] = readOption(root.object("options").object(kOptionKinds[i].name));
    }
    // The product ids are fixed here; the file sets only how much each advert gives.
    tuning.advertRewards = {{"ads.to.heart", {Currency::Hearts, root.number("heartsPerAdvert", 1)}},
                            {"ads.to.dia", {Currency::Dia, root.number("diaPerAdvert", 1)}}};
    for (const Fields& pack : root.objects("heartPacks")) {
        tuning.heartPacks.push_back(
            {pack.text("id"), pack.number("hearts", 1), pack.number("bonus"), pack.number("price")});
    }
}

std::vector<Reward> readAttendance(const std::vector<Fields>& days) {
    // keepInRange() holds the stored day to this same limit. An empty list is allowed and makes
    // attend() give nothing.
    if (days.size() > kMaxAttendanceDays) {
        throw BadInput(fmt::format("\"attendance\" may have at most {} days", kMaxAttendanceDays));
    }
    std::vector<Reward> rewards;
    for (const Fields& day : days) {
        // When a day names both currencies, dia wins and the hearts are ignored.
        rewards.push_back(day.has("dia") ? Reward{Currency::Dia, day.number("dia", 1)}
                                         : Reward{Currency::Hearts, day.number("hearts", 1)});
    }
    return rewards;
}

std::string coverOf(const fs::path& archive) {
    for (const char* ending : {".jpg", ".png"}) {
        // Works on a copy, because replace_extension() changes the path itself. For song.zip it
        // tries song.jpg and then song.png, so the .jpg wins when both exist.
        const fs::path cover = fs::path(archive).replace_extension(ending);
        if (fs::is_regular_file(cover)) return cover.filename();
    }
    return "";
}

std::vector<Song> readSongs(const std::vector<Fields>& listed, const fs::path& folder) {
    // The name goes into a URL as it is.
    constexpr std::string_view kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    std::vector<Song> songs;
    for (const Fields& song : listed) {
        const std::string archive = song.text("archive");
        // The allowed characters include no slash, so the name cannot lead into another folder. A
        // name that breaks this stops the whole load.
        if (archive.find_first_not_of(kPlain) != std::string::npos) {
            throw BadInput("\"archive\" must be a file name of letters, digits, \"-\", \"_\" and \".\"");
        }
        // A missing archive drops only its own song. An empty name or ".." passes the check above
        // but ends here, as neither is a regular file.
        if (!fs::is_regular_file(folder / archive)) continue;
        songs.push_back({song.text("id"), song.text("title"), song.text("artist"), archive, coverOf(folder / archive)});
    }
    return songs;
}

Tuning readTuning(const Fields& root, const fs::path& folder) {
    // The designators must follow the order in which Tuning declares its members. Those left out
    // start empty or zero and are filled by the two calls below.
    Tuning tuning{
        .latestAppVersion = root.text("latestAppVersion"),
        .appDownloadUrl = root.text("appDownloadUrl"),
        .maintenance = root.text("maintenance"),
        .maintenanceTime = root.text("maintenanceTime"),
        .maintenanceDevices = root.texts("maintenanceDevices"),
        .downloadsPerDay = root.number("downloadsPerDay"),
        .downloadPrefixes = root.texts("downloadPrefixes"),
        .downloadsDenied = root.texts("downloadsDenied"),
        .noAds = root.flag("noAds"),
        .playsPerAdvert = root.number("playsPerAdvert", 1),
        .unlimitedHearts = root.flag("unlimitedHearts"),
        .heartRefillSeconds = root.number("heartRefillSeconds", 1),
        .startingHearts = root.number("startingHearts"),
        .startingDia = root.number("startingDia"),
        .attendance = readAttendance(root.objects("attendance")),
        .songs = readSongs(root.objects("songs"), folder),
    };
    readExperience(root.object("experience"), tuning);
    readStore(root, tuning);
    return tuning;
}

}  // namespace

Tuning Tuning::load(const fs::path& folder, const Json::Value& overrides) {
    const fs::path path = folder / "server.json";
    try {
        Json::Value root = readJson(path);
        // An override replaces a whole top-level value and is not merged into it, so what it
        // leaves out of an object is lost. A name that the file lacks is an error, which catches
        // misspellings.
        for (const std::string& name : overrides.getMemberNames()) {
            if (!root.isMember(name)) throw BadInput(fmt::format("there is no \"{}\" to replace", name));
            root[name] = overrides[name];
        }
        return readTuning(Fields(root), folder);
    } catch (const BadInput& error) {
        throw std::runtime_error(fmt::format("{}: {}", path.string(), error.what()));
    }
}

}  // namespace server
