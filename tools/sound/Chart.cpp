#include "Chart.h"

#include <fmt/format.h>

#include <algorithm>

namespace sound {
namespace {

constexpr int kSetId = 900000001;
constexpr int kLanes = 4;
constexpr int kLaneWidth = 128;

// The game compares types as whole numbers: a spinner counts only with its new-combo bit.
constexpr int kTap = 1, kSlider = 2, kSpinner = 12;

/// The game spaces a chain by its length in pixels, not by the tempo. At the default speed a two-point slider of
/// this length takes one step a pass.
constexpr int kStepPixels = 130;
/// At the default difficulty the game moves a note aside if its lane was used in the last 0.42 s.
constexpr int kLaneRestSteps = 2;

class Charter {
public:
    explicit Charter(const Difficulty& difficulty) : difficulty(difficulty) {}

    void add(const Section& section) {
        if (section.mood == Mood::Break) return addSpinner(section);
        for (int step = section.step; step < section.end(); ++step) {
            const auto note = std::ranges::find(section.tune, step, &Note::step);
            if (note != section.tune.end()) {
                addNote(*note, section.mood);
            } else if (difficulty.flourishes && section.mood != Mood::Calm && step % kStepsPerBeat == 0 &&
                       step >= nextStep) {
                addTap(freeLane(kLanes - 1 - lane, 1, step), step);
            }
        }
    }

    const std::string& text() const { return rows; }

private:
    void addNote(const Note& note, Mood mood) {
        // The easier charts pass over quick off-beat notes, so that they keep those that carry the tune.
        const bool passing = note.length < difficulty.minSteps && note.step % kStepsPerBeat != 0;
        const bool weakBeat = note.length < difficulty.minSteps && difficulty.minSteps > kStepsPerBeat &&
                              note.step % (2 * kStepsPerBeat) != 0;
        if (passing || weakBeat || note.step < nextStep) return;

        // The lanes follow the tune: right as it rises, left as it falls.
        const int direction = note.pitch >= pitch ? 1 : -1;
        lane = freeLane(lane + direction, direction, note.step);
        pitch = note.pitch;
        nextStep = note.step + difficulty.minSteps;

        const bool accent = (mood == Mood::Chorus || mood == Mood::Peak) && note.step % kStepsPerBar == 0;
        if (note.length >= difficulty.holdSteps) {
            addSlider(note.step, note.length - 2, false);
        } else if (difficulty.flourishes && accent && isFree(0, note.step) && isFree(kLanes - 1, note.step)) {
            // The game allows one note at a time in each half of the playfield.
            addTap(0, note.step);
            addTap(kLanes - 1, note.step);
        } else if (difficulty.flourishes && note.length == 3 && isFree(neighbour(), note.step)) {
            addSlider(note.step, 1, true);
        } else {
            addTap(lane, note.step);
        }
    }

    void addTap(int tapLane, int step) {
        rows += fmt::format("{},192,{},{},0\n", xOf(tapLane, step), step * kStepMs, kTap);
        occupy(tapLane, step);
    }

    /// A chain stays in its lane while its points share their x.
    void addSlider(int step, int passes, bool slides) {
        const int endLane = slides ? neighbour() : lane, y = 128;
        rows += fmt::format("{},{},{},{},0,L|{}:{},{},{}\n", xOf(lane, step), y, step * kStepMs, kSlider,
                            xOf(endLane, step), slides ? y : y + kStepPixels, passes, kStepPixels);
        occupy(lane, step + passes);
        occupy(endLane, step + passes);
        nextStep = std::max(nextStep, step + passes + 1);
    }

    /// The last bar stays empty: the game ends a spinner a second before the next note.
    void addSpinner(const Section& section) {
        rows += fmt::format("256,192,{},{},0,{}\n", section.step * kStepMs, kSpinner,
                            (section.end() - kStepsPerBar) * kStepMs);
    }

    /// Sways within a lane from bar to bar, which spreads the notes when there are more than four lanes.
    static int xOf(int lane, int step) {
        return lane * kLaneWidth + kLaneWidth / 2 + (step / kStepsPerBar % 3 - 1) * 36;
    }

    /// The other lane of the same hand.
    int neighbour() const { return lane ^ 1; }
    bool isFree(int candidate, int step) const { return freeFrom[candidate] <= step; }
    void occupy(int usedLane, int step) { freeFrom[usedLane] = step + kLaneRestSteps; }

    int freeLane(int wanted, int direction, int step) const {
        int candidate = (wanted + kLanes) % kLanes;
        for (int tries = 0; tries < kLanes && !isFree(candidate, step); ++tries) {
            candidate = (candidate + direction + kLanes) % kLanes;
        }
        return candidate;
    }

    const Difficulty& difficulty;
    std::string rows;
    std::array<int, kLanes> freeFrom{};
    int lane = 0, pitch = 0, nextStep = 0;
};

constexpr const char* kFile = R"(osu file format v14

[General]
AudioFilename: {audio}
PreviewTime: {preview}
Mode: 0

[Metadata]
Title:Neon Tide
Artist:Tamvelo
Creator:Tamvelo
Version:{name}
BeatmapID:{id}
BeatmapSetID:{set}

[Difficulty]
HPDrainRate:{rating}
CircleSize:{size}
OverallDifficulty:{rating}
ApproachRate:{rating}
SliderMultiplier:{multiplier}
SliderTickRate:1

[Events]
0,0,"{background}",0,0

[TimingPoints]
0,{beat},4,1,0,100,1,0

[HitObjects]
{objects})";

}  // namespace

std::string beatmap(const Song& song, const Difficulty& difficulty) {
    using fmt::arg;
    Charter charter(difficulty);
    for (const Section& section : song) charter.add(section);
    const int preview = std::ranges::find(song, Mood::Chorus, &Section::mood)->step * kStepMs;
    return fmt::format(fmt::runtime(kFile), arg("audio", kAudioName), arg("preview", preview),
                       arg("name", difficulty.name), arg("id", difficulty.beatmapId), arg("set", kSetId),
                       arg("rating", difficulty.rating), arg("size", difficulty.circleSize),
                       arg("multiplier", kStepPixels * kStepsPerBeat / 100.0), arg("background", kBackgroundName),
                       arg("beat", kStepMs * kStepsPerBeat), arg("objects", charter.text()));
}

}  // namespace sound
