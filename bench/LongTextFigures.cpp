// What the main thread spends, beyond what an ordinary set costs, on a set whose title, artist and version are
// 200,000 bytes each, read from its archive as the scan reads it: its tile in the list, the difficulty list with the
// title over its cards, and the ready screen, each shown for a frame and drawn up to the hand-over to GL.
#include <algorithm>
#include <functional>

#include "Figures.h"
#include "app/Globals.h"
#include "common/Common.h"
#include "engine/scene/Director.h"
#include "game/GameReady.h"
#include "hub/MusicListLayer.h"
#include "hub/MusicSubLayer.h"
#include "library/FolderParsingLayer.h"
#include "support/engine/Driver.h"
#include "support/library/Beatmaps.h"
#include "support/widgets/GameText.h"

namespace {

constexpr int kRuns = 7;
constexpr std::size_t kLongText = 200'000;

/// Words of two scripts, so that the text wraps at its spaces and its runs change font as a real title's do.
std::string longText(std::string_view words) {
    std::string text;
    while (text.size() < kLongText) text += words;
    text.resize(kLongText);
    return text;
}

/// The least processor time of the main thread over the runs: the screens of an ordinary set cost tens of
/// milliseconds, which a busy machine lengthens more than the figure's budget.
double leastCpuMs(const std::function<void()>& run) {
    double least = 1e300;
    for (int i = 0; i < kRuns; ++i) least = std::min(least, bench::medianCpuMs(1, run));
    return least;
}

/// The three screens of one set on the headless driver, with the game's pictures and texts.
struct Screens {
    Screens() {
        __winSize = engine::Director::shared().getWinSize();
        Common::createUserInfo();
        __settingInfo.graphicQuality = QUALITY_HIGH;
    }

    MusicInfo archivedSet(const support::Osu& osu) {
        const std::string name = osu.setId + ".osz";
        const std::string path = folders.archive(name, {{"map.osu", osu.text()}, {"song.mp3", "a"}});
        MusicInfo set = FolderParsingLayer::getUnZipFileList(
            {.zipFilePath = folders.songs(), .zipFileName = name, .fullnamepath = path}, false);
        return set;
    }

    double showMs(const MusicInfo& set) {
        return leastCpuMs([&] {
            __musicPlayer.musicList = {set};
            MusicListLayer* list = MusicListLayer::create();
            driver.show(list);
            list->showList(__musicPlayer.musicList, true);
            frame();

            MusicSubLayer* cards = MusicSubLayer::create();
            driver.show(cards);
            cards->showList(set);
            frame();

            __musicPlayer.musicInfo = set;
            GameReady* ready = GameReady::create();
            ready->showView();
            driver.show(ready);
            frame();

            for (engine::Node* screen : {static_cast<engine::Node*>(list), static_cast<engine::Node*>(cards),
                                         static_cast<engine::Node*>(ready)}) {
                screen->removeFromParent();
            }
            frame();
        });
    }

    /// A frame, drawn up to the hand-over to GL, so that each label paints the picture it shows.
    void frame() {
        driver.step();
        engine::Director::shared().draw();
    }

    support::Driver driver;
    support::GameText text{"eng"};
    support::Library folders;
};

double longTextExtraMs() {
    Screens screens;
    const MusicInfo ordinary = screens.archivedSet({.setId = "1"});
    const MusicInfo hostile = screens.archivedSet({.title = longText("Neon Tide 네온 "),
                                                   .artist = longText("Tamvelo 탐벨로 "),
                                                   .version = longText("Insane 어려움 "),
                                                   .setId = "2"});
    screens.showMs(ordinary);  // The pictures and fonts are loaded once, before either is timed.
    return screens.showMs(hostile) - screens.showMs(ordinary);
}

// Each screen opens on a tap, once; together their texts may take one 60 Hz frame beyond an ordinary set's, a third of
// a frame each. A text within the bounds of a beatmap fills the largest picture of a label.
const bool added = bench::add({"long_text_hub_extra_main_ms", 1000.0 / 60, longTextExtraMs});

}  // namespace
