// A player who presses anything: random touches, drags, keys, text, trips to the background and a server that goes
// and comes back, in bursts. After each burst the back key and the buttons on show must lead back to the list.
//
// TAMVELO_MONKEY_EVENTS and TAMVELO_MONKEY_SEED make a longer or another run by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "app/Globals.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "online/LoginLayer.h"
#include "support/desktop/Game.h"
#include "widgets/QNMenu.h"

namespace {

using support::Game;

// Throws seeded random events at the assembled game in bursts of up to forty, and demands after
// each burst that the song list can be reached again. Monkey draws a number for each event, turns
// it into a driver or host action and returns a label for it. The test steps the driver after the
// event, restarts the game if it asked to exit, and keeps the labels for the failure message. Both
// work on the same Game, which Monkey holds by reference, so the game must outlive it. Event count
// and seed come from the environment, and a failure prints the seed.
int fromEnvironment(const char* name, int otherwise) {
    const char* text = std::getenv(name);
    // An unset or empty variable gives the default. atoi turns text that is no number into 0, so
    // an event count of "abc" runs no burst at all.
    return text && *text ? std::atoi(text) : otherwise;
}

class Monkey {
public:
    Monkey(Game& game, unsigned seed) : game_(game), random_(seed) {}

    /// One random event; says what it was.
    std::string event() {
        // The limits below are cumulative, so the gap to the one before is the chance in percent:
        // 0 to 34 is a tap, 35 to 54 a button, 55 to 61 the back key. Rolls from 81 up reach the
        // wait at the end.
        const int roll = pick(0, 99);
        const engine::Size win = __winSize;
        // Whole positions from 0 to the size less one keep the touch inside the window: a width of
        // 640 gives 0 to 639.
        const auto anywhere = [&] {
            return engine::Point{float(pick(0, int(win.width) - 1)), float(pick(0, int(win.height) - 1))};
        };
        if (roll < 35) {
            game_.driver.tap(anywhere());
            return "tap";
        }
        if (roll < 55) {
            std::vector<engine::Node*> buttons;
            for (engine::Node* node : game_.driver.nodes()) {
                if (dynamic_cast<QNMenu*>(node) && node->isShown()) buttons.push_back(node);
            }
            if (buttons.empty()) return "no button";
            engine::Node* button = buttons[std::size_t(pick(0, int(buttons.size()) - 1))];
            // Read before the tap, because the tap may take the button out of the scene and end
            // its life.
            const int tag = button->getTag();
            game_.driver.tap(button);
            return "button " + std::to_string(tag);
        }
        if (roll < 62) {
            game_.driver.back();
            return "back";
        }
        if (roll < 67) {
            game_.driver.drag(anywhere(), anywhere(), pick(1, 10) / 10.0);
            return "drag";
        }
        if (roll < 70) {
            game_.driver.press(anywhere());
            game_.driver.run(1);
            game_.driver.release();
            return "long press";
        }
        // Without a text field in use, rolls 70 to 72 fall through to the background switch, which
        // then gets eight rolls in a hundred instead of five.
        if (roll < 73 && engine::input::isEditingText()) {
            static const char* const kWords[] = {"a", "beta", "/tmp", "", "../..", "노래", "%s%n", "Neon"};
            // The upper end 7 must follow the number of words above.
            game_.driver.type(kWords[pick(0, 7)]);
            return "type";
        }
        if (roll < 78) {
            // A toggle, so the game can stay in the background through the events that follow.
            game_.host->setInBackground(!game_.host->isInBackground());
            return "background";
        }
        if (roll < 81) {
            if (game_.host->localServer) {
                game_.stopServer();
                return "server stops";
            }
            game_.startServer();
            return "server starts";
        }
        game_.driver.run(pick(1, 40) / 10.0);
        return "wait";
    }

private:
    // Both ends are included. The choices share one generator, so an added or removed call shifts
    // those that come after it.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    Game& game_;
    std::mt19937 random_;
};

TEST(Monkey, RandomPlayNeverCrashesAndAlwaysFindsTheWayBackToTheList) {
    const int events = fromEnvironment("TAMVELO_MONKEY_EVENTS", 400);
    const unsigned seed = unsigned(fromEnvironment("TAMVELO_MONKEY_SEED", 20261229));
    constexpr int kBurst = 40;

    Game game;
    game.addSet({.file = "m1.osz", .setId = 601, .title = "Monkey One"});
    game.addSet({.file = "m2.osz", .setId = 602, .title = "Monkey Two", .songSeconds = 6});
    game.addSet({.file = "m3.osz",
                 .setId = 603,
                 .title = "Monkey Three",
                 .difficulties = {{.version = "Hard", .beatmapId = 31, .overall = 8},
                                  {.version = "Easy", .beatmapId = 32, .overall = 2}}});
    game.launch();
    game.logIn();

    Monkey monkey(game, seed);
    std::vector<std::string> recent;
    // Only the inner loop raises done, so the last burst may be shorter: 100 events make bursts of
    // 40, 40 and 20.
    for (int done = 0; done < events;) {
        recent.clear();
        for (int i = 0; i < kBurst && done < events; ++i, ++done) {
            recent.push_back(monkey.event());
            game.driver.step();
            if (game.host->exitRequested()) {
                // The player quit; they start the game again.
                recent.push_back("restart");
                game.restart();
            }
        }
        // Whatever happened, a player can find the list again once the server is back.
        if (!game.host->localServer) game.startServer();
        std::string trail;
        for (const std::string& step : recent) trail += step + ", ";
        // Collected before the search for the way back, which changes the screen. The view in the
        // message is read after the search, so the two can differ.
        std::string shown;
        for (const std::string& text : game.driver.texts()) shown += text + " | ";
        ASSERT_TRUE(game.findWayBackToList(60))
            << "seed " << seed << ", stuck after event " << done << " in view " << game.view() << " (title "
            << (game.driver.find<LoginLayer>() ? int(game.driver.find<LoginLayer>()->getLoginStatus()) : -1) << ")"
            << "; the last burst: " << trail << "\non show: " << shown;
    }
    engine::log("monkey : {} events, seed {}", events, seed);
    std::printf("monkey: %d events, seed %u\n", events, seed);
}

}  // namespace
