// A dense play at seven lanes in fever: the processor time of a frame up to the hand-over to GL, and the draw calls of
// the busiest frame. The same frame under sliders that make the most chain notes a slider may have. And the play clock
// against the audio position over five minutes of uneven frames, on a device that runs 0.1 % fast or slow, read at the
// ticks of the play clock as the play reads it.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "Figures.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "game/GameLayer.h"
#include "game/NoteLayer.h"
#include "library/DataFunc.h"
#include "support/base/Song.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

/// The hub's part in a play: it starts the song and passes the clock's ticks on.
class Hub : public Layer, public GameLayerDelegate, public DataFuncDelegate {
public:
    static Hub* create() { return make<Hub>(); }
    void setBackgroundInfo(const MusicInfo&, bool) override {
        audio::stopMusic();
        audio::playMusic(song);
        __musicPlayer.musicState = MusicState::Started;
    }
    void showAlert(const std::string&, int, bool, bool, const Dictionary*) override {}
    void updateNote(float seconds) override {
        ticks.push_back(double(__musicPlayer.musicTime) - audio::musicPosition());
        if (game) game->updateNote(seconds);
    }
    GameLayer* game = nullptr;
    /// (play clock - audio position) in seconds at each tick of the play clock, which is when the play reads it.
    std::vector<double> ticks;
    std::string song;
};

/// The game's records, a hub with the data hub's clock and a song, in a scene of their own.
class PlayScene {
public:
    explicit PlayScene(double songSeconds) {
        Director& director = Director::shared();
        director.setFrameSize({1280, 720});
        director.setDesignSize({640.0f * 16 / 9, 640});
        __winSize = director.getWinSize();
        std::filesystem::create_directories(folder_);
        files::setWritablePath(folder_.string() + "/");
        __docPath = files::writablePath();
        Common::createUserInfo();
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            spriteFrames::addSheet(sheet);
        }
        scene_ = Scene::create();
        hub = Hub::create();
        hub->song = __docPath + "song.mp3";
        files::write(hub->song, support::silentSong(songSeconds));
        scene_->addChild(hub);
        data = DataFunc::create();
        hub->addChild(data);
        data->delegate = hub;
        data->schedule({data, &DataFunc::updateBackgroundMusic}, DataFunc::kMusicTick);
        __musicPlayer.musicList.assign(2, MusicInfo{});
        __gameInfo.currentView = VIEW_GAME;
        director.runWithScene(scene_);
    }
    ~PlayScene() {
        audio::setSilentSinkRate(1);
        Director::shared().shutDown();
        resetGlobals();
        std::filesystem::remove_all(folder_);
    }

    Hub* hub = nullptr;
    DataFunc* data = nullptr;

private:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("tamvelo-play-" + std::to_string(::getpid()));
    Ref<Scene> scene_;
};

/// Notes every 80 ms over all lanes, and every fifth row a slider of four points walked twice.
GameSchedule denseSchedule(double seconds) {
    GameSchedule schedule;
    int row = 0;
    for (int ms = 1500; ms < int(seconds * 1000) - 3000; ms += 80, ++row) {
        GameScheduleInfo info;
        info.section = "HitObjects";
        info.time = ms;
        const float x = float((row * 73) % 512);
        if (row % 5 == 0) {
            info.type = 2;
            info.points = {{x, 192}, {float((row * 73 + 120) % 512), 100}, {x, 250}, {float((row * 31) % 512), 192}};
            info.repeatCount = 2;
            info.pixelLength = 140;
        } else {
            info.type = 1;
            info.points = {{x, 192}};
        }
        schedule[ms].push_back(info);
    }
    return schedule;
}

/// A slider along these points, walked so many times, every second from `firstMs` until three seconds before the end.
GameSchedule slidersEverySecond(double seconds, int firstMs, const std::vector<Point>& points, int repeats) {
    GameSchedule schedule;
    for (int ms = firstMs; ms < int(seconds * 1000) - 3000; ms += 1000) {
        GameScheduleInfo info;
        info.section = "HitObjects";
        info.time = ms;
        info.type = 2;
        info.points = points;
        info.repeatCount = repeats;
        info.pixelLength = 140;
        schedule[ms].push_back(info);
    }
    return schedule;
}

/// One slider a second of a beatmap's single line, `256,192,T,2,0,L|400:192,5000,140`: its passes run into the cap on
/// chain notes, and each chain stays on the field for minutes. The first are made once the frames are counted.
GameSchedule longChainSchedule(double seconds) {
    return slidersEverySecond(seconds, 6500, {{256, 192}, {400, 192}}, 5000);
}

/// One slider a second on a curve of 2,000 points, walked twice: nearly as many chain notes, made and gone within
/// seconds.
GameSchedule longCurveSchedule(double seconds) {
    std::vector<Point> curve;
    for (int point = 0; point < 2000; ++point) curve.push_back({float(64 + (point * 7) % 384), 192});
    return slidersEverySecond(seconds, 1500, curve, 2);
}

struct DensePlay {
    std::vector<double> frameMs;
    int mostDrawCalls = 0;

    double p99() {
        if (frameMs.empty()) return HUGE_VAL;
        std::ranges::sort(frameMs);
        return frameMs[frameMs.size() * 99 / 100];
    }
    double worst() const { return frameMs.empty() ? HUGE_VAL : *std::ranges::max_element(frameMs); }
};

DensePlay playDense(GameSchedule (*makeSchedule)(double) = denseSchedule) {
    constexpr double kSong = 40;
    PlayScene play(kSong);
    __settingInfo.graphicQuality = QUALITY_HIGH;
    __settingInfo.playViewSize = 1;
    __settingInfo.accuracy = 1;
    __gameInfo.line = 7;
    __gameInfo.speed = 5;
    __gameInfo.style.difficulty = 5;
    __gameInfo.hiddenMode = HIDDEN_NONE;
    GameLayer* game = GameLayer::create();
    game->delegate = play.hub;
    play.hub->game = game;
    play.hub->addChild(game, 10);
    game->gameStart();
    __gameInfo.scheduleList = makeSchedule(kSong);

    Director& director = Director::shared();
    DensePlay result;
    std::set<int> pressed;
    std::vector<std::pair<input::Pointer, int>> down;  // pointer, frames left
    input::Pointer nextPointer = 1;
    for (int frame = 0; frame < int(kSong / kFrame) && __gameInfo.playState != PlayState::Finished; ++frame) {
        const double start = bench::threadCpuMs();
        director.step(kFrame);
        director.draw();
        const double spent = bench::threadCpuMs() - start;
        if (__musicPlayer.musicState != MusicState::Playing) continue;

        // Fever all the way.
        if (__gameInfo.feverTime <= 0) {
            __gameInfo.feverPoint = 200;
        } else if (__gameInfo.feverTime < 5) {
            __gameInfo.feverTime = 10;
        }
        if (Common::getCurrentTime() > 4) {
            result.frameMs.push_back(spent);
            result.mostDrawCalls = std::max(result.mostDrawCalls, lastFrameStats().drawCalls);
        }

        // A player at the touches: each head 0.05 s early, lifted three frames later.
        for (auto& [pointer, left] : down) {
            if (--left == 0) input::pointerUp(pointer, {0, 100});
        }
        std::erase_if(down, [](const auto& entry) { return entry.second <= 0; });
        const float now = Common::getCurrentTime();
        for (NoteLayer* note : std::vector<Ref<NoteLayer>>(__gameInfo.noteList.begin(), __gameInfo.noteList.end())) {
            if (!note || note->noteKind != NOTE_KIND_HEAD || note->state != NOTE_LIVE || note->time - now > 0.05f)
                continue;
            if (!pressed.insert(note->objectId).second || down.size() >= 8) continue;
            const Point at{__gameInfo.touchPosX[note->lane].center, 100};
            input::pointerDown(nextPointer, at);
            down.emplace_back(nextPointer++, 3);
        }
    }
    return result;
}

const bool frame = bench::add({"play_frame_p99_ms", 1.0, [] { return playDense().p99(); }});

/// One play of each hostile beatmap serves both of its figures.
DensePlay& hostilePlay(GameSchedule (*makeSchedule)(double)) {
    static std::map<GameSchedule (*)(double), DensePlay> plays;
    auto found = plays.find(makeSchedule);
    if (found == plays.end()) found = plays.emplace(makeSchedule, playDense(makeSchedule)).first;
    return found->second;
}

// Making or taking away thousands of chain notes may not hold a frame up: the worst frame stays within one at 60 Hz.
const bool longChains =
    bench::add({"play_frame_long_chains_p99_ms", 1.0, [] { return hostilePlay(longChainSchedule).p99(); }});
const bool longChainsWorst =
    bench::add({"play_frame_long_chains_worst_ms", 1000 / 60.0, [] { return hostilePlay(longChainSchedule).worst(); }});
const bool longCurves =
    bench::add({"play_frame_long_curves_p99_ms", 1.0, [] { return hostilePlay(longCurveSchedule).p99(); }});
const bool longCurvesWorst =
    bench::add({"play_frame_long_curves_worst_ms", 1000 / 60.0, [] { return hostilePlay(longCurveSchedule).worst(); }});

const bool calls = bench::add({"play_draw_calls", 60, [] { return double(playDense().mostDrawCalls); }});

/// The largest change of (play clock - audio position) in ms over five minutes of a play.
double clockDrift(double deviceRate) {
    constexpr double kMinutes = 5;
    PlayScene play(kMinutes * 60 + 20);
    audio::setSilentSinkRate(deviceRate);
    __gameInfo.playState = PlayState::Playing;
    play.hub->setBackgroundInfo({}, false);
    Director& director = Director::shared();
    // Frames of uneven length, 8 to 33 ms, the same on every run.
    unsigned seed = 12345;
    auto nextFrame = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (8 + double((seed >> 16) % 26)) / 1000;
    };
    for (int i = 0; i < 120 && __musicPlayer.musicState != MusicState::WaitingToResume; ++i) director.step(kFrame);
    audio::resumeMusic();
    for (int i = 0; i < 120 && __musicPlayer.musicState != MusicState::Playing; ++i) director.step(kFrame);
    if (__musicPlayer.musicState != MusicState::Playing) return HUGE_VAL;

    play.hub->ticks.clear();
    while (audio::musicPosition() < kMinutes * 60) director.step(nextFrame());
    const std::vector<double>& gaps = play.hub->ticks;
    if (gaps.empty()) return HUGE_VAL;
    double largest = 0;
    for (double gap : gaps) largest = std::max(largest, std::abs(gap - gaps.front()));
    return largest * 1000;
}

const bool drift = bench::add({"clock_drift_ms", 5, [] { return std::max(clockDrift(1.001), clockDrift(0.999)); }});

}  // namespace
