// A play layer under a stand-in hub, with the real data hub's clock, a silent song and a scripted game server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "game/GameLayer.h"
#include "game/NoteLayer.h"
#include "library/DataFunc.h"
#include "support/base/ScriptedServer.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace playtest {

/// What the hub is asked by the play layer.
class StandInHub : public engine::Layer, public GameLayerDelegate, public DataFuncDelegate {
public:
    static StandInHub* create() { return engine::make<StandInHub>(); }

    void showView(int view) override { views.push_back(view); }
    void setBackgroundInfo(const MusicInfo&, bool) override {
        ++songStarts;
        __musicPlayer.duration = 0;
        engine::audio::stopMusic();
        if (holdSong) {
            // As the data hub's loader does while it reads a long song.
            __musicPlayer.musicState = MusicState::Chosen;
            __musicPlayer.songOnItsWay = true;
            return;
        }
        giveSong();
    }
    /// The song that a held start was reading arrives.
    void giveSong() {
        if (!songPath.empty()) engine::audio::playMusic(songPath);
        __musicPlayer.musicState = MusicState::Started;
        __musicPlayer.songOnItsWay = !songPath.empty();
    }
    void showAlert(const std::string& text, int tag, bool, bool, const engine::Dictionary*) override {
        alerts.push_back({text, tag});
    }
    void openAds(const std::string& productId) override { adverts.push_back(productId); }
    void initMusicList() override { ++listRebuilds; }
    void updateNote(float seconds) override {
        if (game) game->updateNote(seconds);
    }

    struct Alert {
        std::string text;
        int tag;
    };
    GameLayer* game = nullptr;
    std::string songPath;
    bool holdSong = false;
    std::vector<int> views;
    std::vector<Alert> alerts;
    std::vector<std::string> adverts;
    int songStarts = 0, listRebuilds = 0;
};

inline GameScheduleInfo hitObject(int ms, std::vector<engine::Point> points, int type = 1) {
    GameScheduleInfo row;
    row.section = "HitObjects";
    row.time = ms;
    row.type = type;
    row.points = std::move(points);
    row.repeatCount = 1;
    row.pixelLength = 100;
    return row;
}

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Both answers in one: each request reads the element of its own name.
        server.on("/report.html", {.body = R"({"responseCode":"SUCCESS","data":[)"
                                           R"({"id":"reportGameStart","result":"success","heart_change_time":777},)"
                                           R"({"id":"reportGameResult","result":"fail"}]})"});

        __winSize = engine::Director::shared().getWinSize();
        __docPath = engine::files::writablePath();  // The best scores go to the run's own folder.
        ASSERT_TRUE(appConfig().setCipher("0123456789abcdef", "fedcba9876543210"));
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            engine::spriteFrames::addSheet(sheet);
        }
        hub = StandInHub::create();
        driver.show(hub);
        data = DataFunc::create();
        hub->addChild(data);
        data->delegate = hub;
        data->schedule({data, &DataFunc::updateBackgroundMusic}, DataFunc::kMusicTick);

        __settingInfo.serverStatus.api_url_real = server.url();
        __settingInfo.serverStatus.serverMode = "";
        __settingInfo.accuracy = 1;
        __settingInfo.playViewSize = 1;
        __settingInfo.graphicQuality = QUALITY_HIGH;
        __musicPlayer.musicList.assign(2, MusicInfo{});  // The clock runs only beside a list.
        __musicPlayer.musicInfo.setID = "7";
        __musicPlayer.musicInfo.beatmapID = "70";
        __gameInfo.currentView = VIEW_GAME;
        __gameInfo.line = 4;
        __gameInfo.speed = 5;
        __gameInfo.hiddenMode = HIDDEN_NONE;
        __gameInfo.playTime = PLAY_TIME_WHOLE;
        __gameInfo.style.difficulty = 5;
        __gameInfo.syncTime = 0;
        if (__userInfo) {
            __userInfo->heart = 5;
            __userInfo->game_ads_max = 100;
        }

        game = GameLayer::create();
        game->delegate = hub;
        hub->game = game;
        hub->addChild(game, 10);
    }

    void TearDown() override {
        // Before the driver shuts the engine down: the records hold nodes of this run.
        resetGlobals();
        appConfig() = AppConfig();
    }

    /// Starts a run of these rows over a silent song, up to the moment its music plays.
    void play(const std::vector<GameScheduleInfo>& rows, double songSeconds = 20) {
        hub->songPath = songSeconds > 0 ? songs.write("song.mp3", support::silentSong(songSeconds)) : "";
        game->setPosition({0, 0});
        game->setVisible(true);
        game->gameStart();
        for (const GameScheduleInfo& row : rows) __gameInfo.scheduleList[row.time].push_back(row);
        ASSERT_TRUE(driver.runUntil([] { return __musicPlayer.musicState == MusicState::Playing; }, 10));
    }

    static float now() { return Common::getCurrentTime(); }

    /// Steps until the play clock reaches t.
    void runTo(float t) {
        ASSERT_TRUE(driver.runUntil([t] { return now() >= t; }, 120)) << t;
    }

    /// The osu! x that falls on a lane's touch centre.
    static float osuX(int lane) {
        const float w = __winSize.width;
        return (__gameInfo.touchPosX.at(lane).center - 0.1f * w) * 520 / (0.8f * w);
    }
    static engine::Point lanePoint(int lane) { return {__gameInfo.touchPosX.at(lane).center, 100}; }

    /// The live head note due at that time, or null.
    static NoteLayer* noteAt(float t) {
        for (NoteLayer* note : __gameInfo.noteList) {
            if (note && std::abs(note->time - t) < 0.001f) return note;
        }
        return nullptr;
    }

    static int count(Grade grade) { return __gameInfo.gradeCnt[grade]; }

    support::Driver driver;
    support::ScriptedServer server;
    support::TempDir songs;
    StandInHub* hub = nullptr;
    DataFunc* data = nullptr;
    GameLayer* game = nullptr;

    /// The requests of that kind that the game server got.
    int reports(const std::string& procType) const {
        int n = 0;
        for (const auto& request : server.requests()) {
            const std::string field = request.body.substr(std::min(request.body.size(), std::size_t(9)));
            std::string text;
            for (std::size_t i = 0; i < field.size(); ++i) {
                if (field[i] == '%' && i + 2 < field.size()) {
                    text += char(std::stoi(field.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    text += field[i] == '+' ? ' ' : field[i];
                }
            }
            n += CommonFunc::decrypt(text).find("\"" + procType + "\"") != std::string::npos ? 1 : 0;
        }
        return n;
    }
};

}  // namespace playtest
