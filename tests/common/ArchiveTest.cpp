/*
 * Reads zip archives and folders through CommonFunc and checks what comes back. The tests build
 * their files in a TempDir, then list archives, take entries out as text, as a file or as a
 * sprite, and measure folders. Bad input must end in an empty list, empty text, false, null or 0.
 */
#include <gmock/gmock.h>

#include "common/CommonFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "support/base/TempDir.h"
#include "support/base/Zip.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST(Archives, ListFilesInStoredOrderWithoutFoldersOrMacJunk) {
    const support::TempDir dir;
    support::writeZip(dir / "set.osz", {{"a/", ""},
                                        {"a/x.osu", "osu file format v14"},
                                        {"__MACOSX/a/._x.osu", "junk"},
                                        {"songs/__MACOSX/x.osu", "kept"},
                                        {"b.mp3", "ID3"}});
    // The order is the one the entries were written in, not alphabetical. __MACOSX is junk at the
    // archive's root; deeper down, as in songs/, it is kept.
    EXPECT_THAT(CommonFunc::getZipDataList(dir / "", "set.osz"),
                ElementsAre("a/x.osu", "songs/__MACOSX/x.osu", "b.mp3"));
    EXPECT_EQ(CommonFunc::getZipDataTxt(dir / "set.osz", "a/x.osu", EntryKind::Beatmap), "osu file format v14");
    // Entry names are matched with their case, and a miss reads as empty text.
    EXPECT_EQ(CommonFunc::getZipDataTxt(dir / "set.osz", "A/X.OSU", EntryKind::Beatmap), "");

    EXPECT_TRUE(CommonFunc::getZipDataCreateBinary(dir / "set.osz", "b.mp3", dir / "song.mp3"));
    EXPECT_EQ(dir.read("song.mp3"), "ID3");
    EXPECT_FALSE(CommonFunc::getZipDataCreateBinary(dir / "set.osz", "missing", dir / "other.mp3"));
    EXPECT_FALSE(dir.exists("other.mp3"));
    // The entry exists here, but extraction does not create the target's parent folders.
    EXPECT_FALSE(CommonFunc::getZipDataCreateBinary(dir / "set.osz", "b.mp3", dir / "no/such/folder.mp3"));

    testing::internal::CaptureStdout();
    EXPECT_THAT(CommonFunc::getZipDataList(dir / "", "missing.osz"), ElementsAre());
    // The text opens with a zip signature, so a look at the first bytes is not enough to reject
    // it.
    dir.write("broken.osz", "PK\x03\x04 not really");
    EXPECT_THAT(CommonFunc::getZipDataList(dir / "", "broken.osz"), ElementsAre());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("## ZIP"));
}

TEST(Folders, ListAndSizeTheirRegularFiles) {
    const support::TempDir dir;
    dir.write(".DS_Store", "12345678");
    dir.write("ten.txt", "0123456789");
    dir.write("sub/five.txt", "01234");
    // The link points back at its own folder; a walk that followed it would count the files again.
    std::filesystem::create_symlink(dir.path(), dir.path() / "loop");

    std::vector<std::string> rows;
    for (const FileType& row : CommonFunc::getFolderList(dir / ""))
        rows.push_back(row.name + ":" + std::to_string(row.type));
    EXPECT_THAT(rows, UnorderedElementsAre("ten.txt:8", "sub:4", "loop:10"));
    // 10 bytes of ten.txt plus 5 of sub/five.txt; the 8 of .DS_Store are left out.
    EXPECT_EQ(CommonFunc::getFolderSize(dir.path()), 15u);

    testing::internal::CaptureStderr();
    EXPECT_THAT(CommonFunc::getFolderList(dir / "missing"), ElementsAre());
    EXPECT_EQ(CommonFunc::getFolderSize(dir / "missing"), 0u);
    testing::internal::GetCapturedStderr();
}

TEST(Archives, APictureEntryBecomesASpriteAndAnythingElseNull) {
    const support::TempDir dir;
    engine::Image picture{.width = 3, .height = 2, .rgba = std::vector<std::uint8_t>(3 * 2 * 4, 200)};
    support::writeZip(dir / "set.osz", {{"bg.png", picture.encodePng()}, {"notes.txt", "text"}, {"empty.png", ""}});
    engine::Sprite* sprite = CommonFunc::getZipDataSprite(dir / "set.osz", "bg.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), (engine::Size{3, 2}));
    for (const char* entry : {"notes.txt", "empty.png", "missing.png"}) {
        EXPECT_EQ(CommonFunc::getZipDataSprite(dir / "set.osz", entry), nullptr) << entry;
    }
    engine::releaseFrameObjects();
}
