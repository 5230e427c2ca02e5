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
#include "engine/core/Notifications.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"

namespace support {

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
    GameText text{"eng"};
    engine::Ref<engine::Node> watcher;
    std::vector<std::string> alerts;              ///< The messages posted to the hub.
    std::vector<engine::Ref<engine::Node>> kept;  ///< Screens that the tests look at after they have closed.
};

inline void expectNear(engine::Point actual, engine::Point expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

}  // namespace support
