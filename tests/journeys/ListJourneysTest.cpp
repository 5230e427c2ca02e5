// Journeys around the list and the settings: sorting, searching, favourites and deleting; the language and the songs
// folder; logging out and in. Each ends with a restart that must find what the player chose.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "hub/SettingFolderLayer.h"
#include "hub/SettingLangLayer.h"
#include "support/desktop/Game.h"

namespace {

using support::Game;

// The shared start is three sets, a launch, a login and a list at rest. If the last assertion of
// the set-up fails, GoogleTest skips the test body, so no journey starts from a wrong screen. The
// paths of two archives are kept because the tests later look for those files on disk.
class ListJourney : public testing::Test {
protected:
    void SetUp() override {
        alpha = game.addSet({.file = "alpha.osz", .setId = 301, .title = "Alpha"});
        game.addSet({.file = "beta.osz", .setId = 302, .title = "Beta"});
        gamma = game.addSet({.file = "gamma.osz", .setId = 303, .title = "Gamma"});
        game.launch();
        game.logIn();
        ASSERT_TRUE(game.atRestOnList());
    }

    /// The set ids of the playable rows that the list shows, in order.
    std::vector<std::string> listed() const {
        std::vector<std::string> ids;
        // The list layer is fetched anew on each call, as a restart or a new language brings
        // another hub. Without a list the answer is empty, which lets a caller ask again while the
        // screens change.
        MusicListLayer* list = game.hub()->getMusicListLayer();
        if (!list) return ids;
        for (const MusicInfo& row : list->getRows()) {
            // Leaves out rows that are no set of the player's, such as the way back from a search
            // or a recommendation, so the tests can compare ids without counting those.
            if (row.status == STATUS_PLAYABLE) ids.push_back(row.setID);
        }
        return ids;
    }

    // A failed assertion leaves only this helper and not the test that called it.
    void openSettings() {
        game.driver.tapButton(TAG_MENU_SETTING);
        game.driver.run(0.3);
        ASSERT_NE(game.driver.find<SettingLayer>(), nullptr);
    }

    Game game;
    std::string alpha, gamma;
};

using Ids = std::vector<std::string>;

TEST_F(ListJourney, SortSearchFavouriteAndDeleteAndARestartKeepsTheChoices) {
    // Sort by title, last first.
    game.driver.tapButton(TAG_MENU_SORT);
    game.driver.step();
    // The button's tag comes from the language table and not from a constant, so the test presses
    // whatever number the table gives this order.
    game.driver.tapButton(Common::langInt("sortList::titleDesc::seq"));
    game.driver.run(1);
    ASSERT_TRUE(game.atRestOnList());
    // By title these are Gamma, Beta and Alpha. The ids run the other way from the order in which
    // the sets were added, so an unsorted list would not pass.
    EXPECT_EQ(listed(), (Ids{"303", "302", "301"}));

    // Search narrows, the back row brings them all back.
    game.driver.tapButton(TAG_MENU_SEARCH);
    game.driver.step();
    auto* search = game.driver.find<SearchLayer>();
    ASSERT_NE(search, nullptr);
    game.driver.tap(search->getEditBox());
    game.driver.type("alp");
    game.driver.tapButton(TAG_SEARCH);
    game.driver.run(0.5);
    // The back row is on the screen too, but listed() leaves it out, so one id remains.
    EXPECT_EQ(listed(), (Ids{"301"}));
    game.tapTile("0");
    game.driver.run(0.5);
    EXPECT_EQ(listed(), (Ids{"303", "302", "301"}));

    // A favourite, from its difficulty list.
    game.tapTile("302");
    ASSERT_TRUE(game.driver.runUntil([&] { return game.view() == VIEW_SUB_MUSIC_LIST; }));
    game.driver.run(0.3);
    game.driver.tapButton(TAG_FAVORITE);
    game.driver.tapButton(TAG_CLOSE);
    ASSERT_TRUE(game.driver.runUntil([&] { return game.atRestOnList(); }));
    game.driver.tapButton(TAG_MENU_FAVORITE);
    game.driver.run(0.3);
    EXPECT_EQ(listed(), (Ids{"302"}));
    // Switches the favourites off again. They show only 302, and the next step needs the tile of
    // 303.
    game.driver.tapButton(TAG_MENU_FAVORITE);
    game.driver.run(0.3);

    // Delete one.
    game.longPressTile(game.tile("303"));
    game.tapTile("303");
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "a delete asks first";
    game.driver.tapButton(TAG_DELETE_MUSIC);
    game.driver.run(0.5);
    EXPECT_FALSE(std::filesystem::exists(gamma));
    EXPECT_EQ(listed(), (Ids{"302", "301"}));

    game.restart();
    game.logIn();
    ASSERT_TRUE(game.atRestOnList());
    // The restart must keep two things at once: the order from last to first, and the gap that the
    // deleted set has left.
    EXPECT_EQ(listed(), (Ids{"302", "301"})) << "the order is kept and the deleted set stays gone";
    game.driver.tapButton(TAG_MENU_FAVORITE);
    game.driver.run(0.3);
    EXPECT_EQ(listed(), (Ids{"302"})) << "the favourite is kept";
}

TEST_F(ListJourney, AnotherLanguageAndAnotherSongsFolderHoldAcrossARestart) {
    // Kept as a copy before the change, because the same key gives another text once the language
    // is switched.
    const std::string english = Common::lang("setting::list::lang");
    openSettings();
    game.driver.tapButton(TAG_SETTING_LANG);
    game.driver.run(0.3);
    ASSERT_NE(game.driver.find<SettingLangLayer>(), nullptr);
    game.driver.tapButton(Common::langInt("setting::lang::kor::tag"));
    // A new game in the new language, from its title screen.
    game.logIn();
    ASSERT_TRUE(game.atRestOnList()) << "the game never came back in the new language";
    EXPECT_EQ(__lang, "kor");
    EXPECT_NE(Common::lang("setting::list::lang"), english);

    // A folder of its own, with one set in it.
    support::TempDir other;
    // Written to disk without the running game, so only a scan of the new folder can bring the set
    // into the list.
    Game::writeSet(other / "", {.file = "delta.osz", .setId = 304, .title = "Delta"});
    openSettings();
    game.driver.tapButton(TAG_SETTING_SDCARD);
    game.driver.run(0.3);
    auto* folder = game.driver.find<SettingFolderLayer>();
    ASSERT_NE(folder, nullptr);
    folder->getEditBox()->setText(other / "");
    game.driver.tapButton(TAG_FOLDER_CHANGE);
    game.driver.run(0.3);
    ASSERT_NE(game.alert(), nullptr) << "a new folder asks to scan";
    game.driver.tapButton(TAG_MENU_SYNC);
    // The condition steps the game itself and compares the list after each step. It asks for
    // exactly the one new set, so a list that still shows sets of the old folder keeps the wait
    // going.
    ASSERT_TRUE(game.driver.waitUntil([&] {
        game.driver.step();
        return listed() == Ids{"304"};
    })) << "the new folder's sets never showed";
    // Leaves whatever the scan has opened, so that the restart begins from the list.
    ASSERT_TRUE(game.findWayBackToList());

    game.restart();
    game.logIn();
    EXPECT_EQ(__lang, "kor");
    // Compared with the same expression that was typed into the box, which already ends in the
    // form that the game stores.
    EXPECT_EQ(__settingInfo.songsFolder, other / "");
    EXPECT_EQ(listed(), (Ids{"304"}));
    EXPECT_TRUE(std::filesystem::exists(alpha)) << "the old folder is left alone";
}

TEST_F(ListJourney, LoggingOutAndInAgainIsTheSamePlayer) {
    // Both numbers are copied before the logout, since the global holds the data of whoever is
    // logged in at the time.
    const int user = __userInfo->user_idx;
    const int dia = __userInfo->dia;
    openSettings();
    game.driver.tapButton(TAG_SETTING_LOGOUT);
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr) << "a guest is warned first";
    game.driver.tapButton(TAG_LOGOUT_GUEST);
    // The logout starts the game again, so the test waits for the title's login layer before it
    // logs in a second time.
    ASSERT_TRUE(game.driver.runUntil([&] { return game.driver.find<LoginLayer>() != nullptr; }));
    EXPECT_EQ(game.view(), VIEW_LOGIN);
    game.logIn();
    ASSERT_TRUE(game.atRestOnList());
    EXPECT_EQ(__userInfo->user_idx, user);
    EXPECT_EQ(__userInfo->dia, dia);
    // The sets belong to the folder on disk and not to the login, so all three must be there
    // again.
    EXPECT_EQ(listed().size(), 3u);
}

}  // namespace
