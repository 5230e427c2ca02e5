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
