/*
 * Launches the app delegate inside the test process against a temporary folder, and checks the
 * layout, the statistics switch and what pausing does to sound. The Launch fixture carries this:
 * it points the file layer at its folder before the app starts, and clears the director, the store
 * and the globals when it goes, so that the next launch begins afresh. The last two tests need no
 * launch; they cover the starting globals and the way copies of a MusicInfo share their data.
 */
#include <gmock/gmock.h>

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/Tags.h"
#include "engine/audio/Audio.h"
#include "engine/core/Notifications.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/base/TempDir.h"
#include "support/engine/Listen.h"

using support::listen;
using testing::ElementsAre;

namespace {

// The destructor's body runs before the members are destroyed, so the store is closed while dir
// still stands. The struct must stay where it was made, since the lambda in app keeps its address.
struct Launch {
    Launch() { engine::files::setWritablePath(dir / ""); }
    ~Launch() {
        engine::Director::shared().shutDown();
        engine::store::close();
        resetGlobals();
    }

    bool run(engine::Size frame) {
        // The frame size goes in before onLaunch(), which works the layout out from it.
        engine::Director::shared().setFrameSize(frame);
        return app.onLaunch();
    }

    support::TempDir dir;
    engine::Scene* first = nullptr;
    AppDelegate app{[this] { return first = engine::Scene::create(); }};
};

}  // namespace

TEST(Launch, TheDesignIs640HighAndTheShapeChoosesTheLayout) {
    // The design width is 640 times the frame's proportion: 1600 x 1000 gives 640 * 1.6 = 1024.
    // That proportion lies between 3:2 and 16:9 and counts as SCREEN_3_2.
    const struct {
        engine::Size frame;
        float designWidth;
        int ratioType;
    } screens[] = {
        {{1920, 1080}, 640.0f * 16 / 9, SCREEN_WIDE},        {{960, 640}, 960, SCREEN_3_2},
        {{1024, 768}, 640.0f * 4 / 3, SCREEN_4_3},           {{1600, 1000}, 1024, SCREEN_3_2},
        {{2400, 1080}, 2400 * (640.0f / 1080), SCREEN_WIDE},
    };
    for (const auto& [frame, designWidth, ratioType] : screens) {
        Launch launch;
        ASSERT_TRUE(launch.run(frame));
        EXPECT_EQ(__winOriginSize, frame);
        EXPECT_FLOAT_EQ(__winSize.width, designWidth) << frame.width;
        EXPECT_FLOAT_EQ(__winSize.height, 640);
        EXPECT_EQ(__settingInfo.screenRatioType, ratioType) << frame.width;
        EXPECT_EQ(engine::Director::shared().getWinSize(), __winSize);
        EXPECT_EQ(__docPath, launch.dir / "");
        EXPECT_EQ(engine::Director::shared().getRunningScene(), launch.first);
        EXPECT_DOUBLE_EQ(engine::Director::shared().getAnimationInterval(), 1.0 / 60);
    }
}

TEST(Launch, FrameStatisticsNeedAPositiveSetting) {
    // An absent value stands for a setting that was never stored, and shows as 99 in a failure
    // message.
    for (const auto& [stored, shown] :
         std::vector<std::pair<std::optional<int>, bool>>{{std::nullopt, false}, {0, false}, {-1, false}, {1, true}}) {
        Launch launch;
        if (stored) engine::store::setInt("DEBUG_FPS", *stored);
        launch.run({1280, 720});
        EXPECT_EQ(engine::Director::shared().isDisplayStats(), shown) << stored.value_or(99);
    }
}

TEST(Launch, LeavingPausesAndComingBackResumesAllButTheMusic) {
    Launch launch;
    launch.run({1280, 720});
    engine::audio::playMusic("morvex4.mp3");
    engine::audio::playEffect("sound/mFXBtnClose.mp3");
    ASSERT_TRUE(engine::audio::isMusicPlaying());
    ASSERT_GT(listen(0.05), 0) << "nothing sounds to begin with";
    std::vector<std::string> seen;
    engine::Ref<engine::Object> observer = engine::make<engine::Object>();
    // The observer notes the pause state at the moment of the notice: the director must already be
    // paused for the first and running again for the second.
    for (const char* name : {APP_ENTER_BACKGROUND_EVENT, APP_ENTER_FOREGROUND_EVENT}) {
        engine::notifications::observe(
            name,
            {observer, [&seen, name](const engine::Value&) {
                 seen.push_back(name + std::string(engine::Director::shared().isPaused() ? " paused" : " running"));
             }});
    }
    launch.app.onEnterBackground();
    EXPECT_TRUE(engine::Director::shared().isPaused());
    EXPECT_FALSE(engine::audio::isMusicPlaying());
    EXPECT_EQ(listen(0.05), 0) << "something still sounds in the background";
    launch.app.onEnterForeground();
    EXPECT_THAT(seen, ElementsAre("APP_ENTER_BACKGROUND_EVENT paused", "APP_ENTER_FOREGROUND_EVENT running"));
    // listen() comes between the two readings of the position, so equal values show that the music
    // stood still while the effect sounded.
    const double position = engine::audio::musicPosition();
    EXPECT_GT(listen(0.05), 0) << "the effect stayed paused";
    EXPECT_FALSE(engine::audio::isMusicPlaying());
    EXPECT_EQ(engine::audio::musicPosition(), position) << "the music went on";
}

// After a Launch test in the same process this relies on the fixture's resetGlobals().
TEST(Globals, StartAsTheGameExpectsBeforeLaunch) {
    EXPECT_EQ(__lang, "kor");
    EXPECT_EQ(__userInfo, nullptr);
    EXPECT_EQ(__expRate, 0);
    EXPECT_TRUE(__langPackJson.isNull());
    EXPECT_EQ(__winSize, (engine::Size{0, 0}));
    EXPECT_EQ(findMusicTile("1"), nullptr);
}

TEST(MusicInfo, ACopyIsItsOwnValueWhileItSharesTheMetadata) {
    MusicInfo set;
    set.setID = "1";
    set.beatmapID = "10";
    set.arrFile.edit()["10"] = "a.osu";
    set.arrMetaInfo.edit()["10"]["Metadata"]["Title"] = "Neon Tide";

    std::vector<MusicInfo> list(5000, set);
    // Equal addresses show that the copies share one map; the edit() calls below must split copy
    // off without touching the others.
    EXPECT_EQ(&list[0].arrMetaInfo.map(), &set.arrMetaInfo.map());

    MusicInfo copy = set;
    copy.arrMetaInfo.edit()["10"]["Metadata"]["Title"] = "Changed";
    copy.arrFile.edit()["11"] = "b.osu";
    copy.setID = "2";
    EXPECT_EQ(set.meta("Metadata", "Title"), "Neon Tide");
    EXPECT_EQ(copy.meta("Metadata", "Title"), "Changed");
    EXPECT_EQ(set.arrFile.size(), 1u);
    EXPECT_EQ(list[4999].meta("Metadata", "Title"), "Neon Tide");
    EXPECT_EQ(set.setID, "1");
    // An unknown beatmap and an unknown field both give an empty text.
    EXPECT_EQ(set.meta("11", "Metadata", "Title"), "");
    EXPECT_EQ(set.meta("Metadata", "Artist"), "");

    MusicInfo fresh;
    EXPECT_TRUE(fresh.setID.empty() && fresh.arrFile.empty() && fresh.arrMetaInfo.empty());
}
