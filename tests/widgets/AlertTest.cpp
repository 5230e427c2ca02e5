/*
 * Drives the alert and the loading overlay on the headless driver, through taps and the back key,
 * and checks what they show and what their delegate hears. Screen plays the delegate and writes
 * into a Calls record that lives longer than it does, so the tests can also look at what was
 * reported while a screen went away. Most tests start from openAlert(), which leaves a fresh
 * screen with one alert on it, one frame old.
 */
#include <gmock/gmock.h>

#include "app/Tags.h"
#include "common/Common.h"
#include "engine/core/Notifications.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/LoadingLayer.h"
#include "widgets/MAlertLayer.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// What a delegate was told, kept outside it so that it can be read after the delegate has gone.
struct Calls {
    // Tags of the pressed buttons, in order.
    std::vector<int> pressed;
    // Each popup status reported, in order; false is what a closing alert sends.
    std::vector<bool> status;
};

// Keeps only a reference to the record, which therefore has to be declared before the screen and
// outlive it.
class Screen : public engine::Layer, public MAlertLayerDelegate {
public:
    explicit Screen(Calls& calls) : calls_(calls) {}
    void btnAlertClick(engine::Node* button) override { calls_.pressed.push_back(button->getTag()); }
    void setPopupLayerStatus(bool open) override { calls_.status.push_back(open); }

private:
    Calls& calls_;
};

/// Counts NOTI_TOUCH_SCREEN.
class TouchWatcher {
public:
    TouchWatcher() {
        // The callback holds this object's address, so a watcher has to stay where it was made.
        engine::notifications::observe(NOTI_TOUCH_SCREEN,
                                       {target_, [this](const engine::Value& point) {
                                            // A point comes as an array of x and y. Anything of
                                            // another shape is left out, so the size of points
                                            // counts only well-formed reports.
                                            if (const engine::Array* xy = point.asArray(); xy && xy->size() == 2) {
                                                points.push_back({static_cast<float>((*xy)[0].asDouble()),
                                                                  static_cast<float>((*xy)[1].asDouble())});
                                            }
                                        }});
    }
    std::vector<engine::Point> points;

private:
    engine::Ref<engine::Node> target_ = engine::Node::create();
};

class AlertTest : public ::testing::Test {
protected:
    /// An alert on a screen of its own, as the hub shows one.
    MAlertLayer* openAlert(const std::string& msg, bool showCancel) {
        // Replaces the screen of an earlier call, so a test may open several alerts in turn.
        screen = engine::make<Screen>(calls);
        driver.show(screen);
        MAlertLayer* alert = MAlertLayer::create();
        alert->delegate = screen.get();
        alert->setMsg(msg);
        alert->show();
        alert->showClose(true);
        alert->showCancel(showCancel);
        screen->addChild(alert);
        driver.step();
        return alert;
    }

    Calls calls;  // Outlives the driver, whose last scene still reports to the screen as it goes.
    support::Driver driver;
    support::GameText text;
    engine::Ref<Screen> screen;
};

// The limit is 100 bytes, not characters: 100 letters keep size 25 and 101 drop to 22. The short
// Korean text has 5 syllables of 3 bytes and a space, 16 bytes in all, and keeps 25.
TEST_F(AlertTest, MessageSizeFollowsItsLengthInBytes) {
    MAlertLayer* alert = openAlert("", false);
    const struct {
        std::string msg;
        float size;
    } cases[] = {{std::string(100, 'a'), 25},
                 {std::string(101, 'a'), 22},
                 {"짧은 메시지", 25},
                 // 34 Korean characters are 102 bytes.
                 {[] {
                      std::string korean;
                      for (int i = 0; i < 34; ++i) korean += "가";
                      return korean;
                  }(),
                  22}};
    for (const auto& [msg, size] : cases) {
        alert->setMsg(msg);
        EXPECT_EQ(alert->getMessage()->getFontSize(), size) << msg.size();
        EXPECT_EQ(alert->getMessage()->getString(), msg);
    }
    // The pack's line breaks are CR LF, which put the message on two lines as LF alone does.
    alert->setMsg("You are out of hearts.\nGet more?");
    // The size of the text with LF alone is the measure; a CR that was drawn or counted as a break
    // of its own would change it.
    const engine::Size plain = alert->getMessage()->getContentSize();
    alert->setMsg("You are out of hearts.\r\nGet more?");
    EXPECT_EQ(alert->getMessage()->getContentSize(), plain);
}

TEST_F(AlertTest, OneButtonAlertShowsOnlyTheConfirmButtonCentred) {
    MAlertLayer* alert = openAlert("Quit?", false);
    engine::Node* confirm = driver.findButton(TAG_ALERT_OK);
    ASSERT_NE(confirm, nullptr);
    EXPECT_NEAR(confirm->getWorldBox().center().x, alert->getFrame()->getWorldBox().center().x, 0.5f);
    EXPECT_EQ(driver.findButton(TAG_CANCEL), nullptr);
    // The spare button is never in view: the only other button is the close button.
    int buttonsInView = 0;
    for (engine::Node* node : driver.nodes()) {
        // A menu item counts only if a search for its tag comes back with that very node, which
        // leaves out the spare button. The two that remain are confirm and close.
        if (dynamic_cast<engine::MenuItem*>(node) && driver.findButton(node->getTag()) == node) ++buttonsInView;
    }
    EXPECT_EQ(buttonsInView, 2);

    // The same alert can switch layout while it is open: confirm gives up the centre and stands to
    // the left of cancel.
    alert->showCancel(true);
    ASSERT_NE(driver.findButton(TAG_CANCEL), nullptr);
    EXPECT_LT(driver.findButton(TAG_ALERT_OK)->getWorldBox().center().x,
              driver.findButton(TAG_CANCEL)->getWorldBox().center().x);
}

TEST_F(AlertTest, PressReachesTheDelegateAndTheAlertGoes) {
    MAlertLayer* alert = openAlert("Delete this song?", true);
    // The confirm button now carries this tag, so it is both what the driver looks for and what
    // the delegate receives.
    alert->setBtnTag(TAG_DELETE_MUSIC);
    driver.tapButton(TAG_DELETE_MUSIC);
    EXPECT_THAT(calls.pressed, ElementsAre(TAG_DELETE_MUSIC));
    // Exactly one report, the closing one: opening the alert told the delegate nothing.
    EXPECT_THAT(calls.status, ElementsAre(false));
    EXPECT_EQ(driver.findByTag(TAG_ALERT_LAYER), nullptr);
    EXPECT_EQ(screen->getChildByTag(TAG_ALERT_LAYER), nullptr);
}

TEST_F(AlertTest, BackKeyPressesCancelWhateverTheCancelButtonsTag) {
    MAlertLayer* alert = openAlert("Log out?", true);
    alert->setBtnCancelTag(TAG_KEEP_MUSIC);
    // Even right after another press of the same tag, which only skips the feedback.
    Common::effectClick(TAG_CANCEL, nullptr);
    driver.back();
    // The delegate gets TAG_CANCEL although the button itself was given TAG_KEEP_MUSIC.
    EXPECT_THAT(calls.pressed, ElementsAre(TAG_CANCEL));
    EXPECT_EQ(screen->getChildByTag(TAG_ALERT_LAYER), nullptr);
}

TEST_F(AlertTest, TouchOutsideTheButtonsIsSwallowedAndOnlyReported) {
    openAlert("Notice", true);
    // Made after the alert is up, so that it hears only the tap below.
    TouchWatcher watcher;
    driver.tap({5, 5});
    EXPECT_THAT(calls.pressed, IsEmpty());
    // Fatal on failure, because the next line reads the first element.
    ASSERT_EQ(watcher.points.size(), 1u);
    EXPECT_EQ(watcher.points[0], (engine::Point{5, 5}));
    EXPECT_NE(driver.findByTag(TAG_ALERT_LAYER), nullptr);
}

TEST_F(AlertTest, LoadingOverlayKeepsTheAlertsButtonsFromTouches) {
    openAlert("Notice", true);
    LoadingLayer* overlay = Common::showLoadingLayer(0, screen, "Loading the ad…", 25);
    driver.step();
    EXPECT_EQ(overlay->getTag(), TAG_LOADING_LAYER);
    EXPECT_EQ(overlay->getZOrder(), 120);
    // The button can still be found under the overlay, and the tap lands on its place; the empty
    // record shows that the touch never got through to it.
    driver.tap(driver.findButton(TAG_ALERT_OK));
    EXPECT_THAT(calls.pressed, IsEmpty());

    Common::removeLoadingLayer(screen);
    driver.step();
    EXPECT_EQ(screen->getChildByTag(TAG_LOADING_LAYER), nullptr);
    // The same tap works once the overlay is gone, which proves that the overlay was what held it
    // back.
    driver.tapButton(TAG_ALERT_OK);
    EXPECT_THAT(calls.pressed, ElementsAre(TAG_ALERT_OK));
}

TEST_F(AlertTest, LoadingOverlayShowsItsMessageOnlyInModeZero) {
    screen = engine::make<Screen>(calls);
    driver.show(screen);
    // Mode 1 shows the spinning picture's sheet entry alone; the message is passed all the same,
    // to show that it is ignored.
    Common::showLoadingLayer(1, screen, "Opening the leaderboard", 25);
    driver.step();
    EXPECT_NE(driver.findByPicture("logo/loading.png"), nullptr);
    EXPECT_EQ(driver.findByText("Opening"), nullptr);
    // The first overlay has to go before the second, or the search below would look at both.
    Common::removeLoadingLayer(screen);
    Common::showLoadingLayer(0, screen, "Opening the leaderboard", 25);
    driver.step();
    EXPECT_NE(driver.findByText("Opening the leaderboard"), nullptr);
}

TEST_F(AlertTest, TellsAWholeDelegateWhenItGoesWithItsScreen) {
    openAlert("Notice", false);
    // The report comes during the removal itself, before another frame has run.
    screen->removeFromParent();
    EXPECT_THAT(calls.status, ElementsAre(false));
    // The screen and the alert go at the end of this frame, and nothing more is reported while they do.
    screen = nullptr;
    driver.step();
    EXPECT_THAT(calls.status, ElementsAre(false));
}

TEST_F(AlertTest, CallsNothingOfADelegateThatHasGone) {
    // The ready screen opens the alert on the hub, and is closed while the alert stays up.
    Calls readyCalls;
    // Declared after its record, so it is destroyed before it.
    engine::Ref<Screen> ready = engine::make<Screen>(readyCalls);
    driver.show(ready);
    MAlertLayer* alert = MAlertLayer::create();
    alert->delegate = ready.get();
    alert->show();
    // The alert is shown apart from the ready screen and is not its child, so removing that screen
    // leaves it open.
    driver.show(alert);
    driver.step();

    ready->removeFromParent();
    // Lets go of the test's own reference, so that nothing here keeps the delegate alive while the
    // alert still has it set.
    ready = nullptr;
    driver.step();
    // The press has nobody to report to, yet it must still close the alert.
    driver.tapButton(TAG_ALERT_OK);
    EXPECT_THAT(readyCalls.pressed, IsEmpty());
    EXPECT_THAT(readyCalls.status, IsEmpty());
    EXPECT_EQ(driver.findByTag(TAG_ALERT_LAYER), nullptr);
}

// Offsets are from the middle of the button. A price of 50 puts the icon at 26 to the left and the
// amount at 18 to the right; 150 needs room for a third digit and moves them to 32 and 22.
TEST_F(AlertTest, BuyButtonShowsThePriceAndMovesOutForThreeDigits) {
    const struct {
        int price;
        float iconShift, priceShift;
    } cases[] = {{50, -26, 18}, {150, -32, 22}};
    for (const auto& [price, iconShift, priceShift] : cases) {
        MAlertLayer* alert = openAlert("Unlock 7 lines?", false);
        alert->setBtnBuy(price, "Unlock", 22);
        QNMenu* confirm = alert->getConfirmButton();
        const float middle = confirm->getContentSize().width / 2;
        // The button's usual front label is hidden, as the icon, the amount and the new caption
        // take its place.
        EXPECT_FALSE(confirm->getCaption()->getFrontLabel()->isVisible());
        engine::Node* icon = nullptr;
        engine::Node* amount = nullptr;
        for (engine::Node* child : confirm->getChildren()) {
            // The pieces are told apart by what they show: the icon by its picture name, the
            // amount by a text that starts with "x ".
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
                sprite && sprite->getPictureName() == "icon/main/iconDia1.png") {
                icon = sprite;
            }
            if (auto* label = dynamic_cast<engine::Label*>(child); label && label->getString().starts_with("x ")) {
                amount = label;
            }
        }
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(amount, nullptr);
        // The cast holds because only a Label was ever stored in amount.
        EXPECT_EQ(static_cast<engine::Label*>(amount)->getString(), "x " + std::to_string(price));
        EXPECT_FLOAT_EQ(icon->getPosition().x, middle + iconShift) << price;
        EXPECT_FLOAT_EQ(amount->getPosition().x, middle + priceShift) << price;
        EXPECT_NE(driver.findByText("Unlock"), nullptr);
        alert->removeFromParent();
    }
}

}  // namespace
