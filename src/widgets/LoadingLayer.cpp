/*
 * Builds the waiting overlay: init() lays a translucent cover over the window and sets a logo
 * above the centre turning without end, and setMsg() may add text below it. The tag set in init()
 * is what Common::removeLoadingLayer() searches for.
 */
#include "widgets/LoadingLayer.h"

#include "app/Tags.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

namespace {

constexpr engine::Color kCoverColor{0, 0, 0, 120};
constexpr float kSpinSeconds = 0.5f;

}  // namespace

LoadingLayer::LoadingLayer() : ModalLayer(TouchPriority::kLoading) {}

LoadingLayer::~LoadingLayer() {
    engine::log("# release LoadingLayer #");
}

bool LoadingLayer::init() {
    setTag(TAG_LOADING_LAYER);
    ui::addCover(this, kCoverColor);
    const engine::Size window = engine::Director::shared().getWinSize();
    engine::Sprite* logo =
        ui::addSprite(this, "logo/loading.png", {.at = {window.width / 2, window.height / 2 + 90}, .scale = 0.6f});
    logo->runAction(engine::repeatForever(engine::rotateBy(kSpinSeconds, 360)));
    return true;
}

// Adds a new label on every call and leaves earlier ones in place, so call it once for each layer.
// The anchor at the top centre makes longer text grow downwards, away from the logo.
void LoadingLayer::setMsg(const std::string& text, float size) {
    const engine::Size window = engine::Director::shared().getWinSize();
    QNLabel* message = QNLabel::create(text, size, "", false, 1.5f);
    message->setAnchorPoint({0.5f, 1});
    message->setPosition({window.width / 2, window.height / 2 - 30});
    message->setHorizontalAlignment(engine::HAlign::Center);
    message->setVerticalAlignment(engine::VAlign::Center);
    addChild(message);
}
