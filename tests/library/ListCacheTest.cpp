// The beatmap-list cache: what it keeps, what it drops, and when it is written.
#include <gtest/gtest.h>

#include <json/reader.h>

#include "app/Globals.h"
#include "library/FolderParsingLayer.h"
#include "support/library/Beatmaps.h"

namespace {

using support::Osu;

std::string cachePath(const support::Library& library) {
    return library.documents() + "tmp//musicList.json";
}

// One round trip through storage. The flush has to stand between the two, since a save may still
// be pending when saveMusicList returns and the load reads the file.
std::vector<MusicInfo> saved(const std::vector<MusicInfo>& rows) {
    FolderParsingLayer::saveMusicList(rows);
    FolderParsingLayer::flushMusicList();
    return FolderParsingLayer::loadMusicList();
}

// A list row with no archive behind it. The title is filled in, so an empty title cannot be why
// such a row is dropped.
MusicInfo special(MusicInfoStatus status) {
    MusicInfo row = FolderParsingLayer::initMusicInfoStruct();
    row.status = status;
    row.title = "not a set";
    return row;
}

}  // namespace

TEST(ListCache, SetsComeBackAsTheyWere) {
    const support::Library library;
    library.archive("a.osz", {{"Set/map.osu", Osu{.title = "네온 \"조수\" \\ [br]", .artist = "テスト"}.text()},
                              {"Set/hard.osu", Osu{.beatmapId = "7", .extra = "[Colours]\nCombo1:1,2,3\n"}.text()},
                              {"Set/song.mp3", "a"},
                              {"Set/bg.jpg", support::pictureBytes()}});
    library.folder("Loose", {{"map.osu", Osu{.title = std::string("odd\x01\x7f\xff\tbytes\n"), .setId = "5"}.text()}});
    std::vector<MusicInfo> rows = library.scan();
    ASSERT_EQ(rows.size(), 2u);
    // 5 GiB and 123 bytes does not fit in 32 bits. Less 4 GiB, it comes back as 1 GiB and 123
    // bytes, or 1,073,741,947.
    rows[0].fileInfo.size = (std::int64_t{5} << 30) + 123;

    std::vector<MusicInfo> back = saved(rows);
    ASSERT_EQ(back.size(), 2u);
    // The depth is not written to the cache, so the expected rows carry 0 there.
    for (MusicInfo& row : rows) row.fileInfo.depth = 0;
    rows[0].fileInfo.size = 123 + (std::int64_t{1} << 30);  // Kept modulo 2^32.
    EXPECT_EQ(back, rows);

    const std::string text = support::readFile(cachePath(library));
    // The first newline is also the last character, so the whole list is one line and the newline
    // inside the odd title was escaped.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    Json::Value parsed;
    std::istringstream stream(text);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), stream, &parsed, nullptr));
    EXPECT_EQ(parsed[0]["fileInfo"]["size"].asUInt64(), 123u + (1u << 30));
    EXPECT_FALSE(parsed[0].isMember("depth"));
    EXPECT_TRUE(std::filesystem::exists(library.documents() + "tmp//musicBGList.json") ||
                std::filesystem::exists(library.documents() + "tmp/musicBGList.json"));
}

// Of six rows one survives. The others have an empty title, a file that is no archive, an archive
// removed after the scan, or a status that marks no stored set.
TEST(ListCache, OnlySetsOnStorageAreKept) {
    const support::Library library;
    library.archive("a.osz", {{"map.osu", Osu{}.text()}});
    library.archive("untitled.osz", {{"map.osu", Osu{.title = "", .setId = "9"}.text()}});
    support::writeFile(library.songs() + "broken.osz", "not an archive");
    library.archive("gone.osz", {{"map.osu", Osu{.setId = "3"}.text()}});
    std::vector<MusicInfo> rows = library.scan();
    ASSERT_EQ(rows.size(), 4u);
    std::filesystem::remove(library.songs() + "gone.osz");
    rows.push_back(special(STATUS_ROW_GET_MORE));
    rows.push_back(special(STATUS_QUEUED));

    const std::vector<MusicInfo> back = saved(rows);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].setID, "1000");
}

// With no row left to keep, the file still gets written, holding a JSON null that loads as an
// empty list.
TEST(ListCache, NoSetsWriteNull) {
    const support::Library library;
    EXPECT_TRUE(
        saved({special(STATUS_ROW_GET_MORE), special(STATUS_ROW_RECOMMEND), special(STATUS_DOWNLOADING)}).empty());
    EXPECT_EQ(support::readFile(cachePath(library)), "null\n");
}

TEST(ListCache, RowsFindTheirRootsAgain) {
    const support::Library library;
    library.archive("a.osz", {{"map.osu", Osu{}.text()}});
    support::writeZip(library.documents() + "b.osz", {{"map.osu", Osu{.setId = "2"}.text()}});
    FolderParsingLayer::saveMusicList(library.scan());
    FolderParsingLayer::flushMusicList();

    // Another install: the documents move, the songs folder changes, and only one archive goes along.
    const support::TempDir elsewhere;
    std::filesystem::create_directories(elsewhere / "docs/tmp");
    std::filesystem::copy_file(cachePath(library), elsewhere / "docs/tmp/musicList.json");
    std::filesystem::copy_file(library.documents() + "b.osz", elsewhere / "docs/b.osz");
    // Both roots change before the load, so a row is found by its place under a root and not by
    // the full path it had when saved. a.osz was not copied, so its row is dropped.
    __docPath = elsewhere / "docs/";
    __settingInfo.songsFolder = elsewhere / "songs/";

    const std::vector<MusicInfo> back = FolderParsingLayer::loadMusicList();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].setID, "2");
    EXPECT_EQ(back[0].fileInfo.fullnamepath, elsewhere / "docs//b.osz");
}

TEST(ListCache, AnUnchangedListIsNotWrittenAgain) {
    const support::Library library;
    library.archive("a.osz", {{"map.osu", Osu{}.text()}});
    std::vector<MusicInfo> rows = library.scan();
    saved(rows);
    // With the file removed, a second write would bring it back, so its absence below shows that
    // the equal list was skipped.
    std::filesystem::remove(cachePath(library));

    saved(rows);
    EXPECT_FALSE(std::filesystem::exists(cachePath(library)));

    // Saves that follow each other quickly end with the last.
    for (int i = 0; i < 20; ++i) {
        rows[0].title = "title " + std::to_string(i);
        FolderParsingLayer::saveMusicList(rows);
    }
    FolderParsingLayer::flushMusicList();
    // Stops the test on an empty list, which the next line would index.
    ASSERT_EQ(FolderParsingLayer::loadMusicList().size(), 1u);
    EXPECT_EQ(FolderParsingLayer::loadMusicList()[0].title, "title 19");
}

TEST(ListCache, AListNestedBeyondReasonIsDamaged) {
    const support::Library library;
    library.archive("a.osz", {{"map.osu", Osu{}.text()}});
    saved(library.scan());
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Dropping the old opening bracket and adding a new one keeps the text well formed: 5000
    // nested arrays, then the original good row. The empty result shows that the depth rejects the
    // whole list, not just that one element.
    support::writeFile(cachePath(library), "[" + deep + "," + support::readFile(cachePath(library)).substr(1));
    EXPECT_TRUE(FolderParsingLayer::loadMusicList().empty());
}
