// What drawing many sprites of one sheet costs before anything goes to GL.
#include <cmath>
#include <cstdio>

#include "Figures.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kSoftwareSprites = 500;
constexpr const char* kSheet = "images/img-0001.plist";
constexpr int kFrames = 300;

/// A scene of moving notes, drawn with no window, so that only the gathering of batches counts.
struct MovingNotes {
    Ref<Scene> scene;
    std::vector<Sprite*> sprites;
    int frame = 0;

    // The sheet is added before the sprites, which look their frames up by name.
    explicit MovingNotes(int count = kSprites) {
        Director& director = Director::shared();
        director.setFrameSize({1280, 720});
        director.setDesignSize({640.0f * 16 / 9, 640});
        spriteFrames::addSheet(kSheet);
        scene = Scene::create();
        constexpr const char* kNotes[] = {"game/noteBlue.png", "game/noteRed.png", "game/noteYellow.png"};
        // Neighbours take different pictures in turn, so batching has to hold across changes of
        // frame and not just for one repeated picture.
        for (int i = 0; i < count; ++i) {
            Sprite* note = Sprite::fromFrame(kNotes[i % 3]);
            note->setScale(0.5f);
            scene->addChild(note);
            sprites.push_back(note);
        }
        director.runWithScene(scene);
    }

    // Runs while the scene member still holds its reference, since members are destroyed after
    // this body. Each figure thus shuts the director down before the next one sets it up again.
    ~MovingNotes() { Director::shared().shutDown(); }

    // Every call changes every sprite, so no frame can reuse the last one's placement. Centres
    // stay within 68 to 1068 across and 20 to 620 up, inside the design size of about 1138 by 640.
    // Sprite 0 on frame 1 has phase 0.05 and lands near (593, 619), turned by 1.
    void move() {
        ++frame;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const float phase = static_cast<float>(i) * 0.37f + static_cast<float>(frame) * 0.05f;
            sprites[i]->setPosition({568 + 500 * std::sin(phase), 320 + 300 * std::cos(phase * 1.3f)});
            sprites[i]->setRotation(static_cast<float>(frame + static_cast<int>(i)));
        }
    }
};

const bool cpu = bench::add({"sprites_2000_one_sheet_cpu_ms", 1.0, [] {
                                 MovingNotes notes;
                                 // The cost of moving is timed alone and subtracted, which leaves
                                 // the cost of drawing. Both medians use the same sprites, and the
                                 // frame counter runs on between them.
                                 return bench::medianCpuMs(kFrames,
                                                           [&] {
                                                               notes.move();
                                                               Director::shared().draw();
                                                           }) -
                                        bench::medianCpuMs(kFrames, [&] { notes.move(); });
                             }});

// With GL in software on the offscreen driver, up to the pixels read back.
const bool software = bench::add({"sprites_500_offscreen_frame_ms", 1000.0 / 60, [] {
                                      MovingNotes notes(kSoftwareSprites);
                                      std::string error;
                                      // Declared after the notes, so it is destroyed before their
                                      // destructor shuts the director down.
                                      const auto window =
                                          Window::open({.width = 1280, .height = 720, .offscreen = true}, error);
                                      if (!window) {
                                          std::fprintf(stderr, "%s\n", error.c_str());
                                          // Infinity is over any finite budget, so a window that
                                          // cannot open fails the figure instead of passing it.
                                          return HUGE_VAL;
                                      }
                                      // Wall time, because the thread's processor clock would miss
                                      // drawing done on other threads. A third of the usual count
                                      // gives 100 frames.
                                      return bench::medianWallMs(kFrames / 3, [&] {
                                          notes.move();
                                          Director::shared().draw();
                                          window->capture();
                                      });
                                  }});

// One frame is enough, as this is a count and not a time. With a budget of 1, a single break in
// the batch fails the figure.
const bool calls = bench::add({"sprites_2000_one_sheet_draw_calls", 1, [] {
                                   MovingNotes notes;
                                   notes.move();
                                   Director::shared().draw();
                                   return static_cast<double>(lastFrameStats().drawCalls);
                               }});

}  // namespace
