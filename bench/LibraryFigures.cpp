// What the beatmap library costs on a large collection: the scan against the bare inflation of its beatmaps, the
// growth of the scan, the start from the cache against a bare parse of it, the slowest sort, and the peak memory; and
// the peak memory of scanning archives made to inflate far beyond their size, or to hold millions of metadata keys.
#include <json/reader.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <utime.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "Figures.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/CommonFunc.h"
#include "engine/files/Files.h"
#include "library/FolderParsingLayer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSets = 5000;
constexpr int kSmallSets = 500;
constexpr int kDifficulties = 4;
constexpr int kHitObjects = 900;  ///< Makes a beatmap of about 35 kB.
constexpr char kMemoryChild[] = "TAMVELO_BENCH_LIBRARY_MEMORY";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Run>
double bestSeconds(int runs, Run run) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, secondsSince(start));
    }
    return best;
}

std::string beatmap(int set, int difficulty) {
    static const char* kVersions[] = {"Easy", "Normal", "Hard", "Insane"};
    const std::string id = std::to_string(1000000 + set * kDifficulties + difficulty);
    std::string text =
        "osu file format v14\n\n[General]\nAudioFilename: audio.mp3\nAudioLeadIn: 0\nPreviewTime: 1000\n"
        "Countdown: 0\nSampleSet: Soft\nStackLeniency: 0.7\nMode: 3\nLetterboxInBreaks: 0\n\n"
        "[Editor]\nDistanceSpacing: 1\nBeatDivisor: 4\nGridSize: 4\nTimelineZoom: 1\n\n[Metadata]\n";
    text += "Title:Generated Song " + std::to_string((set * 7919) % 4999) + "\nTitleUnicode:生成された曲 " +
            std::to_string(set) + "\nArtist:Artist " + std::to_string(set % 311) + "\nArtistUnicode:Artist " +
            std::to_string(set % 311) + "\nCreator:Mapper " + std::to_string(set % 97) +
            "\nVersion:" + kVersions[difficulty] + "\nSource:\nTags:generated bench many words here\nBeatmapID:" + id +
            "\nBeatmapSetID:" + std::to_string(100000 + set) +
            "\n\n[Difficulty]\nHPDrainRate:" + std::to_string(3 + difficulty) +
            "\nCircleSize:4\nOverallDifficulty:" + std::to_string(4 + difficulty) +
            "\nApproachRate:5\nSliderMultiplier:1.4\nSliderTickRate:1\n\n[Events]\n//Background and Video events\n"
            "0,0,\"bg.jpg\",0,0\n//Break Periods\n\n[TimingPoints]\n";
    for (int t = 0; t < 20; ++t) text += std::to_string(t * 10000) + ",428.571428571429,4,2,1,60,1,0\n";
    text += "\n[HitObjects]\n";
    for (int i = 0; i < kHitObjects; ++i) {
        const int time = 1000 + i * 214 + difficulty;
        const int lane = (i * 37 + set) % 4;
        if (i % 9 == 0) {
            text += std::to_string(64 + lane * 128) + ",192," + std::to_string(time) + ",128,0," +
                    std::to_string(time + 400) + ":0:0:0:0:\n";
        } else {
            text += std::to_string(64 + lane * 128) + ",192," + std::to_string(time) + ",1,0,0:0:0:0:\n";
        }
    }
    return text;
}

void writeArchive(const std::string& path, int set) {
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    const auto add = [&](const std::string& name, const std::string& bytes) {
        zipOpenNewFileInZip(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(archive);
    };
    for (int difficulty = 0; difficulty < kDifficulties; ++difficulty) {
        add("Set " + std::to_string(set) + " [" + std::to_string(difficulty) + "].osu", beatmap(set, difficulty));
    }
    add("audio.mp3", std::string(2048, '\x55'));
    add("bg.jpg", std::string(1024, '\x33'));
    zipClose(archive, nullptr);
    const utimbuf times{1600000000 + (set * 104729) % 90000000, 1600000000 + (set * 104729) % 90000000};
    ::utime(path.c_str(), &times);
}

/// Where generated data is kept, beside the program.
fs::path benchData() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-data";
}

/// A documents folder of its own below the root, so that no save is skipped as unchanged.
std::string freshDocuments(const fs::path& root, const std::string& name) {
    std::string folder = root / ("documents-" + name + "/");
    fs::remove_all(folder);
    fs::create_directories(folder + "tmp");
    return folder;
}

/// The generated collection, made once.
struct Collection {
    fs::path root = benchData() / "library-v1";
    std::string large = root / "songs-5000/";
    std::string small = root / "songs-500/";

    Collection() {
        if (fs::exists(root / "complete")) return;
        fs::remove_all(root);
        fs::create_directories(large);
        fs::create_directories(small);
        for (int set = 0; set < kSets; ++set) {
            const std::string name = "set" + std::to_string(set) + ".osz";
            writeArchive(large + name, set);
            if (set < kSmallSets) fs::create_hard_link(large + name, small + name);
        }
        std::ofstream(root / "complete") << "done\n";
    }

    std::string documents(const std::string& name) const { return freshDocuments(root, name); }
};

const Collection& collection() {
    static const Collection made;
    return made;
}

void useFolders(const std::string& songs, const std::string& documents) {
    engine::files::setWritablePath(documents);
    __docPath = documents;
    __settingInfo.songsFolder = songs;
    __downloadMusicList.clear();
}

/// A full scan with its cache write.
std::vector<MusicInfo> scanAndSave(const std::string& songs, const std::string& documents) {
    useFolders(songs, documents);
    std::vector<MusicInfo> rows = FolderParsingLayer::getMusicList(FolderParsingLayer::Snapshot::take(), true);
    FolderParsingLayer::saveMusicList(rows, documents);
    FolderParsingLayer::flushMusicList();
    return rows;
}

double scanSeconds(const std::string& songs, const std::string& name) {
    return bestSeconds(2, [&] { scanAndSave(songs, collection().documents(name)); });
}

/// What minizip alone takes to inflate every beatmap of the collection.
double inflateSeconds() {
    return bestSeconds(2, [] {
        std::string buffer;
        for (const auto& entry : fs::directory_iterator(collection().large)) {
            unzFile archive = unzOpen64(entry.path().c_str());
            for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
                unz_file_info64 info;
                char name[512];
                unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
                if (!std::string_view(name).ends_with(".osu")) continue;
                buffer.resize(info.uncompressed_size);
                unzOpenCurrentFile(archive);
                unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
                unzCloseCurrentFile(archive);
            }
            unzClose(archive);
        }
    });
}

/// A collection scanned once, whose cache the other figures read.
struct Scanned {
    std::string documents = collection().documents("cached");
    std::vector<MusicInfo> rows = scanAndSave(collection().large, documents);
};

const Scanned& scanned() {
    static const Scanned once;
    return once;
}

double cachedStartOverParse() {
    const Scanned& data = scanned();
    useFolders(collection().large, data.documents);
    const std::string path = jsonCachePath(kMusicListFile, data.documents);
    const double parse = bestSeconds(3, [&] {
        const std::optional<std::string> bytes = engine::files::read(path);
        Json::Value root;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        reader->parse(bytes->data(), bytes->data() + bytes->size(), &root, nullptr);
    });
    const double start = bestSeconds(3, [&] {
        const auto rows = FolderParsingLayer::readMusicList(FolderParsingLayer::Snapshot::take());
        FolderParsingLayer::sortMusicList(*rows, 0);
    });
    return start / parse;
}

double slowestSortMs() {
    const std::vector<MusicInfo>& rows = scanned().rows;
    double slowest = 0;
    for (int type = 0; type < 8; ++type) {
        slowest = std::max(slowest, bestSeconds(3, [&] { FolderParsingLayer::sortMusicList(rows, type); }) * 1e3);
    }
    return slowest;
}

/// The peak resident memory of this process image, in MB: after an exec the kernel's own maximum would still count
/// the parent's memory.
double highWaterMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

/// Measured in a fresh process that runs only `work` for the figure of that name, so that nothing else this program
/// holds counts. The data that `work` reads is made beforehand, in this process.
double peakMegabytes(const std::string& figure, const std::function<void()>& work) {
    if (const char* report = std::getenv(kMemoryChild)) {
        work();
        std::ofstream(report) << highWaterMegabytes() << "\n";
        std::_Exit(0);
    }
    const std::string report = (benchData() / "memory-peak").string();
    fs::remove(report);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back(std::string(kMemoryChild) + "=" + report);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "tamvelo-bench", name = figure;
    char* argv[] = {program.data(), name.data(), nullptr};

    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return 1e9;
    int status = 0;
    waitpid(child, &status, 0);
    double megabytes = 1e9;
    std::ifstream(report) >> megabytes;
    return megabytes;
}

double libraryMegabytes() {
    collection();
    return peakMegabytes("library_mb", [] {
        const std::string documents = collection().documents("memory");
        scanAndSave(collection().large, documents);
        const auto rows = FolderParsingLayer::readMusicList(FolderParsingLayer::Snapshot::take());
        FolderParsingLayer::sortMusicList(*rows, 0);
    });
}

/// Songs folders of archives whose beatmap is one [Events] line of commas, made once beside the collection.
struct Hostile {
    static constexpr int kLongSets = 4;    ///< As many as the scan reads at once.
    static constexpr int kPlainSets = 28;  ///< Enough for the scan to spread over its threads.
    fs::path root = benchData() / "hostile-v1";
    std::string huge = root / "songs-huge/";
    std::string longLines = root / "songs-long/";

    Hostile() {
        if (fs::exists(root / "complete")) return;
        fs::remove_all(root);
        fs::create_directories(huge);
        fs::create_directories(longLines);
        // 261 kB that inflate to 256 MiB.
        writeCommas(huge + "huge.osz", std::size_t{256} << 20);
        for (int set = 0; set < kLongSets; ++set) {
            writeCommas(longLines + "long" + std::to_string(set) + ".osz", CommonFunc::entryBound(EntryKind::Beatmap));
        }
        for (int set = 0; set < kPlainSets; ++set) writeArchive(longLines + "set" + std::to_string(set) + ".osz", set);
        std::ofstream(root / "complete") << "done\n";
    }

    static void writeCommas(const std::string& path, std::size_t size) {
        const std::string start = "osu file format v14\n\n[Events]\n0,0,";
        const std::string commas(std::size_t{1} << 20, ',');
        zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        zipOpenNewFileInZip64(archive, "map.osu", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION, 0);
        zipWriteInFileInZip(archive, start.data(), static_cast<unsigned>(start.size()));
        for (std::size_t left = size - start.size(); left > 0;) {
            const std::size_t count = std::min(left, commas.size());
            zipWriteInFileInZip(archive, commas.data(), static_cast<unsigned>(count));
            left -= count;
        }
        zipCloseFileInZip(archive);
        zipClose(archive, nullptr);
    }
};

const Hostile& hostile() {
    static const Hostile made;
    return made;
}

double hostileMegabytes(const std::string& figure, const std::string& songs) {
    return peakMegabytes(figure, [&] { scanAndSave(songs, freshDocuments(hostile().root, figure)); });
}

/// A songs folder of one archive of 27 MB whose four beatmaps each hold 3,000,000 keys in [Metadata], within the
/// bound of a beatmap; made once beside the collection.
struct ManyKeys {
    static constexpr int kBeatmaps = 4;
    static constexpr int kKeys = 3'000'000;
    fs::path root = benchData() / "metadata-keys-v1";
    std::string songs = root / "songs/";

    ManyKeys() {
        if (fs::exists(root / "complete")) return;
        fs::remove_all(root);
        fs::create_directories(songs);
        zipFile archive = zipOpen64((songs + "keys.osz").c_str(), APPEND_STATUS_CREATE);
        for (int beatmap = 0; beatmap < kBeatmaps; ++beatmap) {
            std::string text = "osu file format v14\n\n[Metadata]\nTitle:Keys\nBeatmapSetID:9\nBeatmapID:" +
                               std::to_string(90 + beatmap) + "\n";
            char line[32];
            for (int key = 0; key < kKeys; ++key) {
                text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "k%07d:v\n", key)));
            }
            const std::string name = "map" + std::to_string(beatmap) + ".osu";
            zipOpenNewFileInZip64(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size()));
            zipCloseFileInZip(archive);
        }
        zipClose(archive, nullptr);
        std::ofstream(root / "complete") << "done\n";
    }
};

const ManyKeys& manyKeys() {
    static const ManyKeys made;
    return made;
}

double manyKeysMegabytes(const std::string& figure) {
    const ManyKeys& made = manyKeys();
    return peakMegabytes(figure, [&] { scanAndSave(made.songs, freshDocuments(made.root, figure)); });
}

double scanRatio() {
    const double inflate = inflateSeconds();
    return scanSeconds(collection().large, "large") / inflate;
}

double scanGrowth() {
    inflateSeconds();  // Both scans find the archives in the page cache.
    const double small = scanSeconds(collection().small, "small") / kSmallSets;
    const double large = scanSeconds(collection().large, "large") / kSets;
    return large / small;
}

const bool added =
    bench::add({"scan_vs_inflate", 2.5, scanRatio}) && bench::add({"scan_growth", 1.3, scanGrowth}) &&
    bench::add({"cached_start_vs_parse", 2, cachedStartOverParse}) && bench::add({"sort_ms", 150, slowestSortMs}) &&
    bench::add({"library_mb", 400, libraryMegabytes}) &&
    // A beatmap beyond its bound is never inflated; four within it, read at once, hold one bound each.
    bench::add({"hostile_scan_mb", 64, [] { return hostileMegabytes("hostile_scan_mb", hostile().huge); }}) &&
    bench::add(
        {"long_lines_scan_mb", 256, [] { return hostileMegabytes("long_lines_scan_mb", hostile().longLines); }}) &&
    // The scan reads one beatmap of an archive at a time, of at most its bound, and keeps a little of each: six times
    // what the scan of an ordinary set peaks at (21 MB).
    bench::add({"metadata_keys_scan_mb", 128, [] { return manyKeysMegabytes("metadata_keys_scan_mb"); }});

}  // namespace
