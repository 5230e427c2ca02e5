// Touches of a run: lane presses in the lower part of the screen, their particles, and what each judgement shows.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/text/Label.h"
#include "game/GameLayer.h"
#include "game/NoteLayer.h"
#include "widgets/QNLabel2.h"

using namespace engine;

namespace {

// Turns finger events into lane presses, lends particles to the fingers and shows the text of each
// judgement. setTouch writes lane and phase into __gameInfo.touchInfo, and noteTouchCheck reads
// them from there, so it has to run after it. Judgements arrive at noteTouched, which counts the
// grade and the health first and draws nothing if that ends the run. The particles are a pool in
// __gameInfo.touchEffect; touchEffectMap notes which finger holds which record until its release.
constexpr Point kParked{-200, -1200};
constexpr float kParticleY = 80;
// How long after the time stored for a touch its particle may appear or stay.
constexpr int kParticleMs = 200;
// Values of the accuracy setting: 1 enlarges the judgement texts, 3 leaves them out, and others
// show them at normal size.
constexpr int ACCURACY_LARGE = 1, ACCURACY_HIDDEN = 3;
constexpr float kBesideGap = 10;  ///< Points between a judgement text and what stands beside it.

}  // namespace

// After a rewind the music state is WaitingToResume, so presses are not judged even though a run
// is on.
bool GameLayer::isJudging() const {
    return inPlay && __gameInfo.playState == PlayState::Playing && __musicPlayer.musicState == MusicState::Playing;
}

void GameLayer::touchesBegan(std::span<const Touch> touches) {
    setTouch(touches, false);
    // Kept in song time, so the interval in touchesMoved counts from this press.
    touchCheckTime = __musicPlayer.musicTime;
    if (isJudging()) {
        noteTouchCheck(true);
    } else {
        // A press while nothing plays is spent: it does not hit the first note of the play.
        for (auto& [id, touch] : __gameInfo.touchInfo) touch.phase = TouchPhase::Held;
    }
    if (!__gameInfo.isCircleActive) touchParticles(false);
}

void GameLayer::touchesMoved(std::span<const Touch> touches) {
    setTouch(touches, true);
    // Moves are judged at most once in 0.05 s of song time: after a check at 10.00 a move at 10.03
    // is passed over and one at 10.06 is checked. A lane entered in between keeps its Entered
    // phase until that check.
    if (__musicPlayer.musicTime - touchCheckTime > 0.05f) {
        touchCheckTime = __musicPlayer.musicTime;
        if (isJudging()) noteTouchCheck(true);
    }
    // While the spinner is active, a move turns the circle and has no part in lanes or particles.
    if (__gameInfo.isCircleActive) {
        __gameInfo.circleTouched = true;
        viewLayer->circleRotationLayer(touches);
    } else {
        touchParticles(true);
    }
}

void GameLayer::touchesEnded(std::span<const Touch> touches) {
    // Erased before the refresh, so that showHighlight no longer finds the lifted fingers.
    for (const Touch& touch : touches) __gameInfo.touchInfo.erase(touch.id);
    viewLayer->showHighlight();
    touchExit(touches);
}

void GameLayer::touchesCancelled(std::span<const Touch> touches) {
    touchesEnded(touches);
}

void GameLayer::setTouch(std::span<const Touch> touches, bool moved) {
    if (__gameInfo.isCircleActive) return;
    const float zoneTop = __winSize.height * kTouchZoneShare;
    for (const Touch& touch : touches) {
        // A touch above the zone makes no press. A finger that slides up out of it keeps its last
        // entry until it is lifted.
        if (touch.location.y >= zoneTop) continue;
        const int lane = gameData->getNotePosition(touch.location);
        // A finger that comes into the zone or into another lane presses anew; one that stays keeps its state.
        TouchPhase phase = TouchPhase::Entered;
        const auto found = __gameInfo.touchInfo.find(touch.id);
        // A finger held in lane 2 stays Held while it moves there; once it reaches lane 3 it is
        // Entered and judged as a new press.
        if (moved && found != __gameInfo.touchInfo.end() && found->second.lane == lane) phase = found->second.phase;
        __gameInfo.touchInfo[touch.id] = {lane, phase, touch.location};
    }
    viewLayer->showHighlight();
}

void GameLayer::touchExit(std::span<const Touch> touches) {
    for (const Touch& touch : touches) {
        releaseTouchEffect(touch.id);
        __gameInfo.touchInfo.erase(touch.id);
        // Zero makes the entry count as stale in touchParticles; the entry itself stays in the
        // map.
        __gameInfo.touchTimeInfo[touch.id].ms = 0;
    }
}

// A press lends a free particle to each fresh touch, while a move shifts those already lent and
// lends no new one. Touches that are no longer fresh give theirs back on either call.
void GameLayer::touchParticles(bool moved) {
    const int nowMs = int(CommonFunc::getMilliCount());
    for (const auto& [touchId, hit] : __gameInfo.touchTimeInfo) {
        const auto touch = __gameInfo.touchInfo.find(touchId);
        // With a stored time of 5000 ms the touch is fresh up to 5199 and stale from 5200, or as
        // soon as the finger is lifted.
        const bool fresh = nowMs < hit.ms + kParticleMs && touch != __gameInfo.touchInfo.end();
        if (!fresh) {
            releaseTouchEffect(touchId);
            continue;
        }
        const Point at{touch->second.point.x, kParticleY};
        const auto attached = touchEffectMap.find(touchId);
        if (moved) {
            if (attached != touchEffectMap.end()) {
                if (ParticleSystem* particle = attached->second->particle) particle->setPosition(at);
            }
            continue;
        }
        if (attached != touchEffectMap.end()) continue;
        // When no record is free the touch goes without a particle.
        for (GameInfo::TouchEffect& effect : __gameInfo.touchEffect) {
            ParticleSystem* particle = effect.particle;
            if (effect.inUse || !particle) continue;
            effect.inUse = true;
            particle->stopAllActions();
            particle->setOpacity(255);
            particle->setPosition(at);
            // Points into the pool, so the map has to be emptied before the pool is replaced, as
            // setDataInit does.
            touchEffectMap[touchId] = &effect;
            break;
        }
    }
}

void GameLayer::releaseTouchEffect(int touchId) {
    const auto attached = touchEffectMap.find(touchId);
    if (attached == touchEffectMap.end()) return;
    GameInfo::TouchEffect* effect = attached->second;
    // Unlinked at once, so a second release finds nothing, while inUse stays set until the fade
    // ends and keeps the record from being lent again.
    touchEffectMap.erase(attached);
    ParticleSystem* particle = effect->particle;
    if (!particle) {
        effect->inUse = false;
        return;
    }
    // Held weakly so that the action does not keep its own particle alive.
    const Weak<ParticleSystem> held = particle;
    particle->stopAllActions();
    particle->runAction(sequence({fadeTo(0.2f, 0), call([this, held] {
                                      // Looks the record up by its particle instead of keeping a
                                      // pointer to it, since the pool may be replaced during the
                                      // 0.2 s fade.
                                      for (GameInfo::TouchEffect& record : __gameInfo.touchEffect) {
                                          if (record.particle.get() == held.get()) removeTouchEffect(&record);
                                      }
                                  })}));
}

void GameLayer::removeTouchEffect(GameInfo::TouchEffect* effect) {
    effect->inUse = false;
    if (ParticleSystem* particle = effect->particle) particle->setPosition(kParked);
}

void GameLayer::vibrationFinished() {
    __gameInfo.isShaking = false;
}

// Drops a judgement that comes while nothing is judged; the longer form below does not test this
// itself.
void GameLayer::noteTouched(int lane, Grade grade, Point point, bool touched, bool isSub) {
    // A spinner tick of the display counts as a PERFECT.
    if (isJudging()) noteTouched(lane, grade, point, touched, isSub, SOURCE_TOUCH);
}

void GameLayer::noteTouched(int /*lane*/, Grade grade, Point /*point*/, bool /*touched*/, bool isSub, int source) {
    GameInfo& game = __gameInfo;
    const float w = __winSize.width, h = __winSize.height;
    // Counted before the health check, because doneGame saves the result and this last grade
    // belongs to it.
    gameData->addGradeVal(grade, isSub);
    gameData->setHP(grade);
    if (game.hp <= 0) {
        doneGame(true);
        return;
    }

    if (grade == Grade::Miss) {
        game.combo = 0;
        // A MISS during a shake starts no second one; vibrationFinished or the next reset clears
        // the flag.
        if (!game.isShaking) {
            game.isShaking = true;
            gameData->setVibration();
            // The steps add up to zero both ways (x: -5 + 10 - 5, y: 5 - 5 + 5 - 5), so playRoot
            // ends where it began.
            playRoot->runAction(
                sequence({moveBy(0.01f, {-5, 5}), moveBy(0.01f, {0, -5}), moveBy(0.01f, {10, 5}),
                          moveBy(0.01f, {0, -5}), moveBy(0.01f, {-5, 0}), call([this] { vibrationFinished(); })}));
        }
    }

    // Back to full size first, so each judgement shows the same shrink even when it cuts off the
    // one before.
    judgeLayer->stopAllActions();
    judgeLayer->setScale(1);
    const int accuracy = __settingInfo.accuracy;
    const bool large = accuracy == ACCURACY_LARGE;
    if (grade != Grade::Relay && accuracy != ACCURACY_HIDDEN) {
        const std::string font = GameData::getGradeFnt(grade);
        gradeText->setFontFile(font);
        gradeText->setString(GameData::getGradeName(grade));
        gradeText->stopAllActions();
        gradeText->setOpacity(255);
        gradeText->setScale(large ? 0.75f : 0.5f);
        gradeText->setPosition({w * 0.5f, h * 0.5f + (large ? 30 : 10)});
        gradeText->runAction(fadeTo(0.6f, 0));
        const float gradeY = gradeText->getPosition().y;
        // Uses the widest grade word, not the present one, so the score does not jump between
        // grades. With w 1000, a widest word of 400 and scale 0.5 the limit is 500 + 100 + 10 =
        // 610.
        viewLayer->keepScoreRightOf(w * 0.5f + widestGrade * gradeText->getScaleX() / 2 + kBesideGap);

        if (grade == Grade::Good || grade == Grade::Great || grade == Grade::Perfect) {
            comboText->setFontFile(font);
            comboText->setString(fmt::format("{}", game.combo));
            comboText->stopAllActions();
            comboText->setOpacity(255);
            comboText->setScale(large ? 0.75f : 0.5f);
            comboText->setPosition({w * 0.5f, gradeY - (large ? 100 : 70)});
            comboText->runAction(fadeTo(0.5f, 0));
            // pointRate is set in updateNote, so this is the rate of the last tick that got that
            // far.
            if (game.pointRate > 1) {
                // Beside the combo count: beside the judgement word it would run into the score.
                rateText->setFontFile(font);
                rateText->setString(fmt::format("X {}", game.pointRate));
                rateText->stopAllActions();
                rateText->setOpacity(255);
                rateText->setScale(large ? 0.45f : 0.35f);
                // The combo count is centred and the rate is anchored at its left edge: a count 80
                // wide at scale 0.5 puts the rate 20 + 10 to the right of the middle.
                const float comboHalf = comboText->getContentSize().width * comboText->getScaleX() / 2;
                rateText->setPosition({w * 0.5f + comboHalf + kBesideGap, comboText->getPosition().y});
                rateText->runAction(fadeTo(0.5f, 0));
            }
        } else if (grade == Grade::Miss) {
            missText->stopAllActions();
            missText->setOpacity(255);
            // A note that passed by was too late; a MISS from any other source reads as too fast.
            missText->setString(Common::lang(source == SOURCE_PASSED ? "game::play::tooLate" : "game::play::tooFast"));
            missText->runAction(fadeTo(0.5f, 0));
            // The broken combo takes its rate off the screen at once, without waiting for the
            // fade.
            rateText->stopAllActions();
            rateText->setOpacity(0);
        }
    }
    judgeLayer->runAction(scaleTo(0.3f, 0.85f));
}

void GameLayer::changeFeverMode(bool on) {
    feverBg->setVisible(on);
    if (on) viewLayer->showFeverMode(playRoot);
    // feverBg2 is made at a reset with high quality and is null otherwise, so both the pointer and
    // the present setting are tested.
    if (feverBg2 && __settingInfo.graphicQuality == QUALITY_HIGH) feverBg2->setVisible(on);
    // The highlights were made anew in the fever's colour.
    viewLayer->showHighlight();
}
