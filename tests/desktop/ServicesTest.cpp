/*
 * Sends native calls as the game does and checks what the desktop's Services answer. A call goes
 * out by name through NativeCall, and its answers come back as dictionaries to a receiver tied to
 * the layer on screen. The fixture's call() runs the driver for a moment so that they can arrive,
 * and returns them in order. Opening the browser is replaced by a function that notes the address,
 * so no test opens a real page.
 */
#include <gmock/gmock.h>

#include "app/Globals.h"
#include "common/NativeCall.h"
#include "desktop/Services.h"
#include "engine/scene/Layer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace desktop {
namespace {

using namespace engine;

/// The game's side of the bridge: one screen that sends calls and keeps what comes back.
class ServicesTest : public testing::Test {
protected:
    // The services are built here in the body because their options need the path of storage_,
    // which exists by then.
    ServicesTest() {
        Options options;
        options.storageDir = storage_ / "";
        services_.emplace(options, "device-7", [this](const std::string& url) {
            browsed_.push_back(url);
            return true;
        });
        screen_ = Layer::create();
        driver_.show(screen_);
    }

    /// The answers to one call, as the game's receiver gets them.
    std::vector<Dictionary> call(const std::string& name, const NativeCall::Params& params = {}) {
        std::vector<Dictionary> answers;
        // A null answer is skipped, so the tests count dictionaries only.
        NativeCall::callMap(name, params, {screen_, [&answers](const Dictionary* answer) {
                                               if (answer) answers.push_back(*answer);
                                           }});
        driver_.run(0.1);
        // The receiver writes into the local `answers`, so the group that bears the call's name is
        // removed before that vector goes out of scope.
        bridge::removeGroup(name);
        return answers;
    }

    // Declared first and so destroyed last: the folder outlasts the driver and the services that
    // use it.
    support::TempDir storage_;
    support::Driver driver_;
    std::optional<Services> services_;
    Layer* screen_ = nullptr;
    std::vector<std::string> browsed_;
};

TEST_F(ServicesTest, EveryCallThatWaitsGetsAnAnswer) {
    const struct {
        const char* call;
        const char* result;  // "" for answers without one
    } cases[] = {{"getDeviceInfo", ""},
                 {"getNetwork", ""},
                 {"ADMOB_createBanner", ""},
                 {"GPG_requestLogin", "failure"},
                 {"GPG_showLeaderboard", "failure"},
                 {"FB_requestLogin", "failure"},
                 {"FB_requestAccessToken", "failure"},
                 {"FB_requestLogout", "success"},
                 {"FB_requestSendWing", "failure"},
                 {"FB_requestInvite", "failure"},
                 {"noSuchCall", "failure"}};
    for (auto [name, result] : cases) {
        const auto answers = call(name);
        // Exactly one answer, also for a name that no service knows: a game that waits for a reply
        // gets a failure and not silence.
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_EQ(answers[0].getString("callname"), name);
        if (*result) {
            EXPECT_EQ(answers[0].getString("result"), result) << name;
        }
    }
}

TEST_F(ServicesTest, TheDeviceHasItsIdAndSongsFolderAndNoBanner) {
    const auto device = call("getDeviceInfo");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0].getString("deviceID"), "device-7");
    EXPECT_EQ(device[0].getString("sdcard"), storage_ / "");
    // The songs folder exists on disk by the time the answer is in, so the game can use it at
    // once.
    EXPECT_TRUE(std::filesystem::is_directory(storage_ / "Tamvelo/songs"));

    const auto banner = call("ADMOB_createBanner");
    ASSERT_EQ(banner.size(), 1u);
    // Sizes travel as strings. A banner of height "0" takes no room, while the screen's width is
    // still a real one.
    EXPECT_EQ(banner[0].getString("bannerHeight"), "0");
    EXPECT_NE(banner[0].getString("screenWidth"), "0");
}

TEST_F(ServicesTest, ARewardedAdvertStartsAndSucceedsWithItsOwnPayload) {
    const auto answers = call("ADS_open", {{"PRODUCT_ID", "heart1"}, {"PAYLOAD", "p-42"}});
    // The order counts: "started" comes before "success", and the product and payload of the
    // request come back with the success.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].getString("result"), "started");
    EXPECT_EQ(answers[1].getString("result"), "success");
    EXPECT_EQ(answers[1].getString("productID"), "heart1");
    EXPECT_EQ(answers[1].getString("payload"), "p-42");
}

TEST_F(ServicesTest, OnlyWebAddressesReachTheBrowser) {
    call("showWebApp", {{"url", "https://tamvelo.example/news"}});
    call("showWebApp", {{"url", "file:///etc/passwd"}});
    call("showWebApp", {{"url", "https://x.example/; rm -rf ~"}});
    // The file address is dropped. The one with shell characters arrives whole and unchanged, as a
    // single string.
    EXPECT_THAT(browsed_, testing::ElementsAre("https://tamvelo.example/news", "https://x.example/; rm -rf ~"));
    call("showWebView");
    ASSERT_EQ(browsed_.size(), 3u);
    // Without an address the call opens a page on this machine. The port is left out of the check.
    EXPECT_THAT(browsed_[2], testing::StartsWith("http://127.0.0.1:"));
}

TEST_F(ServicesTest, GameExitEndsTheProgram) {
    // Checked first, so that the true below can come only from the call.
    EXPECT_FALSE(services_->exitRequested());
    call("gameExit");
    EXPECT_TRUE(services_->exitRequested());
}

}  // namespace
}  // namespace desktop
