// Judging touches, following hit chains, missing passed notes, and scoring what was judged.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/NativeCall.h"
#include "game/GameData.h"
#include "game/NoteLayer.h"

using namespace engine;

namespace {

// Both ends are open: a note exactly kTouchWindow away is outside.
bool inWindow(double d) {
    return d > -rules::kTouchWindow && d < rules::kTouchWindow;
}

GameInfo::TouchTimeInfo stamp(Point point) {
    return {int(CommonFunc::getMilliCount()), point};
}

/// A live spinner keeps the notes after it from being judged until its own span is over.
bool blocksAfter(const NoteLayer& note, float now) {
    return note.objectType == kSpinnerType && note.state == NOTE_LIVE && now <= note.spinEndTime;
}

}  // namespace

// Walks the live notes in list order and gives the touch to the first one in its lane inside the
// window. Only a touch in the phase Entered can judge a note.
void GameData::checkNoteTouch2(int touchId, const TouchInfo& touch) {
    const float now = Common::getCurrentTime();
    for (NoteLayer* note : __gameInfo.noteList) {
        if (!note || note->state != NOTE_LIVE) continue;
        if (note->objectType == kSpinnerType) {
            if (blocksAfter(*note, now)) return;
            continue;
        }
        // Positive while the note is still to come, negative once it is late.
        const float d = note->time - now;
        if (!inWindow(d) || touch.phase != TouchPhase::Entered || note->lane != touch.lane) continue;

        // A head with a chain becomes NOTE_HIT, so that fever changes still reach it and its
        // chain; a lone note is finished.
        note->state = note->subNotes.empty() ? NOTE_JUDGED : NOTE_HIT;
        note->setDisable();
        const Grade grade = *rules::touchGrade(d);
        // Kept for the chain, whose notes are reported with the grade of their head.
        note->grade = int(grade);
        __gameInfo.touchTimeInfo[touchId] = stamp(note->holder ? note->holder->getPosition() : Point{});
        if (delegate) delegate->noteTouched(note->lane, grade, {}, true, false, SOURCE_TOUCH);
        // Leaves at once, since the report may have changed the list being walked.
        return;
    }
}

// Goes along the chain from the head, each note forming a path with the one before it. It stops at
// a live note that has gone by unhit, or after one chain hit; until then it gives relay ticks to
// fingers on the paths.
void GameData::checkNoteTouchRelay(NoteLayer* head) {
    if (!head || head->state == NOTE_MISSED) return;
    const float now = Common::getCurrentTime();
    // Holds the head through reports that may clear the notes.
    const Ref<NoteLayer> keep = head;
    const NoteLayer* prev = head;
    bool fired = false;
    // A copy: a report may end the run, which clears the notes.
    const std::vector<Ref<NoteLayer>> chain = head->subNotes;
    for (NoteLayer* sub : chain) {
        if (sub->state == NOTE_LIVE) {
            const float d = sub->time - now;
            if (d < -rules::kTouchWindow) {
                // A chain note let pass gives the chain up, without a MISS.
                noteNoTouchMissDisable(head, false);
                return;
            }
            if (inWindow(d)) {
                for (const auto& [touchId, touch] : __gameInfo.touchInfo) {
                    if (touch.lane != sub->lane) continue;
                    sub->state = NOTE_HIT;
                    __gameInfo.touchTimeInfo[touchId] = stamp(touch.point);
                    if (delegate) delegate->noteTouched(sub->lane, Grade(head->grade), {}, true, true, SOURCE_CHAIN);
                    return;  // One chain note a call.
                }
            }
        }

        // Relay ticks for every finger on the path from the previous note to this one.
        const double dc = sub->time - now;
        if (dc >= -rules::kTouchWindow) {
            // From lane 2 to lane 5, or from 5 to 2, fingers in lanes 2 to 5 count.
            const int low = std::min(prev->lane, sub->lane), high = std::max(prev->lane, sub->lane);
            // A copy again, as this loop goes on after a report; the one above returns.
            const std::map<int, TouchInfo> touches = __gameInfo.touchInfo;
            for (const auto& [touchId, touch] : touches) {
                if (touch.lane < low || touch.lane > high) continue;
                if (rules::relayIncrement(sub->relayTime) && delegate) {
                    delegate->noteTouched(sub->lane, Grade::Relay, touch.point, true, false, SOURCE_CHAIN);
                }
                __gameInfo.touchTimeInfo[touchId] = stamp(touch.point);
                // A finger on the path counts even when no tick was due.
                fired = true;
            }
        }
        prev = sub;
    }
    // A head not yet hit gives up its chain when no finger is on a path; one already hit survives
    // a lifted finger until a chain note goes by.
    if (head->state == NOTE_LIVE && !fired) noteNoTouchMissDisable(head, false);
}

void GameData::noteNoTouchMissDisable(NoteLayer* note, bool report) {
    if (!note) return;
    const Ref<NoteLayer> keep = note;
    // Set before the report, so that checkNoteTouchRelay() already turns this note away.
    note->state = NOTE_MISSED;
    note->setDisable();
    if (report && delegate) delegate->noteTouched(note->lane, Grade::Miss, {}, false, false, SOURCE_PASSED);
    for (NoteLayer* sub : note->subNotes) sub->setDisable();
}

float GameData::getPoint(Grade grade) {
    return rules::getPoint(grade, __gameInfo);
}

int GameData::addGradeVal(Grade grade, bool isSub) {
    const rules::Scored scored = rules::addGradeVal(__gameInfo, grade, isSub);
    if (scored.feverStarted) changeFeverMode(true);
    return scored.comboStep;
}

void GameData::setHP(Grade grade) {
    rules::setHP(__gameInfo, grade);
}

void GameData::changeFeverMode(bool on) {
    __gameInfo.noteHighlight = setNoteHighlight();
    for (NoteLayer* note : __gameInfo.noteList) {
        // Judged notes are done with; a hit head stays in, as its chain may still be on the way.
        if (!note || note->lane < 0 || note->state == NOTE_JUDGED) continue;
        note->setFever(on);
        for (NoteLayer* sub : note->subNotes) sub->setFever(on);
    }
    if (delegate) delegate->changeFeverMode(on);
}

float GameData::getAccuracyRate() {
    return rules::accuracyRate(__gameInfo.gradeCnt);
}

std::string GameData::getAccuracyGrade(bool dead) {
    return rules::accuracyGrade(__gameInfo.gradeCnt, dead);
}

std::string GameData::getGradeFnt(Grade grade) {
    switch (grade) {
        case Grade::Miss: return "fonts/bmMiss.fnt";
        case Grade::Good: return "fonts/bmGood.fnt";
        case Grade::Great: return "fonts/bmGreat.fnt";
        // Relay ticks share the font of PERFECT, while getGradeName() gives them no name.
        default: return "fonts/bmPerfect.fnt";
    }
}

std::string GameData::getGradeName(Grade grade) {
    switch (grade) {
        case Grade::Miss: return "MISS";
        case Grade::Good: return "GOOD";
        case Grade::Great: return "GREAT";
        case Grade::Perfect: return "PERFECT";
        default: return "";
    }
}

void GameData::setVibration() {
    if (__settingInfo.vibration != SETTING_ON) return;
    NativeCall::callMap("requestVibration", {{"time", fmt::format("{}", 200)}});
}
