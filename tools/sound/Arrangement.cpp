/*
 * Renders a song into one finished track and also builds two short interface sounds. A Band
 * receives the sections in turn and lays their drums, bass, chords and tune onto three separate
 * tracks. Kick times gathered along the way are needed when those tracks are mixed, so mixing
 * comes after the last section. Positions and lengths both go through secondsAt, which relies on a
 * steady tempo counted from step 0.
 */
#include "Arrangement.h"

#include <map>

#include "Instruments.h"

namespace sound {
namespace {

// clang-format off
//                     detune attack release open  closed close sine
constexpr Synth kLead {0.09,  0.004, 0.09,   9000, 3600,  0.20, 0.35};
constexpr Synth kPad  {0.12,  0.120, 0.30,   2600, 1500,  1.00, 0};
constexpr Synth kPluck{0.04,  0.002, 0.08,   6000, 500,   0.05, 0};
constexpr Synth kBass {0.02,  0.004, 0.03,   1800, 350,   0.08, 0.7};

/// One bar in sixteenths: "x" plays, and "o" is an open hat or the bass an octave up.
struct Groove {
    // Each pattern needs at least kSixteenths characters, since the loops index them without a
    // check. An "o" does nothing for kick or snare, while the bass plays on anything but a dot.
    std::string_view kick, snare, hat, bass;
};

// Each mood a section uses needs a row, because at() throws for one that is absent.
const std::map<Mood, Groove> kGrooves = {
    //              kick                snare               hat                 bass
    {Mood::Calm,   {"................", "................", "....x.......x...", "x..............."}},
    {Mood::Verse,  {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.o.", "x.....x.x.x...o."}},
    {Mood::Build,  {"x...x...x...x...", "....x.......x.x.", "..x...x...x...x.", "x.x.x.x.x.x.x.x."}},
    {Mood::Chorus, {"x...x...x...x...", "....x.......x...", "x.o.x.o.x.o.x.o.", "x.o.x.o.x.o.x.o."}},
    {Mood::Peak,   {"x...x...x...x...", "....x.......x...", "xxoxxxoxxxoxxxox", "x.o.x.o.x.o.x.o."}},
    {Mood::Break,  {"x...............", "................", "..x...x...x...x.", "x..............."}}};
// clang-format on

constexpr int kSixteenths = 2 * kStepsPerBar;
// A bar has two sixteenths to a step, so one sixteenth lasts half a step.
constexpr double kSixteenth = secondsAt(0.5);
constexpr double kRingOutSeconds = 2;
/// Lossy encoding overshoots, so full scale is left some room.
constexpr float kPeak = 0.8f;

// Three tracks are kept apart so that the kick ducks just the backing and the echo falls on the
// lead alone.
class Band {
public:
    explicit Band(double seconds) : drums(seconds), backing(seconds), lead(seconds) {}

    void play(const Section& section) {
        const Groove& groove = kGrooves.at(section.mood);
        double start = secondsAt(section.step);
        // Each chord fills one bar, and start moves on by a bar after it.
        for (const Chord& chord : section.chords) {
            playDrums(groove, start);
            playBass(groove, chord, start);
            playChord(chord, start);
            start += secondsAt(kStepsPerBar);
        }
        // Notes carry steps counted from the start of the song, not of the section, so start plays
        // no part here.
        for (const Note& note : section.tune) playTune(note, section.mood);
        playTransitions(section);
    }

    // Ducking and echo must precede the adding, or they would affect the drums as well. The sum is
    // built in the drums track itself, so this is meant to be called once.
    Track mix() {
        for (double seconds : kickTimes) backing.duck(seconds);
        lead.echo(3 * kSixteenth, 0.3f);
        drums.add(backing);
        drums.add(lead);
        drums.master(kPeak, kRingOutSeconds);
        return drums;
    }

private:
    void playDrums(const Groove& groove, double start) {
        for (int i = 0; i < kSixteenths; ++i) {
            const double at = start + i * kSixteenth;
            if (groove.kick[i] == 'x') {
                drums.add(kickHit, at, 0.58f);
                kickTimes.push_back(at);
            }
            if (groove.snare[i] == 'x') drums.add(snareHit, at, 0.32f);
            // Closed hats on odd sixteenths are quieter, which gives the pattern a pulse. Open
            // hats sit on the other side of the stereo field.
            if (groove.hat[i] == 'x') drums.add(closedHat, at, i % 2 ? 0.06f : 0.11f, 0.3f);
            if (groove.hat[i] == 'o') drums.add(openHat, at, 0.11f, -0.3f);
        }
    }

    void playBass(const Groove& groove, const Chord& chord, double start) {
        constexpr int kLowestPitch = 29;
        // Folds the chord's first note into the octave from 29 to 40 and keeps its name: 57
        // becomes 29 + 28 % 12 = 33. This holds for pitches of 29 and above.
        const int root = kLowestPitch + (chord[0] - kLowestPitch) % 12;
        for (int i = 0; i < kSixteenths; ++i) {
            if (groove.bass[i] == '.') continue;
            // A note lasts until the next one or the end of the bar, where find_first_not_of
            // returns npos and min picks the pattern's size. In the Verse pattern the first note
            // spans 6 sixteenths and sounds for 5.1, as the factor 0.85 leaves a gap.
            const auto next = std::min(groove.bass.find_first_not_of('.', i + 1), groove.bass.size());
            const int pitch = groove.bass[i] == 'o' ? root + 12 : root;
            backing.add(kBass.play(pitch, (next - i) * kSixteenth * 0.85), start + i * kSixteenth, 0.22f);
        }
    }

    void playChord(const Chord& chord, double start) {
        constexpr float kPans[] = {0, -0.7f, 0.7f};
        // Runs up and down the chord's three notes, four sixteenths a round, an octave above the
        // pad and switching sides on every note. A chord needs at least three notes.
        constexpr int kArpeggio[] = {0, 1, 2, 1};
        for (int voice = 0; voice < 3; ++voice) {
            backing.add(kPad.play(chord[voice], secondsAt(kStepsPerBar)), start, 0.11f, kPans[voice]);
        }
        for (int i = 0; i < kSixteenths; ++i) {
            const Mono pluck = kPluck.play(chord[kArpeggio[i % 4]] + 12, kSixteenth / 2);
            backing.add(pluck, start + i * kSixteenth, 0.11f, i % 2 ? 0.6f : -0.6f);
        }
    }

    void playTune(const Note& note, Mood mood) {
        // Taking 0.3 of a step off separates repeated notes, so a note has to be longer than that.
        const double at = secondsAt(note.step), length = secondsAt(note.length - 0.3);
        // Calm has the bell alone and Peak layers bell, lead and a lead an octave down. The other
        // moods have just the lead, which is a little softer in Verse.
        if (mood == Mood::Calm || mood == Mood::Peak) lead.add(bell(note.pitch, length + 0.8), at, 0.17f, 0.2f);
        if (mood != Mood::Calm) lead.add(kLead.play(note.pitch, length), at, mood == Mood::Verse ? 0.22f : 0.26f);
        if (mood == Mood::Peak) lead.add(kLead.play(note.pitch - 12, length), at, 0.14f, -0.3f);
    }

    /// A crash opens a section, and a riser with a snare roll leads out of those that build.
    void playTransitions(const Section& section) {
        // The section at step 0 gets no crash, as there is nothing before it to lead out of.
        if (section.step > 0) drums.add(cymbal(2.2), secondsAt(section.step), 0.16f);
        if (section.mood != Mood::Build && section.mood != Mood::Break) return;
        drums.add(riser(secondsAt(section.length())), secondsAt(section.step), 0.35f);
        const double lastBar = secondsAt(section.end() - kStepsPerBar);
        // The roll fills the last bar and swells from 0.05 to 0.05 + 0.012 * 15 = 0.23.
        for (int i = 0; i < kSixteenths; ++i) drums.add(snareHit, lastBar + i * kSixteenth, 0.05f + 0.012f * i);
    }

    // These hits are made once for each Band and reused, unlike the pitched notes, which are made
    // as they are played.
    const Mono kickHit = kick(), snareHit = snare(), closedHat = cymbal(0.06), openHat = cymbal(0.25);
    Track drums, backing, lead;
    std::vector<double> kickTimes;
};

}  // namespace

// The song must hold at least one section, and the last must also end last, because the track's
// length is taken from it. The extra seconds leave room for notes and echoes to fade.
Track perform(const Song& song) {
    Band band(secondsAt(song.back().end()) + kRingOutSeconds);
    for (const Section& section : song) band.play(section);
    return band.mix();
}

Track logoSound() {
    // Over before the splash gives way to the menu music.
    Track track(1.85);
    double at = 0;
    for (int pitch : {69, 76, 81, 83, 88}) {
        // Each bell starts 0.09 seconds after the one before and further to the right, from -0.5
        // to 0.58. The last starts at 0.36 and ends by 1.66, within the track.
        track.add(bell(pitch, 1.3), at, 0.25f, static_cast<float>(at * 3 - 0.5));
        at += 0.09;
    }
    for (int pitch : {45, 57, 61, 64}) track.add(kPad.play(pitch, 0.9), 0, 0.12f);
    track.echo(0.18, 0.35f);
    track.master(0.6f, 0.6);
    return track;
}

Track clickSound() {
    Track track(0.12);
    track.add(bell(81, 0.05), 0, 0.5f);
    // The second bell is seven semitones higher and starts 0.025 seconds later, ending at 0.115,
    // just inside the 0.12 second track.
    track.add(bell(88, 0.09), 0.025, 0.4f);
    track.master(0.4f, 0.01);
    return track;
}

}  // namespace sound
