// The end of a run on the play layer: the best-score save and its report, the level-up notice, and the revive by a
// rewarded advert with every way it can end.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/files/Files.h"
#include "game/GameResult.h"
#include "online/ServerRequest.h"
#include "widgets/MAlertLayer.h"

namespace {

Json::Value parse(const std::string& text) {
    return CommonFunc::stringToJson(text);
}

class PlayEnd : public playtest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        __docPath = engine::files::writablePath();
        Common::createFolder(__docPath + "tmp/");
        // The fixture plays set 7 and beatmap 70, so this user's best score is found under
        // ["7"]["7"]["70"]: user, set, beatmap.
        __userInfo->user_idx = 7;
        __userInfo->userMusicScore = Json::Value(Json::objectValue);
    }

    /// Plays a little and ends the run as the song's end or an empty heart gauge would.
    void endRun(bool dead, int score) {
        play({playtest::hitObject(4000, {{64, 192}})});
        // Score and grades are written after play() has started the run and before doneGame()
        // rates and stores them. Nothing has to be hit for them.
        __gameInfo.totalPoint = score;
        __gameInfo.gradeCnt = {{Grade::Perfect, 10}, {Grade::Miss, dead ? 5 : 0}};
        game->doneGame(dead);
        driver.step();
        // The report travels to the server on its own time, so the test waits for it. The count
        // must be exactly 1, which later checks for a second report build on.
        ASSERT_TRUE(driver.waitUntil([this] { return resultReports() == 1; }));
    }

    int resultReports() const { return reports("reportGameResult"); }
    GameResult* resultScreen() { return driver.find<GameResult>(); }
    // Looks only at the node's own children, which lets a test tell a notice on the play layer
    // from one on the hub.
    static MAlertLayer* alertOn(engine::Node* node) {
        return dynamic_cast<MAlertLayer*>(node->getChildByTag(TAG_ALERT_LAYER));
    }
    void pressRevive() {
        driver.tapButton(GameResult::TAG_REVIVE);
        game->setAdsShowing(true);  // As the hub does when it asks for the advert.
    }
    void answerAdvert(const engine::Dictionary& answer) {
        game->setAdsShowing(false);
        game->nativeCallbackDataAds(hub, &answer);
        driver.step();
    }
};

TEST_F(PlayEnd, TheRunIsStoredBeforeTheScreenWhichStillShowsTheOldBest) {
    __userInfo->userMusicScore = parse(R"({"7": {"7": {"70": {"rank": "A", "score": 3000}}}})");
    endRun(false, 5000);
    EXPECT_TRUE(__gameInfo.isNewRecord);
    EXPECT_EQ(__userInfo->userMusicScore["7"]["7"]["70"]["score"].asInt(), 5000);
    // Read back from storage, so the run was saved and not just changed in memory. Ten Perfect and
    // no Miss make the "SS".
    EXPECT_EQ(Common::loadUserMusicScore()["7"]["7"]["70"]["rank"].asString(), "SS");
    ASSERT_NE(resultScreen(), nullptr);
    // The record already holds 5000 here, so the screen must have been given the old best of 3000
    // separately.
    EXPECT_NE(driver.findByText("Best : 3,000"), nullptr);
    EXPECT_EQ(resultScreen()->getGrade(), "SS");
}

TEST_F(PlayEnd, TheAnswerUpdatesTheUserAndALevelUpShowsItsRewards) {
    ServerResult answer;
    answer.success = true;
    answer.data["reportGameResult"] = parse(R"({"result": "success", "totalScore": 987654.9, "heart": 4, "dia": 12,
        "rankLevel": 1, "rankExp": 5, "rankCurrentLevelExp": 0, "rankNextLevelExp": 60,
        "isRankLevelUp": 1, "isHeartCharge": 1, "isDiaCharge": 0})");
    game->getGameData()->responseGameResult(answer);
    // The fraction is cut off: rounding 987654.9 would have given 987655.
    EXPECT_EQ(__userInfo->totalScore, 987654);
    EXPECT_EQ(__userInfo->heart, 4);
    EXPECT_EQ(__userInfo->dia, 12);
    // isRankLevelUp is 1 in this answer as well, so the flag alone does not open the notice. The
    // same answer with level 3 does so below.
    EXPECT_EQ(alertOn(game), nullptr) << "Reaching level 1 is no level-up";

    // The figures may come as texts too.
    answer.data["reportGameResult"]["dia"] = "15";
    game->getGameData()->responseGameResult(answer);
    EXPECT_EQ(__userInfo->dia, 15);

    answer.data["reportGameResult"]["rankLevel"] = 3;
    // The notice opens on the play layer only while that layer is visible; otherwise it goes to
    // the hub, as a later test shows.
    game->setVisible(true);
    game->getGameData()->responseGameResult(answer);
    ASSERT_NE(alertOn(game), nullptr);
    driver.step();
    EXPECT_NE(driver.findByText("Level 3"), nullptr);
    const engine::Point middle = __winSize.center();
    engine::Node* heart = driver.findByPicture("icon/main/iconHeart1.png");
    ASSERT_NE(heart, nullptr);
    // A single reward stands in the middle, 50 below the centre. With two rewards they move 70 to
    // either side.
    EXPECT_NEAR(heart->getPosition().x, middle.x, 0.5f);
    EXPECT_NEAR(heart->getPosition().y, middle.y - 50, 0.5f);
    EXPECT_EQ(driver.findByPicture("icon/main/iconDia1.png"), nullptr);

    // A failed answer changes nothing.
    __userInfo->heart = 1;
    game->getGameData()->responseGameResult(ServerResult{});
    EXPECT_EQ(__userInfo->heart, 1);
}

TEST_F(PlayEnd, AFigureThatTheAnswerLacksOrHoldsAsNoNumberKeepsItsValue) {
    const struct {
        const char* name;
        // A pointer to member lets one loop set and read whichever field belongs to the name.
        int UserInfo::*field;
    } figures[] = {{"totalScore", &UserInfo::totalScore},
                   {"heart", &UserInfo::heart},
                   {"dia", &UserInfo::dia},
                   {"rankLevel", &UserInfo::rankLevel},
                   {"rankExp", &UserInfo::rankExp},
                   {"rankCurrentLevelExp", &UserInfo::rankCurrentLevelExp},
                   {"rankNextLevelExp", &UserInfo::rankNextLevelExp}};
    // Each as JSON; null leaves the member out.
    const char* badValues[] = {nullptr, "null", R"("")", R"("many")", "[3]", R"({"n": 3})", "true", "1e12"};
    for (const auto& [name, field] : figures) {
        for (const char* bad : badValues) {
            Json::Value answer = parse(R"({"result": "success", "totalScore": 900, "heart": 4, "dia": 12,
                "rankLevel": 3, "rankExp": 5, "rankCurrentLevelExp": 2, "rankNextLevelExp": 60})");
            // The answer starts out complete and loses just this one figure, so the others show
            // that the rest is still taken in.
            answer.removeMember(name);
            // The value is wrapped in an object so that the parser gets a whole document, then
            // taken out again: [3] is parsed as {"v": [3]}.
            if (bad) answer[name] = parse(std::string(R"({"v": )") + bad + "}")["v"];
            (*__userInfo).*field = 77;
            ServerResult result;
            result.success = true;
            result.data["reportGameResult"] = answer;
            game->getGameData()->responseGameResult(result);
            // 77 appears nowhere in the answer, so finding it means that the field was left alone.
            // 1e12 is a proper number but too large for an int, and is refused like the texts.
            EXPECT_EQ((*__userInfo).*field, 77) << name << " " << (bad ? bad : "missing");
            EXPECT_EQ(__userInfo->dia, std::string_view(name) == "dia" ? 77 : 12) << name;
        }
    }
    // A number written as text is still a number.
    ServerResult result;
    result.success = true;
    result.data["reportGameResult"] = parse(R"({"result": "success", "heart": " 3", "rankExp": "41.5"})");
    game->getGameData()->responseGameResult(result);
    // A leading space does no harm, and "41.5" loses its fraction just as a plain number does.
    EXPECT_EQ(__userInfo->heart, 3);
    EXPECT_EQ(__userInfo->rankExp, 41);
}

TEST_F(PlayEnd, ALevelUpAfterThePlayerHasLeftOpensWhereTheyAre) {
    __userInfo->rankLevel = 5;
    game->setVisible(false);  // Parked, as the hub leaves it after a run.
    const engine::Dictionary both{{"isHeartCharge", 1}, {"isDiaCharge", 1}};
    game->showAlert("", GameLayer::TAG_LEVEL_UP, false, false, &both);
    // The layer is hidden, so the notice must not open on it, where nobody would see it.
    EXPECT_EQ(alertOn(game), nullptr);
    ASSERT_NE(alertOn(hub), nullptr);
    driver.step();
    const engine::Point middle = __winSize.center();
    EXPECT_NEAR(driver.findByPicture("icon/main/iconHeart1.png")->getPosition().x, middle.x - 70, 0.5f);
    EXPECT_NEAR(driver.findByPicture("icon/main/iconDia1.png")->getPosition().x, middle.x + 70, 0.5f);
    driver.tapButton(GameLayer::TAG_LEVEL_UP);
    EXPECT_EQ(alertOn(hub), nullptr);
}

TEST_F(PlayEnd, ANoticeOverTheResultLeavesOneResultScreen) {
    endRun(true, 1000);
    __userInfo->rankLevel = 2;
    const engine::Dictionary rewards{{"isHeartCharge", 0}, {"isDiaCharge", 1}};
    game->showAlert("", GameLayer::TAG_LEVEL_UP, false, false, &rewards);
    driver.tapButton(GameLayer::TAG_LEVEL_UP);
    int screens = 0;
    // All nodes are counted, because a search for the first result screen would not notice a
    // second one.
    for (engine::Node* node : driver.nodes()) screens += dynamic_cast<GameResult*>(node) ? 1 : 0;
    EXPECT_EQ(screens, 1);
}

TEST_F(PlayEnd, AWatchedAdvertRevivesTheRunWithFullHealth) {
    endRun(true, 1000);
    pressRevive();
    EXPECT_EQ(hub->adverts, std::vector<std::string>{"ads.to.revive"});
    // The result screen goes as soon as the button is pressed, before the advert has given any
    // answer.
    EXPECT_EQ(resultScreen(), nullptr);

    // Health is emptied here so that the full gauge below can only come from the revive.
    __gameInfo.hp = 0;
    answerAdvert({{"callname", "ADS_open2"}, {"result", "success"}, {"productID", "ads.to.revive"}});
    ASSERT_NE(alertOn(game), nullptr);
    // A watched advert only opens a prompt; the run goes on once its button is pressed.
    driver.tapButton(GameLayer::TAG_REVIVE_START);
    EXPECT_EQ(__gameInfo.hp, __gameInfo.maxHp);
    ASSERT_TRUE(driver.runUntil(
        [] { return __gameInfo.playState == PlayState::Playing && __musicPlayer.musicState == MusicState::Playing; },
        5));
    EXPECT_EQ(resultScreen(), nullptr);
}

TEST_F(PlayEnd, AReviveThatFailsOrIsDismissedBringsTheResultBackWithoutASecondReport) {
    endRun(true, 1000);
    const struct {
        const char* reason;
        const char* text;
    } failures[] = {{"noAds", "No ad is available right now.\n(noAds)"},
                    {"timeout", "The ad did not play to the end.\n(timeout)"},
                    {"", "The ad did not play to the end."}};
    for (const auto& failure : failures) {
        // Each round needs the result screen that the failure before it brought back, since the
        // revive button is on it.
        ASSERT_NE(resultScreen(), nullptr);
        pressRevive();
        answerAdvert({{"callname", "ADS_open2"}, {"result", "failure"}, {"reason", failure.reason}});
        ASSERT_FALSE(hub->alerts.empty());
        // Only noAds has a text of its own. The reason follows in brackets on a new line, and an
        // empty one adds neither line nor brackets.
        EXPECT_EQ(hub->alerts.back().text, failure.text);
        EXPECT_EQ(hub->alerts.back().tag, TAG_ALERT_OK);
        EXPECT_NE(resultScreen(), nullptr) << failure.reason;
        EXPECT_FALSE(game->isAdsShowing());
    }

    // The prompt closed with the back key.
    pressRevive();
    answerAdvert({{"callname", "ADS_open2"}, {"result", "success"}, {"productID", "ads.to.revive"}});
    ASSERT_NE(alertOn(game), nullptr);
    // Closing the prompt gives the revive up, even though the advert was watched.
    driver.back();
    EXPECT_EQ(alertOn(game), nullptr);
    EXPECT_NE(resultScreen(), nullptr);

    // The advert never started.
    pressRevive();
    // A null answer stands for an advert that did not start. answerAdvert() is not used here, so
    // the callback itself has to clear the flag that pressRevive() set.
    game->nativeCallbackDataAds(hub, nullptr);
    driver.step();
    EXPECT_FALSE(game->isAdsShowing());
    EXPECT_NE(resultScreen(), nullptr);

    // One advert that has begun leaves the play unpausable until it ends.
    pressRevive();
    // "started" is not yet an outcome, so the flag stays set and no result screen returns. The
    // temporary dictionary lives until the call is over.
    game->nativeCallbackDataAds(
        hub, std::make_unique<engine::Dictionary>(engine::Dictionary{{"callname", "ADS_open2"}, {"result", "started"}})
                 .get());
    EXPECT_TRUE(game->isAdsShowing());
    EXPECT_EQ(resultScreen(), nullptr);

    // Gives a stray second report time to reach the server before the count is checked again.
    driver.run(1);
    EXPECT_EQ(resultReports(), 1) << "The run was reported once";
}

}  // namespace
