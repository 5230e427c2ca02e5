// Launches the game, and tells it when it leaves and regains the foreground.
#pragma once

#include <functional>

#include "engine/core/Application.h"

namespace engine {
class Scene;
}

class AppDelegate : public engine::Application {
public:
    using SceneFactory = std::function<engine::Scene*()>;

    explicit AppDelegate(SceneFactory firstScene) : firstScene_(std::move(firstScene)) {}

    /// The director's frame size and the writable path are set by then.
    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    /// Derives the design size and the screen-ratio class from __winOriginSize.
    virtual bool setScreen();

private:
    SceneFactory firstScene_;
};
