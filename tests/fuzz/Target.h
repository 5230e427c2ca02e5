// A fuzz target: one function that takes any bytes and must neither crash, leak nor hang on them. Each file in
// targets/ defines one. In the fuzz build each becomes a program of its own, and every build replays the kept inputs
// in corpus/<name>/ through all of them.
//
//     FUZZ_TARGET(osu) {
//         readBeatmap(bytes);
//     }
#pragma once

#include <string_view>
#include <vector>

namespace fuzz {

using Entry = void (*)(std::string_view bytes);

struct Target {
    const char* name;
    Entry entry;
};

/// Returns true, so that a file can enlist its target while its statics are set up.
bool enlist(const char* name, Entry entry);
const std::vector<Target>& targets();

}  // namespace fuzz

#define FUZZ_TARGET(name)                                                                          \
    static void fuzz_##name(std::string_view bytes);                                               \
    [[maybe_unused]] static const bool fuzz_##name##_enlisted = fuzz::enlist(#name, &fuzz_##name); \
    static void fuzz_##name(std::string_view bytes)
