// The ready screen, the pause menu and the result screen on the headless driver, with the language pack, the sprite
// sheets, a user record and a watch on the alerts that the screens post to the hub.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Notifications.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "support/engine/Driver.h"

namespace support {

/// The language pack, the theme and the sprite sheets, as the game loads them at start; the globals get their first
/// values back at the end.
class ScreenText {
public:
    ScreenText() {
        __lang = "eng";
        __docPath = engine::files::writablePath();
        __langPackJson =
            CommonFunc::jsonMerge(CommonFunc::fileToJson("lang/common.json"), CommonFunc::fileToJson("lang/eng.json"));
        EXPECT_TRUE(__langPackJson.isObject()) << "The language packs did not load";
        __settingInfo.theme = "pink";
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            EXPECT_TRUE(engine::spriteFrames::addSheet(sheet)) << sheet;
        }
    }
    ~ScreenText() { resetGlobals(); }
    ScreenText(const ScreenText&) = delete;
    ScreenText& operator=(const ScreenText&) = delete;
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        __winSize = engine::Director::shared().getWinSize();
        __userInfo = std::make_unique<UserInfo>();
        __userInfo->user_idx = 7;
        __userInfo->user_id = "m7";
        __userInfo->userName = "Mina";
        watcher = engine::Node::create();
        engine::notifications::observe(NOTI_ALERT, {watcher.get(), [this](const engine::Value& info) {
                                                        const engine::Dictionary* alert = info.asDictionary();
                                                        alerts.push_back(alert ? alert->getString("msg") : "");
                                                    }});
    }

    /// The screens go while the delegates of the tests that opened them are still there.
    void TearDown() override {
        if (engine::Node* scene = engine::Director::shared().getRunningScene()) scene->removeAllChildren();
        driver.step();
        kept.clear();
    }

    /// The centre of a shown button in the window.
    engine::Point buttonAt(int tag) {
        engine::Node* button = driver.findButton(tag);
        EXPECT_NE(button, nullptr) << "No button " << tag;
        return button ? button->getWorldBox().center() : engine::Point{-1, -1};
    }

    /// Every shown button with that tag.
    std::vector<engine::Node*> buttons(int tag) {
        std::vector<engine::Node*> found;
        for (engine::Node* node : driver.nodes()) {
            if (dynamic_cast<engine::MenuItem*>(node) && node->getTag() == tag && node->isShown())
                found.push_back(node);
        }
        return found;
    }

    Driver driver;
    ScreenText text;
    engine::Ref<engine::Node> watcher;
    std::vector<std::string> alerts;              ///< The messages posted to the hub.
    std::vector<engine::Ref<engine::Node>> kept;  ///< Screens that the tests look at after they have closed.
};

inline void expectNear(engine::Point actual, engine::Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

}  // namespace support
