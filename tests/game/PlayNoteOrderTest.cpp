// The order in which the playfield draws its notes, and what making and taking away long chains costs the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "PlayFixture.h"
#include "engine/files/Files.h"
#include "game/GameRules.h"
#include "game/GameViewLayer.h"

namespace playtest {
namespace {

/// The notes on the playfield, from the one drawn first to the one drawn last.
std::vector<const NoteLayer*> drawnNotes() {
    std::vector<const NoteLayer*> notes;
    for (const engine::Ref<engine::Node>& child : __gameInfo.playView->getChildren()) {
        if (const auto* note = dynamic_cast<const NoteLayer*>(child.get())) notes.push_back(note);
    }
    return notes;
}

/// The notes of each schedule time, made in this order: the heads as the list has them, each before its chain. Only
/// the notes with pictures: a chain note still waiting above the field gets them, and its place, once it is next.
std::map<float, std::vector<const NoteLayer*>> notesByTime() {
    std::map<float, std::vector<const NoteLayer*>> byTime;
    for (const NoteLayer* head : __gameInfo.noteList) {
        auto& made = byTime[head->time];
        made.push_back(head);
        for (const NoteLayer* sub : head->subNotes) {
            if (sub->isBuilt()) made.push_back(sub);
        }
    }
    return byTime;
}

using PlayNoteOrder = PlayFixture;

TEST_F(PlayNoteOrder, TheNewestTimesNotesLieBeneathTheEarlierOnesWhichLieInTheOrderTheyCame) {
    auto slider = [](int ms, std::vector<engine::Point> points, int repeats) {
        GameScheduleInfo row = hitObject(ms, std::move(points), 2);
        row.repeatCount = repeats;
        row.pixelLength = 140;
        return row;
    };
    GameScheduleInfo spinner = hitObject(4800, {{256, 192}}, kSpinnerType);
    spinner.endTime = 7500;
    // Single notes, two rows of one time, sliders there and back, a spinner, and notes after it.
    play({hitObject(2000, {{osuX(0), 192}}), slider(2000, {{osuX(2), 192}, {osuX(3), 192}}, 2),
          hitObject(2400, {{osuX(1), 192}}), hitObject(2400, {{osuX(3), 192}}),
          slider(3000, {{osuX(0), 192}, {osuX(1), 192}, {osuX(0), 100}}, 3), hitObject(3600, {{osuX(2), 192}}), spinner,
          hitObject(8000, {{osuX(1), 192}}), slider(8300, {{osuX(3), 192}, {osuX(2), 192}}, 1)});

    int checked = 0;
    std::set<std::size_t> crowds;
    while (now() < 10) {
        driver.step();
        const auto byTime = notesByTime();
        if (byTime.empty()) continue;
        std::vector<const NoteLayer*> expected = byTime.rbegin()->second;
        for (auto times = byTime.begin(); times != std::prev(byTime.end()); ++times) {
            expected.insert(expected.end(), times->second.begin(), times->second.end());
        }
        ASSERT_EQ(drawnNotes(), expected) << "at " << now();
        crowds.insert(byTime.size());
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_GE(*crowds.rbegin(), 4u) << "several times were on the field at once";
}

/// A slider of a beatmap's line such as `256,192,T,2,0,L|400:192,5000,140`.
GameScheduleInfo longSlider(int ms, std::vector<engine::Point> points, int repeats) {
    GameScheduleInfo row = hitObject(ms, std::move(points), 2);
    row.repeatCount = repeats;
    row.pixelLength = 140;
    return row;
}

/// A curve of so many points, back and forth over the middle of the field.
std::vector<engine::Point> curve(int points) {
    std::vector<engine::Point> curve;
    for (int point = 0; point < points; ++point) curve.push_back({float(150 + (point * 7) % 210), 192});
    return curve;
}

TEST_F(PlayNoteOrder, ThousandsOfChainNotesAreMadeRaisedAndTakenAwayForWorkThatFollowsTheNotes) {
    // A chain that stays for minutes, then curves of 2,000 points, each walked twice, that come and go within seconds.
    // Then a timing point every tenth of a second, as a beatmap that sets its volume on the beat has: each time of the
    // schedule raises the notes made since the last, while the long chain's passed notes still stand.
    std::vector<GameScheduleInfo> rows{longSlider(2000, {{256, 192}, {400, 192}}, 5000),
                                       longSlider(3000, curve(2000), 2), longSlider(5500, curve(2000), 2),
                                       hitObject(6000, {{osuX(3), 192}})};
    for (int ms = 6100; ms < 9000; ms += 100) rows.push_back({.section = "TimingPoints", .time = ms});
    play(rows);

    engine::Node* lines = __gameInfo.playView->getChildByTag(TAG_CHAIN_LINES);
    ASSERT_NE(lines, nullptr);
    const auto children = [&] { return __gameInfo.playView->getChildren().size() + lines->getChildren().size(); };
    // The notes that have stood on the field, and each chain's first note still waiting above it: the field holds
    // these and their lines, while every note after them waits out of the tree.
    const auto shown = [] {
        std::size_t notes = 0;
        for (const NoteLayer* head : __gameInfo.noteList) {
            ++notes;
            for (const NoteLayer* sub : head->subNotes) {
                ++notes;
                if (!sub->holder || sub->holder->getPosition().y > __gameInfo.playViewHeight) break;
            }
        }
        return notes;
    };
    std::set<int> seen;
    std::size_t made = 0, mostOnField = 0, mostShown = 0, overworkedFrames = 0, crowdedFrames = 0;
    std::string worstFrame, crowdedFrame;
    const engine::TreeStats start = engine::treeStats();
    while (now() < 9) {
        const std::size_t before = children();
        const std::uint64_t movesBefore = engine::treeStats().moves;
        driver.step();
        const std::size_t after = children();  // Read as a frame's drawing reads it.
        const std::uint64_t moves = engine::treeStats().moves - movesBefore;
        // Putting the field in order once a frame moves each child a handful of times at most, its sort and the list's
        // growth included, however many came or went.
        if (moves > 8 * std::max(before, after) + 100 && overworkedFrames++ == 0) {
            worstFrame = fmt::format("{} moves at {:.2f} s among {} children", moves, now(), after);
        }
        if (after > 2 * shown() + 100 && crowdedFrames++ == 0) {
            crowdedFrame = fmt::format("{} children for {} notes shown at {:.2f} s", after, shown(), now());
        }
        for (const NoteLayer* head : __gameInfo.noteList) {
            if (seen.insert(head->objectId).second) made += 1 + head->subNotes.size();
        }
        mostOnField = std::max(mostOnField, after);
        mostShown = std::max(mostShown, shown());
    }
    EXPECT_GE(made, 3u * 3999) << "the chains were made";
    EXPECT_GT(mostShown, 4000u) << "the curves came into view";
    EXPECT_EQ(crowdedFrames, 0u) << "first: " << crowdedFrame;
    EXPECT_GE(mostOnField - children(), 2u * 3999) << "the curves' notes and lines went";
    // Each note is raised once, by the raise before the next time's notes.
    EXPECT_LE(engine::treeStats().reorders - start.reorders, made);
    EXPECT_EQ(overworkedFrames, 0u) << "first: " << worstFrame;
}

TEST_F(PlayNoteOrder, AChainsLinesAreShapedAgainOnlyWhereTheirNotesMoveOrTheirPictureChanges) {
    // A chain that stays for minutes, and a curve that comes and goes within seconds; fever comes on half-way.
    play({longSlider(2000, {{256, 192}, {400, 192}}, 5000), longSlider(3000, curve(2000), 2),
          hitObject(6000, {{osuX(3), 192}})});

    std::set<int> seen;
    std::size_t made = 0, overworkedFrames = 0, lines = 0, unshapedLines = 0;
    std::uint64_t shapesInPlace = 0;
    std::string worstFrame;
    bool fever = false;
    while (now() < 8) {
        const bool turning = !fever && now() > 5;
        if (turning) game->getGameData()->changeFeverMode(true);
        fever = fever || turning;
        const std::uint64_t before = GameViewLayer::chainLineShapes();
        driver.step();
        const std::uint64_t shapes = GameViewLayer::chainLineShapes() - before;
        // What may need a new shape: the lines of a chain whose head comes into view now, of notes on the field and
        // of each chain's first note still waiting above it; and every line once as fever gives them another picture.
        std::size_t newNotes = 0, onField = 0;
        for (const NoteLayer* head : __gameInfo.noteList) {
            if (head->holder->getPosition().y <= __gameInfo.playViewHeight && seen.insert(head->objectId).second) {
                newNotes += 1 + head->subNotes.size();
            }
            const NoteLayer* from = head;
            for (const NoteLayer* sub : head->subNotes) {
                if (!sub->isBuilt()) break;  // The rest of the chain waits above the field.
                const float y = sub->holder->getPosition().y;
                if (y >= 0 && y <= __gameInfo.playViewHeight) ++onField;
                // A line to a note at or above the bottom line runs as a strip to it, in fever's picture too.
                if (fever && !turning && y >= 0 && from->lineSprite->isVisible()) {
                    ++lines;
                    const engine::Point d = sub->holder->getPosition() - from->holder->getPosition();
                    const engine::Rect strip = from->lineSprite->getTextureRect();
                    if (strip.width != std::sqrt(d.lengthSquared()) || strip.height != 20) ++unshapedLines;
                }
                from = sub;
            }
        }
        made += newNotes;
        const std::size_t allowed = turning ? made : newNotes + onField + 2 * __gameInfo.noteList.size();
        if (shapes > allowed && overworkedFrames++ == 0) {
            worstFrame = fmt::format("{} shapes at {:.2f} s with {} notes new and {} on the field", shapes, now(),
                                     newNotes, onField);
        }
        // Placed again at the same moment, every note stays put, and so does every line.
        const std::uint64_t placed = GameViewLayer::chainLineShapes();
        game->updateNote(0);
        shapesInPlace += GameViewLayer::chainLineShapes() - placed;
    }
    EXPECT_GE(made, 2u * 3999) << "the chains came into view";
    EXPECT_EQ(overworkedFrames, 0u) << "first: " << worstFrame;
    EXPECT_EQ(shapesInPlace, 0u);
    EXPECT_GT(lines, 300u);
    EXPECT_EQ(unshapedLines, 0u) << "of " << lines << " lines in fever";
}

TEST_F(PlayNoteOrder, AChainNoteThatWaitedLooksAndBlinksAsIfItHadStoodThereFromTheStart) {
    play({longSlider(2000, {{256, 192}, {400, 192}}, 5000), hitObject(2500, {{osuX(1), 192}})});
    game->getGameData()->changeFeverMode(true);
    __gameInfo.feverTime = 100;
    const auto glowOf = [](const NoteLayer* note) -> const engine::Node* {
        const auto& children = note->noteSprite->getChildren();
        return children.empty() ? nullptr : children.front().get();
    };
    // In fever every glow of the chain began with its head's, whenever its note came into view.
    std::set<const NoteLayer*> builtAtFirst;
    std::size_t lateGlows = 0, outOfStep = 0;
    bool first = true;
    while (now() < 5) {
        driver.step();
        const NoteLayer* head = __gameInfo.noteList.empty() ? nullptr : __gameInfo.noteList.front().get();
        if (!head || !glowOf(head)) continue;
        for (const NoteLayer* sub : head->subNotes) {
            if (!sub->isBuilt()) break;
            if (first) builtAtFirst.insert(sub);
            const engine::Node* glow = glowOf(sub);
            ASSERT_NE(glow, nullptr) << sub->time;
            if (!builtAtFirst.contains(sub)) ++lateGlows;
            if (glow->getOpacity() != glowOf(head)->getOpacity()) ++outOfStep;
        }
        first = false;
    }
    EXPECT_GT(lateGlows, 100u);
    EXPECT_EQ(outOfStep, 0u);

    // Out of fever, a chain note shows the head's blue picture, whether it stood in view then or came later.
    __gameInfo.feverTime = 0;
    game->getGameData()->changeFeverMode(false);
    runTo(8);
    const NoteLayer* head = __gameInfo.noteList.front();
    std::size_t looked = 0;
    for (const NoteLayer* sub : head->subNotes) {
        if (!sub->isBuilt()) break;
        ++looked;
        EXPECT_EQ(sub->noteSprite->getTextureRect(), head->subNotes.front()->noteSprite->getTextureRect()) << sub->time;
        EXPECT_TRUE(sub->noteSprite->getChildren().empty());
    }
    EXPECT_GT(looked, builtAtFirst.size() + 10);
}

TEST_F(PlayNoteOrder, ThousandsOfChainNotesShowTheirLinePicturesWithoutLookingForThemOnDiskEachTime) {
    play({longSlider(2000, {{256, 192}, {400, 192}}, 5000), longSlider(3000, curve(2000), 2)});
    game->getGameData()->changeFeverMode(true);  // Each note is made red, after its blue line picture.
    const std::uint64_t start = engine::files::searches();
    runTo(4);
    game->getGameData()->changeFeverMode(false);
    driver.step();
    std::size_t notes = 0;
    for (const NoteLayer* head : __gameInfo.noteList) notes += 1 + head->subNotes.size();
    EXPECT_GE(notes, 2u * 3999);
    EXPECT_LT(engine::files::searches() - start, 100u) << "for " << notes << " notes made red and blue again";
}

}  // namespace
}  // namespace playtest
