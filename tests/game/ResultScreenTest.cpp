// The result screen: its buttons after a failed and a completed run, its figures, its best line and its keys.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/GameResult.h"

namespace {

// Takes the place of the screen's owner and records what the screen reports: the tags of the
// pressed buttons in order, and how often a popup was said to close. Reports of opening are not
// counted.
struct Receiver : GameResultDelegate {
    std::vector<int> pressed;
    int closed = 0;
    void btnClick(engine::Node* sender) override { pressed.push_back(sender->getTag()); }
    void setPopupLayerStatus(bool open) override { closed += open ? 0 : 1; }
};

class ResultScreen : public support::ScreenTest {
protected:
    ResultScreen() {
        // The game info is global and outlives a test, so the grade counts of an earlier one are
        // dropped before a screen is opened.
        __gameInfo.gradeCnt.clear();
        __musicPlayer.musicInfo.title = "Neon Tide";
        __musicPlayer.musicInfo.artist = "Tamvelo";
        __userInfo->EXP_RANK_UP_VAL = 10;
        __userInfo->EXP_BEGIN_VAL = 5;
        __userInfo->EXP_GRADE_POINT_ARR = {{"SS", 20}, {"S", 15}};
    }

    // Hands over the delegate and the level figures before result() is called, and shows the
    // screen after it. Tests therefore set the globals and the fixture's fields first; changing
    // those fields later does not reach a screen already opened.
    GameResult* open(bool dead) {
        GameResult* screen = GameResult::create();
        screen->delegate = &receiver;
        screen->setTouchEnabled(false);
        screen->level = 1;
        screen->exp = exp;
        screen->levelStartExp = levelStartExp;
        screen->nextLevelExp = nextLevelExp;
        screen->previousBest = previousBest;
        screen->result(dead);
        driver.show(screen);
        // This reference keeps the screen alive once it has left the scene, so a test can still
        // ask it for its parent.
        kept.emplace_back(screen);
        driver.step();
        return screen;
    }

    // Gives the window position of a point 60 above the card's lower edge and fromRight in from
    // its right edge. The button slots lie 240 apart, at 613, 373 and 133.
    engine::Point slot(GameResult* screen, float fromRight) {
        const engine::Sprite* card = screen->getBackground();
        return card->toWorld({card->getContentSize().width - fromRight, 60});
    }

    Receiver receiver;
    // Left empty, it stands for a user without any record, which differs from a best of 0.
    std::optional<int> previousBest;
    int exp = 50, levelStartExp = 0, nextLevelExp = 60;
};

TEST_F(ResultScreen, AFailedRunOffersReviveBesideMainAndRetry) {
    __gameInfo.totalPoint = 4001;
    __gameInfo.gradeCnt = {{Grade::Perfect, 3}, {Grade::Miss, 9}};
    __musicPlayer.duration = 200;
    GameResult* screen = open(true);

    support::expectNear(buttonAt(GameResult::TAG_MAIN), slot(screen, 613), "Main");
    support::expectNear(buttonAt(GameResult::TAG_RETRY), slot(screen, 373), "Retry");
    support::expectNear(buttonAt(GameResult::TAG_REVIVE), slot(screen, 133), "Revive");
    EXPECT_EQ(screen->getGrade(), "F");
    // The length of 200 is not what withholds the points: a failed run gains none however long it
    // lasted.
    EXPECT_EQ(screen->getGainedExp(), 0);

    driver.run(2);
    EXPECT_NE(driver.findByText("4,001"), nullptr);
    EXPECT_NE(driver.findByPicture("icon/rank/rankF.png"), nullptr);
    EXPECT_EQ(driver.findByText("Accuracy"), nullptr);
    EXPECT_NE(driver.findByText("TOTAL SCORE"), nullptr);

    driver.tapButton(GameResult::TAG_REVIVE);
    EXPECT_EQ(receiver.pressed, std::vector<int>{GameResult::TAG_REVIVE});
    EXPECT_GE(receiver.closed, 1);
    EXPECT_EQ(screen->getParent(), nullptr);
}

TEST_F(ResultScreen, ACompletedRunCountsItsFiguresUpAndPreviewsTheExperience) {
    __gameInfo.totalPoint = 123456;
    __gameInfo.maxCombo = 1236;
    // Two Greats among the Perfects still give SS and an accuracy of 100.00%, so a Great counts in
    // full here. The SS is worth the 20 points set in the fixture.
    __gameInfo.gradeCnt = {{Grade::Perfect, 1234}, {Grade::Great, 2}};
    __gameInfo.isNewRecord = true;
    __musicPlayer.duration = 150;
    previousBest = 99000;
    GameResult* screen = open(false);

    EXPECT_EQ(driver.findButton(GameResult::TAG_REVIVE), nullptr);
    support::expectNear(buttonAt(GameResult::TAG_MAIN), slot(screen, 373), "Main");
    support::expectNear(buttonAt(GameResult::TAG_RETRY), slot(screen, 133), "Retry");

    // Before the count-up every figure reads 0, and the best line keeps the best from before the run.
    EXPECT_EQ(driver.findByText("123,456"), nullptr);
    EXPECT_NE(driver.findByText("Best : 99,000"), nullptr);
    EXPECT_NE(driver.findByText("NEW RECORD!"), nullptr);
    driver.run(3);
    EXPECT_NE(driver.findByText("123,456"), nullptr);
    EXPECT_NE(driver.findByText("1,234"), nullptr);
    EXPECT_NE(driver.findByText("1,236"), nullptr);
    EXPECT_NE(driver.findByPicture("icon/rank/rankSS.png"), nullptr);
    EXPECT_NE(driver.findByText("Accuracy 100.00%"), nullptr);

    // 20 points take level 1 at 50 to level 2, which begins at 60 and ends at 130.
    EXPECT_EQ(screen->getGainedExp(), 20);
    EXPECT_NE(driver.findByText("Lv.2"), nullptr);
    // The bar counts from the start of the level: 70 - 60 gives 10, and 130 - 60 gives 70.
    EXPECT_NE(driver.findByText("10/70"), nullptr);
    EXPECT_NE(driver.findByText("+20"), nullptr);
}

TEST_F(ResultScreen, TheExperienceOfTheLevelStopsAtTheEndsOfAnInt) {
    // Both shown numbers are differences from the level's start, and each is clamped by itself. In
    // the second row INT32_MAX + 1 stays at INT32_MAX while 0 + 1 gives 1; in the last row both
    // differences pass the top.
    const struct {
        int exp, levelStart, nextLevel;
        const char* shown;
    } cases[] = {{50, 0, 60, "50/60"},
                 {INT32_MAX, -1, 0, "2147483647/1"},
                 {INT32_MIN, 1, INT32_MAX, "-2147483648/2147483646"},
                 {0, INT32_MIN, INT32_MAX, "2147483647/2147483647"}};
    for (auto [figure, levelStart, nextLevel, shown] : cases) {
        exp = figure;
        levelStartExp = levelStart;
        nextLevelExp = nextLevel;
        GameResult* screen = open(true);  // A failed run previews nothing: the figures are the user record's.
        EXPECT_NE(driver.findByText(shown), nullptr) << shown;
        // The old screen has to go before the next row, or its text could still be found.
        screen->removeFromParent();
        driver.step();
    }
}

TEST_F(ResultScreen, TheAccuracyIsTheFloatRateTimesAHundred) {
    // 159 of 160 is 99.375 percent, halfway between 99.37 and 99.38, so the smallest rounding in
    // the product can decide the last digit.
    __gameInfo.gradeCnt = {{Grade::Perfect, 159}, {Grade::Miss, 1}};
    open(false);
    driver.run(3);
    EXPECT_NE(driver.findByText("Accuracy 99.38%"), nullptr);
}

TEST_F(ResultScreen, TheBackKeyLeavesLikeMainUnlessAPopupOfItsOwnIsOpen) {
    GameResult* screen = open(false);
    screen->setPopupLayerStatus(true);
    driver.back();
    EXPECT_TRUE(receiver.pressed.empty());

    screen->setPopupLayerStatus(false);
    // Set to another state first, so that the None expected below proves that leaving resets it.
    __gameInfo.playState = PlayState::Finished;
    driver.back();
    EXPECT_EQ(receiver.pressed, std::vector<int>{GameResult::TAG_MAIN});
    EXPECT_EQ(__gameInfo.playState, PlayState::None);
    EXPECT_EQ(__gameInfo.currentView, VIEW_MUSIC_LIST);
    EXPECT_EQ(screen->getParent(), nullptr);
}

TEST_F(ResultScreen, WithoutAnyRecordTheBestLineIsEmptyAndNothingJudgedReadsZero) {
    __gameInfo.totalPoint = 0;
    open(false);
    // With nothing judged the accuracy must not divide by the count of zero. The run was
    // completed, so its grade is D and not F.
    driver.run(0.1);
    EXPECT_EQ(driver.findByText("Best :"), nullptr);
    EXPECT_NE(driver.findByPicture("icon/rank/rankD.png"), nullptr);
    EXPECT_NE(driver.findByText("Accuracy 0.00%"), nullptr);
}

}  // namespace
