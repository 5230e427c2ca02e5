// Everything that the game needs around it but a window: its folders, its server and the services behind the bridge.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "app/AppDelegate.h"
#include "desktop/DataFolder.h"
#include "desktop/Services.h"
#include "server/LocalServer.h"

namespace desktop {

class Host {
public:
    using ServerSetup = std::function<void(server::Config&)>;

    /// Throws std::runtime_error with a message for the player.
    Host(const Options& options, AppDelegate::SceneFactory firstScene, Browser browser = openInSystemBrowser,
         const ServerSetup& adjustServer = {})
        : Host(DataFolder(options.dataDir), options, std::move(firstScene), std::move(browser), adjustServer) {}
    /// On a data folder that was taken before, so that a copy which may not run learns it before anything opens.
    Host(DataFolder folder, const Options& options, AppDelegate::SceneFactory firstScene,
         Browser browser = openInSystemBrowser, const ServerSetup& adjustServer = {});
    /// Takes the game and the engine down, while the server can still hear the last reports.
    ~Host();

    /// The director's frame size is set by then.
    void launch() { app_.onLaunch(); }
    void setInBackground(bool inBackground);
    bool isInBackground() const { return inBackground_; }
    bool exitRequested() const { return services_.exitRequested(); }

    /// Empty when the game talks to another server.
    std::optional<server::LocalServer> localServer;

private:
    DataFolder folder_;
    Services services_;
    AppDelegate app_;
    bool inBackground_ = false;
};

}  // namespace desktop
