/*
 * Checks how the command line and the environment turn into Options or an EarlyExit, how a
 * DataFolder claims a folder and tidies it, and which lane a key plays. The option tests go
 * through parse() on top of an environment that the fixture resets, because variables set in one
 * test stay set for the whole process. The folder tests work on real files in a temporary folder.
 * There the lifetime of a DataFolder object stands for a running copy of the game: while it lives
 * the folder is held, and the end of its scope frees it.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "desktop/DataFolder.h"
#include "desktop/Fingers.h"
#include "desktop/Options.h"
#include "engine/files/Files.h"
#include "support/base/TempDir.h"

namespace desktop {
namespace {

using testing::HasSubstr;

// Puts a program name in front, as argv[0] is not an option, so parse({}) passes a count of 1.
std::variant<Options, EarlyExit> parse(std::vector<const char*> words) {
    words.insert(words.begin(), "tamvelo");
    return parseOptions(static_cast<int>(words.size()), words.data());
}

class OptionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The expected paths rest on these values: with XDG_DATA_HOME unset the data folder has to
        // come from HOME, and without a key in the environment another server has to be refused.
        for (const char* name : {"TAMVELO_KEY", "TAMVELO_IV", "XDG_DATA_HOME"}) unsetenv(name);
        setenv("HOME", "/home/player", 1);
    }
};

TEST_F(OptionsTest, FoldersDefaultUnderTheHomeAndFollowXdg) {
    const auto plain = std::get<Options>(parse({}));
    EXPECT_EQ(plain.dataDir, "/home/player/.local/share/tamvelo");
    EXPECT_EQ(plain.storageDir, "/home/player");
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 720);

    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(std::get<Options>(parse({})).dataDir, "/data/tamvelo");
    // Options beat both variables. The storage path is also tidied, so "/srv//music" comes back
    // with one slash.
    EXPECT_EQ(std::get<Options>(parse({"--data-dir", "/tmp/x/", "--storage-dir", "/srv//music"})).storageDir,
              "/srv/music");
}

TEST_F(OptionsTest, ASizeKeepsToShapesTheMenusFit) {
    // Width over height runs from 1.33 to 2.37 among the accepted sizes, while 0.89 and 6.4 are
    // refused. The last three are refused because they are not two numbers around one x.
    const struct {
        const char* size;
        bool accepted;
    } cases[] = {{"1920x1080", true}, {"1024x768", true}, {"2560x1080", true},   {"800x900", false},
                 {"1280x200", false}, {"1280", false},    {"1280x720x3", false}, {"wide", false}};
    for (auto [size, accepted] : cases) {
        const auto parsed = parse({"--size", size});
        EXPECT_EQ(std::holds_alternative<Options>(parsed), accepted) << size;
        if (!accepted) {
            // std::get throws when the variant holds Options, so a size that is wrongly accepted
            // fails here too.
            EXPECT_EQ(std::get<EarlyExit>(parsed).code, 2) << size;
        }
    }
}

TEST_F(OptionsTest, AnotherServerNeedsItsKeyAndAWebAddress) {
    const auto noKey = std::get<EarlyExit>(parse({"--server", "https://game.example/app.html"}));
    EXPECT_NE(noKey.code, 0);
    EXPECT_THAT(noKey.message, HasSubstr("TAMVELO_KEY"));

    setenv("TAMVELO_KEY", "0123456789abcdef", 1);
    setenv("TAMVELO_IV", "fedcba9876543210", 1);
    // Key and IV are both good by now, so the address alone is what gets this refused.
    EXPECT_NE(std::get<EarlyExit>(parse({"--server", "file:///etc/passwd"})).code, 0);
    const auto remote = std::get<Options>(parse({"--server", "https://game.example/app.html"}));
    EXPECT_EQ(remote.serverUrl, "https://game.example/app.html");
    EXPECT_EQ(remote.key, "0123456789abcdef");

    // Five characters where the accepted IV had sixteen. The key is still set from above, so the
    // IV makes the difference.
    setenv("TAMVELO_IV", "short", 1);
    EXPECT_NE(std::get<EarlyExit>(parse({"--server", "https://game.example/app.html"})).code, 0);
}

TEST_F(OptionsTest, HelpAndVersionEndWellAndAMistakeDoesNot) {
    EXPECT_EQ(std::get<EarlyExit>(parse({"--help"})).code, 0);
    EXPECT_THAT(std::get<EarlyExit>(parse({"--help"})).message, HasSubstr("--data-dir"));
    EXPECT_THAT(std::get<EarlyExit>(parse({"--version"})).message, HasSubstr("Tamvelo"));
    const auto unknown = std::get<EarlyExit>(parse({"--loud"}));
    EXPECT_EQ(unknown.code, 2);
    EXPECT_THAT(unknown.message, HasSubstr("--help"));
}

TEST(DataFolder, KeepsOneDeviceIdThatOnlyTheOwnerReads) {
    support::TempDir home;
    std::string id;
    {
        // The inner scope ends this DataFolder before the one below opens the same folder; with
        // both alive the second would be turned away.
        DataFolder folder(home / "data");
        id = folder.deviceId();
        EXPECT_EQ(id.size(), 32u);
        struct stat info {};
        ASSERT_EQ(stat((home / "data/device-id").c_str(), &info), 0);
        // The mask 077 covers the bits of group and others: mode 0600 leaves 0, while 0644 would
        // leave 044.
        EXPECT_EQ(info.st_mode & 077, 0u);
    }
    // A new object on the same folder has to read the id back from the file instead of making
    // another.
    EXPECT_EQ(DataFolder(home / "data").deviceId(), id);
}

TEST(DataFolder, ASecondCopyOnTheSameFolderIsTurnedAway) {
    support::TempDir home;
    DataFolder first(home / "data");
    try {
        DataFolder second(home / "data");
        ADD_FAILURE() << "the second copy started";
    } catch (const std::runtime_error& refused) {
        EXPECT_THAT(refused.what(), HasSubstr("another copy"));
    }
}

// The system lists a folder in no set order, so callers count or search the names and do not
// compare the whole list.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

/// Writes the file in a child that the system kills at the write's second byte, as on a kill in mid-write.
void killedWhileWriting(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0}, oneByte{1, 1};
        // The default action of SIGXFSZ dumps core, and a limit of 0 keeps a core file from being
        // left behind.
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &oneByte);
        // An ignored signal is inherited through fork. The write would then fail with an error
        // instead of killing the child.
        std::signal(SIGXFSZ, SIG_DFL);
        engine::files::write(path, "more than a byte");
        // Reached if the write was not killed. _exit leaves out the exit handlers and stream
        // flushes that the child copied from the test program.
        _exit(0);
    }
    int status = 0;
    // A failed ASSERT returns from this helper and not from the test that called it, so the caller
    // checks for the draft itself.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
}

TEST(DataFolder, ClearsOnlyTheDraftsOfWritesThatAKillCutShort) {
    support::TempDir home;
    const std::string data = home / "data/";
    const auto drafts = [&] {
        return std::ranges::count_if(namesIn(data),
                                     [](const std::string& name) { return name.starts_with(".draft-"); });
    };
    // Only the drafts of the writes, only in the data folder.
    const std::vector<std::string> others = {"data/.draft-12345", "data/.draft-1234567", "data/.draft-12345!",
                                             "data/x.draft-123456", "data/tmp/.draft-123456"};
    {
        DataFolder running(data);
        home.write("data/settings.txt", "kept");
        killedWhileWriting(data + "settings.txt");
        ASSERT_EQ(drafts(), 1) << "no draft to clear";
        // A draft's name is ".draft-" and six letters or digits. These have five, seven, a "!"
        // among the six, something in front, or lie in a subfolder. Three of the five are counted
        // by drafts().
        for (const std::string& other : others) home.write(other, "someone else's");
        // This folder and the link below have names of the right form, so their kind is all that
        // can spare them.
        std::filesystem::create_directory(data + ".draft-abcdef");
        std::filesystem::create_symlink(data + "settings.txt", data + ".draft-ABCDEF");
        EXPECT_THROW(DataFolder second(data), std::runtime_error);
        // One real draft, three of the other files, the folder and the link make 6. Clearing
        // before the folder is claimed would take away a draft that the running copy may still be
        // writing.
        EXPECT_EQ(drafts(), 6) << "a copy that is turned away clears nothing";
    }
    DataFolder next(data);
    EXPECT_EQ(drafts(), 5) << "the killed write's draft is gone";
    EXPECT_EQ(home.read("data/settings.txt"), "kept");
    for (const std::string& other : others) EXPECT_TRUE(home.exists(other)) << other;
    EXPECT_TRUE(std::filesystem::is_directory(data + ".draft-abcdef")) << "a folder is no draft";
    EXPECT_TRUE(std::filesystem::is_symlink(data + ".draft-ABCDEF")) << "nor is a link";
}

TEST(DataFolder, AFolderThatCannotBeWrittenIsNamed) {
    support::TempDir home;
    // Nothing can be created beneath a regular file, not even by root, whom permission bits would
    // not stop.
    home.write("file", "not a folder");
    EXPECT_THROW(DataFolder(home / "file/data"), std::runtime_error);
}

TEST(LaneKeys, FollowTheHomeRowByPosition) {
    using enum LaneKey;
    // Space is the middle lane of an odd count, 2 of 5 and 3 of 7, and has no lane in 4 or 6. The
    // outer keys are D and K for four lanes, S and L for six and seven. With 3 or 8 lanes D has
    // none.
    const struct {
        LaneKey key;
        int lanes;
        int lane;  // -1: no lane
    } cases[] = {{D, 4, 0}, {K, 4, 3},      {S, 4, -1},    {Space, 4, -1}, {Space, 5, 2}, {J, 5, 3}, {S, 6, 0},
                 {L, 6, 5}, {Space, 6, -1}, {Space, 7, 3}, {L, 7, 6},      {D, 3, -1},    {D, 8, -1}};
    for (auto [key, lanes, lane] : cases) {
        EXPECT_EQ(laneOfKey(key, lanes).value_or(-1), lane) << static_cast<int>(key) << " at " << lanes;
    }
}

}  // namespace
}  // namespace desktop
