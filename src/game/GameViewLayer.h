// The play display: the head-up figures of a run (progress, heart, fever gauge, score, time left, the options), the
// pause button and the hints before the music starts; and, each tick, the placing of the notes, the hidden modes, the
// lane shadows, the removal of passed notes and the spinner display.
#pragma once

#include <cstdint>
#include <span>

#include "app/Codes.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class NoteLayer;
class QNLabel2;
class QNMenu;
namespace engine {
class Label;
}

class GameViewLayerDelegate {
public:
    virtual ~GameViewLayerDelegate() = default;
    /// The pause button (tag 10006).
    virtual void btnClick(engine::Node* /*sender*/) {}
    /// A spinner tick: lane -1 and a PERFECT.
    virtual void noteTouched(int /*lane*/, Grade /*grade*/, engine::Point /*point*/, bool /*touched*/, bool /*isSub*/) {
    }
};

class GameViewLayer : public engine::Layer {
public:
    static constexpr int TAG_PAUSE = 10006;
    /// Seconds after its time that a passed note stays on the playfield.
    static constexpr double kRemoveAfter = 0.8;

    static GameViewLayer* create() { return engine::make<GameViewLayer>(); }
    static engine::Scene* scene();
    bool init() override;
    /// Builds the display; once, right after create().
    void initView();

    /// The option values of the run and a zero score.
    void resetView();
    void setHPGauge();
    void setFeverGauge();
    void setPoint(long score);
    /// The score keeps right of x, clear of the judgement texts, and left of the pause button.
    void keepScoreRightOf(float x);
    void setLeftTime();
    void showHighlight();
    /// The fever banner, on the given layer.
    void showFeverMode(engine::Node* layer);
    void feverSideLine() {}
    void btnClick(engine::Node* sender);
    void removeObject(engine::Node* node);
    /// A light streak rising from x on the playfield.
    void createLine(float x);

    // The notes.
    /// Places, stretches and fades every live note for the play clock, and runs the spinner display.
    void setMoveNote();
    /// Fades a picture at height y of the field as the hidden mode asks, to no more than `most`.
    void setHiddenNote(int y, engine::Node* picture, int most = 255);
    void setShadowNote(NoteLayer* note);
    /// Removes notes more than 0.8 s past; with `all`, every note but a spinner still to come or running.
    void removeNoteCheck(bool all);
    /// Turns the spinner by the movement of touch 0, and sends a tick at most every 0.2 s.
    void circleRotationLayer(std::span<const engine::Touch> touches);
    /// Hides the spinner display and ends the spinner state.
    void hiddenCircle();
    /// Whether a note that the height law leaves waiting above the field stands out of sight, as every note after it
    /// in a chain in time order does: for a positive travel time and a bottom line below the top.
    static bool notesWaitAboveTheField();
    /// How many times a chain line has been given a new shape, by every play so far.
    static std::uint64_t chainLineShapes() { return chainLineShapes_; }

    /// The start hints, which the play layer shows at each reset and takes away at the first start.
    engine::Node* getHintLayer() const { return hintLayer; }
    engine::Sprite* getHintBottom() const { return hintBottom; }
    engine::Sprite* getProgressBar() const { return progressBar; }
    float getHeartBeatTime() const { return heartBeatTime; }

    GameViewLayerDelegate* delegate = nullptr;

private:
    void placeScore();
    void placeSingle(NoteLayer* note, float now);
    void placeSlider(NoteLayer* head, float now);
    void drawChainLines(NoteLayer* head);
    void showSpinner(float now);
    void setSpinnerOpacity(int opacity, bool guidesOnly);

    engine::Sprite* progressBar = nullptr;
    QNLabel2* scoreCaption = nullptr;
    QNLabel2* scoreLabel = nullptr;
    float scoreRoomLeft = 0;
    QNLabel2* leftTimeLabel = nullptr;
    engine::Sprite* heartNode = nullptr;
    engine::Sprite* heartFill = nullptr;
    QNLabel2* hpLabel = nullptr;
    float heartBeatTime = 0;
    engine::Sprite* heartFever = nullptr;
    QNLabel2* speedLabel = nullptr;
    QNLabel2* lineLabel = nullptr;
    QNLabel2* difficultyLabel = nullptr;
    QNMenu* pauseButton = nullptr;
    engine::Layer* hintLayer = nullptr;
    engine::Sprite* hintBottom = nullptr;
    engine::Label* hintText = nullptr;
    engine::Sprite* hintArrow = nullptr;
    QNLabel2* syncHint = nullptr;
    static std::uint64_t chainLineShapes_;
};
