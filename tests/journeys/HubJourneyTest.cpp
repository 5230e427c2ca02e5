// The hub played through its screens, as a player would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "hub/DeletionMark.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"
#include "widgets/QNMenu.h"

namespace hub::test {
namespace {

using engine::Node;

// GoogleTest builds a new fixture object for each test, so every test gets a game of its own. The
// sets are not added in a common set-up because the tests need different libraries: two plain
// sets, twins, sets that share an id, or none. Sets added before the launch belong to the first
// list; one added later shows only after the list is asked for again.
class HubJourney : public testing::Test {
protected:
    /// Two sets, the second with two difficulties.
    void addTwoSets() {
        game.addSet({.file = "a.osz", .setId = 101, .title = "Alpha Song"});
        // The harder difficulty is written first on purpose. The list must open with "Easy"
        // (overall 1) although "Hard" (overall 9) stands before it, so a list that merely kept the
        // order of the file would fail the first journey.
        game.addSet({.file = "b.osz",
                     .setId = 102,
                     .title = "Beta Song",
                     .difficulties = {{.version = "Hard", .beatmapId = 21, .overall = 9},
                                      {.version = "Easy", .beatmapId = 22, .overall = 1}}});
    }

    support::Game game;
};

// Follows one whole round: title, list, difficulties, ready screen, play, result and a new list.
// Each wait is an ASSERT because the next step taps something that exists only once the screen
// before it has come up.
TEST_F(HubJourney, TheTitleLeadsThroughASetIntoAPlayAndBackToTheList) {
    addTwoSets();
    game.launch();
    game.logIn();
    MainLayer* hub = game.hub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(__gameInfo.currentView, VIEW_MUSIC_LIST);
    EXPECT_EQ(hub->getLoginLayer(), nullptr) << "the title screen goes with the first list";
    ASSERT_NE(hub->getGameLayer(), nullptr);
    EXPECT_FALSE(hub->getGameLayer()->isVisible()) << "the play layer waits off screen";
    game.driver.keepShot("hub-list");

    game.tapTile("102");
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_SUB_MUSIC_LIST; }));
    // The cast gives null both when no child carries the tag and when the child is of another
    // type, so the one assertion below covers both.
    auto* sub = dynamic_cast<MusicSubLayer*>(hub->getContentLayer()->getChildByTag(TAG_MUSIC_SUB_LAYER));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getBeatmapKeys().size(), 2u);
    EXPECT_EQ(__musicPlayer.musicInfo.setID, "102");
    game.driver.run(0.5);
    game.driver.keepShot("hub-difficulties");

    // The easier card comes first.
    auto* first = dynamic_cast<MusicSubCellLayer*>(sub->getTableView()->visibleCell(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->musicInfo.meta("Metadata", "Version"), "Easy");
    game.driver.tap(first->getCard());
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<GameReady>() != nullptr; }));
    game.driver.run(0.5);
    game.driver.keepShot("hub-ready");

    // Read before the start, since the run may spend a heart. The later check passes when the
    // count stays or drops and fails only when it has grown.
    const int hearts = __userInfo->heart;
    game.driver.tapButton(GameReady::TAG_START);
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_GAME; }));
    EXPECT_EQ(hub->getMusicListLayer(), nullptr) << "the list goes for the play";
    EXPECT_FALSE(hub->getContentLayer()->isVisible());
    EXPECT_TRUE(hub->getGameLayer()->isVisible());
    EXPECT_TRUE(hub->isBackKeyTaken());

    // Nothing is tapped during the play, so the run has to end by itself. The wait gets its own
    // limit of 40, and the result's main button is the sign that the end was reached.
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.findButton(GameResult::TAG_MAIN) != nullptr; }, 40))
        << "the run never ended";
    EXPECT_LE(__userInfo->heart, hearts);
    game.driver.keepShot("hub-result");
    game.driver.tapButton(GameResult::TAG_MAIN);
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_MUSIC_LIST; }));
    game.driver.run(0.5);
    // The list layer is asked for again because the hub held none during the play. A pointer taken
    // before the start would not show whether a new one was made.
    ASSERT_NE(hub->getMusicListLayer(), nullptr) << "a new list comes back";
    EXPECT_TRUE(hub->getContentLayer()->isVisible());
    EXPECT_FALSE(hub->isBackKeyTaken()) << "the back key is the list's again";
    EXPECT_NE(game.tile("101"), nullptr);
}

// Joins two things that could leave the back key in the wrong hands, a pause from outside and a
// retry, and then counts presses: one for the ready screen, one for the difficulty list, and only
// the third may bring up the quit question.
TEST_F(HubJourney, AfterARetryAndAPauseInTheBackgroundTheBackKeyIsTheListsAgain) {
    addTwoSets();
    game.launch();
    game.logIn();
    game.openReady("101");
    game.driver.tapButton(GameReady::TAG_START);
    // The wait is for the play state and not for the view, since the move to the background must
    // meet a run that is really playing.
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.playState == PlayState::Playing; }, 10));

    // Away from the game, the run pauses.
    game.host->setInBackground(true);
    // One step is all the game gets between the change on the host and the check, so the pause has
    // to come within that step. The same holds for the return, after which the state must still be
    // paused.
    game.driver.step();
    EXPECT_EQ(__gameInfo.playState, PlayState::Paused);
    game.host->setInBackground(false);
    game.driver.step();
    EXPECT_EQ(__gameInfo.playState, PlayState::Paused) << "the pause menu resumes it, not the return";
    game.driver.tapButton(GamePopup::TAG_RESUME);

    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.findButton(GameResult::TAG_RETRY) != nullptr; }, 40));
    // A run that has ended has nothing to pause.
    game.hub()->gamePause();
    // The pause is called directly on the hub after the end. If it overwrote the state without
    // looking, this would read Paused and the result screen would belong to a run that counts as
    // halted.
    EXPECT_EQ(__gameInfo.playState, PlayState::Finished);

    game.driver.tapButton(GameResult::TAG_RETRY);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<GameReady>() != nullptr; }));
    EXPECT_EQ(__gameInfo.currentView, VIEW_SUB_MUSIC_READY);
    game.driver.back();  // the ready screen closes
    // Time between the presses lets the ready screen finish closing, so that the second press
    // meets the difficulty list.
    game.driver.run(0.3);
    game.driver.back();  // and then the difficulty list
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_MUSIC_LIST; }));
    game.driver.run(0.3);
    // An alert here would mean that one of the two presses was also passed on to the list, which
    // answers the back key with the quit question.
    EXPECT_EQ(game.alert(), nullptr) << "each press closed one thing";
    game.driver.back();
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "on the list the back key asks to quit";
    EXPECT_EQ(game.alertText(), Common::lang("alert::exitGame"));
}

TEST_F(HubJourney, TheRecommendedSetLeavesTheOfferBeforeItsDownloadAndArrivesInTheList) {
    addTwoSets();
    game.launch();
    game.logIn();
    // A copy and not a reference: the tap below empties the server's list, while the id of the
    // offered song is still needed to find its tile.
    const Json::Value offered = __settingInfo.serverStatus.recommend_list;
    ASSERT_EQ(offered.size(), 1u) << "the local server recommends its starter song";
    MusicInfoObject* recommended = nullptr;
    // The offer is found by the status of its row. The loop has no break, so with several matches
    // the last one would count; the assertion above has made sure that the server offers just one.
    for (Node* node : game.driver.nodes()) {
        auto* candidate = dynamic_cast<MusicInfoObject*>(node);
        if (candidate && candidate->info.status == STATUS_ROW_RECOMMEND) recommended = candidate;
    }
    ASSERT_NE(recommended, nullptr);
    game.driver.tap(recommended->getBackground());
    // Nothing is run between the tap and these two checks. The offer must leave the list and the
    // download must enter the queue as part of the tap itself, or a list built in between could
    // offer the song again.
    EXPECT_TRUE(__settingInfo.serverStatus.recommend_list.empty()) << "at once, before any list is made";
    EXPECT_EQ(__downloadMusicList.size(), 1u);

    const std::string setID = offered[0]["id"].asString();
    ASSERT_TRUE(game.driver.runUntil([&] { return game.tile(setID) != nullptr; }, 60)) << "the download never showed";
    game.driver.run(0.5);
    // The tile may appear while the download is still going on, so every row is checked for both
    // leftovers: a row that still recommends and a row that is still marked as downloading.
    for (const MusicInfo& row : game.hub()->getMusicListLayer()->getRows()) {
        EXPECT_NE(row.status, STATUS_ROW_RECOMMEND) << "nothing is left to recommend";
        EXPECT_FALSE(row.isDownload()) << "the finished download leaves its row";
    }
    game.driver.keepShot("hub-downloaded");
}

// Both sets have the same title and leave their difficulties at the defaults, so only the id and
// the archive differ. The test therefore looks for the archive's name in the path of the song that
// plays, since a comparison by title or beatmap name would take the second song for the first.
TEST_F(HubJourney, ATapChangesTheMenuSongThoughBothSetsNameTheirBeatmapsAlike) {
    game.addSet({.file = "one.osz", .setId = 501, .title = "Twin"});
    game.addSet({.file = "two.osz", .setId = 502, .title = "Twin"});
    game.launch();
    game.logIn();
    game.tapTile("501");
    game.driver.run(0.6);
    const std::string first = __musicPlayer.musicFilePath;
    EXPECT_NE(first.find("one.osz"), std::string::npos) << first;
    game.driver.tapButton(TAG_CLOSE);
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_MUSIC_LIST; }));
    game.driver.run(0.3);
    game.tapTile("502");
    game.driver.run(0.6);
    EXPECT_NE(__musicPlayer.musicFilePath.find("two.osz"), std::string::npos) << __musicPlayer.musicFilePath;
}

TEST_F(HubJourney, NeitherTheStartNorAMenuSongAsksForAnArchiveWithoutAName) {
    addTwoSets();
    game.launch();
    game.logIn();
    game.tapTile("101");
    game.driver.run(0.6);
    // This is the premise of the restart. Unless the menu has really taken the song from a.osz,
    // the second start has no such song to come back to and the log check would prove little.
    ASSERT_NE(__musicPlayer.musicFilePath.find("a.osz"), std::string::npos) << __musicPlayer.musicFilePath;
    game.restart();  // the second start plays the menu song that the first one left
    game.logIn();
    game.driver.run(0.6);
    // The match is on the start of the message alone, so any such line fails the test, whether or
    // not a name follows it.
    for (const std::string& line : game.driver.logLines()) {
        EXPECT_THAT(line, testing::Not(testing::StartsWith("not a zip archive : ")));
    }
}

TEST_F(HubJourney, AGuestWhoLogsOutStartsAgainAtTheTitleWithANewHub) {
    addTwoSets();
    game.launch();
    game.logIn();
    // The weak handle does not keep the hub alive and reads as null once the hub is gone. A plain
    // pointer could not show that, and an owning one would prevent it.
    const engine::Weak<MainLayer> old(game.hub());
    game.driver.tapButton(TAG_MENU_SETTING);
    game.driver.run(0.3);
    game.driver.tapButton(TAG_SETTING_LOGOUT);
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "a guest is asked first";
    game.driver.tapButton(TAG_LOGOUT_GUEST);
    game.driver.run(0.5);

    EXPECT_EQ(old.get(), nullptr) << "the old hub went with its scene";
    ASSERT_NE(game.hub(), nullptr);
    EXPECT_NE(game.hub()->getLoginLayer(), nullptr);
    // Read from the stored data and not from the settings in memory, so the logout must have been
    // written down as well.
    EXPECT_EQ(Common::loadIntData("LOGIN_TYPE"), 0);
    // A notice is raised after the logout to see who answers it. A count of 2 would mean that it
    // was shown twice, for example by a listener left from the old hub, or that the logout
    // question is still up.
    Common::notiAlert(NOTI_ALERT, "one", TAG_ALERT_OK, TAG_CANCEL, false, false);
    game.driver.step();
    int alerts = 0;
    // The comparison adds 1 for a node that is an alert and 0 for any other.
    for (Node* node : game.driver.nodes()) alerts += dynamic_cast<MAlertLayer*>(node) != nullptr;
    EXPECT_EQ(alerts, 1);
}

// No set is added before the launch, and that is what brings up the tutorial. The two lookups at
// the end must both succeed, as the settings are to open on top and not in place of it.
TEST_F(HubJourney, AnEmptyLibraryShowsTheTutorialAndItsSettingsButtonKeepsIt) {
    game.launch();
    game.logIn();
    MainLayer* hub = game.hub();
    ASSERT_TRUE(hub->isShowingTutorial());
    game.driver.keepShot("hub-tutorial");
    game.driver.tapButton(TAG_MENU_SETTING);
    game.driver.step();
    EXPECT_NE(game.driver.find<SettingLayer>(), nullptr);
    EXPECT_NE(game.driver.find<TutorialMainLayer>(), nullptr) << "the settings open over the tutorial";
}

TEST_F(HubJourney, TheTutorialsSyncButtonFramesTheMenusOwn) {
    game.launch();
    game.logIn();
    ASSERT_TRUE(game.hub()->isShowingTutorial());
    // Walks from the node itself up through its parents and answers true at the first tutorial
    // layer. It tells apart two buttons that carry the same tag: the tutorial's copy and the
    // menu's own.
    const auto inTutorial = [](const Node* node) {
        for (; node; node = node->getParent())
            if (dynamic_cast<const TutorialMainLayer*>(node)) return true;
        return false;
    };
    const QNMenu *copy = nullptr, *own = nullptr;
    for (Node* node : game.driver.nodes()) {
        const auto* button = dynamic_cast<const QNMenu*>(node);
        // The conditional picks which of the two pointers is assigned, so one pass over the nodes
        // fills both. If either button is missing, its pointer stays null and the assertion below
        // stops the test before it is used.
        if (button && button->getBtnTag() == TAG_MENU_SYNC) (inTutorial(button) ? copy : own) = button;
    }
    ASSERT_TRUE(copy && own);
    // World boxes are compared because the two buttons hang under different parents, where equal
    // local positions need not mean the same place on screen.
    const engine::Rect frame = copy->getWorldBox(), icon = own->getWorldBox();
    EXPECT_NEAR(frame.center().x, icon.center().x, 0.01);
    EXPECT_NEAR(frame.center().y, icon.center().y, 0.01);
    // Two opposite corners are enough, since both boxes are upright rectangles. An icon at (10,
    // 10) that is 20 wide and 20 high lies inside when (10, 10) and (30, 30) do.
    EXPECT_TRUE(frame.contains({icon.x, icon.y}) && frame.contains({icon.x + icon.width, icon.y + icon.height}));
    const engine::Rect copyCaption = copy->getCaption()->getWorldBox(), ownCaption = own->getCaption()->getWorldBox();
    EXPECT_NEAR(copyCaption.x, ownCaption.x, 0.01);
    EXPECT_NEAR(copyCaption.y, ownCaption.y, 0.01);
    EXPECT_NEAR(copyCaption.width, ownCaption.width, 0.01);
}

// Goes through three owners of the back key in turn: the favourites mode, the quit question and a
// popup. After each press it checks both that the one thing closed and that nothing beneath it
// reacted.
TEST_F(HubJourney, TheBackKeyClosesOneThingAtATime) {
    addTwoSets();
    game.launch();
    game.logIn();
    MainLayer* hub = game.hub();

    // Favourites first: the back key leaves them without a question.
    game.driver.tapButton(TAG_MENU_FAVORITE);
    EXPECT_TRUE(__musicPlayer.favoriteMode);
    game.driver.back();
    game.driver.step();
    EXPECT_FALSE(__musicPlayer.favoriteMode);
    EXPECT_EQ(game.alert(), nullptr);

    // Then the quit question, which the next press cancels and nothing else.
    game.driver.back();
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr);
    game.driver.keepShot("hub-quit");
    game.driver.tapButton(TAG_MENU_FAVORITE);  // under the alert: swallowed
    EXPECT_FALSE(__musicPlayer.favoriteMode);
    game.driver.back();
    game.driver.run(0.2);
    EXPECT_EQ(game.alert(), nullptr);
    // Checked again after the alert has gone, so the tap that the alert swallowed must not take
    // effect late.
    EXPECT_FALSE(__musicPlayer.favoriteMode);

    // A popup takes the key from the list, and gives it back when it goes.
    game.driver.tapButton(TAG_MENU_SORT);
    game.driver.step();
    ASSERT_NE(game.driver.find<SortLayer>(), nullptr);
    game.driver.keepShot("hub-sort");
    game.driver.back();
    game.driver.run(0.2);
    EXPECT_EQ(game.driver.find<SortLayer>(), nullptr);
    EXPECT_EQ(game.alert(), nullptr) << "closing the popup asked no question";
    EXPECT_FALSE(hub->isBackKeyTaken());
}

TEST_F(HubJourney, DeletingAnArchiveTakesOnlyThatRowAndFileThoughAnotherSharesItsId) {
    // Songs longer than the test: a new menu song draws the list anew, which would take the long press with it.
    const std::string kept =
        game.addSet({.file = "first.osz", .setId = 300, .title = "Same Id One", .songSeconds = 60});
    // The returned string is the path of the archive on disk, which the end of the test checks.
    // Both archives carry id 300, so their file names alone tell them apart.
    const std::string doomed =
        game.addSet({.file = "second.osz", .setId = 300, .title = "Same Id Two", .songSeconds = 60});
    game.addSet({.file = "other.osz", .setId = 301, .title = "Other", .songSeconds = 60});
    game.launch();
    game.logIn();
    game.awaitMenuSong();
    // The song that the menu plays cannot be deleted: the menu picks at random, so it plays another here.
    if (__musicPlayer.musicFilePath.find("second.osz") != std::string::npos) {
        // The song of set 301 is chosen because it is neither of the two with the shared id. The
        // search compares the setID of each entry, and the assertion guards the dereference that
        // follows.
        const auto other = std::ranges::find(__musicPlayer.musicList, "301", &MusicInfo::setID);
        ASSERT_NE(other, __musicPlayer.musicList.end());
        game.hub()->setBackgroundInfo(*other, false);
        game.awaitMenuSong();
    }
    // Checked again whichever way the branch went, because the rest of the test depends on it:
    // with the doomed song playing, the delete would be refused.
    ASSERT_EQ(__musicPlayer.musicFilePath.find("second.osz"), std::string::npos);

    MusicInfoObject* target = nullptr;
    for (Node* node : game.driver.nodes()) {
        auto* candidate = dynamic_cast<MusicInfoObject*>(node);
        // The archive's name decides here. A lookup by the id "300" would fit both tiles and could
        // mark the wrong one.
        if (candidate && candidate->info.fileInfo.zipFileName == "second.osz") target = candidate;
    }
    ASSERT_NE(target, nullptr);
    // The point is kept by value, because the long press and the later tap must land on the same
    // spot.
    const engine::Point at = target->getBackground()->getWorldBox().center();
    game.driver.press(at);
    // Held 0.2 seconds beyond the limit for a long touch, so the mark is set by the time the
    // finger lifts.
    game.driver.run(MusicInfoObject::kLongTouchSeconds + 0.2);
    game.driver.release();
    game.driver.step();
    // The request holds only the id, which both archives share. The mark on the target shows which
    // of them is meant, and the files and the count below show that only this one went.
    EXPECT_EQ(__musicPlayer.requestRemoveMP3, "300");
    EXPECT_TRUE(target->isMarkShown());
    game.driver.keepShot("hub-marked");

    game.driver.tap(at);
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "a tap on the marked archive asks first";
    game.driver.tapButton(TAG_DELETE_MUSIC);
    game.driver.run(0.3);

    EXPECT_FALSE(std::filesystem::exists(doomed));
    EXPECT_TRUE(std::filesystem::exists(kept));
    int sameId = 0;
    // Adds 1 for each entry with the shared id. Two were there before, so 1 means that exactly one
    // entry was removed; 0 would mean that the delete went by id.
    for (const MusicInfo& row : __musicPlayer.musicList) sameId += row.setID == "300";
    EXPECT_EQ(sameId, 1);
    EXPECT_TRUE(__musicPlayer.requestRemoveMP3.empty());
}

TEST_F(HubJourney, AListThatArrivesOverTheDifficultyListWaitsForTheReturn) {
    addTwoSets();
    game.launch();
    game.logIn();
    MainLayer* hub = game.hub();
    game.tapTile("101");
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_SUB_MUSIC_LIST; }));

    game.addSet({.file = "c.osz", .setId = 103, .title = "Gamma"});
    hub->requestMusicList(true);
    // The wait looks at the list's data and not at a tile, since the new list must not be drawn
    // while the difficulties are open.
    ASSERT_TRUE(game.driver.runUntil([&] { return __musicPlayer.musicList.size() >= 4; }, 30));
    // The extra half second gives a wrong redraw the time to happen before the checks that nothing
    // has moved.
    game.driver.run(0.5);
    EXPECT_EQ(__gameInfo.currentView, VIEW_SUB_MUSIC_LIST) << "the difficulty list stays open";
    EXPECT_NE(hub->getContentLayer()->getChildByTag(TAG_MUSIC_SUB_LAYER), nullptr);

    game.driver.tapButton(TAG_CLOSE);
    ASSERT_TRUE(game.driver.runUntil([&] { return __gameInfo.currentView == VIEW_MUSIC_LIST; }));
    game.driver.run(0.3);
    EXPECT_NE(game.tile("103"), nullptr) << "the new set shows once the player is back";
}

TEST_F(HubJourney, TheLayoutButtonCyclesOneTwoAndThreeTilesAColumn) {
    addTwoSets();
    game.launch();
    game.logIn();
    // The same pointer is used after every press, so the button is expected to lay out the
    // existing list anew and not to replace it.
    MusicListLayer* list = game.hub()->getMusicListLayer();
    ASSERT_NE(list, nullptr);
    const int first = __settingInfo.musicListType;
    for (int press = 1; press <= 3; ++press) {
        game.driver.tapButton(TAG_MENU_LIST_TYPE);
        game.driver.step();
        // Counted from whatever layout the game starts with. From 1 the presses give 2, 0 and 1,
        // so the third one is back at the start.
        EXPECT_EQ(__settingInfo.musicListType, (first + press) % 3);
        EXPECT_EQ(list->getTableView()->getContentOffset().x, 0);
    }
    const int rows = static_cast<int>(list->getRows().size());
    __settingInfo.musicListType = 2;
    // Adding 2 before dividing by 3 rounds up, so a last column that is not full still gets its
    // cell: 3 rows make 1 cell and 4 rows make 2. The type is written directly because only the
    // count is asked for here.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTableView()), (rows + 2) / 3);
}

TEST_F(HubJourney, ASearchNarrowsTheListOnceAndTheBackRowBringsItAllBack) {
    addTwoSets();
    game.launch();
    game.logIn();
    game.driver.tapButton(TAG_MENU_SEARCH);
    game.driver.step();
    auto* search = game.driver.find<SearchLayer>();
    ASSERT_NE(search, nullptr);
    game.driver.tap(search->getEditBox());
    // Typed in lower case while the title is "Beta Song", so the search must not depend on case.
    game.driver.type("beta");
    game.driver.keepShot("hub-search");
    game.driver.tapButton(TAG_SEARCH);
    game.driver.run(0.5);
    EXPECT_EQ(game.driver.find<SearchLayer>(), nullptr);
    MusicListLayer* list = game.hub()->getMusicListLayer();
    // One row leads back and one is the match. A second search over the result, or a row added
    // twice, would change this count; the assertion also guards the two index reads below.
    ASSERT_EQ(list->getRows().size(), 2u);
    EXPECT_EQ(list->getRows()[0].status, STATUS_ROW_BACK);
    EXPECT_EQ(list->getRows()[1].setID, "102");

    // The back row has a tile too, found under the id "0".
    game.tapTile("0");
    game.driver.run(0.3);
    EXPECT_NE(list->getRows()[0].status, STATUS_ROW_BACK) << "the list is whole again";
    EXPECT_NE(game.tile("101"), nullptr);
}

}  // namespace
}  // namespace hub::test
