// Every kept input of every target, run again as an ordinary test, so that what the fuzzers once found stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Target.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"

namespace {

namespace fs = std::filesystem;

fs::path corpusOf(const std::string& target) {
    return support::sourceRoot() / "tests/fuzz/corpus" / target;
}

class Replay : public testing::TestWithParam<fuzz::Target> {};

TEST_P(Replay, KeptInputs) {
    const fuzz::Target& target = GetParam();
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& file : fs::directory_iterator(corpusOf(target.name))) {
        if (file.is_regular_file()) inputs.push_back(file.path());
    }
    std::ranges::sort(inputs);
    // A target without inputs would pass without trying anything.
    ASSERT_FALSE(inputs.empty()) << corpusOf(target.name);
    for (const fs::path& input : inputs) {
        std::fprintf(stderr, "%s: %s\n", target.name, input.filename().c_str());
        SCOPED_TRACE(input.filename().string());
        target.entry(support::readFile(input));
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, Replay, testing::ValuesIn(fuzz::targets()),
                         [](const testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
