// Answers the game's bridge calls, as far as a desktop can: it has no advert network, no Play Games and no Facebook
// login of its own.
#pragma once

#include <string>

#include "desktop/Browser.h"
#include "desktop/DownloadPage.h"
#include "desktop/Options.h"

namespace desktop {

class Services {
public:
    /// Is the bridge's host for as long as it lives.
    Services(Options options, std::string deviceId, Browser browser);
    ~Services();

    bool exitRequested() const { return exitRequested_; }

private:
    struct Call {
        std::string name;
        engine::Dictionary params;
    };

    void receive(const std::string& message);

    void deviceInfo(const Call& call);
    void network(const Call& call);
    void banner(const Call& call);
    void rewardedAdvert(const Call& call);
    void playGamesLogin(const Call& call);
    void socialToken(const Call& call);
    void succeed(const Call& call);
    void refuse(const Call& call);
    void showDownloadPage(const Call& call);
    void setDownloadInfo(const Call& call);
    void setDownloadCount(const Call& call);
    void showWebPage(const Call& call);
    void alert(const Call& call);
    void exit(const Call& call);
    void ignore(const Call&) {}

    void browse(const std::string& url);

    Options options_;
    std::string deviceId_;
    Browser browser_;
    DownloadPage downloadPage_;
    bool exitRequested_ = false;
};

}  // namespace desktop
