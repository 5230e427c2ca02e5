// Beatmaps written by others, with old formats and odd values: each must scan and give a schedule.
#include <gtest/gtest.h>

#include "library/FolderParsingLayer.h"
#include "support/base/Paths.h"
#include "support/library/Beatmaps.h"

namespace fs = std::filesystem;

namespace {

// Counts commas from the heading to the end of the text. "256,192,1000,1" has the three that are
// needed, while a heading with nothing after it has none.
bool hasHitObjects(const std::string& text) {
    const std::size_t section = text.find("[HitObjects]");
    if (section == std::string::npos) return false;
    const std::string rest = text.substr(section);
    return std::count(rest.begin(), rest.end(), ',') >= 3;
}

}  // namespace

TEST(SharedBeatmaps, EveryFileScansAndGivesASchedule) {
    const std::optional<fs::path> shared = support::sharedBeatmaps();
    if (!shared) {
        // Where the beatmaps are required, their absence fails the test, so a misconfigured run
        // cannot pass as a skip.
        if (support::sharedBeatmapsRequired()) {
            FAIL()
                << "CI needs the shared beatmaps: put them in ../shared/beatmaps or name them in TAMVELO_TEST_BEATMAPS";
        }
        GTEST_SKIP() << "no shared beatmaps here";
    }

    const support::Library library;
    std::map<std::string, std::string> texts;  // By the set folder made for each file.
    int archives = 0;
    for (const auto& entry : fs::recursive_directory_iterator(*shared)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename();
        if (entry.path().extension() == ".osu") {
            // The size is read before the new text is added, so the folders become set0, set1 and
            // so on, and files of the same name in different directories stay apart.
            const std::string folder = "set" + std::to_string(texts.size());
            texts[folder] = support::readFile(entry.path());
            library.folder(folder, {{name, texts[folder]}});
        } else if (entry.path().extension() == ".osz") {
            // copy_file throws if the target exists, so two archives of one name stop the test
            // instead of silently becoming one.
            fs::copy_file(entry.path(), library.songs() + name);
            ++archives;
        }
    }
    ASSERT_GT(texts.size(), 0u);

    const std::vector<MusicInfo> rows = library.scan();
    // Each file must give exactly one row; a beatmap that fails to scan cannot just vanish.
    ASSERT_EQ(rows.size(), texts.size() + archives);
    for (const MusicInfo& row : rows) {
        SCOPED_TRACE(row.fileInfo.zipFileName);
        EXPECT_EQ(row.status, STATUS_PLAYABLE);
        ASSERT_FALSE(row.beatmapID.empty());
        EXPECT_FALSE(row.setID.empty());
        const GameSchedule schedule = FolderParsingLayer::getScheduleInfo(row);
        // The row of a made folder is found by its name. Rows that are not found come from the
        // copied archives, whose source text is not at hand, so only their song is checked.
        const auto text = texts.find(row.fileInfo.zipFileName);
        const bool objects = std::ranges::any_of(schedule, [](const auto& time) {
            return std::ranges::any_of(time.second,
                                       [](const GameScheduleInfo& line) { return line.section == "HitObjects"; });
        });
        if (text == texts.end()) {
            EXPECT_EQ(row.musicExt, "ogg");
            if (!row.meta("General", "AudioFilename").empty()) {
                EXPECT_EQ(row.mp3, "track.ogg");
            }
        } else {
            EXPECT_EQ(objects, hasHitObjects(text->second));
        }
    }

    FolderParsingLayer::saveMusicList(rows);
    FolderParsingLayer::flushMusicList();
    // Rows without a title do not come back from the cache, so they are left out of the expected
    // count.
    EXPECT_EQ(FolderParsingLayer::loadMusicList().size(),
              std::ranges::count_if(rows, [](const MusicInfo& row) { return !row.title.empty(); }));
}
