/*
 * Fits the game to the screen at launch and halts it while it is in the background. Launch reads
 * the frame size first, since scale, ratio type and design size follow from it, and makes the
 * first scene last, once the size and writable path are in their globals. Both background events
 * are posted after the director has changed state.
 */
#include "app/AppDelegate.h"

#include "app/Globals.h"
#include "app/Tags.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Notifications.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

constexpr float kDesignHeight = 640;
constexpr double kWideRatio = 1.7;
constexpr double kMediumRatio = 1.5;

}  // namespace

bool AppDelegate::setScreen() {
    __winSize = __winOriginSize;
    // Guards the division below; the unscaled size then stands and the ratio type is left as it
    // was.
    if (__winOriginSize.height <= 0) return false;
    // Height always becomes 640: 1920x1080 gives about 1138x640, ratio 1.78, wide; 1024x768 gives
    // about 853x640, ratio 1.33, the 4:3 case.
    const float scale = kDesignHeight / __winOriginSize.height;
    const float width = __winOriginSize.width * scale;
    const float height = __winOriginSize.height * scale;
    __winSize = {width, height};

    const float ratio = width / height;
    __settingInfo.screenRatioType = static_cast<double>(ratio) >= kWideRatio     ? SCREEN_WIDE
                                    : static_cast<double>(ratio) >= kMediumRatio ? SCREEN_3_2
                                                                                 : SCREEN_4_3;
    engine::log("rate : {:f}, {:f}, size : {:f}x{:f}, osize : {:f}x{:f}", ratio, scale, width, height,
                __winOriginSize.width, __winOriginSize.height);
    engine::Director::shared().setDesignSize(__winSize);
    return true;
}

bool AppDelegate::onLaunch() {
    engine::Director& director = engine::Director::shared();
    __winOriginSize = director.getFrameSize();
    setScreen();
    director.setDisplayStats(engine::store::getInt("DEBUG_FPS") > 0);
    director.setAnimationInterval(1.0 / 60);
    __docPath = engine::files::writablePath();
    engine::log("{}", __docPath);
    if (firstScene_) director.runWithScene(firstScene_());
    return true;
}

void AppDelegate::onEnterBackground() {
    engine::audio::pauseMusic();
    engine::audio::pauseEffects();
    engine::Director::shared().pause();
    engine::notifications::post(APP_ENTER_BACKGROUND_EVENT);
}

void AppDelegate::onEnterForeground() {
    engine::Director::shared().resume();
    engine::notifications::post(APP_ENTER_FOREGROUND_EVENT);
    // Only effects resume here; the music paused earlier is not restarted by this method.
    engine::audio::resumeEffects();
}
