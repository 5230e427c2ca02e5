// What drawing many sprites of one sheet costs before anything goes to GL.
#include <cmath>

#include "Figures.h"
#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr const char* kSheet = "images/img-0001.plist";
constexpr int kFrames = 300;

/// A scene of moving notes, drawn with no window, so that only the gathering of batches counts.
struct MovingNotes {
    Ref<Scene> scene;
    std::vector<Sprite*> sprites;
    int frame = 0;

    MovingNotes() {
        Director& director = Director::shared();
        director.setFrameSize({1280, 720});
        director.setDesignSize({640.0f * 16 / 9, 640});
        spriteFrames::addSheet(kSheet);
        scene = Scene::create();
        constexpr const char* kNotes[] = {"game/noteBlue.png", "game/noteRed.png", "game/noteYellow.png"};
        for (int i = 0; i < kSprites; ++i) {
            Sprite* note = Sprite::fromFrame(kNotes[i % 3]);
            note->setScale(0.5f);
            scene->addChild(note);
            sprites.push_back(note);
        }
        director.runWithScene(scene);
    }

    ~MovingNotes() { Director::shared().shutDown(); }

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
                                 return bench::medianCpuMs(kFrames,
                                                           [&] {
                                                               notes.move();
                                                               Director::shared().draw();
                                                           }) -
                                        bench::medianCpuMs(kFrames, [&] { notes.move(); });
                             }});

const bool calls = bench::add({"sprites_2000_one_sheet_draw_calls", 1, [] {
                                   MovingNotes notes;
                                   notes.move();
                                   Director::shared().draw();
                                   return static_cast<double>(lastFrameStats().drawCalls);
                               }});

}  // namespace
