#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "game/GameRules.h"
#include "game/NoteLayer.h"
#include "support/game/PlayHarness.h"

namespace {

/// Notes over the lanes, two sliders, a spinner, then a fast stretch.
constexpr char kBeatmap[] = R"(osu file format v14

[General]
AudioFilename: audio.mp3

[Metadata]
Title:Looks
Artist:Tamvelo
Creator:play
Version:Normal
BeatmapID:601
BeatmapSetID:60

[HitObjects]
64,192,2000,1,0
192,192,2250,1,0
320,192,2500,1,0
448,192,2750,1,0
32,192,3000,2,0,L|480:192,1,500
448,192,4200,2,0,B|256:100|64:192,2,300
256,192,6500,12,0,9000
64,192,10200,1,0
200,192,10400,1,0
330,192,10600,1,0
470,192,10800,1,0
100,192,11000,1,0
400,192,11200,1,0
)";

/// Note pictures on the field that draw, themselves or their fever flash, where the hidden mode covers the lane.
int shownUnderTheCover() {
    const float top = __gameInfo.playViewHeight;
    int shown = 0;
    const auto look = [&](const NoteLayer* note) {
        if (!note || !note->holder || !note->noteSprite || !note->holder->isVisible()) return;
        const float y = note->holder->getPosition().y;
        if (y > top || rules::hiddenOpacity(__gameInfo.hiddenMode, int(y), top) != 0) return;
        shown += note->noteSprite->getOpacity() > 0;
        for (const auto& child : note->noteSprite->getChildren())
            shown += child->isVisible() && child->getOpacity() > 0;
    };
    for (const NoteLayer* note : __gameInfo.noteList) {
        if (!note || note->objectType == kSpinnerType) continue;
        look(note);
        for (const NoteLayer* sub : note->subNotes) look(sub);
    }
    return shown;
}

// With TAMVELO_SHOTS set, it also keeps pictures of each lane count: notes, a chain, the spinner, fever, hidden mode.
TEST(PlayLooks, EveryLaneCountPlaysARealSetCleanly) {
    support::PlayFolders folders;
    folders.addSet(kBeatmap, 13);
    support::Driver& driver = folders.driver;

    for (const int line : {4, 5, 6, 7}) {
        const int hidden = line == 7 ? HIDDEN_HALF : line == 6 ? HIDDEN_ALL : HIDDEN_NONE;
        support::PlayHarness harness(driver, {.line = line, .hiddenMode = hidden});
        const auto list = folders.scan();
        const MusicInfo* set = support::findSet(list, "60");
        ASSERT_NE(set, nullptr);
        std::vector<float> shots{2.5f, 3.6f, 7.5f, 10.7f};
        int uncovered = 0, feverFrames = 0;
        harness.watch = [&](float now) {
            if (hidden != HIDDEN_NONE) uncovered += shownUnderTheCover();
            feverFrames += __gameInfo.feverTime > 0;
            if (shots.empty() || now < shots.front()) return;
            if (shots.size() == 2) __gameInfo.feverPoint = 200;  // Fever for the fast stretch.
            driver.keepShot(fmt::format("play-{}-lanes-{:.1f}", line, shots.front()));
            shots.erase(shots.begin());
        };
        const auto run = harness.play(*set, "601", list);
        EXPECT_TRUE(run.played);
        EXPECT_EQ(run.heads, 12) << line;
        EXPECT_EQ(run.miss, 0) << line;
        EXPECT_GT(run.perfect, 12) << "chain notes and spinner ticks count too";
        EXPECT_TRUE(shots.empty());
        EXPECT_EQ(uncovered, 0) << line << " lanes: nothing of a note shows where the hidden mode covers it";
        EXPECT_GT(feverFrames, 0) << "the fast stretch plays in fever, flashing notes and all";
    }
    resetGlobals();  // The records hold nodes, which go before the engine does.
}

}  // namespace
