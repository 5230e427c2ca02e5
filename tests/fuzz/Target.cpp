#include "Target.h"

namespace fuzz {
namespace {

std::vector<Target>& registry() {
    static std::vector<Target> all;
    return all;
}

}  // namespace

bool enlist(const char* name, Entry entry) {
    registry().push_back({name, entry});
    return true;
}

const std::vector<Target>& targets() {
    return registry();
}

}  // namespace fuzz

// The kept inputs hold damaged songs on which the ogg library itself loses a few bytes: when it cannot read the
// headers of a chained file's later link. The test suites, whose songs are whole, still see every leak of that library.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMVELO_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TAMVELO_LEAK_CHECKER)
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}
#endif
