#include "common/WaitingFiles.h"

#include <map>
#include <utility>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Store.h"

namespace waitingFiles {
namespace {

struct Waiting {
    std::string text;
    engine::files::Durability durability;
};

struct State {
    std::map<std::string, Waiting> files;  ///< By path.
    const char* notice = nullptr;          ///< What the player has yet to hear.
    bool told = false;                     ///< Since the disk last took everything.
};

State& state() {
    return engine::immortal<State>();
}

}  // namespace

bool write(const std::string& path, const std::string& text, engine::files::Durability durability, const char* notice) {
    State& waiting = state();
    if (engine::files::write(path, text, durability)) {
        waiting.files.erase(path);
        return true;
    }
    if (!waiting.files.contains(path)) engine::log("{} waits in memory until the disk has room", path);
    waiting.files.insert_or_assign(path, Waiting{text, durability});
    refused(notice);
    return false;
}

const std::string* waiting(const std::string& path) {
    const State& waiting = state();
    const auto found = waiting.files.find(path);
    return found == waiting.files.end() ? nullptr : &found->second.text;
}

void refused(const char* notice) {
    State& waiting = state();
    if (!waiting.told && !waiting.notice) waiting.notice = notice;
}

bool writeAgain() {
    State& waiting = state();
    const bool settings = engine::store::flush();
    std::erase_if(waiting.files, [](const auto& entry) {
        const auto& [path, file] = entry;
        if (!engine::files::write(path, file.text, file.durability)) return false;
        engine::log("{} is written now that the disk has room", path);
        return true;
    });
    if (!settings || !waiting.files.empty()) return false;
    // What the player was told of is kept: a later refusal is news again.
    waiting.told = false;
    waiting.notice = nullptr;
    return true;
}

std::optional<std::string> takeNotice() {
    State& waiting = state();
    if (!waiting.notice) return std::nullopt;
    waiting.told = true;
    return std::exchange(waiting.notice, nullptr);
}

void forget() {
    state() = {};
}

}  // namespace waitingFiles
