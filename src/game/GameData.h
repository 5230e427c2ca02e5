// The rules object of a run: lays the lanes out, turns the schedule into notes as the clock nears them, judges touches
// and passed notes, and keeps score, combo, fever and health in __gameInfo. It reports every judgement to its delegate,
// the play layer. The arithmetic itself lives in GameRules.h; this class applies it to the run and its nodes.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameInfo.h"
#include "app/GameScheduleInfo.h"
#include "app/Ranges.h"
#include "engine/core/Value.h"
#include "engine/scene/Layer.h"
#include "game/GameRules.h"

class NoteLayer;
struct ServerResult;

/// Where a judgement came from.
enum JudgeSource : int {
    SOURCE_CHAIN = 0,   ///< A chain note or a relay tick.
    SOURCE_TOUCH = 1,   ///< A finger's press.
    SOURCE_PASSED = 2,  ///< A note that passed unhit.
};

class GameDataDelegate {
public:
    virtual ~GameDataDelegate() = default;
    /// One judgement. `point` is where a relay tick fired, else (0, 0); `isSub` marks a chain note's third of the
    /// points.
    virtual void noteTouched(int /*lane*/, Grade /*grade*/, engine::Point /*point*/, bool /*touched*/, bool /*isSub*/,
                             int /*source*/) {}
    virtual void changeFeverMode(bool /*on*/) {}
    virtual void showAlert(const std::string& /*text*/, int /*tag*/, bool /*showClose*/, bool /*showCancel*/,
                           const engine::Dictionary* /*dic*/) {}
};

class GameData : public engine::Layer {
public:
    static GameData* create() { return engine::make<GameData>(); }
    static engine::Scene* scene();
    bool init() override;

    // Lanes.
    static float getSpeedSec(int speed) { return rules::speedSec(speed); }
    static float getSpeedRate(int speed) { return rules::speedRate(speed); }
    engine::Point setPointScreenIn(engine::Point osu) const;
    /// The lane whose touch area holds the point's x, or -1.
    int getNotePosition(engine::Point point) const;
    std::map<int, TouchPosX> setNoteTouchArea() const;
    std::map<int, float> setNoteMovePoint() const;
    /// Takes the old highlights off the playfield first.
    std::map<int, engine::Weak<engine::Sprite>> setNoteHighlight();
    /// Takes the old shadows off the playfield first.
    std::map<int, GameInfo::NoteShadow> setNoteShadow();
    /// The pool of touch particles: made once, and parked again at each call.
    std::vector<GameInfo::TouchEffect> setTouchEffect();
    /// Guide lines for debugging, drawn only while SettingInfo::isDebug is set.
    void setLine(engine::Point point, engine::Node* parent, bool isCentre);

    // Notes.
    /// The schedule of the current difficulty; empty when its file is unknown.
    GameSchedule createScheduleList();
    /// Lifts the notes made so far above those that come next.
    void setNoteLayerUp();
    /// Makes the notes of one row due at `time` seconds. False without a playfield or when a slider finds no lane.
    bool createNoteManiaMode(const GameScheduleInfo& row, float time);
    int checkAllowNoteIdx(int lane, int prevLane, bool isChain, int depth, int objectId, int count, float time);
    NoteLayer* createManiaNote(int lane, float y, float offset, bool isHead, int objectId, float time);

    // Judgement.
    /// Judges one touch entry against the live notes: at most one note.
    void checkNoteTouch2(int touchId, const TouchInfo& touch);
    /// One step of a hit head's chain: a chain note's hit, or relay ticks for the fingers on its path.
    void checkNoteTouchRelay(NoteLayer* head);
    void noteNoTouchMissDisable(NoteLayer* note, bool report);
    /// Points of one judgement with the run's options and multiplier.
    static float getPoint(Grade grade);
    static int getFeverPoint(Grade grade) { return rules::getFeverPoint(grade); }
    static int getCombo(Grade grade) { return rules::getCombo(grade); }
    /// Counts and scores a judgement; returns its combo step.
    int addGradeVal(Grade grade, bool isSub);
    void setHP(Grade grade);
    void changeFeverMode(bool on);
    static float getAccuracyRate();
    static std::string getAccuracyGrade(bool dead);
    static std::string getGradeFnt(Grade grade);
    static std::string getGradeName(Grade grade);
    void setVibration();

    // The end of a run.
    /// Stores the beatmap's best record, sets GameInfo::isNewRecord and reports the run.
    void saveResult(bool dead);
    void responseGameResult(const ServerResult& result);

    // Nothing in the game calls what follows.
    void checkNoteTouch(NoteLayer* note);
    void removeObject(engine::Node* node);
    static bool intersectsRect(const QNRect& a, const QNRect& b);

    GameDataDelegate* delegate = nullptr;

private:
    rules::RowContext rowContext() const;

    /// The touch particles, made once and kept here; each run puts them back into its tree.
    std::vector<engine::Ref<engine::ParticleSystem>> touchParticles_;
};
