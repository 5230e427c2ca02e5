// The lane geometry of a run and the nodes that belong to each lane.
#include <fmt/format.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "engine/scene/Particles.h"
#include "game/GameData.h"

using namespace engine;

namespace {

// Size of the touch effect pool: setTouchEffect tops the list up to this many particles.
constexpr int kTouchEffectCount = 7;
// Negative on both axes, which keeps an idle particle left of and below the screen.
constexpr Point kParked{-200, -1200};

}  // namespace

bool GameData::init() {
    return Layer::init();
}

Point GameData::setPointScreenIn(Point osu) const {
    return rules::screenPointOf(osu, __winSize);
}

// Only x decides the lane. The areas are read from touchPosX, so that map must already suit the
// current line count.
int GameData::getNotePosition(Point point) const {
    return rules::laneOf(__gameInfo.touchPosX, point.x);
}

// Computes and logs the areas but leaves __gameInfo.touchPosX as it is; storing the result is up
// to the caller.
std::map<int, TouchPosX> GameData::setNoteTouchArea() const {
    auto areas = rules::touchAreas(__winSize.width, __gameInfo.line, __gameInfo.playViewRate);
    for (const auto& [lane, area] : areas) {
        log("#####NOTE {}, x1 : {:f}, center : {:f}, x2 : {:f}", lane, area.x1, area.center, area.x2);
    }
    return areas;
}

std::map<int, float> GameData::setNoteMovePoint() const {
    Sprite* playView = __gameInfo.playView;
    // Without a play view the centres are worked out from a width of 0.
    const float width = playView ? playView->getContentSize().width : 0;
    return rules::laneCentres(width, __gameInfo.line);
}

// Takes the old lights off the field, then builds one hidden light for each entry of
// noteMovePoint, so the lane centres must be set first. Without a play view the old lights still
// go and the map comes back empty.
std::map<int, Weak<Sprite>> GameData::setNoteHighlight() {
    for (auto& [lane, sprite] : __gameInfo.noteHighlight) {
        if (Sprite* old = sprite) old->removeFromParent();
    }
    __gameInfo.noteHighlight.clear();

    std::map<int, Weak<Sprite>> highlights;
    Sprite* playView = __gameInfo.playView;
    if (!playView) return highlights;
    const int width = rules::highlightWidth(__gameInfo.line);
    const std::string colour = __gameInfo.feverTime > 0 ? "Red" : "Blue";
    for (const auto& [lane, x] : __gameInfo.noteMovePoint) {
        Sprite* light = Sprite::fromFile("images/png2/noteHighlight" + colour + ".png");
        light->setAnchorPoint({0, 0});
        // The anchor is the lower left corner, so half the width is taken off to centre the light.
        // The halving is in integers: width 75 at x 100 starts at 63.
        light->setPosition({x - float(width / 2), 0});
        light->setOpacity(130);
        light->setVisible(false);
        light->setTextureRect({0, 0, float(width), __gameInfo.playViewHeight * 0.5f});
        playView->addChild(light);
        // The pulse ends at 130, the opacity set above, so the loop repeats without a jump.
        light->runAction(repeatForever(sequence({fadeTo(0.2f, 90), fadeTo(0.2f, 130)})));
        highlights[lane] = light;
    }
    return highlights;
}

std::map<int, GameInfo::NoteShadow> GameData::setNoteShadow() {
    for (auto& [lane, shadow] : __gameInfo.noteShadow) {
        if (Sprite* old = shadow.sprite) old->removeFromParent();
    }
    __gameInfo.noteShadow.clear();

    std::map<int, GameInfo::NoteShadow> shadows;
    Sprite* playView = __gameInfo.playView;
    if (!playView) return shadows;
    const int line = __gameInfo.line;
    for (const auto& [lane, x] : __gameInfo.noteMovePoint) {
        Sprite* shadow = Sprite::fromFrame("game/noteShadow.png");
        shadow->setPosition({x, 32});
        shadow->setScale(line == 4 || line == 5 ? 0.55f : 0.5f);
        // Must follow setScale, which sets both axes: with 4 lanes the shadow ends at 0.55 across
        // and 0.36 high.
        shadow->setScaleY(0.36f);
        shadow->setOpacity(0);
        shadow->setSkewX(float(Common::getSkew(line, lane)));
        playView->addChild(shadow, 1);
        shadows[lane] = {shadow, 0};
    }
    return shadows;
}

// The entries handed out carry plain pointers; touchParticles_ holds the references that keep the
// particles alive between runs.
std::vector<GameInfo::TouchEffect> GameData::setTouchEffect() {
    // One pool for the life of the app: every reset parks the same particles again.
    while (touchParticles_.size() < std::size_t(kTouchEffectCount)) {
        ParticleSystem* particle = ParticleSystem::fromFile("images/plist/touch.plist");
        particle->setScale(0.7f);
        touchParticles_.emplace_back(particle);
    }
    std::vector<GameInfo::TouchEffect> pool;
    for (const Ref<ParticleSystem>& particle : touchParticles_) {
        // Actions stop first, or one left from the last run could go on changing the opacity and
        // position set below.
        particle->stopAllActions();
        particle->setOpacity(255);
        particle->setPosition(kParked);
        pool.push_back({particle.get(), false});
    }
    return pool;
}
