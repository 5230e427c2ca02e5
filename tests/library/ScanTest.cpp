// The songs-folder walk, the scan on its worker, and the hand-over of the list to the hub.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Globals.h"
#include "library/FolderParsingLayer.h"
#include "support/engine/Driver.h"
#include "support/library/Beatmaps.h"

namespace {

using support::Osu;

// The beatmap id is the set id with a 1 appended, so set "4" holds beatmap "41" and sets with
// different ids never share a beatmap id.
std::vector<support::ZipEntry> setEntries(const std::string& setId, const std::string& title = "Song") {
    return {{"map.osu", Osu{.title = title, .setId = setId, .beatmapId = setId + "1"}.text()}, {"song.mp3", "a"}};
}

// Sorted as text so that the tests need not know the order of the rows. Expected lists must be
// written in byte order too, which puts "11" before "3".
std::vector<std::string> setIds(const std::vector<MusicInfo>& rows) {
    std::vector<std::string> ids;
    for (const MusicInfo& row : rows) ids.push_back(row.setID);
    std::ranges::sort(ids);
    return ids;
}

// Keeps each hand-over in the order it came. Both vectors grow by one per call, so lists[i] and
// flags[i] belong to the same delivery.
struct Hub : FolderParsingLayerDelegate {
    void responseMusicList(std::vector<MusicInfo> list, bool rescan) override {
        lists.push_back(std::move(list));
        flags.push_back(rescan);
    }
    std::vector<std::vector<MusicInfo>> lists;
    std::vector<bool> flags;
};

class Scan : public testing::Test {
protected:
    /// Scans on the worker and waits for the hand-over.
    const std::vector<MusicInfo>& request(bool rescan) {
        // Counted before the request, so a list delivered earlier cannot pass for the answer. The
        // returned reference points into hub.lists and may dangle after the next delivery; copy
        // the list if it has to outlive one.
        const std::size_t before = hub.lists.size();
        library->requestMusicList(rescan);
        EXPECT_TRUE(driver.waitUntil([&] { return hub.lists.size() > before; }));
        return hub.lists.back();
    }

    support::Driver driver;
    support::Library folders;
    Hub hub;
    // Declared after the hub, so it is destroyed first: the fixture gives up its reference to the
    // library while the hub that the delegate points to still exists.
    engine::Ref<FolderParsingLayer> library = [this] {
        FolderParsingLayer* made = FolderParsingLayer::create();
        made->delegate = &hub;
        return made;
    }();
};

}  // namespace

TEST_F(Scan, WalksTheTopOfEachRootAndTheFoldersBelowIt) {
    folders.archive("one.osz", setEntries("1"));
    folders.archive("TWO.ZIP", setEntries("2"));
    folders.archive("three.zip", setEntries("3"));
    folders.folder("Four", setEntries("4"));
    folders.folder("Four/Six", setEntries("6"));
    folders.folder("Deeper/Five", setEntries("5"));
    folders.archive("Four/nested.osz", setEntries("7"));
    folders.folder("tmp", setEntries("8"));
    folders.folder("Too/Deep/Nine", setEntries("9"));
    support::writeFile(folders.songs() + "stray.osu", Osu{.setId = "10"}.text());
    // A name of two characters is shorter than ".osz" or ".osu", so the walk must not assume that
    // a name has room for an extension.
    support::writeFile(folders.songs() + "ab", "");
    support::writeZip(folders.documents() + "mine.osz", setEntries("11"));
    support::writeZip(folders.documents() + "tmp/cached.osz", setEntries("12"));

    const std::vector<MusicInfo> rows = folders.scan();
    // Set 2 is left out for its upper-case extension, 5, 6, 7 and 9 because they lie too deep, 8
    // and 12 because they are in a tmp folder, and 10 because it is a loose beatmap. Folders
    // "Deeper" and "Too" hold no files of their own and give no row.
    EXPECT_EQ(setIds(rows), (std::vector<std::string>{"1", "11", "3", "4"}));

    const MusicInfo& four = *support::findBySetId(rows, "4");
    EXPECT_EQ(four.fileInfo.fileType, SetFileType::Folder);
    EXPECT_EQ(four.fileInfo.zipFilePath, folders.songs());
    EXPECT_EQ(four.fileInfo.zipFileName, "Four");
    EXPECT_EQ(four.fileInfo.fullnamepath, folders.songs() + "Four");
    EXPECT_EQ(four.fileInfo.depth, 2);
    EXPECT_GT(four.fileInfo.size, 0);
    const MusicInfo& mine = *support::findBySetId(rows, "11");
    EXPECT_EQ(mine.fileInfo.folderType, FolderType::Documents);
    // The documents root already ends in a slash, so the recorded path ends in two. The comparison
    // is of exact text, not of equivalent paths.
    EXPECT_EQ(mine.fileInfo.zipFilePath, folders.documents() + "/");
}

TEST_F(Scan, DeliversOneListForRequestsMadeWhileItRuns) {
    // Thirty archives give the worker enough to do that the second request arrives while the first
    // is still running.
    for (int i = 0; i < 30; ++i) folders.archive("set" + std::to_string(i) + ".osz", setEntries(std::to_string(i)));
    library->requestMusicList(true);
    library->requestMusicList(false);
    EXPECT_TRUE(library->isScanning());
    ASSERT_TRUE(driver.waitUntil([&] { return !hub.lists.empty(); }));
    // Runs on after the first list, so that a second one would have time to arrive and break the
    // count below.
    driver.run(0.5);

    ASSERT_EQ(hub.lists.size(), 1u);
    // The delivery carries the true of the request that started the scan; the false of the later
    // request does not replace it.
    EXPECT_TRUE(hub.flags.front());
    EXPECT_FALSE(library->isScanning());
    const std::vector<MusicInfo>& list = hub.lists.front();
    EXPECT_EQ(list.front().status, STATUS_ROW_GET_MORE);
    EXPECT_EQ(support::localRows(list).size(), 30u);
}

TEST_F(Scan, WithoutTheFlagTheCacheGivesTheList) {
    folders.archive("one.osz", setEntries("1"));
    request(true);
    // The cache must be written before the next request reads it. Set 2 is added only afterwards,
    // so a list without it shows that the rows came from the cache and not from a new walk.
    FolderParsingLayer::flushMusicList();
    folders.archive("two.osz", setEntries("2"));

    EXPECT_EQ(setIds(support::localRows(request(false))), (std::vector<std::string>{"1"}));
    EXPECT_EQ(setIds(support::localRows(request(true))), (std::vector<std::string>{"1", "2"}));
}

TEST_F(Scan, AMissingOrDamagedCacheIsMadeAnew) {
    folders.archive("one.osz", setEntries("1"));
    // No cache has been written yet, so even a request without the rescan flag has to walk the
    // folders.
    EXPECT_EQ(setIds(support::localRows(request(false))), (std::vector<std::string>{"1"}));
    FolderParsingLayer::flushMusicList();
    EXPECT_TRUE(std::filesystem::exists(folders.documents() + "tmp//musicList.json"));

    // JSON cut off in the middle of a row. It must lead to a fresh scan, not to an empty list.
    support::writeFile(folders.documents() + "tmp//musicList.json", "[{\"setID\":");
    EXPECT_EQ(setIds(support::localRows(request(false))), (std::vector<std::string>{"1"}));
}

TEST_F(Scan, ChangesMadeDuringTheScanStand) {
    for (const char* id : {"1", "2"}) folders.archive(std::string("set") + id + ".osz", setEntries(id));
    // The hand-over is compared with the global list, so this has to hold the first scan's rows
    // before the changes below are made to it.
    __musicPlayer.musicList = request(true);

    // While the next scan runs, set 1 is deleted, set 3 arrives by download and a new download is queued.
    folders.archive("set3.osz", setEntries("3"));
    // Set 1 stays on the disk and set 3 is already there, so the walk can find both. The row
    // erased below must still stay away, and set 3, which is also pushed by hand, must come out
    // once.
    library->requestMusicList(true);
    auto& list = __musicPlayer.musicList;
    std::erase_if(list, [](const MusicInfo& row) { return row.setID == "1"; });
    MusicInfo downloaded = FolderParsingLayer::getUnZipFileList(
        {.zipFilePath = folders.songs(), .zipFileName = "set3.osz", .fullnamepath = folders.songs() + "set3.osz"},
        false);
    list.push_back(downloaded);
    MusicInfo queued = FolderParsingLayer::initMusicInfoStruct();
    queued.status = STATUS_QUEUED;
    queued.setID = queued.url = "http://example.test/4";
    __downloadMusicList[queued.url] = queued;
    MusicInfo finished = queued;
    finished.status = STATUS_PLAYABLE;
    __downloadMusicList["http://example.test/old"] = finished;

    const std::size_t before = hub.lists.size();
    ASSERT_TRUE(driver.waitUntil([&] { return hub.lists.size() > before; }));
    const std::vector<MusicInfo>& delivered = hub.lists.back();
    EXPECT_EQ(setIds(support::localRows(delivered)), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(delivered.back().url, "http://example.test/4");
    // The finished entry is playable and leaves the download map at the hand-over; the queued one
    // stays, and its row ends the list.
    EXPECT_EQ(__downloadMusicList.size(), 1u);
}

TEST_F(Scan, LettingGoOfTheLibraryDropsItsScan) {
    for (int i = 0; i < 50; ++i) folders.archive("set" + std::to_string(i) + ".osz", setEntries(std::to_string(i)));
    library->requestMusicList(true);
    // Lets go of the fixture's reference in mid-scan. The time run afterwards would let a late
    // delivery reach the hub, which must stay empty.
    library = nullptr;
    driver.run(0.5);
    EXPECT_TRUE(hub.lists.empty());
}
