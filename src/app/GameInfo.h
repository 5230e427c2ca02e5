// Screen metrics, the play options and the whole state of the current run.
#pragma once

#include <map>
#include <vector>

#include "app/Codes.h"
#include "app/GameScheduleInfo.h"
#include "engine/scene/Particles.h"
#include "engine/scene/Sprite.h"

class NoteLayer;

/// A lane's touch area.
struct TouchPosX {
    float x1 = 0, x2 = 0;
    float center = 0;
};

struct TouchInfo {
    int lane = 0;
    TouchPhase phase = TouchPhase::None;
    engine::Point point;
};

/// The tree owns the nodes named here; a Weak turns null when its node goes.
struct GameInfo {
    struct NoteShadow {
        engine::Weak<engine::Sprite> sprite;
        int noteId = 0;
    };
    struct TouchEffect {
        engine::Weak<engine::ParticleSystem> particle;
        bool inUse = false;
    };
    /// The last note that a touch hit.
    struct TouchTimeInfo {
        int ms = 0;
        engine::Point point;
    };
    /// A lane's last note.
    struct NoteXPosStruct {
        float time = 0;  ///< Its time plus the gap.
        int noteId = 0;
    };
    /// The tile metrics of one list layout.
    struct MusicListStruct {
        float width = 0, height = 0, gap = 0, margin = 0, scale = 0;
    };
    struct Style {
        float difficulty = 0;  ///< Note density, 0.01 to 5.
    };

    // The screen. Both sizes are scaled to a height of 640.
    engine::Size screenSize;
    engine::Size bannerSize;
    MainView currentView = VIEW_LOGIN;
    float musicListHeight = 0;
    std::map<int, MusicListStruct> musicListStruct;  ///< By list layout.

    // The play options.
    Style style;
    int speed = 0;
    int line = 0;
    int hiddenMode = HIDDEN_NONE;
    int playTime = PLAY_TIME_WHOLE;
    float syncTime = 0;  ///< Seconds added to the music's clock.

    // The playfield. Maps are by lane.
    engine::Weak<engine::Sprite> playView;
    float playViewHeight = 0;  ///< The distance that a note travels.
    float playViewRate = 0;
    bool isShaking = false;
    std::map<int, engine::Weak<engine::Sprite>> noteHighlight;
    std::map<int, NoteShadow> noteShadow;
    std::map<int, TouchPosX> touchPosX;
    std::map<int, float> noteMovePoint;  ///< The lane's centre x.
    std::map<int, NoteXPosStruct> noteXPos;

    // Touches. Maps are by touch id.
    std::vector<TouchEffect> touchEffect;
    std::map<int, TouchInfo> touchInfo;
    std::map<int, TouchTimeInfo> touchTimeInfo;

    // The run.
    PlayState playState = PlayState::None;
    GameSchedule scheduleList;
    std::vector<engine::Ref<NoteLayer>> noteList;
    int sliderCount = 0;
    int lastNoteId = 0;
    float noteGapTime = 0;   ///< The least seconds between two notes of a lane.
    float noteMoveTime = 0;  ///< The seconds that a note travels.

    // The score.
    int totalPoint = 0;
    int pointRate = 0;
    int combo = 0;
    int maxCombo = 0;
    std::map<Grade, int> gradeCnt;
    bool isNewRecord = false;
    float hp = 0;
    float maxHp = 0;

    // Fever.
    int feverPoint = 0;
    float feverTime = 0;  ///< Seconds left.
    engine::Weak<engine::Sprite> feverGauge, feverGauge2;
    engine::Weak<engine::ParticleSystem> feverParticleLeft, feverParticleRight;

    // The spinner.
    engine::Weak<NoteLayer> circleNote;
    bool isCircleActive = false;
    bool circleTouched = false;
    engine::Point circleTouchPoint;
    float circleTickTime = 0;
    float circleStartTime = 0;
    float circleEndTime = 0;
};
