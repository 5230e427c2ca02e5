// One object of the playfield: a head note, a chain note of a slider, a spinner marker in the note list, or the one
// spinner display that the play layer keeps. The note generator fills the record; the play display moves it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/GameRules.h"

class QNLabel;
class GlowBeat;

enum NoteState : int {
    NOTE_LIVE = 0,
    NOTE_HIT = 1,  ///< A head that was hit while its chain still runs; a chain note that was hit.
    NOTE_JUDGED = 2,
    NOTE_MISSED = 3,  ///< Or disabled.
};

enum NoteKind : int { NOTE_KIND_NONE = -1, NOTE_KIND_HEAD = 0, NOTE_KIND_CHAIN = 1 };

/// The playfield's node that holds every chain line beneath the notes, so that the lines draw together.
inline constexpr int TAG_CHAIN_LINES = 1010;

class NoteLayer : public engine::Layer {
public:
    static NoteLayer* create() { return engine::make<NoteLayer>(); }
    static engine::Scene* scene();
    ~NoteLayer() override;
    bool init() override;

    /// A head note at `point` of the playfield. The travel time is not used.
    void createManiaNote(engine::Point point, float travelTime, int lane);
    /// A chain note `offset` seconds after its head, whose creation point it is given; it stands as much higher as the
    /// height law puts a note that is `offset` seconds further away.
    void createManiaNoteSub(engine::Point point, float travelTime, int lane, float offset);
    /// The same chain note as a record only, for one that waits above the field, out of sight: it gets its pictures
    /// and its place on the playfield from build(), once it is next to come into view. A chain of thousands of notes
    /// would otherwise make them all in one frame and have each drawn and blinking while it waits for minutes.
    void createWaitingNoteSub(engine::Point point, int lane, float offset);
    /// Whether the note has its pictures. Only a chain note still waiting lacks them.
    bool isBuilt() const { return holder != nullptr; }
    /// Gives a waiting chain note what createManiaNoteSub() would have: it stands, draws and blinks as if it had had
    /// its pictures from the start.
    void build();
    /// Where the note's holder stands, or will stand once the note is built.
    void moveTo(engine::Point point);
    /// The spinner display: two discs that turn against each other, a circling finger, a pulsing mark and a caption.
    void createManiaNoteCircle();
    /// A spinner's place in the note list; it shows nothing.
    void createCircleNull();

    /// Red notes and lines in fever, blue ones after.
    void setFever(bool on);
    /// Dims a hit or missed head note; chain notes stay as they are. It never brings out a note that a hidden mode
    /// has faded further.
    void setDisable();
    /// The most that a head's picture shows once it has been judged.
    static constexpr int kDimmedOpacity = 100;
    bool isDimmed() const { return noteKind == NOTE_KIND_HEAD && state != NOTE_LIVE; }

    /// Takes the note, and its line wherever that stands, off the playfield.
    void detach();

    void hideObject(engine::Node* node);
    void removeObject(engine::Node* node);

    /// Whether a spinner marker's own span holds `now`.
    bool spinsAt(float now) const { return objectType == kSpinnerType && now >= time && now <= spinEndTime; }

    int lane = -1;
    /// Placed on the playfield; the parent of the note picture and its line. The outer disc of the spinner display.
    engine::Sprite* holder = nullptr;
    /// The note picture. The inner disc of the spinner display.
    engine::Sprite* noteSprite = nullptr;
    // The spinner display's further parts.
    engine::Sprite* circleSprite = nullptr;
    engine::Sprite* fingerSprite = nullptr;
    engine::Sprite* spinSprite = nullptr;
    /// The line to the next chain note; hidden until the display draws it.
    engine::Sprite* lineSprite = nullptr;
    /// What the line was last drawn from, while that drawing still stands: a line whose ends stayed put is left as it
    /// is. A new picture for the line drops it.
    struct LineDrawing {
        engine::Point from, to;
        int hiddenMode = 0;
        float viewHeight = 0;
        /// Bit for bit, so that -0 and 0 (which turn a line differently) count as different.
        bool operator==(const LineDrawing& other) const;
    };
    std::optional<LineDrawing> lineDrawn;
    QNLabel* spinLabel = nullptr;

    int state = NOTE_LIVE;
    /// A head's chain notes, in time order. Each is a child of the playfield.
    std::vector<engine::Ref<NoteLayer>> subNotes;
    /// No chain note comes before the one ahead of it: then once one waits above the field, all after it wait too.
    bool chainInTimeOrder = true;
    int grade = 0;  ///< What a touch gave the head (a Grade).
    /// The screen point of the slider point that the note was made from.
    engine::Point objectPoint;
    int objectType = 0;
    /// Seconds on the play clock; a spinner marker's start. 0 means long past.
    float time = 0;
    /// A spinner marker's end, in seconds; each spinner keeps its own span.
    float spinEndTime = 0;
    float subOffset = 0;  ///< A chain note's seconds after its head.
    float posX = 0;       ///< The lane's centre on the playfield.
    int objectId = 0;     ///< Shared by the notes of one hit object.
    bool isFever = false;
    int noteKind = NOTE_KIND_NONE;
    /// The relay-tick accumulator of a chain note.
    float relayTime = 0.02f;
    /// A waiting chain note's place among the notes of the playfield, taken as though it had been added then.
    engine::DrawPlace drawPlace;

private:
    void addLinePicture();
    void makeSubPictures();
    /// Puts the note's pictures in or out of fever's looks.
    void showFever();

    // What a waiting chain note is built from, as it was when the note was made.
    engine::Point waitPoint_;
    float madeScaleY_ = 0;
    /// Once out of fever a chain note shows the head's blue picture, not its own.
    bool feverEnded_ = false;
    engine::DrawPlace linePlace_;
    /// The blink that the note's fever glow keeps step with, from the frame in which its glow began.
    std::shared_ptr<GlowBeat> glowBeat_;
};
