// The ready screen, the pause menu and both result screens as the player sees them, over a play field. With
// TAMVELO_SHOTS set, each test also keeps its picture there.
#include <gtest/gtest.h>

#include <filesystem>
#include "ScreenFixture.h"

#include "common/CommonFunc.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "game/GamePopup.h"
#include "game/GameReady.h"
#include "game/GameResult.h"
#include "widgets/MAlertLayer.h"

namespace {

// Each test builds one screen by itself, shows it over a flat layer of kBackdrop that stands for
// the play field, lets the driver step or run, and then checks pixels of a captured frame. The
// Looks constructor fills the shared records (__musicPlayer, __gameInfo, __userInfo,
// __settingInfo), so they are complete before a test body creates its screen. Pixels are compared
// with one another or with the backdrop, not with a stored picture, so a layout may change without
// failing here as long as the panel still stands out.
constexpr engine::Color kBackdrop{70, 150, 230, 255};

/// A picture of two colours blended across it.
void writePicture(const std::string& path, int width, int height, engine::Color from, engine::Color to) {
    engine::Image image{width, height, {}};
    // Four bytes a pixel, so a 300 by 300 picture takes 360000. The cast comes first so that the
    // whole product is worked out as std::size_t and not as int.
    image.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // t grows along the diagonal from 0 at the first pixel and stays just under 1, so the
            // mix never leaves the range of a byte. In the 1280 by 720 picture t is 0.5 where x +
            // y is 1000, and red going from 40 to 230 is 135 there.
            const float t = static_cast<float>(x + y) / static_cast<float>(width + height);
            const auto mix = [t](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
            image.rgba.insert(image.rgba.end(), {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), 255});
        }
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // ASSERT_TRUE needs a function that returns void and leaves only this one. The constructor
    // that called it carries on, but GoogleTest then does not run the test body.
    ASSERT_TRUE(engine::files::write(path, image.encodePng())) << path;
}

// One object serves as delegate for all three kinds of screen. It answers nothing, so a screen
// shows just what the records already hold.
struct Quiet : GameReadyDelegate, GamePopupDelegate, GameResultDelegate {
    void requestMusicScoreRank(const MusicInfo&) override {}
    void revive() override {}
};

class Looks : public support::ScreenTest {
protected:
    Looks() {
        driver.show(engine::ColorLayer::create(kBackdrop));
        MusicInfo& set = __musicPlayer.musicInfo;
        set.setID = "s1";
        set.beatmapID = "b1";
        set.title = "Neon Tide";
        set.artist = "Tamvelo";
        MetaInfo meta;
        meta["Metadata"]["Version"] = "Hard";
        meta["Events"]["background"] = "bg.png";
        set.arrMetaInfo.edit()["b1"] = meta;
        // The set's own picture, and the album thumbnail that the library made of it.
        set.fileInfo.fileType = SetFileType::Folder;
        set.fileInfo.fullnamepath = __docPath + "songs/Neon Tide";
        set.background = "bg.png";
        // The two pictures have clearly different colours, violet to pink here and orange to blue
        // below, so a kept shot tells which of them a screen has drawn.
        writePicture(set.fileInfo.fullnamepath + "/bg.png", 1280, 720, {40, 20, 120}, {230, 60, 160});
        writePicture(__docPath + "tmp/s1.png", 300, 300, {250, 120, 40}, {60, 20, 160});
        __gameInfo.speed = 5;
        __gameInfo.line = 6;
        __gameInfo.style.difficulty = 2.5f;
        __userInfo->allow_speed = 5;
        __userInfo->allow_line = 7;
        __userInfo->allow_hidden_mode = 1;
        __userInfo->allow_play_time = 2;
        __userInfo->rankLevel = 4;
        __userInfo->EXP_RANK_UP_VAL = 10;
        __userInfo->EXP_BEGIN_VAL = 5;
        __userInfo->EXP_GRADE_POINT_ARR = {{"SS", 20}, {"S", 15}};
        // This score lies between the two in the ranking below, 512000 and 298450. showResult()
        // uses the same 412380 as the previous best.
        __userInfo->userMusicScore["7"]["s1"]["b1"] = CommonFunc::stringToJson(R"({"rank": "A", "score": 412380})");
        __userInfo->musicRank["s1"]["b1"] = CommonFunc::stringToJson(
            R"({"status": 0, "list": [{"user_id": "a", "user_idx": 1, "score": 512000, "rank": "S", "user_name": "Ari", "rankLevel": 9},
                                      {"user_id": "b", "user_idx": 2, "score": 298450, "rank": "B", "user_name": "Bo", "rankLevel": 3}]})");
        // Stamped while the test runs, so the ranking is fresh on whatever day that is.
        __userInfo->musicRank["s1"]["b1"]["time"] = Common::getNow();
        __settingInfo.vibration = SETTING_ON;
        __settingInfo.background = SETTING_ON;
        __settingInfo.accuracy = 1;
        __settingInfo.playViewSize = 1;
        __gameInfo.syncTime = 0.1f;
    }

    // Takes a point in design units, as nodes use, and turns it into a pixel of the frame, whose
    // size may differ. The casts cut fractions off, so the point has to lie inside the picture.
    engine::Color at(const engine::Image& image, engine::Point point) const {
        const engine::Point pixel = engine::Director::shared().designToFrame(point);
        return image.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    /// The panel stands out of the dimmed play behind it.
    void expectPanel(const engine::Image& shot, const engine::Node* panel) {
        // The point 4 units in from the corner must stay clear of the panel, because it serves as
        // the sample of the dimmed surroundings.
        EXPECT_NE(at(shot, panel->getWorldBox().center()), at(shot, {4, 4}));
        EXPECT_NE(at(shot, {4, 4}), kBackdrop) << "the cover dims the play";
    }

    void showResult(bool dead) {
        __gameInfo.totalPoint = dead ? 48210 : 452310;
        __gameInfo.maxCombo = dead ? 31 : 402;
        __gameInfo.gradeCnt = dead ? std::map<Grade, int>{{Grade::Perfect, 50}, {Grade::Great, 12}, {Grade::Miss, 40}}
                                   : std::map<Grade, int>{{Grade::Perfect, 380}, {Grade::Great, 15}, {Grade::Good, 3}};
        // The figures agree with this flag: 452310 beats the previous best of 412380, while 48210
        // does not.
        __gameInfo.isNewRecord = !dead;
        __musicPlayer.duration = 150;
        GameResult* screen = GameResult::create();
        screen->delegate = &quiet;
        screen->setTouchEnabled(false);
        screen->level = 4;  // Level 4 runs from 210 to 300.
        // 250 lies inside the level's range, 40 points into the 90 between 210 and 300, so the
        // experience bar has a part to show.
        screen->exp = 250;
        screen->levelStartExp = 210;
        screen->nextLevelExp = 300;
        screen->previousBest = 412380;
        screen->result(dead);
        driver.show(screen);
        driver.run(3);
        // The check reads this capture and not the kept picture, so it works without TAMVELO_SHOTS
        // too.
        const engine::Image shot = driver.capture();
        driver.keepShot(dead ? "result-failed" : "result-cleared");
        expectPanel(shot, screen->getBackground());
    }

    Quiet quiet;
};

TEST_F(Looks, ReadyScreen) {
    GameReady* screen = GameReady::create();
    screen->delegate = &quiet;
    screen->showView();
    driver.show(screen);
    driver.run(0.5);
    const engine::Image shot = driver.capture();
    driver.keepShot("ready");
    expectPanel(shot, screen->getPanel());
    // The stored ranking has two players, so the screen has to add one entry of its own to reach
    // three.
    EXPECT_EQ(screen->getRankingList().size(), 3u);
}

TEST_F(Looks, UnlockDialog) {
    // Speed 6 is one step above the allow_speed of 5 from the constructor, so it is still locked
    // and this entry holds its terms.
    __settingInfo.optionList[OptionType::Speed][6] = {"speed", 6, "dia", 30, 5};
    GameReady* screen = GameReady::create();
    screen->delegate = &quiet;
    screen->showView();
    driver.show(screen);
    driver.step();
    driver.tapButton(30203);
    driver.run(0.3);
    // The cast gives null both when there is no such child and when it is of another type, and the
    // assertion stops the test before the pointer is used.
    auto* dialog = dynamic_cast<MAlertLayer*>(screen->getChildByTag(TAG_ALERT_LAYER));
    ASSERT_NE(dialog, nullptr);
    const engine::Image shot = driver.capture();
    driver.keepShot("ready-unlock");
    EXPECT_NE(at(shot, dialog->getFrame()->getWorldBox().center()), at(shot, {4, 4}));
}

TEST_F(Looks, PauseMenu) {
    GamePopup* menu = GamePopup::create();
    menu->delegate = &quiet;
    menu->pauseBegin();
    menu->initBtn();
    driver.show(menu);
    driver.step();
    const engine::Image shot = driver.capture();
    driver.keepShot("pause");
    expectPanel(shot, menu->getPanel());
}

TEST_F(Looks, ClearedResult) {
    showResult(false);
}

TEST_F(Looks, FailedResult) {
    showResult(true);
}

}  // namespace
