/*
 * Plays short songs on the game layer and checks the run's state in the globals, such as
 * __gameInfo and __userInfo, along with what reached the server and the hub. Most tests go the
 * same way: hitObject builds the rows, play starts a run with them, runTo and the driver move
 * frames and fingers on, and the counts per grade are read at the end. Tests about the tip or a
 * song that cannot be played call gameStart themselves, because they look at what happens before
 * the music. A few call a handler such as responseGameStart directly, to try counts that a run
 * would hardly reach.
 */
#include "game/GamePopup.h"
#include "game/GameResult.h"
#include "game/PlayFixture.h"
#include "online/ServerRequest.h"

namespace playtest {
namespace {

// Times given to these helpers are in seconds, while hitObject takes milliseconds: the row at 3000
// is hit with tapLane(1, 3).
class PlayRun : public PlayFixture {
protected:
    /// A tap of one lane, `early` seconds before t.
    void tapLane(int lane, float t, float early = 0.05f) {
        // With the default, tapLane(1, 3) presses at 2.95 s, which the tests below expect to be
        // graded Perfect.
        runTo(t - early);
        driver.press(lanePoint(lane));
        // A frame has to pass with the finger down before it is lifted, and another after the
        // release, so that the game sees both.
        driver.step();
        driver.release();
        driver.step();
    }
    bool finished() const { return __gameInfo.playState == PlayState::Finished; }
};

TEST_F(PlayRun, ARunStartsOnceScoresAndEndsWithItsSong) {
    // osuX(1) and lanePoint(1) mean the same lane, the first in the song's own coordinates and the
    // second on the screen.
    play({hitObject(3000, {{osuX(1), 192}})}, 6);
    ASSERT_TRUE(server.waitForRequests(1));
    // Seeing the request is not enough: the heart goes from 5 to 4 only when the answer is handled
    // on a later frame, so frames are run until then.
    ASSERT_TRUE(driver.runUntil([] { return __userInfo->heart == 4; }, 1));
    EXPECT_EQ(__settingInfo.serverStatus.heart_change_time, 777);

    tapLane(1, 3);
    EXPECT_EQ(count(Grade::Perfect), 1);
    EXPECT_EQ(__gameInfo.combo, 1);
    EXPECT_GT(__gameInfo.totalPoint, 0);

    ASSERT_TRUE(driver.runUntil([this] { return finished(); }, 10));
    EXPECT_NE(driver.find<GameResult>(), nullptr);
    driver.run(3);
    driver.keepShot("play-result");
    // The result is reported some time after the run has ended, so the count is polled instead of
    // read once.
    ASSERT_TRUE(driver.runUntil([this] { return reports("reportGameResult") == 1; }, 2));
    EXPECT_EQ(reports("reportGameStart"), 1);
    // A score is filed by the user's index, then by the set and then by the beatmap.
    EXPECT_FALSE(__userInfo->userMusicScore[std::to_string(__userInfo->user_idx)]["7"]["70"].isNull());

    // Once over, the run can be neither paused nor scored.
    const int points = __gameInfo.totalPoint;
    game->pause();
    EXPECT_EQ(driver.find<GamePopup>(), nullptr);
    EXPECT_EQ(__gameInfo.playState, PlayState::Finished);
    driver.press(lanePoint(1));
    driver.run(0.2);
    driver.release();
    EXPECT_EQ(__gameInfo.totalPoint, points);
    // A run that ended a second time would show up here as a second report.
    EXPECT_EQ(reports("reportGameResult"), 1);
}

/// A start answer whose members are missing or of another kind: the run goes on, and only what the answer tells
/// changes.
struct StartAnswer {
    const char* element;  ///< The members of the answer's "reportGameStart".
    // Hearts left afterwards: 4 when the result is the text "success", 5 when it is anything else.
    int heart;
    // The refill clock afterwards: still the 555 set before the run, unless a successful answer
    // gives a usable one, as the text "1800000000" does.
    int heartChangeTime;
};

// A failure names the answer.
void PrintTo(const StartAnswer& answer, std::ostream* out) {
    *out << answer.element;
}

class PlayStartAnswer : public PlayFixture, public testing::WithParamInterface<StartAnswer> {};

TEST_P(PlayStartAnswer, SpendsTheHeartAndKeepsTheRefillClockItDoesNotTell) {
    const auto& [element, heart, heartChangeTime] = GetParam();
    // The answer is registered before play, because the start is reported as the run begins. The
    // element is pasted in behind the id, so the first row gives
    // {"id":"reportGameStart","result":"success"}.
    server.on("/report.html",
              {.body = std::string(R"({"responseCode":"SUCCESS","data":[{"id":"reportGameStart",)") + element + "}]}"});
    // No row sends 555, so a clock left alone can be told from one taken out of the answer.
    __settingInfo.serverStatus.heart_change_time = 555;
    play({hitObject(3000, {{osuX(1), 192}})});
    ASSERT_TRUE(server.waitForRequests(1));
    // The answer still has to come back after the request was seen. Rows that expect 5 hearts and
    // 555 change nothing that could be waited for, so a fixed time is run.
    driver.run(0.5);
    EXPECT_EQ(__userInfo->heart, heart);
    EXPECT_EQ(__settingInfo.serverStatus.heart_change_time, heartChangeTime);
    EXPECT_EQ(__gameInfo.playState, PlayState::Playing);
}

// Heart and clock are decided apart: with "success" and an unusable clock the heart is spent and
// 555 stays. 1e12 and -2147483649 do not fit a 32-bit int, the second by just one. Where the
// result is not text, even the usable clock of 1 is ignored.
INSTANTIATE_TEST_SUITE_P(BadMembers, PlayStartAnswer,
                         testing::Values(StartAnswer{R"("result":"success")", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":null)", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":[1800000000])", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":{"at":1})", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":1e12)", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":-2147483649)", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":"soon")", 4, 555},
                                         StartAnswer{R"("result":"success","heart_change_time":"1800000000")", 4,
                                                     1800000000},
                                         StartAnswer{R"("result":["success"],"heart_change_time":1)", 5, 555},
                                         StartAnswer{R"("result":{"ok":true},"heart_change_time":1)", 5, 555},
                                         StartAnswer{R"("result":null,"heart_change_time":1)", 5, 555}));

TEST_F(PlayRun, AStartSpendsOneHeartAndLeavesNoneBelowZeroFromAnyCount) {
    const struct {
        // One heart is taken and the rest is held at zero, so 1 gives 0 and -3 is raised to 0.
        // INT32_MIN is among the cases because taking one from it would overflow.
        int before, after;
    } cases[] = {{5, 4}, {1, 0}, {0, 0}, {-3, 0}, {INT32_MIN, 0}, {INT32_MAX, INT32_MAX - 1}};
    ServerResult answer;
    answer.success = true;
    answer.data["reportGameStart"] = CommonFunc::stringToJson(R"({"result": "success"})");
    for (auto [before, after] : cases) {
        __userInfo->heart = before;
        game->responseGameStart(answer);
        EXPECT_EQ(__userInfo->heart, after) << before;
    }
}

TEST_F(PlayRun, LeavingARunCountsTowardTheGameOverAdvertFromAnyStoredCount) {
    // The count comes from the settings file; the fixture shows an advert after 100 runs.
    const struct {
        // The advert comes when the raised count reaches 100: 98 becomes 99 without one, while 99
        // shows it and starts again at 0. Counts that counting up from 0 does not give, -5 and
        // INT32_MAX, show it too and are reset the same way.
        int before;
        bool advert;
        int after;
    } cases[] = {{0, false, 1}, {98, false, 99}, {99, true, 0}, {-5, true, 0}, {INT32_MAX, true, 0}};
    for (auto [before, advert, after] : cases) {
        // The hub gathers adverts over the whole test, so the list is emptied for each case to see
        // only its own.
        hub->adverts.clear();
        __userInfo->gameoverAdsCount = before;
        game->btnClick(Common::setBtnTag(TAG_CANCEL));
        EXPECT_EQ(__userInfo->gameoverAdsCount, after) << before;
        EXPECT_EQ(hub->adverts, advert ? std::vector<std::string>{"gameover.ads"} : std::vector<std::string>{})
            << before;
    }
}

TEST_F(PlayRun, ANotePassedUnhitIsAMiss) {
    play({hitObject(3000, {{osuX(2), 192}}), hitObject(3500, {{osuX(0), 192}})});
    // Only the second note is hit. The first, at 3 s in lane 2, is left to pass, so the run ends
    // with one grade of each kind.
    tapLane(0, 3.5f);
    runTo(3.8f);
    EXPECT_EQ(count(Grade::Miss), 1);
    EXPECT_EQ(count(Grade::Perfect), 1);
    EXPECT_FLOAT_EQ(__gameInfo.hp, 91);
}

TEST_F(PlayRun, APressIsJudgedOnceHoweverLongTheFingerRests) {
    play({hitObject(3000, {{osuX(1), 192}}), hitObject(3400, {{osuX(1), 192}})});
    runTo(2.95f);
    driver.press(lanePoint(1));
    driver.step();
    // Another finger keeps the touch checks coming while the first rests on the lane.
    driver.press({lanePoint(3).x, 200}, 1);
    // The frames have to last beyond the second note at 3.4 s and its window, or its miss would
    // not be counted yet.
    for (int frame = 0; frame < 40; ++frame) {
        // The finger flips between y 200 and 201 so that it really moves from frame to frame.
        driver.move({lanePoint(3).x, 200 + float(frame % 2)}, 1);
        driver.step();
    }
    EXPECT_EQ(count(Grade::Perfect), 1);
    EXPECT_EQ(count(Grade::Miss), 1) << "the resting finger does not take the second note";
}

TEST_F(PlayRun, AFingerThatSlidesIntoALanePressesIt) {
    play({hitObject(3000, {{osuX(2), 192}})});
    runTo(2.7f);
    driver.press(lanePoint(0));
    runTo(2.95f);
    // Lane 2 is never pressed, and lane 0 has no note, so the Perfect can only come from this
    // move.
    driver.move(lanePoint(2));
    driver.step();
    EXPECT_EQ(count(Grade::Perfect), 1);
}

TEST_F(PlayRun, AChainFollowedByTheFingerScoresEachNoteAndTicks) {
    GameScheduleInfo slider = hitObject(3000, {{osuX(0), 192}, {osuX(1), 192}}, 2);
    slider.pixelLength = 300;
    play({slider});
    runTo(2.95f);
    NoteLayer* head = noteAt(3);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->subNotes.size(), 1u);
    // The game works out the chain note's time from the row, so the test reads it from the head,
    // which exists by 2.95 s.
    const float chainTime = head->subNotes[0]->time;
    driver.press(lanePoint(0));
    for (int frame = 0; now() < chainTime + 0.3f; ++frame) {
        // The finger changes lanes 0.15 s ahead of the chain note, to be in lane 1 when it is due.
        const float x = now() < chainTime - 0.15f ? lanePoint(0).x : lanePoint(1).x;
        driver.move({x + float(frame % 2), 100});
        driver.step();
    }
    driver.release();
    EXPECT_EQ(count(Grade::Perfect), 2) << "the chain note takes its head's grade";
    EXPECT_GT(count(Grade::Relay), 0);
    EXPECT_EQ(count(Grade::Miss), 0);
}

TEST_F(PlayRun, PausingDuringTheTipGivesItUpAndTheRunStartsOnce) {
    hub->songPath = songs.write("song.mp3", support::silentSong(20));
    game->setVisible(true);
    game->gameStart();
    __gameInfo.scheduleList[5000].push_back(hitObject(5000, {{osuX(1), 192}}));
    driver.run(0.5);
    driver.keepShot("play-tip");
    game->pause();
    EXPECT_FALSE(game->getTipScreen()->isVisible()) << "the menu is not hidden under the tip";
    driver.step();
    driver.keepShot("play-pause");
    // The menu stays open past the time the tip would have taken: 0.5 s before the pause and 2 s
    // here make up the 2.5 s that the test of a song without notes allows for the same decision.
    driver.run(2);
    driver.tapButton(GamePopup::TAG_RESUME);
    driver.run(0.9);
    driver.keepShot("play-count-down");
    ASSERT_TRUE(driver.runUntil([] { return __musicPlayer.musicState == MusicState::Playing; }, 5));
    // A tip that was only hidden and still counting would take the state back to CountDown during
    // these frames.
    for (int frame = 0; frame < 180; ++frame) {
        driver.step();
        ASSERT_EQ(__gameInfo.playState, PlayState::Playing) << "no second count-down";
    }
    ASSERT_TRUE(server.waitForRequests(1));
    // The wait above returns at the first request, so a second report gets a little time to arrive
    // before the count.
    driver.run(0.2);
    EXPECT_EQ(reports("reportGameStart"), 1);
}

TEST_F(PlayRun, AResumeReplaysTwoSecondsWithoutMakingNotesAgain) {
    std::vector<GameScheduleInfo> rows;
    for (int i = 0; i < 6; ++i) rows.push_back(hitObject(3000 + 500 * i, {{osuX(i % 4), 192}}));
    play(rows);
    runTo(3.3f);
    const int made = __gameInfo.lastNoteId;
    // At 3.3 s the rows up to 5 s already have their notes, which means that notes are made at
    // least 1.7 s ahead.
    EXPECT_GE(made, 5);
    game->pause();
    driver.tapButton(GamePopup::TAG_RESUME);
    // Two seconds back from 3.3 s is 1.3 s, with some room for the frames in between.
    EXPECT_NEAR(__musicPlayer.musicTime, 1.3, 0.05);
    ASSERT_TRUE(driver.runUntil([] { return __musicPlayer.musicState == MusicState::Playing; }, 5));
    runTo(7);
    EXPECT_EQ(__gameInfo.lastNoteId, 6) << "each row makes its notes once";
}

TEST_F(PlayRun, ASongWithoutNotesOrSoundLeavesBeforeItCosts) {
    // The first pass has a note but no song, the second a song but no notes. Both have to end in
    // the same alert.
    for (const bool withSong : {false, true}) {
        hub->alerts.clear();
        hub->views.clear();
        hub->songPath = withSong ? songs.write("song.mp3", support::silentSong(20)) : "";
        game->setVisible(true);
        game->gameStart();
        if (!withSong) __gameInfo.scheduleList[3000].push_back(hitObject(3000, {{osuX(1), 192}}));
        driver.run(2.5);
        ASSERT_EQ(hub->alerts.size(), 1u) << withSong;
        EXPECT_EQ(hub->alerts[0].text, Common::lang("alert::noReadOSUFile"));
        EXPECT_EQ(hub->views, std::vector{int(VIEW_MUSIC_LIST)});
        EXPECT_FALSE(game->isVisible());
        EXPECT_NE(__gameInfo.playState, PlayState::CountDown);
    }
    driver.run(0.5);
    EXPECT_EQ(reports("reportGameStart"), 0);
}

TEST_F(PlayRun, TheTipWaitsForASongStillBeingRead) {
    hub->songPath = songs.write("song.mp3", support::silentSong(20));
    hub->holdSong = true;
    game->setVisible(true);
    game->gameStart();
    __gameInfo.scheduleList[3000].push_back(hitObject(3000, {{osuX(1), 192}}));
    // This is longer than the 2.5 s after which a song that cannot be played is refused, so only
    // the held song explains the silence.
    driver.run(4);
    EXPECT_TRUE(hub->alerts.empty()) << "refused while its song was on its way";
    EXPECT_TRUE(game->getTipScreen()->isVisible());
    EXPECT_NE(__gameInfo.playState, PlayState::CountDown);

    hub->giveSong();
    ASSERT_TRUE(driver.runUntil([] { return __musicPlayer.musicState == MusicState::Playing; }, 5));
    EXPECT_TRUE(hub->alerts.empty());
    EXPECT_FALSE(__musicPlayer.songOnItsWay);
    ASSERT_TRUE(server.waitForRequests(1));
    driver.run(0.2);
    EXPECT_EQ(reports("reportGameStart"), 1);
}

TEST_F(PlayRun, ASongThatNeverComesLeavesTheRunUnplayable) {
    hub->songPath = songs.write("song.mp3", support::silentSong(20));
    hub->holdSong = true;
    game->setVisible(true);
    game->gameStart();
    __gameInfo.scheduleList[3000].push_back(hitObject(3000, {{osuX(1), 192}}));
    // Built from the game's own limits, with a second to spare, so the test still fits when those
    // limits change.
    driver.run(GameLayer::kTipSeconds + GameLayer::kMostSongWaitSeconds + 1);
    ASSERT_EQ(hub->alerts.size(), 1u);
    EXPECT_EQ(hub->alerts[0].text, Common::lang("alert::noReadOSUFile"));
    EXPECT_EQ(reports("reportGameStart"), 0);
}

TEST_F(PlayRun, EachSpinnerKeepsItsOwnSpanAndItsTicksArePerfect) {
    GameScheduleInfo first = hitObject(3000, {{256, 192}}, kSpinnerType);
    first.endTime = 5500;
    GameScheduleInfo second = hitObject(8000, {{256, 192}}, kSpinnerType);
    second.endTime = 11000;
    // The single note lies between the spans of 3 to 5.5 s and 8 to 11 s, so hitting it shows that
    // the first spinner has let go.
    play({first, hitObject(6800, {{osuX(2), 192}}), second});

    runTo(3.5f);
    EXPECT_TRUE(__gameInfo.isCircleActive);
    // Turning the spinner with the first finger.
    driver.press({300, 400});
    for (int frame = 0; frame < 40; ++frame) {
        driver.move({300 + float(frame % 2) * 40, 400});
        driver.step();
    }
    driver.release();
    EXPECT_GT(count(Grade::Perfect), 2);
    EXPECT_GT(__gameInfo.combo, 2);

    // How many ticks were scored depends on the frames, so the next check compares with this count
    // and not with a fixed number.
    const int perfect = count(Grade::Perfect);
    tapLane(2, 6.8f);
    EXPECT_EQ(count(Grade::Perfect), perfect + 1) << "a spinner that is over blocks nothing";
    runTo(9);
    EXPECT_TRUE(__gameInfo.isCircleActive) << "the second spinner runs in its own span";
    EXPECT_EQ(count(Grade::Miss), 0);
}

TEST_F(PlayRun, TheFeverLookEndsWithTheRun) {
    play({hitObject(3000, {{osuX(1), 192}}), hitObject(3500, {{osuX(2), 192}})}, 5);
    // The points are filled by hand, as two notes are too short a song to earn the fever in the
    // ordinary way.
    __gameInfo.feverPoint = 200;
    tapLane(1, 3);
    EXPECT_TRUE(game->isFeverShown());
    tapLane(2, 3.5f);
    ASSERT_TRUE(driver.runUntil([this] { return finished(); }, 5));
    EXPECT_EQ(__gameInfo.feverTime, 0);
    EXPECT_FALSE(game->isFeverShown());
}

TEST_F(PlayRun, RestartsReuseOnePoolOfTouchParticles) {
    auto particles = [this] {
        int n = 0;
        for (engine::Node* node : driver.nodes()) n += dynamic_cast<engine::ParticleSystem*>(node) ? 1 : 0;
        return n;
    };
    std::vector<int> counts;
    for (int run = 0; run < 3; ++run) {
        play({hitObject(3000, {{osuX(1), 192}})});
        game->btnClick(Common::setBtnTag(GamePopup::TAG_RESTART));
        driver.step();
        counts.push_back(particles());
    }
    // A pool made anew at each restart would add its particles every time, and the third count
    // would be above the first.
    EXPECT_EQ(counts[0], counts[2]);
    EXPECT_EQ(hub->views.back(), int(VIEW_SUB_MUSIC_READY));
}

TEST_F(PlayRun, AJudgementStandsClearOfALongScoreAndThePauseButton) {
    play({hitObject(9000, {{osuX(1), 192}})});
    const auto overlap = [](engine::Rect a, engine::Rect b) {
        // The comparisons are strict, so boxes that only share an edge, such as 0 to 10 and 10 to
        // 20, do not overlap.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const int accuracy : {1, 2}) {
        __settingInfo.accuracy = accuracy;
        __gameInfo.pointRate = 12;
        game->noteTouched(0, Grade::Perfect, {}, true, false, SOURCE_TOUCH);
        // Set after the hit, so that the long score is the one on view whatever the hit was worth.
        game->getViewLayer()->setPoint(8888888);
        const engine::Node* score = driver.findByText("8,888,888");
        const engine::Node* pause = driver.findButton(GameViewLayer::TAG_PAUSE);
        ASSERT_TRUE(score && pause);
        for (const char* text : {"PERFECT", "X 12"}) {
            const engine::Node* judgement = driver.findByText(text);
            ASSERT_NE(judgement, nullptr) << text;
            EXPECT_FALSE(overlap(judgement->getWorldBox(), score->getWorldBox())) << text << " " << accuracy;
        }
        EXPECT_FALSE(overlap(score->getWorldBox(), pause->getWorldBox())) << accuracy;
    }
}

}  // namespace
}  // namespace playtest
