/*
 * Holds the song as passages of text and turns them into sections with notes. neonTide goes
 * through the form in order and starts each section at the step where the last one ended, so steps
 * count from the start of the song. A passage used more than once is read again at each place, so
 * an edit to it changes them all. Mistakes that the reader detects in a tune throw when the song
 * is built, not when it is compiled.
 */
#include "Score.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace sound {
namespace {

constexpr Chord Am{57, 60, 64}, C{60, 64, 67}, Dm{50, 57, 65}, Em{52, 59, 67}, F{53, 60, 69}, G{55, 59, 62};

/// One word of a tune is one step: a white key with its octave, "-" to hold it, "." to rest.
struct Passage {
    // One chord a bar, so each chord calls for eight words of tune.
    std::vector<Chord> chords;
    const char* tune;
};

// clang-format off
const Passage kIntro{{Am, F, C, G},
    ".  .  .  .  .  .  .  .  | .  .  .  .  .  .  .  .  | E5 -  -  .  G5 -  -  .  | D5 -  -  .  B4 -  -  ."};
const Passage kVerse{{Am, F, C, G, Am, F, C, G},
    "A4 -  .  C5 E5 -  D5 C5 | A4 -  -  .  F4 A4 C5 -  | G4 -  .  C5 E5 -  D5 C5 | D5 -  -  -  B4 -  G4 .  | "
    "A4 -  .  C5 E5 -  G5 E5 | F5 -  E5 C5 A4 -  C5 -  | E5 -  D5 C5 G4 -  C5 D5 | B4 -  -  -  -  -  .  ."};
const Passage kBuild{{Dm, Em, F, G},
    "D5 -  F5 -  A5 -  F5 -  | E5 -  G5 -  B5 -  G5 -  | F5 F5 A5 A5 C6 -  A5 -  | B5 -  -  -  D6 -  .  ."};
const Passage kChorus{{F, G, Am, C, F, G, Am, Am},
    "A5 -  -  G5 A5 -  C6 -  | B5 -  -  G5 -  -  D5 -  | E5 -  -  G5 A5 -  E5 D5 | E5 -  -  -  .  C5 D5 E5 | "
    "A5 -  -  G5 A5 -  C6 -  | D6 -  -  B5 -  -  G5 -  | C6 -  B5 G5 A5 -  E5 G5 | A5 -  -  -  -  -  .  ."};
const Passage kBreak{{F, C, Dm, Em},
    ".  .  .  .  .  .  .  .  | .  .  .  .  .  .  .  .  | .  .  .  .  .  .  .  .  | .  .  .  .  .  .  .  ."};
const Passage kOutro{{F, G, Am, Am},
    "A5 -  -  G5 A5 -  C6 -  | B5 -  -  G5 -  -  E5 -  | A5 -  -  -  -  -  -  -  | .  .  .  .  .  .  .  ."};

// The playing order. A Peak is the chorus passage under another mood, so kChorus supplies four
// sections.
const struct { Mood mood; const Passage& passage; } kForm[] = {
    {Mood::Calm, kIntro},
    {Mood::Verse, kVerse}, {Mood::Build, kBuild}, {Mood::Chorus, kChorus}, {Mood::Peak, kChorus},
    {Mood::Break, kBreak},
    {Mood::Verse, kVerse}, {Mood::Build, kBuild}, {Mood::Chorus, kChorus}, {Mood::Peak, kChorus},
    {Mood::Calm, kOutro}};
// clang-format on

int pitchOf(const std::string& word) {
    // A letter's place in the string is its distance from C in semitones, the spaces standing for
    // the black keys. "A4" gives 12 * (4 + 1) + 9 = 69.
    const auto semitone = std::string_view("C D EF G A B").find(word[0]);
    if (word.size() != 2 || semitone == std::string_view::npos) throw std::runtime_error("not a note: " + word);
    return 12 * (word[1] - '0' + 1) + static_cast<int>(semitone);
}

Section readSection(Mood mood, const Passage& passage, int step) {
    // The section keeps the starting step, while the parameter goes on to count the words.
    Section section{mood, step, passage.chords, {}};
    std::istringstream words(passage.tune);
    for (std::string word; words >> word;) {
        if (word == "|") continue;
        // A "-" before the first note of a passage has nothing to lengthen; it falls through to
        // pitchOf, which throws. The verse's opening "A4 - . C5", read from step 32, becomes the
        // notes {32, 2, 69} and {35, 1, 72}.
        if (word == "-" && !section.tune.empty()) {
            ++section.tune.back().length;
        } else if (word != ".") {
            section.tune.push_back({step, 1, pitchOf(word)});
        }
        ++step;
    }
    // Catches a tune that is too short as well as one too long, either of which would shift the
    // sections after it.
    if (step != section.end()) throw std::runtime_error(std::string("a tune does not fit its bars: ") + passage.tune);
    return section;
}

}  // namespace

Song neonTide() {
    Song song;
    for (const auto& [mood, passage] : kForm) {
        song.push_back(readSection(mood, passage, song.empty() ? 0 : song.back().end()));
    }
    return song;
}

}  // namespace sound
