// A start that fails: what the player is told, where, and that nothing opens before the data folder is known to be
// free.
#include <gmock/gmock.h>

#include <optional>

#include "desktop/DataFolder.h"
#include "desktop/Play.h"
#include "support/base/TempDir.h"

namespace desktop {
namespace {

// Runs play() with substitutes for the window and the message box, once on a folder that another
// DataFolder holds and once with a window that cannot open.
TEST(Play, AStartThatFailsSaysWhyOnTheErrorStreamAndInABoxAndNoWindowOpensOnAHeldFolder) {
    const struct {
        bool folderHeld;
        const char* why;  ///< A part of the message.
        bool windowAsked;
    } cases[] = {{true, "another copy of the game is running on the data folder", false},
                 {false, "no display here", true}};
    for (const auto& [folderHeld, why, windowAsked] : cases) {
        support::TempDir home;
        // Declared after the temporary folder and so destroyed before it: the hold is released
        // before the folder goes.
        std::optional<DataFolder> otherCopy;
        if (folderHeld) otherCopy.emplace(home / "data");
        Options options;
        options.dataDir = home / "data";
        options.storageDir = home.path();

        bool asked = false;
        std::vector<std::string> boxes;
        const Outside outside{
            .openWindow = [&](const engine::Window::Options&, std::string& trouble) -> std::unique_ptr<engine::Window> {
                // Notes the attempt, then fails as a real opener would, with a null window and the
                // reason in `trouble`. In the held case this must not run.
                asked = true;
                trouble = "no display here";
                return nullptr;
            },
            .tellFailure = [&](const std::string& message) { boxes.push_back(message); }};
        // Captures just what play() writes, so the stream can be compared whole.
        testing::internal::CaptureStderr();
        const int code = play(options, outside);
        const std::string stream = testing::internal::GetCapturedStderr();

        EXPECT_EQ(code, 1) << why;
        EXPECT_EQ(asked, windowAsked) << why;
        // An ASSERT, because the lines below read boxes[0].
        ASSERT_EQ(boxes.size(), 1u) << why;
        EXPECT_THAT(boxes[0], testing::HasSubstr(why));
        EXPECT_EQ(stream, "tamvelo: " + boxes[0] + "\n") << "the box says what the error stream says";
    }
}

}  // namespace
}  // namespace desktop
