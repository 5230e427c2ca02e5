// The rules of a run as plain functions: lanes and touch areas, lane choice and the notes of a beatmap row, judgement,
// score, combo, fever and health, and the arithmetic of the play display. Nothing here makes a node, so all of it can
// be tried without a scene. The float arithmetic runs in the order written: the lane choice compares floats for
// equality, and a score must come out the same on every machine.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/GameScheduleInfo.h"

/// The osu! type value of a spinner row.
inline constexpr int kSpinnerType = 12;

namespace rules {

// Lanes.

/// Seconds a note takes to cross the playfield; 0 for an unknown speed.
float speedSec(int speed);
/// How much wider a slider's chain notes stand apart at this speed.
float speedRate(int speed);
/// The share of half the width that the outer margins take, by lane count.
double laneMarginFactor(int line);
/// The touch areas of the lanes on the screen, by lane. The outer lanes reach the screen's edges.
std::map<int, TouchPosX> touchAreas(float winWidth, int line, float viewRate);
/// The lanes' centre x on a playfield that wide, by lane.
std::map<int, float> laneCentres(float playWidth, int line);
/// Where an osu! pixel position falls on the screen.
engine::Point screenPointOf(engine::Point osu, engine::Size win);
/// The first lane whose area holds x, or -1. A shared edge belongs to the lower lane.
int laneOf(const std::map<int, TouchPosX>& areas, float x);
/// Points; the lit part of a lane.
int highlightWidth(int line);

// Notes. The lane book is GameInfo::noteXPos, and the rules read GameInfo::line and GameInfo::noteGapTime.

/// Never more notes than this from one slider row, however many repeats it claims.
inline constexpr int kMaxSliderNotes = 4096;
/// The song's first second makes no notes: rows due before this millisecond are passed over.
inline constexpr int kFirstNoteMs = 1000;
/// Whether the schedule holds a HitObjects row where notes are made.
bool makesNotes(const GameSchedule& schedule);

/// The lane a new note may take, searching from `lane`, or -1. `prevLane` is the chain note's predecessor.
int checkAllowNoteIdx(GameInfo& info, int lane, int prevLane, bool isChain, int depth, int objectId, float time);
/// Books the lane for a note at `time + offset`.
void bookLane(GameInfo& info, int lane, float time, float offset, int objectId);

struct PlannedNote {
    int lane = -1;
    float time = 0;    ///< When it is due.
    float offset = 0;  ///< After the head, for a chain note.
    bool isHead = true;
    engine::Point point;  ///< The screen point of the row's point it was made from.
};

/// What one row of the schedule turns into.
struct RowPlan {
    enum class Kind { Nothing, Spinner, Single, Slider };
    Kind kind = Kind::Nothing;
    std::vector<PlannedNote> notes;  ///< The head first, then its chain.
    float spinStart = 0, spinEnd = 0;
    /// Spinners that run past this time end there: a note is coming.
    std::optional<float> cutSpinnersAt;
    bool dropped = false;  ///< A slider whose head found no lane.
};

/// What a row needs to know beside the lane book.
struct RowContext {
    std::map<int, TouchPosX> areas;  ///< The touch areas, which decide a point's lane.
    engine::Size win;
    float viewHeight = 0;  ///< The playfield's height, which chain spacing divides by.
    float duration = 0;    ///< Of the song, in seconds.
};

/// Plans the notes of a row due at `t` seconds and books their lanes. Counts sliders in GameInfo::sliderCount.
RowPlan planRow(GameInfo& info, const GameScheduleInfo& row, float t, const RowContext& context);
/// Seconds between the notes of a slider's chain.
float chainStep(int pixelLength, float travelTime, float viewHeight, int speed, int pointCount);

// Judgement and score.

/// Seconds either side of its time in which a note can be hit.
inline constexpr double kTouchWindow = 0.2;
/// The grade of a touch `d` seconds before the note's time (negative when late); none outside the window.
std::optional<Grade> touchGrade(float d);
/// Points of one judgement before a chain note's share is taken.
float getPoint(Grade grade, const GameInfo& info);
int getFeverPoint(Grade grade);
int getCombo(Grade grade);
float healthChange(Grade grade);

inline constexpr int kFeverGaugeFull = 200;
inline constexpr float kFeverSeconds = 10;

struct Scored {
    int comboStep = 0;
    bool feverStarted = false;
};
/// Counts and scores one judgement: grade count, score, the fever gauge and the combo. A MISS leaves the combo alone.
Scored addGradeVal(GameInfo& info, Grade grade, bool isSub);
/// Health after the judgement, kept within 0 and the maximum.
void setHP(GameInfo& info, Grade grade);
/// The score multiplier for a combo.
int pointRateFor(int combo, bool inFever);
/// Hits over judged notes; 0 with none judged.
float accuracyRate(const std::map<Grade, int>& gradeCnt);
std::string accuracyGrade(const std::map<Grade, int>& gradeCnt, bool dead);
/// The next score shown on the way to the real one: a tenth of the gap, at least 2, never past it.
int countUpPoint(int shown, int total);
/// One relay increment of a chain note's gauge; true when it fires a tick.
bool relayIncrement(float& gauge);

// The play display.

/// Height of a note due in `d` seconds above the judgement line; none while it must not move.
std::optional<float> noteHeight(float d, float travelTime, float viewHeight, float judgeLine);
/// The opacity that the hidden mode gives a picture at height y; none in mode 0.
std::optional<int> hiddenOpacity(int hiddenMode, int y, float viewHeight);
/// The lane shadow's opacity for a note `d` seconds away.
int shadowOpacity(float d);
/// The spinner display's opacity at `now` for a span from s to e.
double spinnerOpacity(float now, float s, float e);
/// Seconds of one heartbeat at this share of health; 0 for a still heart.
float heartBeatTime(float share);
/// "mm:ss".
std::string leftTimeText(float secondsLeft);
/// How full the fever gauge is, 0 to 1.
float feverFill(float feverTime, int feverPoint);

/// Where a text stands, by its centre, and how far it shrinks.
struct Fit {
    float x = 0;
    float scale = 1;
};
/// A text `width` wide that would stand centred on x, kept within left..right: moved in while it fits there, shrunk
/// and centred in the room once it is wider than that.
Fit fitBetween(float width, float x, float left, float right);

}  // namespace rules
