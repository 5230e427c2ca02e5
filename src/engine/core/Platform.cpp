/*
 * Gives the time, the device's language and random numbers. The clock and the generator share one
 * mutex, and both can be set from outside to make results repeatable.
 */
#include "engine/core/Platform.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

#include "engine/core/Immortal.h"

namespace engine {
namespace {

struct Machine {
    std::mutex mutex;
    std::function<std::int64_t()> clock;
    std::mt19937 random{std::random_device{}()};
};

}  // namespace

std::int64_t wallClockMs() {
    using namespace std::chrono;
    auto& machine = immortal<Machine>();
    const std::lock_guard lock(machine.mutex);
    // A replacement clock runs under the lock, so it must not call back into the clock or random
    // functions here.
    return machine.clock ? machine.clock()
                         : duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void setWallClock(std::function<std::int64_t()> clock) {
    auto& machine = immortal<Machine>();
    const std::lock_guard lock(machine.mutex);
    machine.clock = std::move(clock);
}

std::string deviceLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string locale = value;
        // "ko_KR.UTF-8" gives "ko" and a list such as "de:en" gives "de". "C" is not two letters
        // long and gives "en". The first variable that is not empty decides.
        const std::string code = locale.substr(0, locale.find_first_of("_.@:"));
        return code.size() == 2 ? code : "en";
    }
    return "en";
}

std::uint32_t random32() {
    auto& machine = immortal<Machine>();
    const std::lock_guard lock(machine.mutex);
    return static_cast<std::uint32_t>(machine.random());
}

void seedRandom(std::uint32_t seed) {
    auto& machine = immortal<Machine>();
    const std::lock_guard lock(machine.mutex);
    machine.random.seed(seed);
}

}  // namespace engine
