// List tiles on their own scene: what each row draws, the long press, the download gauge and the tile registry.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "hub/DeletionMark.h"
#include "hub/HubRules.h"
#include "hub/MusicInfoObject.h"
#include "hub/MusicSubCellLayer.h"
#include "support/engine/Driver.h"
#include "widgets/QNLabel2.h"

namespace hub {
namespace {

using namespace engine;

// Each test gets a driver with its own scene and the globals that a tile reads. A test describes a
// row with playable() or by hand, lets tile() show and register it, then reads the node tree or
// globals such as __musicPlayer. Those globals outlive a test, so the destructor resets them; its
// body runs before the driver member is destroyed.
class Tiles : public testing::Test {
protected:
    Tiles() {
        __winSize = Director::shared().getWinSize();
        Common::createUserInfo();
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            spriteFrames::addSheet(sheet);
        }
        const char* grades[] = {"easy", "normal", "hard", "insane", "expert"};
        const char* modes[] = {"", "-t", "-f", "-m"};
        // The first index is the mode, the second the grade: mode 3 with grade 1 gives
        // "normal-m.png", the name the first test below expects. There are five grades, so a grade
        // of 7 has no entry.
        for (int mode = 0; mode < 4; ++mode) {
            for (int grade = 0; grade < 5; ++grade)
                __arrIcon[mode][grade] = std::string(grades[grade]) + modes[mode] + ".png";
        }
        __settingInfo.graphicQuality = QUALITY_HIGH;
    }
    ~Tiles() override { resetGlobals(); }

    // The row has to be in place before setMusicInfo(), which fills the tile from it. Registration
    // uses the key of the row passed in, not of shown->info, because a recommended row changes its
    // setID while it is filled. A later tile with the same key takes over the entry.
    MusicInfoObject* tile(const MusicInfo& row) {
        MusicInfoObject* shown = MusicInfoObject::create();
        shown->info = row;
        shown->setMusicInfo();
        driver.show(shown);
        registerTile(tileKey(row), shown);
        return shown;
    }
    // Each pair is {mode, grade}. The beatmap keys are "0", "1" and so on in the order given, so a
    // test can hand over the difficulties unsorted and see what order the tile makes of them.
    static MusicInfo playable(const std::string& setID, const std::vector<std::pair<int, int>>& difficulties) {
        MusicInfo row{.setID = setID, .status = STATUS_PLAYABLE, .title = "Title"};
        row.fileInfo.fullnamepath = "/songs/" + setID + ".osz";
        int key = 0;
        for (auto [mode, grade] : difficulties) {
            row.arrMetaInfo.edit()[std::to_string(key++)] = {{"General", {{"Mode", std::to_string(mode)}}},
                                                             {"Difficulty", {{"Grade", std::to_string(grade)}}}};
        }
        return row;
    }
    /// The x of each difficulty icon of the tile, left to right.
    static std::vector<std::string> icons(MusicInfoObject* shown) {
        std::vector<std::string> found;
        for (const Ref<Node>& child : shown->getBackground()->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child.get());
            if (!sprite || !sprite->getPictureName().starts_with("icon/osu/")) continue;
            // The prefix is nine characters long, so what remains is the bare file name. A sprite
            // of easy.png at x 15 becomes "easy.png@15".
            found.push_back(sprite->getPictureName().substr(9) + "@" + std::to_string(int(sprite->getPosition().x)));
        }
        return found;
    }

    support::Driver driver;
};

TEST_F(Tiles, DifficultyIconsFollowTheOrderAndStopAtFive) {
    using V = std::vector<std::string>;
    // The icons go by mode first and by grade within a mode, 22 apart from x 15 on. The row lists
    // mode 3 first, yet its icon comes last.
    EXPECT_EQ(icons(tile(playable("1", {{3, 1}, {0, 4}, {0, 0}}))),
              (V{"easy.png@15", "expert.png@37", "normal-m.png@59"}));
    // Grade 7 draws nothing and leaves no gap, so the next icon stands at 15. The entry still
    // counts towards the five: of these six difficulties the last, grade 4 of mode 1, is cut,
    // which leaves four icons.
    EXPECT_EQ(icons(tile(playable("2", {{0, 7}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}))),
              (V{"easy-t.png@15", "normal-t.png@37", "hard-t.png@59", "insane-t.png@81"}))
        << "an icon outside the table takes no place";
    EXPECT_EQ(icons(tile(playable("3", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {3, 0}, {3, 1}}))).size(), 5u);
    EXPECT_NE(driver.findByText("..."), nullptr);
}

TEST_F(Tiles, ANewSetSaysSoAndAPlayedOneDoesNot) {
    __userInfo->user_idx = 5;
    // The path is user, set, beatmap: "0" is the key that playable() gives its first difficulty,
    // and "5" is the user_idx set above.
    __userInfo->userMusicScore["5"]["20"]["0"]["score"] = 1200;
    // The played set comes first on purpose. Its tile stays on the scene, and the text is looked
    // up in the whole scene, so a "NEW" from set 21 would be found here if that tile were built
    // earlier.
    tile(playable("20", {{0, 0}}));
    EXPECT_EQ(driver.findByText("NEW"), nullptr);
    tile(playable("21", {{0, 0}}));
    EXPECT_NE(driver.findByText("NEW"), nullptr);
}

TEST_F(Tiles, ACreatorLineShrinksToStayInItsTileAndOneThatFitsIsLeftAsItWas) {
    const struct {
        const char* creator;
        bool fits;
    } cases[] = {{"rook", true},
                 {"lanternfish", true},
                 {"ProfessionalBox", false},
                 {"a mapper whose name goes on and on far past any tile of any list", false}};
    for (auto [creator, fits] : cases) {
        MusicInfo row = playable("50", {{0, 0}});
        row.creator = creator;
        MusicInfoObject* shown = tile(row);
        // The search yields the label that holds the text; the QNLabel2 around it is its parent,
        // and that is the node whose position and scale are checked.
        auto* line = dynamic_cast<QNLabel2*>(driver.findByText(std::string("Creator. ") + creator)->getParent());
        ASSERT_NE(line, nullptr) << creator;
        const Rect frame = shown->getBackground()->getWorldBox();
        const Rect text = line->getFrontLabel()->getWorldBox();
        EXPECT_GE(text.x, frame.x) << creator;
        EXPECT_LE(text.x + text.width, frame.x + frame.width) << creator;
        const Size size = shown->getBackground()->getContentSize();
        // The line is placed by its right end, 10 from the tile's right edge. Shrinking therefore
        // has to move only the left end, and the position is the same for long and short names.
        EXPECT_EQ(line->getPosition(), (Point{size.width - 10, size.height - 102}))
            << "its right end stays: " << creator;
        if (fits) {
            EXPECT_EQ(line->getFrontLabel()->getFontSize(), 17) << creator;
            EXPECT_EQ(line->getScaleX(), 1) << creator;
        }
        shown->removeFromParent();
    }
}

// requestRemoveMP3 holds the ID of the one marked set. A press on another tile moves the mark
// there and also puts the first tile's rotation back to 0, so that it does not stay tilted from
// its wobble.
TEST_F(Tiles, ALongPressMarksOneSetAtATimeButNotThePlayingOne) {
    MusicInfoObject* first = tile(playable("30", {{0, 0}}));
    MusicInfoObject* second = tile(playable("31", {{0, 0}}));
    first->btnLongClick(first->getMenu());
    EXPECT_TRUE(first->isMarkShown());
    EXPECT_EQ(__musicPlayer.requestRemoveMP3, "30");
    second->btnLongClick(second->getMenu());
    EXPECT_FALSE(first->isMarkShown());
    EXPECT_EQ(first->getBackground()->getRotation(), 0);
    EXPECT_TRUE(second->isMarkShown());
    EXPECT_EQ(__musicPlayer.requestRemoveMP3, "31");

    // A tile built again for the marked row wobbles again.
    MusicInfoObject* rebuilt = tile(second->info);
    EXPECT_TRUE(rebuilt->isMarkShown());
    clearDeletionMark();
    EXPECT_FALSE(rebuilt->isMarkShown());

    // A playing song is known by its archive path, a slash and its mp3 name. The mark was cleared
    // just above, so the checks below show that this press sets none.
    __musicPlayer.musicFilePath = first->info.fileInfo.fullnamepath + "/" + first->info.mp3;
    first->btnLongClick(first->getMenu());
    EXPECT_FALSE(first->isMarkShown()) << "the set whose song plays is not marked";
    EXPECT_TRUE(__musicPlayer.requestRemoveMP3.empty());
}

TEST_F(Tiles, ADownloadTileFillsItsGaugeAndSaysWhyItWaits) {
    MusicInfo row{.status = STATUS_QUEUED, .url = "http://example.test/a.osz"};
    // A mobile connection with LTE refused is what keeps the queued download waiting, and the
    // status label then shows the text about missing Wi-Fi.
    __settingInfo.networkStatus = NETWORK_MOBILE;
    __settingInfo.downloadLte = LTE_REFUSED;
    MusicInfoObject* shown = tile(row);
    driver.run(0.15);
    EXPECT_EQ(static_cast<Label*>(shown->getStatusLabel())->getString(), Common::lang("musicList::txtNotFoundWifi"));
    // The tile picks up a new progress value as time passes, not at the assignment, hence the
    // short run before the gauge is read. At 40 percent it covers 0.4 of the tile's width.
    shown->downloadProgress = 40;
    driver.run(0.15);
    const Size frame = shown->getBackground()->getContentSize();
    EXPECT_FLOAT_EQ(shown->getGauge()->getContentSize().width, 0.4f * frame.width);
    shown->downloadProgress = 100;
    driver.run(0.15);
    EXPECT_FLOAT_EQ(shown->getGauge()->getContentSize().width, 0.4f * frame.width) << "a full download leaves it";
    // The row has no setID, so it is registered under its URL.
    EXPECT_EQ(findMusicTile(row.url), shown) << "a download is known by its URL";
}

// Both tiles are registered under "40", and the second takes the entry over. When the first one
// goes, it must erase the entry only if it is still its own, or the list would lose sight of the
// tile on show.
TEST_F(Tiles, ADyingTileLeavesTheEntryOfTheTileThatReplacedIt) {
    MusicInfo row = playable("40", {{0, 0}});
    MusicInfoObject* old = tile(row);
    MusicInfoObject* replacement = tile(row);
    old->removeFromParent();
    driver.step();
    driver.step();
    EXPECT_EQ(findMusicTile("40"), replacement);
    replacement->removeFromParent();
    driver.step();
    driver.step();
    EXPECT_EQ(findMusicTile("40"), nullptr);
    // A lookup could also return null for a key that is still there with an empty value, so the
    // map itself is asked too.
    EXPECT_FALSE(__arrMusicListBtn.contains("40"));
}

TEST_F(Tiles, ARecommendedTileWithNothingToRecommendStaysBare) {
    __settingInfo.serverStatus.recommend_list = Json::Value(Json::arrayValue);
    MusicInfoObject* bare = tile({.setID = "0", .status = STATUS_ROW_RECOMMEND});
    EXPECT_EQ(bare->info.setID, "0");
    Json::Value entry;
    entry["id"] = "777";
    entry["t"] = "Picked";
    // With a single entry in the list, the tile's pick is certain.
    __settingInfo.serverStatus.recommend_list.append(entry);
    MusicInfoObject* picked = tile({.setID = "0", .status = STATUS_ROW_RECOMMEND});
    EXPECT_EQ(picked->info.setID, "777");
}

// The tile turns the entry's id into the text of its setID, and takeRecommended() has to find the
// same entry by that text again, be the id a string, a whole number, a fraction or negative. The
// match returns the entry's osz address and takes the entry out of the list.
TEST_F(Tiles, ATapOnARecommendedTileFindsItsEntryWhateverTheKindOfItsId) {
    const Json::Value ids[] = {"777", 777, 12.1, 3.0, -5};
    for (const Json::Value& id : ids) {
        Json::Value entry;
        entry["id"] = id;
        entry["osz"] = "http://example.invalid/picked.osz";
        Json::Value other;
        other["id"] = "other";
        __settingInfo.serverStatus.recommend_list = Json::Value(Json::arrayValue);
        __settingInfo.serverStatus.recommend_list.append(entry);
        MusicInfoObject* picked = tile({.setID = "0", .status = STATUS_ROW_RECOMMEND});
        // The second entry joins only after the tile is built, so the tile can have picked nothing
        // but the first.
        __settingInfo.serverStatus.recommend_list.append(other);

        EXPECT_EQ(takeRecommended(__settingInfo.serverStatus.recommend_list, picked->info.setID),
                  std::vector<std::string>{"http://example.invalid/picked.osz"})
            << id.toStyledString();
        ASSERT_EQ(__settingInfo.serverStatus.recommend_list.size(), 1u);
        EXPECT_EQ(__settingInfo.serverStatus.recommend_list[0]["id"], "other");
    }
}

TEST_F(Tiles, ARecommendationWithoutAUsableIdMatchesNothing) {
    const char* const entries[] = {R"({"id": true})",
                                   R"({"id": false})",
                                   R"({"id": null})",
                                   R"({"id": ""})",
                                   R"({"id": [7]})",
                                   R"({"id": {"id": "7"}})",
                                   "{}"};
    for (const std::string entry : entries) {
        Json::Value& list = __settingInfo.serverStatus.recommend_list;
        list = CommonFunc::stringToJson("[" + entry +
                                        R"(, {"t": "no id"}, {"id": "8", "osz": "http://example.invalid/8.osz"}])");
        // The second entry has no id either. If a missing id counted as equal to another missing
        // one, entries would be matched here; instead nothing is returned and all three stay.
        EXPECT_EQ(takeRecommended(list, recommendedId(list[0])), std::vector<std::string>{}) << entry;
        EXPECT_EQ(list.size(), 3u) << entry;
    }
}

TEST_F(Tiles, TheBestScoresOfASetAddUpToTheHighestShownScore) {
    // The sum is made first and then held between 0 and 2,000,000,000: -5 and 5 give 0, where
    // raising each record to 0 beforehand would give 5. The large pairs add up to more than 64
    // bits can hold and must end at the near limit instead of wrapping round.
    const struct {
        const char* scores;  ///< The records of the set's beatmaps, as JSON.
        int sum;
    } cases[] = {
        {R"({"1": {"score": 10}, "2": {"score": 20}})", 30},
        {R"({"1": {"score": -5}, "2": {"score": 5}})", 0},
        {R"({"1": {"score": 9223372036854775807}, "2": {"score": 1}})", 2'000'000'000},
        {R"({"1": {"score": 9e18}, "2": {"score": 9e18}})", 2'000'000'000},
        {R"({"1": {"score": -9e18}, "2": {"score": -9e18}})", 0},
    };
    for (auto [scores, sum] : cases) {
        __userInfo->userMusicScore[std::to_string(__userInfo->user_idx)]["40"] = CommonFunc::stringToJson(scores);
        EXPECT_EQ(bestScoreSum("40"), sum) << scores;
    }
}

TEST_F(Tiles, ABestScoreFromOutsideShowsOnItsCardAsAWholeNumberInRange) {
    const struct {
        // The fraction is dropped, not rounded: 1234.9 shows as 1,234. Scores of zero and below
        // show a dash.
        double score;
        const char* shown;
    } cases[] = {{1234.9, "1,234"}, {1e300, "2,000,000,000"}, {2.5e9, "2,000,000,000"}, {-1e300, "-"}, {0, "-"}};
    MusicInfo set;
    set.setID = "40";
    set.arrMetaInfo.edit()["400"] = {{"Metadata", {{"Version", "Hard"}}}};
    for (const auto& [score, shown] : cases) {
        __userInfo->userMusicScore[std::to_string(__userInfo->user_idx)]["40"]["400"]["score"] = score;
        MusicSubCellLayer* card = MusicSubCellLayer::create();
        card->dataInit(0, set, "400");
        driver.show(card);
        const auto* label = driver.find<BitmapLabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), shown) << score;
        // The label is looked up by type alone, so the old card has to go before the next one is
        // shown.
        card->removeFromParent();
    }
}

TEST_F(Tiles, ARecommendationThatIsNoRecordIsNoRecommendation) {
    // Whichever entry the tile picks, none has an id, a picture or a caption to show.
    __settingInfo.serverStatus.recommend_list = CommonFunc::stringToJson(R"([5, "x", [1], {"id": [2], "t": {}}])");
    // The counter never reaches the tile, which picks an entry by itself; the repeats give it
    // several chances to pick.
    for (int pick = 0; pick < 12; ++pick) {
        MusicInfoObject* shown = tile({.setID = "0", .status = STATUS_ROW_RECOMMEND});
        EXPECT_TRUE(shown->info.setID == "0" || shown->info.setID.empty()) << shown->info.setID;
        EXPECT_EQ(shown->info.background, "");
    }
}

}  // namespace
}  // namespace hub
