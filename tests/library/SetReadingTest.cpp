// Reading one set, an archive or a folder, into its row of the beatmap list.
#include <gmock/gmock.h>

#include <algorithm>

#include "app/Globals.h"
#include "engine/core/Log.h"
#include "library/FolderParsingLayer.h"
#include "library/HeapPeak.h"
#include "library/SetFiles.h"
#include "support/library/Beatmaps.h"

namespace {

using namespace std::string_literals;
using support::Osu;
using support::ZipEntry;

// The folder part keeps its slash, so "/songs/set.osz" splits into "/songs/" and "set.osz", and
// the two joined give the full path again. Without a slash, npos + 1 wraps to 0, which leaves the
// folder empty and makes the whole path the name.
FileInfoStruct archiveFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return {.zipFilePath = path.substr(0, slash + 1), .zipFileName = path.substr(slash + 1), .fullnamepath = path};
}

// The last argument of getUnZipFileList says whether the set is a folder; for an archive it is
// false.
MusicInfo readArchive(const support::Library& library, const std::vector<ZipEntry>& entries) {
    return FolderParsingLayer::getUnZipFileList(archiveFile(library.archive("set.osz", entries)), false);
}

}  // namespace

// Ids are compared as text: "100" comes before "99" because '1' is less than '9', although the
// number is larger. The archive lists the beatmap with id 99 first, so the order of entries cannot
// be what selects the other one.
TEST(SetReading, SelectsTheSmallestIdInByteOrder) {
    const support::Library library;
    const MusicInfo set = readArchive(library, {{"b.osu", Osu{.version = "Hard", .beatmapId = "99"}.text()},
                                                {"a.osu", Osu{.version = "Easy", .beatmapId = "100"}.text()},
                                                {"song.mp3", "audio"}});
    EXPECT_EQ(set.status, STATUS_PLAYABLE);
    EXPECT_EQ(set.setID, "1000");
    EXPECT_EQ(set.beatmapID, "100");
    EXPECT_EQ(set.arrFile.map(), (std::map<std::string, std::string>{{"100", "a.osu"}, {"99", "b.osu"}}));
    EXPECT_EQ(set.meta("99", "Metadata", "Version"), "Hard");
    EXPECT_EQ(set.title, "Neon Tide");
    EXPECT_EQ(set.artist, "Tamvelo");
    EXPECT_EQ(set.creator, "mapper");
}

TEST(SetReading, UnsubmittedBeatmapsGetIdsOfTheirOwn) {
    const support::Library library;
    // The s suffix makes a std::string of the full literal; as a plain C string it would end at
    // its leading zero byte. Ids of "-1", "0" and "" all count as missing, and each such beatmap
    // gets "A_", its title, "_" and its version instead.
    const MusicInfo set =
        readArchive(library, {{"._a.osu", "\0\x05\x16\x07 resource fork"s},
                              {"a.osu", Osu{.version = "Easy", .setId = "-1", .beatmapId = "-1"}.text()},
                              {"b.osu", Osu{.version = "Hard", .setId = "-1", .beatmapId = "0"}.text()},
                              {"c.osu", Osu{.title = "Other", .version = "Hard", .setId = "", .beatmapId = ""}.text()},
                              {"d.osu", Osu{.version = "Hard", .setId = "0", .beatmapId = "0"}.text()}});
    // The resource fork reads as a beatmap of no name, but the first readable file names the set.
    EXPECT_EQ(set.setID, "A_Neon Tide");
    // Five files give four ids, because b.osu and d.osu both become "A_Neon Tide_Hard" and the
    // later file takes the place.
    EXPECT_EQ(set.arrFile.size(), 4u);
    EXPECT_EQ(set.arrFile.get("A_Neon Tide_Easy"), "a.osu");
    EXPECT_EQ(set.arrFile.get("A_Neon Tide_Hard"), "d.osu");
    EXPECT_EQ(set.arrFile.get("A_Other_Hard"), "c.osu");
    // With neither title nor version, only the "A_" and the second underscore are left.
    EXPECT_EQ(set.arrFile.get("A__"), "._a.osu");
}

TEST(SetReading, TheNamedSongAndPictureWin) {
    const support::Library library;
    const std::string picture = support::pictureBytes();
    // Names in a beatmap are matched from the folder it lies in, with backslashes read as slashes
    // and case ignored, so "Audio\Song.MP3" finds "Set/audio/song.mp3". The hit sound is the last
    // mp3 listed and would win if the set fell back on the last song.
    const MusicInfo set = readArchive(
        library, {{"Set/map.osu", Osu{.audio = "Audio\\Song.MP3", .background = "BG.JPG"}.text()},
                  {"Set/hard.osu", Osu{.beatmapId = "3000", .audio = "song.ogg", .background = "nothing.png"}.text()},
                  {"Set/audio/song.mp3", "the song"},
                  {"Set/song.ogg", "the hard one's song"},
                  {"Set/bg.jpg", picture},
                  {"Set/cover.png", picture},
                  {"Set/hit.wav", "click"},
                  {"Set/z-normal-hitclap.mp3", "a hit sound, listed last"},
                  {"Set/photo.jpeg", picture},
                  {"ab", "x"}});
    EXPECT_EQ(set.beatmapID, "2000");
    EXPECT_EQ(set.prefix, "Set/");
    EXPECT_EQ(set.mp3, "Set/audio/song.mp3");
    EXPECT_EQ(set.musicExt, "mp3");
    EXPECT_EQ(set.background, "Set/bg.jpg");

    // Another difficulty chosen later names its own song; a picture that is not there leaves the set's.
    MusicInfo hard = set;
    // Only the selected id changes; the copied mp3 field still names the first beatmap's song.
    // songOf must therefore look up the name that the selected beatmap gives.
    hard.beatmapID = "3000";
    const SetFiles files(hard.fileInfo);
    EXPECT_EQ(files.songOf(hard), "Set/song.ogg");
    EXPECT_EQ(files.backgroundOf(hard), "Set/bg.jpg");
}

TEST(SetReading, NamesThatMatchNothingFallBack) {
    const support::Library library;
    const MusicInfo set = readArchive(library, {{"map.osu", Osu{.audio = "../../etc/passwd", .background = ""}.text()},
                                                {"first.mp3", "one"},
                                                {"second.mp3", "two"},
                                                {"cover.png", support::pictureBytes()}});
    // The path in the beatmap matches no entry, so the last song listed is taken. The empty
    // picture name likewise leaves the only picture there is.
    EXPECT_EQ(set.mp3, "second.mp3");
    EXPECT_EQ(set.background, "cover.png");
    EXPECT_EQ(set.prefix, "");
}

TEST(SetReading, FolderSetsReadTheirTopFiles) {
    const support::Library library;
    const std::string path = library.folder(
        "Folder Set", {{"map.osu", Osu{.audio = "../outside.mp3"}.text()}, {"SONG.MP3", "audio"}, {"sub/x.osu", "x"}});
    // This file lies exactly where "../outside.mp3" leads from the set's folder. A read that
    // followed the name would return its text, so the empty result below cannot come from the file
    // merely being absent.
    support::writeFile(library.songs() + "outside.mp3", "not of this set");
    FileInfoStruct file{.zipFilePath = library.songs(),
                        .zipFileName = "Folder Set",
                        .fullnamepath = path,
                        .fileType = SetFileType::Folder};
    const MusicInfo set = FolderParsingLayer::getUnZipFileList(file, true);
    // Only map.osu counts; sub/x.osu is below the top of the folder.
    EXPECT_EQ(set.arrFile.size(), 1u);
    EXPECT_EQ(set.mp3, "SONG.MP3");
    // The extension is stored in lower case even though the file is SONG.MP3.
    EXPECT_EQ(set.musicExt, "mp3");
    EXPECT_EQ(SetFiles(set.fileInfo).read("../outside.mp3", EntryKind::Song), "");
}

TEST(SetReading, AnArchiveWithoutEntriesIsUnreadableUnlessItIsDownloading) {
    const support::Library library;
    // Starts like a zip but ends before any directory of entries, as a broken-off download would.
    support::writeFile(library.songs() + "partial.osz", "PK\x03\x04 cut off");
    const FileInfoStruct file = archiveFile(library.songs() + "partial.osz");

    MusicInfo set = FolderParsingLayer::getUnZipFileList(file, false);
    EXPECT_EQ(set.status, STATUS_UNREADABLE);
    // With no beatmap to read an id from, the row is identified by the name of its archive.
    EXPECT_EQ(set.setID, "partial.osz");

    // Only the file name is filled in, so that is what ties the archive to its download. The same
    // bytes now count as incomplete instead of unreadable.
    __downloadMusicList["http://x/partial"].fileInfo.zipFileName = "partial.osz";
    set = FolderParsingLayer::getUnZipFileList(file, false);
    EXPECT_EQ(set.status, STATUS_INCOMPLETE);
}

TEST(SetReading, ASetWithoutBeatmapsStaysPlainButPlayable) {
    const support::Library library;
    const MusicInfo set = readArchive(library, {{"song.mp3", "audio"}});
    EXPECT_EQ(set.status, STATUS_PLAYABLE);
    EXPECT_TRUE(set.arrFile.empty());
    EXPECT_EQ(set.beatmapID, "");
    EXPECT_EQ(set.title, "");
    // Unlike an unreadable archive, a readable set without beatmaps does not take its file name as
    // its id.
    EXPECT_EQ(set.setID, "");
}

TEST(SetReading, AnEntryReadsUpToTheBoundOfItsKindAndBeyondItAsADamagedFile) {
    std::vector<std::string> logLines;
    // The sink holds a reference to logLines, so it has to be removed before this test returns.
    engine::setLogSink([&](std::string_view line) { logLines.emplace_back(line); });
    const struct {
        EntryKind kind;
        const char *within, *beyond, *logged;
    } kinds[] = {
        {EntryKind::Beatmap, "within.osu", "beyond.osu", "refused the beatmap beyond.osu"},
        {EntryKind::Picture, "within.png", "beyond.png", "refused the picture beyond.png"},
        {EntryKind::Song, "within.mp3", "beyond.mp3", "refused the song beyond.mp3"},
    };
    for (const auto& [kind, within, beyond, logged] : kinds) {
        for (const bool isFolder : {false, true}) {
            const support::Library library;
            const std::size_t bound = CommonFunc::entryBound(kind);
            const std::vector<ZipEntry> rest = {
                {"map.osu", Osu{}.text()}, {"song.mp3", "the song"}, {"bg.jpg", support::pictureBytes()}};
            FileInfoStruct file;
            if (isFolder) {
                // Files with holes, which take no room on the disk.
                const std::string path = library.folder("Set", rest);
                // One file has exactly the bound and the other is a single byte longer, so the
                // pair pins the limit from both sides.
                for (const auto& [name, size] : {std::pair{within, bound}, std::pair{beyond, bound + 1}}) {
                    support::writeFile(path + "/" + name, "");
                    // Growing the empty file fills it with zeros, which gives its full length
                    // without writing the bytes.
                    std::filesystem::resize_file(path + "/" + name, size);
                }
                file = {.zipFilePath = library.songs(),
                        .zipFileName = "Set",
                        .fullnamepath = path,
                        .fileType = SetFileType::Folder};
            } else {
                std::vector<ZipEntry> entries = rest;
                entries.push_back({within, "", bound});
                entries.push_back({beyond, "", bound + 1});
                file = archiveFile(library.archive("set.osz", entries));
            }
            SetFiles files(file);
            EXPECT_EQ(files.read(within, kind).size(), bound) << within << isFolder;
            // Forgets what the allowed read may have logged, so that the single line expected
            // below can only be the refusal.
            logLines.clear();
            EXPECT_TRUE(files.read(beyond, kind).empty()) << beyond << isFolder;
            EXPECT_THAT(logLines, testing::ElementsAre(testing::HasSubstr(logged)));

            // The rest of the set still plays.
            const MusicInfo set = FolderParsingLayer::getUnZipFileList(file, isFolder);
            EXPECT_EQ(set.status, STATUS_PLAYABLE);
            // The zero-filled and the refused beatmap get ids that start with "A_", and '2' sorts
            // before 'A', so the good beatmap stays selected.
            EXPECT_EQ(set.beatmapID, "2000");
            EXPECT_EQ(set.meta("2000", "Metadata", "Title"), "Neon Tide");
            EXPECT_EQ(FolderParsingLayer::getScheduleInfo(set).size(), 3u) << within << isFolder;
            // The set also holds within.mp3 and beyond.mp3, but the song it plays is still the
            // small one.
            EXPECT_EQ(files.read(files.songOf(set), EntryKind::Song), "the song");
            EXPECT_TRUE(files.readPicture(files.backgroundOf(set)));
        }
    }
    engine::setLogSink(nullptr);
}

TEST(SetReading, ABeatmapOfEndlessCommasCostsTheScanNoMoreThanItsBound) {
    const support::Library library;
    // As a hostile archive has it: a few hundred kilobytes that inflate to a line of commas in [Events].
    const std::string start = "osu file format v14\n\n[Metadata]\nTitle:Long\n\n[Events]\n0,0,\"bg.jpg\"";
    const std::size_t bound = CommonFunc::entryBound(EntryKind::Beatmap);
    // 256 << 20 is 268,435,456 bytes of beatmap, far more than the archive takes on the disk. The
    // second set is filled with commas exactly up to the bound, so it is the largest beatmap that
    // is still read.
    library.archive("huge.osz", {{"map.osu", start, std::size_t{256} << 20, ','}, {"bg.jpg", "a picture"}});
    library.archive("long.osz", {{"map.osu", start, bound, ','}, {"bg.jpg", "a picture"}});
    library.archive("plain.osz", {{"map.osu", Osu{}.text()}, {"song.mp3", "the song"}});

    std::vector<MusicInfo> rows;
    // The rows are assigned inside the measured call, so what they keep counts towards the peak as
    // well.
    const std::size_t peak = support::heapPeakDuring([&] { rows = support::localRows(library.scan()); });
    // The longest beatmap that is read is held once, with little beside it.
    EXPECT_LT(peak, bound + bound / 4);

    ASSERT_EQ(rows.size(), 3u);
    // A name that is not found gives an empty row, so the checks below fail with a message instead
    // of reading past the end.
    const auto bySet = [&](const std::string& name) {
        const auto found = std::ranges::find(rows, name, [](const MusicInfo& row) { return row.fileInfo.zipFileName; });
        return found == rows.end() ? MusicInfo{} : *found;
    };
    // The refused beatmap reads as a damaged file, the long one for the fields it uses.
    EXPECT_EQ(bySet("huge.osz").arrFile.get("A__"), "map.osu");
    EXPECT_EQ(bySet("huge.osz").meta("A__", "Events", "background"), "");
    // The beatmap has a title but no version or ids, hence "A_Long_". The picture name must come
    // out whole although the commas follow it on the same line.
    EXPECT_EQ(bySet("long.osz").meta("A_Long_", "Events", "background"), "bg.jpg");
    EXPECT_EQ(bySet("plain.osz").setID, "1000");
    EXPECT_EQ(bySet("plain.osz").title, "Neon Tide");
}
