// The notes on the display, each tick: the height law, the chain lines, hidden modes, lane shadows, removal of passed
// notes and the spinner display.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "game/GameRules.h"
#include "game/GameViewLayer.h"
#include "game/NoteLayer.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kTickSeconds = 0.2f;

std::optional<float> heightOf(float time, float now) {
    return rules::noteHeight(time - now, __gameInfo.noteMoveTime, __gameInfo.playViewHeight,
                             Common::getAreaPerfectCenter());
}

void logScale(const char* what, double scale, float y) {
    if (scale < -200 || scale > 200) log("{} scale out of range : {:f} at y {:f}", what, scale, y);
}

}  // namespace

void GameViewLayer::setMoveNote() {
    NoteLayer* spinning = nullptr;
    bool anySpinner = false;
    for (std::size_t i = 0; i < __gameInfo.noteList.size(); ++i) {
        NoteLayer* note = __gameInfo.noteList[i];
        if (!note || note->time == 0) continue;
        const float now = Common::getCurrentTime();
        if (note->objectType == kSpinnerType) {
            // Each spinner runs in its own span; a later one does not hide an earlier one.
            anySpinner = true;
            if (!spinning && note->spinsAt(now)) spinning = note;
            continue;
        }
        if (note->subNotes.empty()) {
            placeSingle(note, now);
        } else {
            placeSlider(note, now);
        }
    }
    if (spinning) {
        __gameInfo.circleStartTime = spinning->time;
        __gameInfo.circleEndTime = spinning->spinEndTime;
        showSpinner(Common::getCurrentTime());
    } else if (anySpinner) {
        hiddenCircle();
    }
}

void GameViewLayer::placeSingle(NoteLayer* note, float now) {
    const auto y = heightOf(note->time, now);
    if (!y || !note->holder) return;
    note->holder->setPosition({note->posX, *y});
    const double rate = __gameInfo.playViewRate;
    const double scale = rate * 0.8 + (rate * 6 - rate * 0.8) * double(*y) / double(__gameInfo.playViewHeight);
    note->noteSprite->setScaleY(float(scale));
    setHiddenNote(int(*y), note->noteSprite, note->isDimmed() ? NoteLayer::kDimmedOpacity : 255);
    setShadowNote(note);
}

void GameViewLayer::placeSlider(NoteLayer* head, float now) {
    const auto y = heightOf(head->time, now);
    if (!y || !head->holder) return;
    const double rate = __gameInfo.playViewRate;
    const double viewHeight = __gameInfo.playViewHeight;
    head->holder->setPosition({head->posX, *y});
    const double scale = rate * 0.8 + (rate * 6 - rate * 0.8) * double(*y) / viewHeight;
    if (scale > 0) head->noteSprite->setScaleY(float(scale));
    logScale("head", scale, *y);
    setHiddenNote(int(*y), head->noteSprite, head->isDimmed() ? NoteLayer::kDimmedOpacity : 255);
    setShadowNote(head);

    // Later notes stand higher, until the height law leaves them waiting above the field, as it then leaves every
    // note after them. The first one left waiting is built, so that the line from the last note placed runs to it.
    const bool restWait = head->chainInTimeOrder && notesWaitAboveTheField();
    for (NoteLayer* sub : head->subNotes) {
        if (!restWait) sub->build();
        if (sub->time == 0) continue;
        const auto subY = heightOf(sub->time, Common::getCurrentTime());
        if (!subY && restWait) {
            sub->build();
            break;
        }
        if (!subY) continue;
        sub->build();
        sub->holder->setPosition({sub->posX, *subY});
        const double subScale = rate * 0.1 + 1.35 * double(*subY) / viewHeight;
        if (subScale > 0) sub->noteSprite->setScaleY(float(subScale));
        logScale("chain", subScale, *subY);
        sub->holder->setVisible(true);
        setHiddenNote(int(*subY), sub->noteSprite);
    }
    drawChainLines(head);
}

bool GameViewLayer::notesWaitAboveTheField() {
    return __gameInfo.noteMoveTime > 0 && __gameInfo.playViewHeight > 0 &&
           __gameInfo.playViewHeight - Common::getAreaPerfectCenter() > 0;
}

std::uint64_t GameViewLayer::chainLineShapes_ = 0;

void GameViewLayer::drawChainLines(NoteLayer* head) {
    NoteLayer* from = head;
    for (std::size_t next = 0; from; ++next) {
        Sprite* line = from->lineSprite;
        if (next >= head->subNotes.size()) {
            if (line) line->setVisible(false);
            break;
        }
        NoteLayer* to = head->subNotes[next];
        // The notes after the first one left waiting have no pictures yet, nor lines to show.
        if (!to->isBuilt()) break;
        if (line && from->holder && to->holder) {
            const Point a = from->holder->getPosition(), b = to->holder->getPosition();
            // Drawn again between the same ends, the line would come out the same: most of a long chain waits
            // above the field or has long passed.
            const NoteLayer::LineDrawing drawing{a, b, __gameInfo.hiddenMode, __gameInfo.playViewHeight};
            if (line->isVisible() && from->lineDrawn == drawing) {
                from = to;
                continue;
            }
            from->lineDrawn = drawing;
            line->setVisible(true);
            if (b.y >= 0) {
                ++chainLineShapes_;
                // A strip from this note to the next, turned to run along the segment.
                const Point d = b - a;
                const float length = std::sqrt(d.lengthSquared());
                line->setTextureRect({0, 0, length, 20});
                const Point base = line->getParent() == from->holder ? from->holder->getContentSize().center() : a;
                line->setPosition(base + d * 0.5f);
                line->setRotation(-std::atan2(d.y, d.x) * kDegreesPerRadian);
                setHiddenNote(int(a.y + d.y * 0.5f), line);
            }
        }
        from = to;
    }
}

void GameViewLayer::setHiddenNote(int y, Node* picture, int most) {
    if (!picture) return;
    if (const auto opacity = rules::hiddenOpacity(__gameInfo.hiddenMode, y, __gameInfo.playViewHeight)) {
        // A judged head stays dimmed as it comes out from under the cover.
        picture->setOpacity(std::min(*opacity, most));
        // Opacity does not pass to children: a fever note's flash shows only while the note itself fully shows.
        for (const Ref<Node>& child : picture->getChildren()) child->setVisible(*opacity == 255 && most == 255);
    }
}

void GameViewLayer::setShadowNote(NoteLayer* note) {
    const float d = note->time - Common::getCurrentTime();
    if (d >= 0.5f) return;
    const auto found = __gameInfo.noteShadow.find(note->lane);
    if (found == __gameInfo.noteShadow.end()) return;
    GameInfo::NoteShadow& shadow = found->second;
    // The first note to come within half a second of its lane keeps the shadow.
    if (shadow.noteId != 0 && shadow.noteId != note->objectId) return;
    shadow.noteId = note->objectId;
    Sprite* sprite = shadow.sprite;
    if (note->holder && note->holder->getPosition().y < 20) {
        shadow.noteId = 0;
        if (sprite) sprite->setOpacity(0);
    } else if (sprite) {
        sprite->setOpacity(rules::shadowOpacity(d));
    }
}

void GameViewLayer::removeNoteCheck(bool all) {
    auto& notes = __gameInfo.noteList;
    for (std::size_t i = 0; i < notes.size();) {
        const Ref<NoteLayer> note = notes[i];
        if (!note) {
            notes.erase(notes.begin() + std::ptrdiff_t(i));
            continue;
        }
        const float now = Common::getCurrentTime();
        if (note->objectType == kSpinnerType) {
            // A spinner goes once its own span is over, even when everything else goes.
            if (note->spinEndTime < now) {
                note->detach();
                notes.erase(notes.begin() + std::ptrdiff_t(i));
                hiddenCircle();
                continue;
            }
            ++i;
            continue;
        }
        if (!all && double(note->time - now) >= -kRemoveAfter) {
            ++i;
            continue;
        }
        if (!note->subNotes.empty()) {
            if (!all && double(note->subNotes.back()->time - now) >= -kRemoveAfter) {
                ++i;
                continue;
            }
            for (NoteLayer* sub : note->subNotes) sub->detach();
            note->subNotes.clear();
        }
        note->detach();
        notes.erase(notes.begin() + std::ptrdiff_t(i));
    }
}

void GameViewLayer::showSpinner(float now) {
    NoteLayer* display = __gameInfo.circleNote;
    __gameInfo.isCircleActive = true;
    if (!display || !display->holder) return;
    const double opacity = rules::spinnerOpacity(now, __gameInfo.circleStartTime, __gameInfo.circleEndTime);
    if (opacity != double(display->holder->getOpacity())) setSpinnerOpacity(int(opacity), false);
    // Once a finger has turned it, only the discs remain.
    if (__gameInfo.circleTouched) setSpinnerOpacity(0, true);
}

void GameViewLayer::setSpinnerOpacity(int opacity, bool guidesOnly) {
    NoteLayer* display = __gameInfo.circleNote;
    if (!display) return;
    if (!guidesOnly) {
        for (Node* part : {static_cast<Node*>(display->holder), static_cast<Node*>(display->noteSprite),
                           static_cast<Node*>(display->circleSprite)}) {
            if (part) part->setOpacity(opacity);
        }
    }
    for (Node* part : {static_cast<Node*>(display->fingerSprite), static_cast<Node*>(display->spinSprite),
                       static_cast<Node*>(display->spinLabel)}) {
        if (part) part->setOpacity(opacity);
    }
}

void GameViewLayer::circleRotationLayer(std::span<const Touch> touches) {
    NoteLayer* display = __gameInfo.circleNote;
    const float now = Common::getCurrentTime();
    for (const Touch& touch : touches) {
        if (touch.id != 0) continue;
        const Point moved = __gameInfo.circleTouchPoint - touch.location;
        const float degrees = std::max(std::abs(moved.x), std::abs(moved.y)) / 10 * 1.5f;
        if (display && display->holder) display->holder->setRotation(display->holder->getRotation() + degrees);
        if (display && display->noteSprite) {
            display->noteSprite->setRotation(display->noteSprite->getRotation() - degrees);
        }
        __gameInfo.circleTouchPoint = touch.location;
        if (__gameInfo.circleTickTime < now && now >= __gameInfo.circleStartTime && now <= __gameInfo.circleEndTime) {
            __gameInfo.circleTickTime = now + kTickSeconds;
            if (delegate) delegate->noteTouched(-1, Grade::Perfect, {}, true, false);
        }
    }
}

void GameViewLayer::hiddenCircle() {
    setSpinnerOpacity(0, false);
    __gameInfo.isCircleActive = false;
    __gameInfo.circleTouched = false;
}
