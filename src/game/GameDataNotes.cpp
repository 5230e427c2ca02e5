// The schedule of a run, and the notes that its rows make as the clock nears them.
#include "app/Globals.h"
#include "engine/core/Log.h"
#include "game/GameData.h"
#include "game/GameViewLayer.h"
#include "game/NoteLayer.h"
#include "library/FolderParsingLayer.h"

using namespace engine;

namespace {

/// New notes enter beneath the notes made before them, which the next raise lifts above the new ones.
constexpr int kNewNoteZOrder = 1;
constexpr int kRaisedZOrder = 3;

}  // namespace

GameSchedule GameData::createScheduleList() {
    const MusicInfo set = __musicPlayer.musicInfo;
    log("createScheduleList : {}", set.fileInfo.fullnamepath);
    if (set.fileInfo.fullnamepath.empty() || set.arrFile.get(set.beatmapID).empty()) return {};
    return FolderParsingLayer::getScheduleInfo(set);
}

void GameData::setNoteLayerUp() {
    // Each raise lifts every listed note, and heads join the list at its end with their chains: the notes made since
    // the last raise are the heads after the last raised one. Lifting only those costs what was made, not what is
    // alive.
    auto& notes = __gameInfo.noteList;
    auto first = notes.end();
    while (first != notes.begin() && !(first[-1] && first[-1]->getZOrder() == kRaisedZOrder)) --first;
    for (auto made = first; made != notes.end(); ++made) {
        NoteLayer* note = *made;
        if (!note) continue;
        note->setZOrder(kRaisedZOrder);
        for (NoteLayer* sub : note->subNotes) {
            if (sub->isBuilt()) {
                sub->setZOrder(kRaisedZOrder);
            } else if (sub->drawPlace.zOrder != kRaisedZOrder) {
                sub->drawPlace = Node::takePlace(kRaisedZOrder);  // Where the raise would have put it.
            }
        }
    }
}

rules::RowContext GameData::rowContext() const {
    rules::RowContext context;
    context.areas = __gameInfo.touchPosX;
    context.win = __winSize;
    context.viewHeight = __gameInfo.playViewHeight;
    context.duration = __musicPlayer.duration;
    return context;
}

int GameData::checkAllowNoteIdx(int lane, int prevLane, bool isChain, int depth, int objectId, int /*count*/,
                                float time) {
    return rules::checkAllowNoteIdx(__gameInfo, lane, prevLane, isChain, depth, objectId, time);
}

NoteLayer* GameData::createManiaNote(int lane, float y, float offset, bool isHead, int /*objectId*/, float /*time*/) {
    // The lane was booked when the row was planned, with every note of the row in order.
    NoteLayer* note = NoteLayer::create();
    const Point point{__gameInfo.noteMovePoint[lane], y};
    if (isHead) {
        note->createManiaNote(point, __gameInfo.noteMoveTime, lane);
    } else {
        note->createManiaNoteSub(point, __gameInfo.noteMoveTime, lane, offset);
    }
    note->lane = lane;
    return note;
}

bool GameData::createNoteManiaMode(const GameScheduleInfo& row, float time) {
    Sprite* playView = __gameInfo.playView;
    if (!playView) return false;
    const rules::RowPlan plan = rules::planRow(__gameInfo, row, time, rowContext());
    const int objectId = __gameInfo.lastNoteId;
    const float top = __gameInfo.playViewHeight + 100;  // Above the playfield.

    if (plan.kind == rules::RowPlan::Kind::Spinner) {
        log("spinner : {:f} ~ {:f}", plan.spinStart, plan.spinEnd);
        NoteLayer* marker = NoteLayer::create();
        marker->createCircleNull();
        marker->objectType = row.type;
        marker->time = plan.spinStart;
        marker->spinEndTime = plan.spinEnd;
        marker->objectId = objectId;
        __gameInfo.circleStartTime = plan.spinStart;
        __gameInfo.circleEndTime = plan.spinEnd;
        playView->addChild(marker, kNewNoteZOrder);
        __gameInfo.noteList.emplace_back(marker);
        return true;
    }

    // A chain in time order waits above the field from some note on; the notes there are made as records, and
    // built one by one as they come next into view.
    const bool mayWait = GameViewLayer::notesWaitAboveTheField();
    NoteLayer* head = nullptr;
    for (const rules::PlannedNote& planned : plan.notes) {
        // The time of the note that this one follows in its chain.
        const float before = !head ? 0 : head->subNotes.empty() ? head->time : head->subNotes.back()->time;
        const bool waits = !planned.isHead && head && head->chainInTimeOrder && mayWait && planned.time >= before;
        NoteLayer* note = nullptr;
        if (waits) {
            note = NoteLayer::create();
            note->createWaitingNoteSub({__gameInfo.noteMovePoint[planned.lane], top}, planned.lane, planned.offset);
        } else {
            note = createManiaNote(planned.lane, top, planned.offset, planned.isHead, objectId, time);
        }
        note->time = planned.time;
        note->objectType = row.type;
        note->objectPoint = planned.point;
        note->objectId = objectId;
        if (waits) {
            note->drawPlace = Node::takePlace(kNewNoteZOrder);
        } else {
            playView->addChild(note, kNewNoteZOrder);
        }
        if (planned.isHead) {
            head = note;
            __gameInfo.noteList.emplace_back(note);
        } else if (head) {
            if (note->time < before) head->chainInTimeOrder = false;
            head->subNotes.emplace_back(note);
        }
    }
    // Out of order, a chain's notes may show anywhere: they all stand on the field, where they would have been made.
    if (head && !head->chainInTimeOrder) {
        for (NoteLayer* sub : head->subNotes) sub->build();
    }

    if (plan.cutSpinnersAt) {
        // Each spinner keeps its own span; one that would run into this row ends a second before it.
        const float cut = *plan.cutSpinnersAt;
        for (NoteLayer* note : __gameInfo.noteList) {
            if (note && note->objectType == kSpinnerType && note->state == NOTE_LIVE && note->spinEndTime > cut) {
                note->spinEndTime = cut;
            }
        }
        if (__gameInfo.circleEndTime > cut) __gameInfo.circleEndTime = cut;
    }
    return !plan.dropped;
}
