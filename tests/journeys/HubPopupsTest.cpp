// The popups that the menu opens, each opened, used and closed by its own buttons or the back key.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "support/desktop/Game.h"
#include "widgets/MAlertLayer.h"

namespace hub::test {
namespace {

using perms = std::filesystem::perms;

/// While it lives, this thread meets files by their permission bits, as the player's own account does, also when the
/// tests run with the rights to read and enter anything.
class ByPermissionBits {
public:
    // The rights in force are read first and kept for the destructor. Only the effective set is
    // lowered and the permitted set stays as it was, which is what allows the rights to be raised
    // again. Version 3 of the interface passes two 32-bit halves; the two rights have the numbers
    // 1 and 2, so both lie in the first half, where the masks clear the bits 2 and 4.
    ByPermissionBits() {
        syscall(SYS_capget, &header_, before_);
        __user_cap_data_struct lowered[2] = {before_[0], before_[1]};
        for (int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[0].effective &= ~(1u << right);
        syscall(SYS_capset, &header_, lowered);
    }
    ~ByPermissionBits() { syscall(SYS_capset, &header_, before_); }
    // Not copyable, because a copy's destructor would put the rights back while the original still
    // counts on them being lowered.
    ByPermissionBits(const ByPermissionBits&) = delete;
    ByPermissionBits& operator=(const ByPermissionBits&) = delete;

private:
    // The 0 is the process id, which means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct before_[2]{};
};

/// Takes rights away from folders for as long as it lives. Without them a folder's contents cannot be listed, and an
/// account with no rights beyond its own could not remove it with the rest of the temporary folder.
class ShutFolders {
public:
    ShutFolders() = default;
    // The form with an error code is used because a destructor must not throw: a folder that has
    // gone in the meantime is passed over and the others still get their rights back.
    ~ShutFolders() {
        std::error_code ignored;
        for (const auto& [folder, mode] : before_) std::filesystem::permissions(folder, mode, ignored);
    }
    ShutFolders(const ShutFolders&) = delete;
    ShutFolders& operator=(const ShutFolders&) = delete;

    /// Makes the folder.
    void add(const std::filesystem::path& folder, perms mode) {
        std::filesystem::create_directory(folder);
        // The rights are noted before they are changed, as the destructor restores just what
        // stands here. In the other order it would shut the folder again.
        before_.emplace_back(folder, std::filesystem::status(folder).permissions());
        std::filesystem::permissions(folder, mode);
    }

private:
    std::vector<std::pair<std::filesystem::path, perms>> before_;
};

// Every test here starts on the list, logged in, with two sets in the library. With an empty
// library the tutorial would lie over the menu.
class HubPopups : public testing::Test {
protected:
    void SetUp() override {
        game.addSet({.file = "a.osz", .setId = 101, .title = "Alpha Song"});
        game.addSet({.file = "b.osz", .setId = 102, .title = "Beta Song", .artist = "Rock Band"});
        game.launch();
        game.logIn();
    }
    // Taps the menu button, gives the popup time to open and checks that the hub's back key now
    // belongs to it. Its checks do not stop the test, so the result may be null, and a caller that
    // uses the pointer has to assert it first. The name of the shot also labels a failure.
    template <class Popup>
    Popup* open(int menuTag, const char* shot) {
        game.driver.tapButton(menuTag);
        game.driver.run(0.3);
        Popup* popup = game.driver.find<Popup>();
        EXPECT_NE(popup, nullptr) << shot;
        EXPECT_TRUE(game.hub()->isBackKeyTaken()) << shot;
        game.driver.keepShot(shot);
        return popup;
    }

    support::Game game;
};

// Two popups are closed by their button and two by the back key. In both cases the hub must forget
// the popup and take the back key again, or the next press on the list would go nowhere.
TEST_F(HubPopups, EachMenuPopupClosesByItsButtonOrTheBackKeyAndGivesTheListBack) {
    const struct {
        int menuTag;
        bool byBackKey;
    } popups[] = {{TAG_MENU_STORE, false}, {TAG_MENU_SORT, true}, {TAG_MENU_SEARCH, false}, {TAG_MENU_SETTING, true}};
    for (const auto& popup : popups) {
        // Asked for by the common base type, so one loop serves four different popups, and the
        // lookup after closing shows that no popup of any kind is left. The temporary string lives
        // until the call has returned, so the pointer to its text stays valid inside it.
        open<ModalLayer>(popup.menuTag, ("hub-popup-" + std::to_string(popup.menuTag)).c_str());
        if (popup.byBackKey) {
            game.driver.back();
        } else {
            game.driver.tapButton(TAG_CLOSE);
        }
        game.driver.run(0.3);
        EXPECT_EQ(game.driver.find<ModalLayer>(), nullptr) << popup.menuTag;
        EXPECT_FALSE(game.hub()->popupLayerStatus) << popup.menuTag;
        EXPECT_FALSE(game.hub()->isBackKeyTaken()) << popup.menuTag;
    }
}

TEST_F(HubPopups, ASettingChangesAndIsStoredAtTheMomentOfThePress) {
    SettingLayer* settings = open<SettingLayer>(TAG_MENU_SETTING, "hub-settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(__settingInfo.loginType, LoginType::Guest);
    // Keeps the search below meaningful, since an empty id would be found in every text on the
    // screen.
    ASSERT_GT(__settingInfo.loginId.size(), 4u);
    for (const std::string& text : game.driver.texts()) {
        EXPECT_EQ(text.find(__settingInfo.loginId), std::string::npos) << "a guest's login is its secret: " << text;
    }
    // The value before the press decides what is expected, so the test works whether vibration
    // starts on or off.
    const int before = __settingInfo.vibration;
    const std::string captionBefore = SettingLayer::caption(TAG_SETTING_VIBRATION);
    game.driver.tapButton(TAG_SETTING_VIBRATION);
    EXPECT_EQ(__settingInfo.vibration, before == SETTING_ON ? SETTING_OFF : SETTING_ON);
    // No step is run between the tap and this check, so the value must be stored by the press
    // itself and not when the popup closes.
    EXPECT_EQ(Common::loadIntData("VIBRATION"), __settingInfo.vibration);
    EXPECT_NE(SettingLayer::caption(TAG_SETTING_VIBRATION), captionBefore);

    // The language popup over the settings: one back press closes it alone.
    game.driver.tapButton(TAG_SETTING_LANG);
    game.driver.run(0.3);
    ASSERT_NE(game.driver.find<SettingLangLayer>(), nullptr);
    game.driver.keepShot("hub-language");
    game.driver.back();
    game.driver.run(0.3);
    EXPECT_EQ(game.driver.find<SettingLangLayer>(), nullptr);
    EXPECT_NE(game.driver.find<SettingLayer>(), nullptr);

    game.driver.tapButton(TAG_SETTING_SDCARD);
    game.driver.run(0.3);
    ASSERT_NE(game.driver.find<SettingFolderLayer>(), nullptr);
    game.driver.keepShot("hub-folder");
}

TEST_F(HubPopups, TheSongsFolderRefusesWhatIsNoFolderAndStoresAnotherWithItsSlash) {
    open<SettingLayer>(TAG_MENU_SETTING, "hub-settings");
    game.driver.tapButton(TAG_SETTING_SDCARD);
    game.driver.run(0.3);
    auto* folder = game.driver.find<SettingFolderLayer>();
    ASSERT_NE(folder, nullptr);

    // Folders that the scan could not list, or whose files it could not open.
    const struct {
        const char* name;
        std::filesystem::perms mode;
    } shut[] = {{"unreadable", perms::owner_exec}, {"unsearchable", perms::owner_read}, {"closed", perms::none}};
    // A local of the test body, so it goes before the fixture's game does, and the folders have
    // their rights back by the time the storage is cleared away.
    ShutFolders shutFolders;
    // The three modes differ in what they still allow: with execute alone the folder can be
    // entered but not listed, with read alone its names can be listed but its files not opened,
    // and with none neither works.
    for (const auto& [name, mode] : shut) shutFolders.add(game.storage / name, mode);
    game.storage.write("file", "not a folder");
    const std::string initial = __settingInfo.songsFolder;
    for (const char* refused : {"missing", "file", "unreadable", "unsearchable", "closed"}) {
        folder->getEditBox()->setText(game.storage / refused);
        {
            // The block confines the lowered rights to the call that examines the folder. They are
            // back before the next step of the game.
            const ByPermissionBits asAPlayer;
            folder->apply();
        }
        game.driver.step();
        ASSERT_NE(game.alert(), nullptr) << refused;
        EXPECT_EQ(game.alert()->getMessage()->getString(), Common::lang("setting::alertNotFoundPath")) << refused;
        EXPECT_EQ(__settingInfo.songsFolder, initial) << refused;
        ASSERT_NE(game.driver.find<SettingFolderLayer>(), nullptr) << "the popup stays for another try";
        // The alert has to go before the next round. Otherwise the check there would find the old
        // one and pass without a new refusal.
        game.driver.tapButton(TAG_ALERT_OK);
        game.driver.step();
    }

    const std::string other = game.storage / "other";
    std::filesystem::create_directories(other);
    // Given without a slash at the end and expected with one, both in memory and in the stored
    // data, so that ".../other" becomes ".../other/".
    folder->getEditBox()->setText(other);
    folder->apply();
    game.driver.run(0.3);
    EXPECT_EQ(__settingInfo.songsFolder, other + "/");
    EXPECT_EQ(Common::loadStringData("SDCARD_PATH"), other + "/");
    EXPECT_EQ(game.driver.find<SettingFolderLayer>(), nullptr);
    EXPECT_EQ(game.driver.find<SettingLayer>(), nullptr) << "a new folder closes the settings too";
    ASSERT_NE(game.alert(), nullptr) << "and offers a rescan";
    game.driver.keepShot("hub-rescan-question");
}

TEST_F(HubPopups, AnOrderIsStoredBeforeTheListChanges) {
    SortLayer* sort = open<SortLayer>(TAG_MENU_SORT, "hub-sort");
    ASSERT_NE(sort, nullptr);
    // Picks an order that differs from the current one, 2 when it is 1 and otherwise 1, so the
    // stored value can only come from this press. The number of an order is also the tag of its
    // button.
    const int other = __musicPlayer.sortType == 1 ? 2 : 1;
    game.driver.tapButton(other);
    // Checked before the game runs on. Even if the sort were cut short, the next start would find
    // the new order.
    EXPECT_EQ(Common::loadIntData("MUSIC_SORT_TYPE"), other);
    game.driver.back();  // during the sort the back key is its own
    game.driver.run(0.3);
    EXPECT_EQ(game.driver.find<SortLayer>(), nullptr);
    EXPECT_EQ(__musicPlayer.sortType, other);
    // The back press during the sort must not reach the list either, where it would raise the quit
    // question.
    EXPECT_EQ(game.alert(), nullptr);
}

TEST_F(HubPopups, TheStoreRefusesAPurchaseBeyondTheDiaHeld) {
    StoreLayer* store = open<StoreLayer>(TAG_MENU_STORE, "hub-store");
    ASSERT_NE(store, nullptr);
    // One below the price of 10, the closest case that must still be refused. The product is
    // handed straight to the click handler, so the test does not depend on what the store offers.
    __userInfo->dia = 9;
    store->btnCellClick({.kind = StoreProductKind::HeartForDia, .charge_cnt = 1, .price = 10, .product_id = "h1"});
    game.driver.step();
    ASSERT_NE(game.alert(), nullptr);
    EXPECT_EQ(game.alert()->getMessage()->getString(), Common::lang("store::error:lackOfDia"));
    EXPECT_FALSE(store->loadingStatus) << "nothing was sent";
    EXPECT_EQ(__userInfo->dia, 9);
}

}  // namespace
}  // namespace hub::test
