// The page on which the player picks archives to download. It is served on loopback under a path that only the
// browser that we open is told, and passes the player's choice to the game over the bridge.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Value.h"

namespace desktop {

class DownloadPage {
public:
    DownloadPage();
    ~DownloadPage();

    /// Starts serving on the first call. Empty when no port can be had.
    std::string url();

    /// The parameters of "setDownloadInfo" and of "returnDownloadCnt".
    void setInfo(const engine::Dictionary& info);
    void setCount(const engine::Dictionary& count);

private:
    class Site;
    std::unique_ptr<Site> site_;
};

}  // namespace desktop
