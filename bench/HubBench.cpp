// The beatmap list with 5,000 sets: showing it again after a play, a fast scroll with three tiles a column and every
// thumbnail made, and a search. Processor time of the main thread, up to the hand-over to GL.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Figures.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "hub/MusicListLayer.h"

using namespace engine;

namespace {

constexpr int kSets = 5000;
constexpr int kScrollFrames = 300;
constexpr double kFrame = 1.0 / 60;

// Nothing here is random, so each call yields the same 5,001 rows: one row of status
// STATUS_ROW_GET_MORE first, then the playable sets with the IDs 100000 to 104999.
std::vector<MusicInfo> library() {
    std::vector<MusicInfo> rows{MusicInfo{.setID = "0", .status = STATUS_ROW_GET_MORE}};
    for (int i = 0; i < kSets; ++i) {
        MusicInfo set{.setID = std::to_string(100000 + i), .background = "bg.png", .status = STATUS_PLAYABLE};
        // Each seventh title is long, so that the measured drawing also meets titles that do not
        // fit their tile.
        set.title = "Song number " + std::to_string(i) + (i % 7 == 0 ? " with a title too long for its tile" : "");
        // 1,667 of the sets carry this first artist, whose name holds the search figure's keyword
        // "neon", though in another case.
        set.artist = i % 3 == 0 ? "Neon Band" : "Tamvelo";
        set.creator = "mapper" + std::to_string(i % 50);
        set.source = i % 2 ? "Album" : "";
        set.fileInfo.fullnamepath = "/songs/" + set.setID + ".osz";
        set.fileInfo.size = 3'000'000 + i;
        for (int d = 0; d < 3; ++d) {
            set.arrMetaInfo.edit()[std::to_string(d)] = {{"General", {{"Mode", "3"}}},
                                                         {"Difficulty", {{"Grade", std::to_string(d)}}}};
        }
        rows.push_back(std::move(set));
    }
    return rows;
}

/// The game's records and pictures for a list of 5,000 sets whose thumbnails are all made, in a scene of its own.
class ListScene {
public:
    // The order matters: the window size is read back only once the frame and design sizes are
    // set, and __docPath only once the writable path points into the temporary folder.
    explicit ListScene(int listType) {
        Director& director = Director::shared();
        director.setFrameSize({1280, 720});
        // The width is about 1137.8, which gives the design the same 16:9 shape as the 1280 x 720
        // frame.
        director.setDesignSize({640.0f * 16 / 9, 640});
        __winSize = director.getWinSize();
        files::setWritablePath(folder_.string() + "/");
        __docPath = files::writablePath();
        Common::createUserInfo();
        for (const char* sheet : {"images/img-0001.plist", "images/img-0002.plist", "images/img-0003.plist"}) {
            spriteFrames::addSheet(sheet);
        }
        __settingInfo.graphicQuality = QUALITY_HIGH;
        __settingInfo.musicListType = listType;
        __musicPlayer.musicList = library();
        // One grey, partly transparent picture serves all sets: it is encoded once, and its bytes
        // are written to the thumbnail path of each playable set.
        const Image thumbnail{.width = 150, .height = 60, .rgba = std::vector<std::uint8_t>(150 * 60 * 4, 180)};
        const std::string png = thumbnail.encodePng();
        for (const MusicInfo& set : __musicPlayer.musicList) {
            if (set.status == STATUS_PLAYABLE) Common::writeFile(thumbnailPath(set), png);
        }
        scene_ = Scene::create();
        director.runWithScene(scene_);
    }
    // The director shuts down while the globals and files it worked with still exist. The scene's
    // own reference goes last, as members are destroyed after this body.
    ~ListScene() {
        Director::shared().shutDown();
        resetGlobals();
        std::filesystem::remove_all(folder_);
    }

    MusicListLayer* showList() {
        MusicListLayer* list = MusicListLayer::create();
        scene_->addChild(list);
        list->showList(__musicPlayer.musicList, false);
        return list;
    }
    static void frame() {
        Director::shared().step(kFrame);
        Director::shared().draw();
    }

private:
    // The process ID keeps two benches that run at once apart. The scenes of one process share
    // this path, so one must be gone before the next is built.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("tamvelo-bench-" + std::to_string(::getpid()));
    Ref<Scene> scene_;
};

// Building the scene and its files stays outside the timing. Each of the 15 runs pays for a new
// list, its first frame and its removal, so lists do not pile up.
const bool listReturn = bench::add({"list_return_ms", 16, [] {
                                        ListScene scene(0);
                                        return bench::medianCpuMs(15, [&] {
                                            MusicListLayer* list = scene.showList();
                                            ListScene::frame();
                                            list->removeFromParent();
                                        });
                                    }});

const bool listScroll = bench::add({"list_scroll_p99_ms", 8, [] {
                                        ListScene scene(2);
                                        MusicListLayer* list = scene.showList();
                                        // The first frame is drawn untimed, which keeps the cost
                                        // of opening the list out of the scroll figures.
                                        ListScene::frame();
                                        std::vector<double> frames;
                                        float x = 0;
                                        for (int i = 0; i < kScrollFrames; ++i) {
                                            x -= 90;  // a fling moves more than half a column each frame
                                            // A median of one run is that run's own time, so each
                                            // frame is kept singly for the percentile.
                                            frames.push_back(bench::medianCpuMs(1, [&] {
                                                list->getTableView()->setContentOffset({x, 0});
                                                ListScene::frame();
                                            }));
                                        }
                                        std::ranges::sort(frames);
                                        // With 300 sorted frames this is index 297, so only the
                                        // two slowest lie above the result.
                                        return frames[frames.size() * 99 / 100];
                                    }});

const bool search = bench::add({"search_ms", 30, [] {
                                    ListScene scene(0);
                                    MusicListLayer* list = scene.showList();
                                    ListScene::frame();
                                    int round = 0;
                                    return bench::medianCpuMs(15, [&] {
                                        // The keywords alternate, beginning with "neon", so no
                                        // search repeats the one before it. "number 4" stands in
                                        // 1,111 titles: 4, 40 to 49, 400 to 499 and 4000 to 4999.
                                        __musicPlayer.searchKeyword = ++round % 2 ? "neon" : "number 4";
                                        list->showList(__musicPlayer.musicList, true);
                                        ListScene::frame();
                                    });
                                }});

}  // namespace
