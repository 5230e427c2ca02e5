/*
 * Runs file access, zip archives and the settings store against real files in a temporary
 * directory made per test. The store works on settings.txt under the writable path, so its tests
 * set that path before their first store call.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/files/ZipArchive.h"
#include "support/base/TempDir.h"
#include "support/base/Zip.h"

using namespace engine;

TEST(Files, AWriteThatRunsOutOfRoomLeavesTheOldFileAndNoOther) {
    const support::TempDir dir;
    const auto path = dir.write("scores", "old");
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // The hard limit stays as it was, because an unprivileged process could not raise it again
    // afterwards.
    const rlimit tiny{10, before.rlim_max};
    // By default this signal ends the process; when it is ignored, the write past ten bytes fails
    // with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);

    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = files::write(path, std::string(100, 'x'));
    setrlimit(RLIMIT_FSIZE, &before);

    EXPECT_FALSE(written);
    EXPECT_EQ(files::read(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Files, OnlyARegularFileWithinTheLimitIsRead) {
    const support::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // Opening a pipe without a writer could block for ever, dir / "" is the directory itself, and
    // "12345" is one byte over the limit of 4.
    for (const auto& path : {dir / "pipe", dir / "", dir / "missing", dir.write("large", "12345")}) {
        EXPECT_EQ(files::read(path, 4), std::nullopt) << path;
    }
}

TEST(ZipArchive, GivesWholeEntriesOrNothing) {
    const support::TempDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) text += std::to_string(i * i);
    std::string bytes = support::zipBytes({{"a.osu", text}, {"sub/", ""}});

    ZipArchive good(dir.write("good.osz", bytes));
    EXPECT_THAT(good.entries(), testing::ElementsAre("a.osu", "sub/"));
    EXPECT_EQ(good.read("a.osu"), text);
    EXPECT_EQ(good.read("A.osu"), std::nullopt);
    EXPECT_EQ(good.read("a.osu", text.size() - 1), std::nullopt);

    EXPECT_FALSE(ZipArchive(dir.write("cut.osz", bytes.substr(0, bytes.size() / 2))).isOpen());
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_EQ(ZipArchive(dir.write("flipped.osz", bytes)).read("a.osu"), std::nullopt);
}

TEST(Store, AnyValueSurvivesAKillRightAfterItsSave) {
    const support::TempDir dir;
    files::setWritablePath(dir / "");
    const std::string awkward("\"quoted\" \\ \n end\n\xFF\0x", 19);

    // Runs in a child process, where the kill skips exit handlers and destructors, so the reads
    // below depend on what the saves had already put on disk.
    EXPECT_EXIT((store::setString("PATH", awkward), store::setInt("SYNC", -6), std::raise(SIGKILL)),
                testing::KilledBySignal(SIGKILL), "");

    EXPECT_EQ(store::getString("PATH"), awkward);
    EXPECT_EQ(store::getInt("SYNC"), -6);
    EXPECT_EQ(store::getInt("never set"), 0);
}

TEST(Store, ADamagedFileIsSetAside) {
    const support::TempDir dir;
    files::setWritablePath(dir / "");
    // This name is taken, so the newly damaged file must go to damaged2.
    dir.write("settings.txt.damaged", "an earlier one");
    dir.write("settings.txt", "\"LANG\" \"en");

    store::setInt("SYNC", 3);
    store::close();

    EXPECT_EQ(store::getInt("SYNC"), 3);
    EXPECT_EQ(dir.read("settings.txt.damaged"), "an earlier one");
    EXPECT_EQ(dir.read("settings.txt.damaged2"), "\"LANG\" \"en");
}
