// The entry that libFuzzer calls, in a program that holds exactly one target.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Entry entry = [] {
        if (fuzz::targets().size() != 1) {
            std::fprintf(stderr, "a fuzz program must hold one target, and this one holds %zu\n",
                         fuzz::targets().size());
            std::abort();
        }
        return fuzz::targets().front().entry;
    }();
    entry({reinterpret_cast<const char*>(data), size});
    return 0;
}
