#include "desktop/Host.h"

#include <stdexcept>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/WaitingFiles.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/scene/Director.h"
#include "library/FolderParsingLayer.h"

namespace desktop {

Host::Host(DataFolder folder, const Options& options, AppDelegate::SceneFactory firstScene, Browser browser,
           const ServerSetup& adjustServer)
    : folder_(std::move(folder)),
      services_(options, folder_.deviceId(), std::move(browser)),
      app_(std::move(firstScene)) {
    if (!engine::files::exists("lang/common.json")) {
        throw std::runtime_error("the game's assets are missing from " + engine::files::installedAssetFolder());
    }
    engine::files::setWritablePath(folder_.path());

    AppConfig& config = appConfig();
    config.appInfoUrl = options.serverUrl;
    config.graphBaseUrl = options.graphUrl;
    config.socialAppId = options.socialAppId;
    config.defaultPhotoUrl = options.defaultPhotoUrl;
    config.firstRunSync = 0;  // The audio position already allows for the device's delay.

    server::Secret secret{options.key, options.iv};
    if (options.serverUrl.empty()) {
        server::Config local{.database = folder_.path() + "server.db",
                             .assets = engine::files::fullPath("server"),
                             .warn = [](const std::string& trouble) { engine::log("server : {}", trouble); }};
        if (adjustServer) adjustServer(local);
        config.appInfoUrl = localServer.emplace(local).appInfoUrl();
        secret = local.secret;
    }
    if (!config.setCipher(secret.key, secret.iv)) throw std::runtime_error("the key and the IV must be 16 bytes each");
}

Host::~Host() {
    // A last try for what the disk refused, which goes with the game.
    waitingFiles::writeAgain();
    waitingFiles::forget();
    engine::Director::shared().shutDown();
    // The list cache is written behind the game's back; what is still on its way is on disk before the records go.
    FolderParsingLayer::flushMusicList();
    resetGlobals();
}

void Host::setInBackground(bool inBackground) {
    if (std::exchange(inBackground_, inBackground) == inBackground) return;
    if (inBackground) {
        app_.onEnterBackground();
    } else {
        app_.onEnterForeground();
    }
}

}  // namespace desktop
