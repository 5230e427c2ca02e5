// Reading one .osu file: its metadata with the difficulty grade, and its play schedule.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "library/FolderParsingLayer.h"
#include "library/HeapPeak.h"
#include "library/OsuText.h"
#include "support/base/TempDir.h"
#include "support/library/Beatmaps.h"

namespace {

// Feeds hand-written beatmap text to the library's readers and compares the metadata and schedules
// that come out. metaOf and scheduleOf write the text into a temporary folder that lasts for the
// one call, so no test sees files of another. describe flattens a schedule into text so that two
// can be compared whole, and hitObjects puts rows under the header and section they need. The test
// of long lines calls the osu readers directly, so that only their own memory is measured.
MetaInfo metaOf(const std::string& text) {
    const support::TempDir folder;
    folder.write("map.osu", text);
    return FolderParsingLayer::getMetaInfo(folder / "", "map.osu", true);
}

GameSchedule scheduleOf(const std::string& text) {
    const support::TempDir folder;
    folder.write("set/map.osu", text);
    MusicInfo set = FolderParsingLayer::initMusicInfoStruct();
    set.fileInfo.fullnamepath = folder / "set";
    set.fileInfo.fileType = SetFileType::Folder;
    set.beatmapID = "1";
    set.arrFile = {{"1", "map.osu"}};
    return FolderParsingLayer::getScheduleInfo(set);
}

/// Every row of a schedule, field by field.
std::string describe(const GameSchedule& schedule) {
    std::string text;
    for (const auto& [time, rows] : schedule) {
        for (const GameScheduleInfo& row : rows) {
            // rawLine is part of the text, so schedules count as equal only if their source lines
            // are equal too. The points come last because their number varies.
            text += std::to_string(time) + " " + row.section + " " + std::to_string(row.lineIndex) + " " +
                    std::to_string(row.type) + " " + row.rawLine + " " + std::to_string(row.repeatCount) + " " +
                    std::to_string(row.pixelLength) + " " + std::to_string(row.endTime);
            for (const engine::Point point : row.points)
                text += " " + std::to_string(point.x) + ":" + std::to_string(point.y);
            text += "\n";
        }
    }
    return text;
}

std::string hitObjects(const std::string& lines) {
    return "osu file format v14\n[HitObjects]\n" + lines;
}

}  // namespace

TEST(BeatmapText, KeyValueLinesFollowTheirRules) {
    const MetaInfo meta = metaOf(
        "\xEF\xBB\xBFosu file format v14\r\n"
        "Title:before any section\r\n"
        "[General]\r\n"
        "AudioFilename:  song.mp3 \t\r\n"
        "no colon here\r\n"
        "// a comment: here\r\n"
        "\r\n"
        "[Metadata]\r\n"
        "Title:Neon\r\n"
        "Tags:\r\n"
        "Source:   \r\n"
        "Title:Neon Tide\r\n"
        "[Colours]\r\n"
        "Combo1 : 255,0,0\r\n"
        "[Events]]\r\n"
        "0,0\r\n"
        "[Events] trailing words\r\n"
        "0,0,\"first.jpg\"\r\n"
        "Video,0,\"clip.avi\"\r\n"
        "0,0,\"bg.jpg\",0,0\r\n"
        "[HitObjects]\r\n"
        "Title:ignored\r\n");

    // Blanks, the tab and the carriage return around the value are gone, and the byte-order mark
    // at the start of the file does no harm to the sections after it.
    EXPECT_EQ(meta.at("General").at("AudioFilename"), "song.mp3");
    // A line without a colon serves as both key and value.
    EXPECT_EQ(meta.at("General").at("no colon here"), "no colon here");
    EXPECT_FALSE(meta.at("General").contains("// a comment"));
    // The later of two equal keys wins.
    EXPECT_EQ(meta.at("Metadata").at("Title"), "Neon Tide");
    // A value that is empty, or blank as with Source, leaves no key behind.
    EXPECT_FALSE(meta.at("Metadata").contains("Tags"));
    EXPECT_FALSE(meta.at("Metadata").contains("Source"));
    // Only the value is trimmed: the blank before the colon stays part of the key "Combo1 ".
    EXPECT_EQ(meta.at("Colours").at("Combo1 "), "255,0,0");
    // The last picture row wins over first.jpg, and its quotes are taken off.
    EXPECT_EQ(meta.at("Events").at("background"), "bg.jpg");
    EXPECT_EQ(meta.count("Events]"), 0u);
    // Title alone remains, so nothing leaked in from the sections around it.
    EXPECT_EQ(meta.at("Metadata").size(), 1u);
}

TEST(BeatmapText, LineEndsDoNotMatter) {
    const std::string lf = support::Osu{}.text();
    std::string crlf;
    // A carriage return left at the end of a row would show, because describe prints the raw line.
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(metaOf(lf), metaOf(crlf));
    EXPECT_EQ(describe(scheduleOf(lf)), describe(scheduleOf(crlf)));
}

TEST(BeatmapText, TextBeyondTheBoundsOfABeatmapIsCutAndLogged) {
    // The longest key or value in bytes. The cases below also reach the limits on the keys of a
    // section and on the text in all.
    constexpr std::size_t kLongest = 4096;
    const auto lines = [](int count, const std::string& value) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "k" + std::to_string(i) + ":" + value + "\n";
        return text;
    };
    const std::string hangul = "\xEA\xB0\x80";    // Three bytes.
    const std::string face = "\xF0\x9F\x98\x80";  // Four.
    // The prefixes make the limit fall inside a character. After "ab" 4094 bytes remain, which is
    // 1364 three-byte characters and two bytes over; after "abc" 4093 remain, 1023 four-byte
    // characters and one over. The incomplete character must go.
    std::string hangulValue = "ab", faceValue = "abc";
    while (hangulValue.size() < 2 * kLongest) hangulValue += hangul;
    while (faceValue.size() < 2 * kLongest) faceValue += face;

    // Title is read first and takes one of the 256 places, so k0 to k254 fill the rest and k255 is
    // the first to go. In the last case sixteen values of 4000 bytes stay and the seventeenth is
    // dropped.
    const struct {
        const char* what;
        std::string lines;                   ///< In [Metadata], between two titles.
        std::string title;                   ///< Of the last Title line.
        std::size_t keys;                    ///< In [Metadata].
        std::string lastKey, kept, dropped;  ///< The last key that stays, its value, and the first that goes.
        bool logged;
    } cases[] = {
        {"an ordinary section", lines(20, "x"), "Neon Tide", 21, "k19", "x", "", false},
        {"many keys", lines(3000, "x"), "Neon Tide", 256, "k254", "x", "k255", true},
        {"a long value", "", std::string(3 * kLongest, 'a'), 1, "Title", std::string(kLongest, 'a'), "", true},
        {"a cut inside a three-byte character", "", hangulValue, 1, "Title", hangulValue.substr(0, 2 + 1364 * 3), "",
         true},
        {"a cut inside a four-byte character", "", faceValue, 1, "Title", faceValue.substr(0, 3 + 1023 * 4), "", true},
        {"a long key", std::string(3 * kLongest, 'k') + ":x\n", "Neon Tide", 2, std::string(kLongest, 'k'), "x", "",
         true},
        {"much text in all", lines(40, std::string(4000, 'v')), "Neon Tide", 17, "k15", std::string(4000, 'v'), "k16",
         true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> logged;
        engine::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
        const MetaInfo meta = metaOf("osu file format v14\n[Metadata]\nTitle:Neon\n" + c.lines + "Title:" + c.title +
                                     "\n[Difficulty]\nHPDrainRate:6\n");
        // The sink refers to the vector of this round, so it is taken off before that vector ends.
        engine::setLogSink(nullptr);

        // Keys take their places in order, and a key that has one still takes its last value.
        const auto& metadata = meta.at("Metadata");
        EXPECT_EQ(metadata.size(), c.keys) << c.what;
        ASSERT_TRUE(metadata.contains(c.lastKey)) << c.what;
        EXPECT_EQ(metadata.at(c.lastKey), c.kept) << c.what;
        // When Title is itself the last key, its cut value was compared above, and c.title still
        // holds the uncut text.
        if (c.lastKey != "Title") {
            EXPECT_EQ(metadata.at("Title"), c.title) << c.what;
        }
        EXPECT_FALSE(metadata.contains(c.dropped)) << c.what;
        // A section that is cut short must not keep the next one from being read.
        EXPECT_EQ(meta.at("Difficulty").at("HPDrainRate"), "6") << c.what;
        // One line for the file, however much was cut: the case with many keys drops 2745 of them
        // and still logs once.
        EXPECT_EQ(logged.size(), c.logged ? 1u : 0u) << c.what;
        if (c.logged && !logged.empty()) {
            EXPECT_NE(logged[0].find("map.osu"), std::string::npos) << logged[0];
        }
    }
}

TEST(BeatmapText, GradeIsTheFirstBandThatHolds) {
    // Neighbouring rows differ in one value to find a band's edge: with 3, 4 and 4 for the others,
    // a circle size of 2 gives grade 0 and 3 gives grade 1. nan compares false with any number,
    // and that row ends at 4, while empty values give 0.
    const struct {
        const char *hp, *cs, *ar, *od, *grade;
    } cases[] = {
        {"6", "4", "9", "8", "4"},   {"7", "4", "8", "7", "3"}, {"6", "4", "6", "6", "2"},   {"5", "4", "5", "5", "1"},
        {"3", "2", "4", "4", "0"},   {"3", "3", "4", "4", "1"}, {"5", "2", "5", "5", "4"},   {"6", "3", "6", "6", "4"},
        {"nan", "0", "0", "0", "4"}, {"", "", "", "", "0"},     {"4.5", "3", "4", "4", "1"},
    };
    for (const auto& c : cases) {
        const support::Osu osu{.hp = c.hp, .cs = c.cs, .ar = c.ar, .od = c.od};
        EXPECT_EQ(metaOf(osu.text()).at("Difficulty").at("Grade"), c.grade) << c.hp << " " << c.cs << " " << c.ar;
    }
}

TEST(BeatmapText, UnreadableFileGivesTheEmptyDifficulty) {
    const support::TempDir folder;
    const MetaInfo meta = FolderParsingLayer::getMetaInfo(folder / "", "missing.osu", true);
    const std::map<std::string, std::string> empty = {
        {"ApproachRate", ""}, {"CircleSize", ""}, {"Grade", "0"}, {"HPDrainRate", ""}, {"OverallDifficulty", ""}};
    // Compared whole, so there is no other section, and the five keys are there for callers that
    // look them up without asking first.
    EXPECT_EQ(meta, (MetaInfo{{"Difficulty", empty}}));
}

TEST(BeatmapText, HitObjectsCarryTheirShapes) {
    const GameSchedule schedule =
        scheduleOf(hitObjects("100,200,1000,2,0,B|200:200|300:100\n"              // slider of six fields
                              "100,200,2000,6,0,B|200:200,3\n"                    // seven fields: slides, no length
                              "100,200,3000,2,0,L|1:2|x|3:4:5|6:7,2,140.7,2|0\n"  // odd curve parts add nothing
                              "100,200,4000,2,0,L\n"                              // one part: no curve
                              "256,192,5000,12,0,6000\n"                          // spinner with a new combo
                              "256,192,5500,12,0\n"                               // spinner without its end
                              "256,192,7000,8,0,8000\n"                           // spinner without the new-combo bit
                              "100,200,9000,22,0,B|200:200,2,100\n"               // slider with a colour skip: a circle
                              "1,2,99999999999,1,0\n"                             // saturates
                              "1,2\n"));                                          // too few fields

    // at throws for a missing time, so a dropped row ends the test at its first check.
    const auto row = [&](int time) -> const GameScheduleInfo& { return schedule.at(time).front(); };
    // The object's own position is the first point, and the curve's points follow it.
    EXPECT_EQ(row(1000).points, (std::vector<engine::Point>{{100, 200}, {200, 200}, {300, 100}}));
    // Six fields carry neither slide count nor length, which then read 1 and 0.
    EXPECT_EQ(row(1000).repeatCount, 1);
    EXPECT_EQ(row(1000).pixelLength, 0);
    EXPECT_EQ(row(2000).repeatCount, 3);
    EXPECT_EQ(row(2000).pixelLength, 0);
    // Only parts made of two numbers become points: x and 3:4:5 are passed over.
    EXPECT_EQ(row(3000).points, (std::vector<engine::Point>{{100, 200}, {1, 2}, {6, 7}}));
    // The fraction is cut off, not rounded: 140.7 gives 140.
    EXPECT_EQ(row(3000).pixelLength, 140);
    EXPECT_EQ(row(4000).points.size(), 1u);
    // Type 12 is 8 and 4, the spinner with a new combo, and the sixth field is its end.
    EXPECT_EQ(row(5000).endTime, 6000);
    EXPECT_EQ(row(5500).endTime, 0);
    // Type 8 lacks the bit for the new combo, and its sixth field is not taken as an end.
    EXPECT_EQ(row(7000).endTime, 0);
    // Type 22 is 16, 4 and 2. The slider bit is set, yet the curve is not read, and the object's
    // own position is the only point.
    EXPECT_EQ(row(9000).points.size(), 1u);
    EXPECT_EQ(row(9000).repeatCount, 1);
    EXPECT_EQ(row(9000).type, 22);
    // 99999999999 does not fit in an int and is held at the largest one.
    EXPECT_TRUE(schedule.contains(2147483647));
    // Ten rows give nine entries, as the row of two fields is dropped.
    EXPECT_EQ(schedule.size(), 9u);
}

TEST(BeatmapText, RowsOfOneTimeShareAnEntryInFileOrder) {
    const GameSchedule schedule = scheduleOf(
        "osu file format v14\n"
        "\n"
        "[Events]\n"
        "0,0,\"bg.jpg\",0,0\n"
        "2,1000,2000\n"
        "\r\n"
        "[TimingPoints]\n"
        "1000.75,-50,4,2,0,100,0,0\n"
        "[HitObjects]\n"
        "1,1,1000,1,0\n"
        "2,2,1000,5,0\n");

    ASSERT_EQ(schedule.at(0).size(), 1u);
    EXPECT_EQ(schedule.at(0)[0].section, "Events");
    // Lines are counted from 0 with blank ones included: header 0, blank 1, [Events] 2, this row
    // 3.
    EXPECT_EQ(schedule.at(0)[0].lineIndex, 3);
    const auto& atOneSecond = schedule.at(1000);
    // One timing point and two objects. The time 1000.75 is cut to 1000, and the events row
    // "2,1000,2000" adds nothing here.
    ASSERT_EQ(atOneSecond.size(), 3u);
    EXPECT_EQ(atOneSecond[0].section, "TimingPoints");
    EXPECT_EQ(atOneSecond[0].lineIndex, 7);
    EXPECT_EQ(atOneSecond[0].rawLine, "1000.75,-50,4,2,0,100,0,0");
    EXPECT_EQ(atOneSecond[1].points.front(), (engine::Point{1, 1}));
    EXPECT_EQ(atOneSecond[2].points.front(), (engine::Point{2, 2}));
    EXPECT_EQ(atOneSecond[2].lineIndex, 10);
}

TEST(BeatmapText, NoSelectionGivesNoSchedule) {
    const support::TempDir folder;
    folder.write("set/map.osu", support::Osu{}.text());
    MusicInfo set = FolderParsingLayer::initMusicInfoStruct();
    set.fileInfo.fullnamepath = folder / "set";
    set.fileInfo.fileType = SetFileType::Folder;
    set.arrFile = {{"1", "map.osu"}};
    // First no beatmap is chosen, then one that arrFile does not hold. The same set with id "1"
    // gives three entries at the end, so the empty results come from the choice and not from the
    // folder.
    EXPECT_TRUE(FolderParsingLayer::getScheduleInfo(set).empty());
    set.beatmapID = "2";
    EXPECT_TRUE(FolderParsingLayer::getScheduleInfo(set).empty());
    set.beatmapID = "1";
    EXPECT_EQ(FolderParsingLayer::getScheduleInfo(set).size(), 3u);
}

TEST(BeatmapText, ALongLineCostsOnlyTheFieldsThatAreRead) {
    // 8 MiB of separators. Splitting the line into all its fields would need far more than the
    // sixteenth allowed below, which is 512 KiB.
    constexpr std::size_t kLong = std::size_t{8} << 20;
    const std::string commas = "[Events]\n0,0,\"bg.jpg\",0,0" + std::string(kLong, ',') + "\n";
    const std::string slider =
        "[HitObjects]\n64,192,1000,2,0,B|96:192" + std::string(kLong, '|') + "|128:192,3,140" + std::string(kLong, ',');

    MetaInfo meta;
    EXPECT_LT(support::heapPeakDuring([&] { meta = osu::readMetaInfo(commas); }), kLong / 16);
    EXPECT_EQ(meta["Events"]["background"], "bg.jpg");

    // A row keeps its line whole, and no more than that.
    for (const std::string& text : {commas, slider}) {
        GameSchedule schedule;
        // Room for the text once plus 512 KiB, so a second copy of the long line would go over.
        EXPECT_LT(support::heapPeakDuring([&] { schedule = osu::readSchedule(text); }), text.size() + kLong / 16);
        ASSERT_EQ(schedule.size(), 1u);
        // The first line break ends the section header and the other search finds the row's last
        // character, so the difference is the length of the row without its line break.
        EXPECT_EQ(schedule.begin()->second.front().rawLine.size(), text.find_last_not_of('\n') - text.find('\n'));
    }
    const GameScheduleInfo row = osu::readSchedule(slider).at(1000).front();
    // The millions of empty parts between the bars add no points, and the fields after them are
    // still found.
    EXPECT_EQ(row.points, (std::vector<engine::Point>{{64, 192}, {96, 192}, {128, 192}}));
    EXPECT_EQ(row.repeatCount, 3);
    EXPECT_EQ(row.pixelLength, 140);
}
