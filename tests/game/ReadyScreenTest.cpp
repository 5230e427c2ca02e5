// The ready screen: option arrows within the allowances, the unlock dialog and its purchase, the slider, Start, and
// the ranking panel with its refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include "ScreenFixture.h"

#include "common/CommonFunc.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "game/GameReady.h"
#include "online/ServerRequest.h"
#include "support/base/TempDir.h"
#include "support/base/Zip.h"
#include "support/engine/Pictures.h"
#include "widgets/LoadingLayer.h"
#include "widgets/MAlertLayer.h"
#include "widgets/QNLabel.h"

namespace {

// Before main, so before SDL allocates anything or starts a thread.
const support::SdlBlocks watch;

// Writes down each call of the screen in order, so a test can compare the whole list and notice a
// call too many. It answers nothing: a test that wants a ranking has to fill it in itself.
struct Receiver : GameReadyDelegate {
    std::vector<std::string> calls;
    void showView(int view) override { calls.push_back("view " + std::to_string(view)); }
    void requestMusicScoreRank(const MusicInfo& set) override { calls.push_back("rank " + set.beatmapID); }
    void setPopupLayerStatus(bool open) override { calls.push_back(open ? "open" : "closed"); }
    void reloadHeart() override { calls.push_back("heart"); }
};

Json::Value parse(const std::string& text) {
    return CommonFunc::stringToJson(text);
}

class ReadyScreen : public support::ScreenTest {
protected:
    // Everything is set before a screen is made. The speed stands at its allowance, 5 of 5, while
    // the lines, 4 of 7, and the hidden mode, 0 of 2, still have room to go up.
    ReadyScreen() {
        GameInfo& game = __gameInfo;
        game.speed = 5;
        game.line = 4;
        game.hiddenMode = HIDDEN_NONE;
        game.playTime = PLAY_TIME_WHOLE;
        game.style.difficulty = 3.5f;
        UserInfo& user = *__userInfo;
        user.allow_speed = 5;
        user.allow_line = 7;
        user.allow_hidden_mode = 2;
        user.allow_play_time = 1;
        user.dia = 10;
        // Prices are looked up by option and then by the level to be bought. Speed level 6 costs
        // 30 dia and brings the bonus of 5% that the dialog shows.
        __settingInfo.optionList[OptionType::Speed][6] = {"speed", 6, "dia", 30, 5};
        // A price of 0 makes this level one that cannot be bought.
        __settingInfo.optionList[OptionType::PlayTime][2] = {"playTime", 2, "dia", 0, 0};
        MusicInfo& set = __musicPlayer.musicInfo;
        set.setID = "s1";
        set.beatmapID = "b1";
        set.title = "Neon Tide";
        // A ranking answered a minute ago is shown without a request.
        user.musicRank["s1"]["b1"] = parse(R"({"status": 0, "list": []})");
        user.musicRank["s1"]["b1"]["time"] = Common::getNow() - 60;
    }

    GameReady* open() {
        GameReady* screen = GameReady::create();
        // The delegate goes in before showView, because a stale ranking is asked for while the
        // screen opens.
        screen->delegate = &receiver;
        screen->showView();
        driver.show(screen);
        // Held on to, because tests still ask the screen for its parent after it has closed
        // itself.
        kept.emplace_back(screen);
        driver.step();
        return screen;
    }

    MAlertLayer* dialog(GameReady* screen) {
        // Casting a null child gives null again, so the result is null whenever no dialog is up.
        return dynamic_cast<MAlertLayer*>(screen->getChildByTag(TAG_ALERT_LAYER));
    }

    bool lockShown(GameReady* screen, int row) {
        engine::Node* lock = screen->getSelector(row)->getChildByTag(GameReady::TAG_LOCK_ICON);
        // An icon that is absent and one that is hidden both count as no lock.
        return lock && lock->isVisible();
    }

    Receiver receiver;
};

TEST_F(ReadyScreen, ArrowsStepWithinTheAllowanceAndSaveAtOnce) {
    GameReady* screen = open();
    EXPECT_TRUE(lockShown(screen, 0));   // Speed 5 of 5.
    EXPECT_FALSE(lockShown(screen, 1));  // Lines 4 of 7.
    EXPECT_FALSE(lockShown(screen, 3));  // Hidden mode 0 of 2.

    driver.tapButton(30204);  // Lines below 4 stay 4, and are stored.
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_LINE"), 4);
    // Tag 30204 lowers the lines and 30205 raises them. In the same way 30203, 30209 and 30211
    // raise the speed, the hidden mode and the play time.
    driver.tapButton(30205);
    EXPECT_EQ(__gameInfo.line, 5);
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_LINE"), 5);
    EXPECT_NE(driver.findByText("5 Lanes"), nullptr);

    // From 0 the three taps lead to 1, to 2 and to 2 again.
    driver.tapButton(30209);
    driver.tapButton(30209);
    driver.tapButton(30209);  // Fully unlocked: stays at 2 and opens nothing.
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_HIDDEN_MODE"), HIDDEN_ALL);
    EXPECT_EQ(dialog(screen), nullptr);
    EXPECT_NE(driver.findByText("Full"), nullptr);
}

TEST_F(ReadyScreen, GoingPastTheAllowanceOffersTheNextLevelForDia) {
    GameReady* screen = open();
    driver.tapButton(30203);
    EXPECT_EQ(__gameInfo.speed, 5);
    // The speed of 5 was put into __gameInfo only, so the storage still reads 0 unless the tap has
    // written to it.
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_SPEED"), 0) << "A refused step stores nothing";
    ASSERT_NE(dialog(screen), nullptr);
    EXPECT_NE(driver.findByText("Note Speed"), nullptr);
    EXPECT_NE(driver.findByText(" X 5"), nullptr);  // Level 6 is speed text "5".
    EXPECT_NE(driver.findByText("Score bonus +5%"), nullptr);
    EXPECT_NE(driver.findByText("x 30"), nullptr);

    // Ten dia do not pay thirty: an alert, and no purchase goes out.
    driver.tapButton(static_cast<int>(OptionType::Speed));
    EXPECT_EQ(alerts, std::vector<std::string>{"You need more diamonds."});
    // The loading layer covers the screen while a purchase is under way, so its absence shows that
    // none was started.
    EXPECT_EQ(screen->getChildByTag(TAG_LOADING_LAYER), nullptr);
    EXPECT_EQ(dialog(screen), nullptr);

    // A level without a price is no product.
    driver.tapButton(30211);
    driver.tapButton(30211);
    EXPECT_EQ(alerts.back(), "product not found");
    EXPECT_EQ(dialog(screen), nullptr);
}

TEST_F(ReadyScreen, TheBackKeyOnTheUnlockDialogClosesOnlyTheDialog) {
    GameReady* screen = open();
    driver.tapButton(30203);
    ASSERT_NE(dialog(screen), nullptr);
    driver.back();
    EXPECT_EQ(dialog(screen), nullptr);
    EXPECT_NE(screen->getParent(), nullptr);
    driver.back();
    EXPECT_EQ(screen->getParent(), nullptr);
    // The delegate hears of the screen closing and not of the dialog, so two back keys leave one
    // entry.
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"closed"});
}

TEST_F(ReadyScreen, ASuccessfulUnlockSpendsTheDiaAndSelectsTheNewLevel) {
    GameReady* screen = open();
    ServerResult result;
    result.success = true;
    // The answer is handed to the handler directly, without a request. The chargeCnt of 6 is the
    // new allowance itself and not a number of levels to add, and 40 dia less 30 leaves 10.
    result.data["requestBuyProduct"] = parse(R"({"result": "success", "purchaseType": "dia", "purchaseCnt": 30,
                                                 "chargeType": "speed", "chargeCnt": 6})");
    __userInfo->dia = 40;
    screen->responseBuyProduct(result);
    EXPECT_EQ(__userInfo->dia, 10);
    EXPECT_EQ(__userInfo->allow_speed, 6);
    EXPECT_EQ(__gameInfo.speed, 6);
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_SPEED"), 6);
    EXPECT_EQ(alerts, std::vector<std::string>{"Unlocked!"});
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"heart"});
    // The speed now stands at 6 of 6 with levels still above it, so the lock is shown again.
    EXPECT_TRUE(lockShown(screen, 0));

    // More spent than held leaves none; a refusal says why.
    result.data["requestBuyProduct"]["purchaseCnt"] = 99;
    result.data["requestBuyProduct"]["chargeType"] = "other";
    screen->responseBuyProduct(result);
    EXPECT_EQ(__userInfo->dia, 0);
    result.data["requestBuyProduct"] = parse(R"({"result": "failure", "reason": "lack_of_dia"})");
    screen->responseBuyProduct(result);
    EXPECT_EQ(alerts.back(), "The purchase did not go through.\n(You need more diamonds.)");
    // A result without success stands for a request that failed, and gets a text of its own, apart
    // from a purchase the server refused.
    screen->responseBuyProduct(ServerResult{});
    EXPECT_EQ(alerts.back(), "The store could not be reached.\r\nPlease try again.");
}

TEST_F(ReadyScreen, AnUnlockAnswerWithoutAUsableLevelNeverTakesAnOptionBelowItsLeast) {
    GameReady* screen = open();
    // A count that is a number within an int becomes the allowance as it is, even -3, while the
    // chosen value is held at the option's least. A count that is left out, text like "many", a
    // list or 1e12 changes neither. A huge allowance still moves the choice by one step only:
    // speed from 5 to 6, lines from 4 to 5.
    const struct {
        const char* type;
        const char* count;  ///< The answer's chargeCnt, as JSON; null leaves it out.
        // What must hold afterwards, starting from an allowance of 5 for both options, speed 5 and
        // 4 lines.
        int allowance, value;
    } cases[] = {
        {"speed", nullptr, 5, 5},
        {"speed", R"("many")", 5, 5},
        {"speed", "0", 0, kMinSpeed},
        {"speed", "-3", -3, kMinSpeed},
        {"speed", "1e12", 5, 5},
        {"speed", "2147483647", INT32_MAX, 6},
        {"line", nullptr, 5, 4},
        {"line", "[6]", 5, 4},
        {"line", "0", 0, kMinLine},
        {"line", "-2147483648", INT32_MIN, kMinLine},
        {"line", "2147483647", INT32_MAX, 5},
    };
    for (const auto& [type, count, allowance, value] : cases) {
        // Each answer may change these fields, so they are all set again before the next one.
        __userInfo->allow_speed = 5;
        __userInfo->allow_line = 5;
        __gameInfo.speed = 5;
        __gameInfo.line = 4;
        __userInfo->dia = 40;
        Json::Value answer = parse(R"({"result": "success", "purchaseType": "dia", "purchaseCnt": 30})");
        answer["chargeType"] = type;
        // The count is parsed as the member n of an object and taken out again, so that a bare
        // number, a text or a list keeps its own JSON kind in the answer.
        if (count) answer["chargeCnt"] = parse(std::string(R"({"n": )") + count + "}")["n"];
        ServerResult result;
        result.success = true;
        result.data["requestBuyProduct"] = answer;
        screen->responseBuyProduct(result);
        // The answer may leave a dialog open, which would otherwise still be there for the next
        // case.
        if (MAlertLayer* offer = dialog(screen)) offer->removeFromParent();

        // The type is a plain C string, and the view makes this a comparison of the text and not
        // of pointers.
        const bool speed = std::string_view(type) == "speed";
        EXPECT_EQ(speed ? __userInfo->allow_speed : __userInfo->allow_line, allowance) << type << " " << count;
        EXPECT_EQ(speed ? __gameInfo.speed : __gameInfo.line, value) << type << " " << count;
        // The 30 dia are taken in every case, whether or not the level that came with them could
        // be used.
        EXPECT_EQ(__userInfo->dia, 10) << type << " " << count;
    }

    // What was spent is taken only when the answer tells it, and never below none.
    const struct {
        const char* spent;
        // Starting from 40, a missing or null amount costs nothing, and the text "30" counts as a
        // number and leaves 10. Taking away -2147483648 would add more than an int can hold, so
        // the result stops at INT32_MAX. Taking away 2147483647 stops at 0.
        int dia;
    } spending[] = {{nullptr, 40}, {R"("30")", 10}, {"null", 40}, {"-2147483648", INT32_MAX}, {"2147483647", 0}};
    for (const auto& [spent, dia] : spending) {
        __userInfo->dia = 40;
        Json::Value answer = parse(R"({"result": "success", "purchaseType": "dia", "chargeType": "other"})");
        if (spent) answer["purchaseCnt"] = parse(std::string(R"({"n": )") + spent + "}")["n"];
        ServerResult result;
        result.success = true;
        result.data["requestBuyProduct"] = answer;
        screen->responseBuyProduct(result);
        EXPECT_EQ(__userInfo->dia, dia) << spent;
    }
}

TEST_F(ReadyScreen, BuyingTheNextLevelOfAnyAllowanceAsksTheServerOrSaysWhatIsLacking) {
    GameReady* screen = open();
    // The next speed costs 30 dia; a level beyond every price row is asked for as it is.
    const struct {
        // 10 dia do not pay the 30 for level 6, and 40 do. With an allowance of INT32_MAX, adding
        // one to get the next level would overflow an int, so that case tries the very end of the
        // range.
        int allowance, dia;
        bool asked;
    } cases[] = {{5, 10, false}, {5, 40, true}, {INT32_MAX, 10, true}};
    for (auto [allowance, dia, asked] : cases) {
        // The wait further down ends at the first alert, so one left from the case before would
        // end it at once.
        alerts.clear();
        __userInfo->allow_speed = allowance;
        __userInfo->dia = dia;
        // Called as the dialog's buy button would call it, so no dialog has to be opened for each
        // allowance.
        screen->btnAlertClick(Common::setBtnTag(static_cast<int>(OptionType::Speed)));
        EXPECT_EQ(screen->getChildByTag(TAG_LOADING_LAYER) != nullptr, asked) << allowance << " " << dia;
        if (!asked) {
            EXPECT_EQ(alerts, std::vector<std::string>{"You need more diamonds."}) << allowance << " " << dia;
            // A refused purchase sends nothing, so there is no answer to wait for.
            continue;
        }
        // With no game server the request fails, and the overlay goes.
        ASSERT_TRUE(driver.runUntil([&] { return !alerts.empty(); }, 30)) << allowance;
        // The next case takes this layer as the sign of a new request, so it has to be gone by
        // then.
        EXPECT_EQ(screen->getChildByTag(TAG_LOADING_LAYER), nullptr) << allowance;
    }
}

TEST_F(ReadyScreen, APurchaseUnderWayHoldsTheBackKey) {
    GameReady* screen = open();
    // With this price type the 10 dia held do not stand in the way, and the purchase goes out.
    __settingInfo.optionList[OptionType::Speed][6].price_type = "free";
    screen->btnAlertClick(Common::setBtnTag(static_cast<int>(OptionType::Speed)));
    ASSERT_NE(screen->getChildByTag(TAG_LOADING_LAYER), nullptr);
    screen->keyBackClicked();
    EXPECT_NE(screen->getParent(), nullptr);
    // With no game server the request fails, the overlay goes and the store says so.
    ASSERT_TRUE(driver.runUntil([&] { return !alerts.empty(); }, 30));
    EXPECT_EQ(screen->getChildByTag(TAG_LOADING_LAYER), nullptr);
}

TEST_F(ReadyScreen, TheSliderStoresHundredthsAndStartSavesThemRounded) {
    GameReady* screen = open();
    engine::Slider* slider = screen->getDifficultySlider();
    // The label shows twice the stored value with one decimal: 3.5 reads 7.0, 5 reads 10.0, and
    // the least value of 0.01 reads 0.0.
    EXPECT_NE(driver.findByText("7.0"), nullptr);
    // Further decimals are cut and not rounded: 3.509 gives 3.50, while 3.51 stays as it is.
    slider->setValue(3.509f);
    EXPECT_FLOAT_EQ(__gameInfo.style.difficulty, 3.5f);
    slider->setValue(3.51f);
    EXPECT_FLOAT_EQ(__gameInfo.style.difficulty, 3.51f);
    // The slider's zero is stored as one hundredth, so the difficulty does not become 0.
    slider->setValue(0);
    EXPECT_FLOAT_EQ(__gameInfo.style.difficulty, 0.01f);
    EXPECT_NE(driver.findByText("0.0"), nullptr);
    slider->setValue(5);
    EXPECT_NE(driver.findByText("10.0"), nullptr);
    screen->valueChanged(slider, 1);  // Another event.
    slider->setValue(0.53f);
    EXPECT_FLOAT_EQ(__gameInfo.style.difficulty, 0.53f);

    driver.tapButton(GameReady::TAG_START);
    // As a float, 0.53 times 100 comes out just under 53, so cutting it here would save 52.
    EXPECT_EQ(Common::loadIntData("GAME_NOTE_DIFFICULTY"), 53);
    // The order matters: the screen reports itself closed before it asks for the next view.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"closed", "view 4"}));
    EXPECT_EQ(screen->getParent(), nullptr);
}

TEST_F(ReadyScreen, AStaleRankingIsFetchedOnceAndShownWhenItArrives) {
    // A reference into the shared ranking, so what the test writes through it later is what the
    // screen reads.
    Json::Value& entry = __userInfo->musicRank["s1"]["b1"];
    // One second more than an hour, which is enough to make the ranking stale.
    entry["time"] = Common::getNow() - 3601;
    __userInfo->userMusicScore["7"]["s1"]["b1"] = parse(R"({"rank": "A", "score": 1234})");
    GameReady* screen = open();
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"rank b1"});
    // The screen itself has raised the status from 0 to 1 to mark the request as under way.
    EXPECT_EQ(entry["status"].asInt(), 1);
    EXPECT_NE(driver.findByText("Loading ranking"), nullptr);
    EXPECT_NE(driver.findByText("1,234"), nullptr);  // The user's own best, beside the title.

    driver.run(1);
    // While the status is 1 the list stays empty, even though the user's own best is already
    // known.
    EXPECT_TRUE(screen->getRankingList().empty());
    entry["status"] = 0;
    entry["list"] = parse(R"([{"user_id": "a", "user_idx": 1, "score": 5000, "user_name": "Ari"}])");
    // Nobody tells the screen about the answer: it finds the changed status by itself while frames
    // run.
    driver.run(0.6);
    // The answer holds one row. The second is the user's own best of 1234, merged in below the
    // 5000.
    ASSERT_EQ(screen->getRankingList().size(), 2u);
    EXPECT_EQ(screen->getRankingList()[0].user_name, "Ari");
    EXPECT_EQ(screen->getRankingList()[1].user_name, "You");
    EXPECT_EQ(driver.findByText("Loading ranking"), nullptr);

    // Pulling the list down past its top asks again, once however often it is pulled before the answer.
    engine::TableView* table = screen->getRankingTable();
    const engine::Point rest = table->getContentOffset();
    table->setContentOffset({rest.x, rest.y - 60});
    table->setContentOffset({rest.x, rest.y - 80});
    // One request came from opening the screen and one from the two pulls together.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"rank b1", "rank b1"}));
}

std::string picture(int width, int height) {
    // Four bytes for each pixel, all of the same value. The width is widened first, so the product
    // is worked out in std::size_t and not in int.
    engine::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200)};
    return image.encodePng();
}

/// The panel's pictures: the one whose texture starts 50 points in, and the one in the thumbnail's box.
std::pair<engine::Sprite*, engine::Sprite*> panelPictures(GameReady* screen) {
    // Both pointers start as null, which is what a test sees when the panel has no such picture.
    std::pair<engine::Sprite*, engine::Sprite*> found{};
    for (engine::Node* child : screen->getPanel()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite || !sprite->getTexture()) continue;
        // The panel's sprites are told apart by their z order, and the thumbnail by its anchor as
        // well.
        if (child->getZOrder() == 1) found.first = sprite;
        if (child->getZOrder() == 3 && child->getAnchorPoint() == engine::Point{0, 1}) found.second = sprite;
    }
    return found;
}

TEST_F(ReadyScreen, ThePanelShowsTheBeatmapsPictureFromItsFolderOrItsArchive) {
    MusicInfo& set = __musicPlayer.musicInfo;
    MetaInfo meta;
    meta["Events"]["background"] = "bg.png";
    set.arrMetaInfo.edit()["b1"] = meta;
    set.background = "bg.png";
    const support::TempDir songs;
    std::filesystem::create_directories(songs.path() / "Neon Tide");
    ASSERT_TRUE(engine::files::write((songs.path() / "Neon Tide" / "bg.png").string(), picture(1200, 400)));
    // The same picture is packed under the folder's name, so the archive case needs that name as
    // the set's prefix.
    support::writeZip(songs.path() / "neon.osz", {{"Neon Tide/bg.png", picture(1200, 400)}});
    std::filesystem::create_directories(__docPath + "tmp");
    // The thumbnail is looked up by the set's id, in the tmp folder under the document path.
    ASSERT_TRUE(engine::files::write(__docPath + "tmp/s1.png", picture(560, 560)));

    const struct {
        SetFileType type;
        std::string path, prefix;
    } sets[] = {{SetFileType::Folder, (songs.path() / "Neon Tide").string(), ""},
                {SetFileType::Archive, (songs.path() / "neon.osz").string(), "Neon Tide/"}};
    for (const auto& kind : sets) {
        set.fileInfo.fileType = kind.type;
        set.fileInfo.fullnamepath = kind.path;
        set.prefix = kind.prefix;
        GameReady* screen = open();
        const auto [band, thumbnail] = panelPictures(screen);
        ASSERT_NE(band, nullptr) << kind.path;
        const float w = screen->getPanel()->getContentSize().width;
        // The picture is scaled to be 100 points wider than the band, which is the panel's width
        // less 6. For a panel 1106 wide the scale is 1200 / 1200 = 1.
        const float scale = (w - 6 + 100) / 1200;
        EXPECT_FLOAT_EQ(band->getScaleX(), scale);
        // The cut is measured in the texture's pixels, so the band's size is divided by the scale.
        // At scale 1 and a width of 1106 that is 1100 by 200, starting at 50, 50.
        EXPECT_EQ(band->getTextureRect(), (engine::Rect{50, 50, (w - 6) / scale, 200 / scale}));
        // A square thumbnail loses 103 points above and below, at half its size.
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_FLOAT_EQ(thumbnail->getScaleX(), 0.5f);
        // 560 less twice 103 leaves 354 rows, drawn at half size as 280 by 177.
        EXPECT_EQ(thumbnail->getTextureRect(), (engine::Rect{0, 103, 560, 354}));
        screen->removeFromParent();
    }
}

TEST_F(ReadyScreen, APictureBeyondTheBoundsLeavesThePanelWithoutIt) {
    MusicInfo& set = __musicPlayer.musicInfo;
    MetaInfo meta;
    meta["Events"]["background"] = "bg.jpg";
    set.arrMetaInfo.edit()["b1"] = meta;
    const support::TempDir songs;
    // Each entry brings its name for the trace, the file's bytes and the reason expected in the
    // log.
    for (const auto& [what, bytes, reason] : support::hostilePictures()) {
        support::writeFile(songs.path() / "set" / "bg.jpg", bytes);
        support::writeZip(songs.path() / "set.osz", {{"bg.jpg", bytes}});
        // A folder and an archive are read in different ways, so each picture is tried through
        // both.
        for (const auto& [type, path] : {std::pair{SetFileType::Folder, songs.path() / "set"},
                                         std::pair{SetFileType::Archive, songs.path() / "set.osz"}}) {
            SCOPED_TRACE(what);
            set.fileInfo.fileType = type;
            set.fileInfo.fullnamepath = path.string();
            // Only lines logged after this point are searched, or the reason logged for an earlier
            // picture could pass for this one.
            const std::size_t logged = driver.logLines().size();
            // Called to drop the largest block seen so far, so that the value taken after opening
            // covers this screen only.
            support::SdlBlocks::takeLargest();
            GameReady* screen = open();
            EXPECT_EQ(panelPictures(screen).first, nullptr) << path;
            const std::vector<std::string> lines = driver.logLines();
            EXPECT_THAT(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(logged), lines.end()),
                        testing::Contains(testing::HasSubstr(reason)));
            // Refused by its header: no decoder asked for what it claims.
            EXPECT_LE(support::SdlBlocks::takeLargest(), support::SdlBlocks::kRefused) << "bytes in one block";
            screen->removeFromParent();
        }
    }
}

TEST_F(ReadyScreen, NoRowsAndNoBestShowNoData) {
    GameReady* screen = open();
    // The ranking from the constructor is only a minute old, so its empty list is shown as it is
    // and nothing is asked for.
    EXPECT_TRUE(receiver.calls.empty());
    EXPECT_NE(driver.findByText("No scores yet"), nullptr);
    EXPECT_TRUE(screen->getRankingList().empty());
}

}  // namespace
