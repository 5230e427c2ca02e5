// One step of a running play, on each tick of the play clock.
#include "app/Globals.h"
#include "common/Common.h"
#include "engine/audio/Audio.h"
#include "game/GameLayer.h"
#include "game/NoteLayer.h"

using namespace engine;

namespace {

/// Nothing is made once the horizon is within half a second of the end.
constexpr float kLastSpawnMarginMs = 500;

}  // namespace

void GameLayer::updateNote(float seconds) {
    if (__musicPlayer.musicState != MusicState::Playing || !inPlay || __gameInfo.playState != PlayState::Playing)
        return;
    GameInfo& game = __gameInfo;
    const float now = Common::getCurrentTime();
    const float duration = __musicPlayer.duration;

    if (duration > 0 && now + 2 > duration) audio::setMusicVolume((duration - now) * 0.5f);

    if (shownPoint <= game.totalPoint) {
        shownPoint = rules::countUpPoint(shownPoint, game.totalPoint);
        viewLayer->setPoint(shownPoint);
    }
    viewLayer->setLeftTime();

    if (duration - now <= 0 && duration > 0) {
        doneGame(false);
        return;
    }
    if (now <= 0) return;

    spawnNotes(now);
    viewLayer->setMoveNote();
    noteTouchCheck(false);
    if (game.playState != PlayState::Playing) return;  // A MISS ended the run.

    if (game.feverTime > 0) {
        game.feverTime -= seconds;
        if (game.feverTime <= 0) {
            game.feverTime = 0;
            gameData->changeFeverMode(false);
        }
    }
    game.pointRate = rules::pointRateFor(game.combo, game.feverTime > 0);

    viewLayer->setHPGauge();
    viewLayer->setFeverGauge();
    viewLayer->feverSideLine();
}

void GameLayer::spawnNotes(float now) {
    // Notes are made a second before they start to fall.
    const int horizon = int((now + (__gameInfo.noteMoveTime + 1)) * 1000);
    // The walk only moves forward: after a rewind it waits for the old horizon, and no millisecond is seen twice.
    const int from = __musicPlayer.scheduleCheckIndex;
    if (horizon <= from) return;
    __musicPlayer.scheduleCheckIndex = horizon;
    __musicPlayer.scheduleCheckTime = float(horizon);
    if (float(horizon) > __musicPlayer.duration * 1000 - kLastSpawnMarginMs) return;

    const GameSchedule& schedule = __gameInfo.scheduleList;
    for (auto entry = schedule.lower_bound(std::max(from, rules::kFirstNoteMs)); entry != schedule.end(); ++entry) {
        if (entry->first >= horizon) break;
        gameData->setNoteLayerUp();
        for (const GameScheduleInfo& row : entry->second) {
            if (row.section == "HitObjects") gameData->createNoteManiaMode(row, float(entry->first) / 1000);
        }
    }
}

void GameLayer::noteTouchCheck(bool touched) {
    if (touched) {
        // Each press is judged once, at the first check after it; a resting finger presses nothing more.
        const std::vector<int> ids = [] {
            std::vector<int> keys;
            for (const auto& [id, touch] : __gameInfo.touchInfo) keys.push_back(id);
            return keys;
        }();
        for (int id : ids) {
            auto found = __gameInfo.touchInfo.find(id);
            if (found == __gameInfo.touchInfo.end()) continue;
            const TouchInfo touch = found->second;
            found->second.phase = TouchPhase::Held;
            gameData->checkNoteTouch2(id, touch);
            if (__gameInfo.playState != PlayState::Playing) return;
        }
        const std::vector<Ref<NoteLayer>> notes = __gameInfo.noteList;
        for (NoteLayer* note : notes) {
            if (note && note->state == NOTE_HIT && !note->subNotes.empty()) gameData->checkNoteTouchRelay(note);
            if (__gameInfo.playState != PlayState::Playing) return;
        }
        return;
    }

    // Notes that passed unhit. A spinner holds the ones after it back until its span is over.
    const float now = Common::getCurrentTime();
    const std::vector<Ref<NoteLayer>> notes = __gameInfo.noteList;
    for (NoteLayer* note : notes) {
        if (!note || note->state != NOTE_LIVE) continue;
        if (note->objectType == kSpinnerType) {
            if (now <= note->spinEndTime) break;
            continue;
        }
        if (note->time - now < -rules::kTouchWindow) {
            gameData->noteNoTouchMissDisable(note, true);
            if (__gameInfo.playState != PlayState::Playing) return;
        }
    }
}
