// The pause menu: its setting buttons from the language pack, their captions and steps, the sync offset and its keys.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/GamePopup.h"
#include "widgets/QNLabel.h"
#include "widgets/QNMenu.h"

namespace {

// The tests tap the menu's buttons by tag and read the effect back from the captions, from
// __settingInfo, from the values saved through Common and from the calls that Receiver notes down.
// The PauseMenu constructor sets the starting values, and open() then builds a menu that reports
// to the receiver and shows it. Two of those values, accuracy 0 and playViewSize 5, lie outside
// the 1 to 3 that the buttons step through, so opening the menu already tests how it treats them.
struct Receiver : GamePopupDelegate {
    std::vector<int> pressed;
    int backgrounds = 0;
    int closed = 0;
    void btnClick(engine::Node* sender) override { pressed.push_back(sender->getTag()); }
    void revive() override {}
    void showBackgroundImage() override { ++backgrounds; }
    void setPopupLayerStatus(bool open) override { closed += open ? 0 : 1; }
};

class PauseMenu : public support::ScreenTest {
protected:
    PauseMenu() {
        __settingInfo.vibration = SETTING_ON;
        __settingInfo.background = SETTING_ON;
        __settingInfo.accuracy = 0;
        __settingInfo.playViewSize = 5;
        __gameInfo.syncTime = -0.2f;
    }

    GamePopup* open() {
        GamePopup* menu = GamePopup::create();
        // The delegate is set before anything else because opening already calls it: the first
        // test finds one showBackgroundImage() call when open() returns.
        menu->delegate = &receiver;
        menu->pauseBegin();
        menu->initBtn();
        driver.show(menu);
        // A test still asks the menu for its parent after the back key has removed it from the
        // scene, so it is entered in kept while it is still shown.
        kept.emplace_back(menu);
        driver.step();
        return menu;
    }

    std::string caption(GamePopup* menu, const std::string& name) {
        return menu->getSettingButtons().at(name)->getCaption()->getString();
    }

    Receiver receiver;
};

TEST_F(PauseMenu, LaysTheSettingsOutInTwoColumnsByTheirPlaceInThePack) {
    GamePopup* menu = open();
    const auto& settings = menu->getSettingButtons();
    ASSERT_EQ(settings.size(), 4u);
    const engine::Sprite* panel = menu->getPanel();
    // The columns stand 150 to either side of the panel's middle and the rows are 85 apart. Place
    // 3, for example, has remainder 1 and quotient 1 when divided by 2, so it goes to the right
    // column of the second row, at 375 - 85 = 290.
    const float w = panel->getContentSize().width;
    // The pack gives background 0, accuracy 1, playViewSize 2 and vibration 3.
    const struct {
        const char* name;
        engine::Point at;
    } places[] = {{"background", {w / 2 - 150, 375}},
                  {"accuracy", {w / 2 + 150, 375}},
                  {"playViewSize", {w / 2 - 150, 290}},
                  {"vibration", {w / 2 + 150, 290}}};
    for (const auto& place : places) {
        // The places are in the panel's own coordinates, so they are turned into world ones to
        // match the button's world box.
        support::expectNear(settings.at(place.name)->getWorldBox().center(), panel->toWorld(place.at), place.name);
    }
    // The captions show the states; an accuracy out of its range reads as 1.
    EXPECT_EQ(caption(menu, "vibration"), "Vibration: On");
    EXPECT_EQ(caption(menu, "accuracy"), "Judgement: Large");
    EXPECT_EQ(__settingInfo.accuracy, 1);
    // Unlike accuracy, a playViewSize of 5 is not read as 1 on opening. Its caption stays blank
    // until a tap steps it to 1, as the next test shows.
    EXPECT_EQ(caption(menu, "playViewSize"), "");
    EXPECT_EQ(receiver.backgrounds, 1);
}

TEST_F(PauseMenu, EachSettingStepsSavesAndRefreshesEveryCaption) {
    GamePopup* menu = open();
    driver.tapButton(TAG_SETTING_VIBRATION);
    EXPECT_EQ(caption(menu, "vibration"), "Vibration: Off");
    EXPECT_EQ(Common::loadIntData("VIBRATION"), SETTING_OFF);
    // One call came from opening and one from this tap, although the setting that changed was
    // vibration.
    EXPECT_EQ(receiver.backgrounds, 2);

    // Opening turned accuracy 0 into 1, so three taps go once round the ring and end where they
    // began.
    for (const int expected : {2, 3, 1}) {
        driver.tapButton(TAG_SETTING_ACCURACY);
        EXPECT_EQ(Common::loadIntData("ACCURACY"), expected);
    }
    EXPECT_EQ(caption(menu, "accuracy"), "Judgement: Large");

    driver.tapButton(TAG_SETTING_PLAY_VIEW_SIZE);
    EXPECT_EQ(__settingInfo.playViewSize, 1);
    EXPECT_EQ(caption(menu, "playViewSize"), "Playfield: 100%");
    // A value past either end starts again at 1, the largest too.
    for (const int odd : {INT32_MAX, INT32_MIN, 3}) {
        // The value is changed behind the open menu's back, so the tap has to step from
        // __settingInfo itself. Adding 1 to INT32_MAX would overflow, so the range must be tested
        // before the step.
        __settingInfo.playViewSize = odd;
        driver.tapButton(TAG_SETTING_PLAY_VIEW_SIZE);
        __settingInfo.accuracy = odd;
        driver.tapButton(TAG_SETTING_ACCURACY);
        EXPECT_EQ(Common::loadIntData("PLAY_VIEW_SIZE"), 1) << odd;
        EXPECT_EQ(Common::loadIntData("ACCURACY"), 1) << odd;
    }

    driver.tapButton(TAG_SETTING_BACKGROUND);
    EXPECT_EQ(Common::loadIntData("BACKGROUND"), SETTING_OFF);
    EXPECT_EQ(caption(menu, "background"), "Background: Off");
    EXPECT_TRUE(receiver.pressed.empty()) << "A setting does not close the menu";
    EXPECT_NE(menu->getParent(), nullptr);
}

TEST_F(PauseMenu, TheSyncArrowsStepATenthAndStoreWhatTheyShow) {
    GamePopup* menu = open();
    EXPECT_EQ(menu->getSyncLabel()->getString(), "-0.2 s");
    driver.tapButton(GamePopup::TAG_SYNC_UP);
    driver.tapButton(GamePopup::TAG_SYNC_UP);
    // GAME_SYNC holds whole tenths of a second. Two steps up from -0.2 must give exactly 0 and the
    // text "0.0 s", without a float remainder or a minus sign; six steps down then give -6.
    EXPECT_EQ(Common::loadIntData("GAME_SYNC"), 0);
    EXPECT_EQ(menu->getSyncLabel()->getString(), "0.0 s");
    for (int i = 0; i < 6; ++i) driver.tapButton(GamePopup::TAG_SYNC_DOWN);
    EXPECT_EQ(Common::loadIntData("GAME_SYNC"), -6);
    EXPECT_EQ(menu->getSyncLabel()->getString(), "-0.6 s");
}

TEST_F(PauseMenu, TheBackKeyLeavesAndTheCornerResumes) {
    GamePopup* menu = open();
    driver.back();
    EXPECT_EQ(receiver.pressed, std::vector<int>{GamePopup::TAG_LEAVE});
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_GE(receiver.closed, 1);

    // Both menus report to the same receiver, so without this the leave tag of the first would
    // stand before the resume tag in the comparison below.
    receiver.pressed.clear();
    GamePopup* again = open();
    // Two buttons resume: the corner's and the one at the bottom.
    const std::vector<engine::Node*> resume = buttons(GamePopup::TAG_RESUME);
    ASSERT_EQ(resume.size(), 2u);
    const engine::Sprite* panel = again->getPanel();
    const engine::Point corner =
        panel->toWorld({panel->getContentSize().width - 10, panel->getContentSize().height - 10});
    // The order of the two buttons is not relied on: the loop picks the one whose box covers a
    // point 10 units in from the panel's corner.
    engine::Node* closeMark = resume[0];
    for (engine::Node* button : resume) {
        if (button->getWorldBox().contains(corner)) closeMark = button;
    }
    driver.tap(closeMark);
    EXPECT_EQ(receiver.pressed, std::vector<int>{GamePopup::TAG_RESUME});
}

}  // namespace
