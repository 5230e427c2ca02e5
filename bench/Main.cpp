// Prints "name<TAB>value<TAB>budget" for each figure, and fails when one is over its budget. Arguments pick the
// figures whose names contain any of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <thread>
#include <vector>

#include "Figures.h"

namespace bench {
namespace {

// A local static is built on first call, so the file-scope initialisers of other files can add
// figures whatever order they run in.
std::vector<Figure>& figures() {
    static std::vector<Figure> all;
    return all;
}

// Joins whole seconds and nanoseconds into milliseconds: 2 s and 500,000,000 ns give 2500.
double clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double medianOfRuns(int runs, clockid_t clock, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = clockMs(clock);
        run();
        times.push_back(clockMs(clock) - start);
    }
    return median(std::move(times));
}

}  // namespace

double threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

double cpuMs(const std::function<void()>& work) {
    const double start = threadCpuMs();
    work();
    return threadCpuMs() - start;
}

// Polls every millisecond and gives up after a minute without reporting it, so a caller that must
// know has to test the condition again.
void waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Sorts its own copy. An even count yields the upper of the two middle values, as 4 values give
// index 2; an empty list yields 0.
double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

// The result is always true; it lets a file-scope constant run the registration before main
// starts.
bool add(Figure figure) {
    figures().push_back(std::move(figure));
    return true;
}

double medianCpuMs(int runs, const std::function<void()>& run) {
    return medianOfRuns(runs, CLOCK_THREAD_CPUTIME_ID, run);
}

double medianWallMs(int runs, const std::function<void()>& run) {
    return medianOfRuns(runs, CLOCK_MONOTONIC, run);
}

}  // namespace bench

int main(int argc, char** argv) {
    auto& all = bench::figures();
    // Initialisation order across files is not fixed, so sorting by name keeps the output order
    // stable.
    std::ranges::sort(all, {}, &bench::Figure::name);
    const std::vector<std::string_view> wanted(argv + 1, argv + argc);
    bool withinBudget = true;
    for (const bench::Figure& figure : all) {
        const bool picked = wanted.empty() || std::ranges::any_of(wanted, [&](std::string_view part) {
                                return figure.name.find(part) != std::string::npos;
                            });
        if (!picked) continue;
        const double value = figure.measure();
        std::printf("%s\t%.3f\t%g\n", figure.name.c_str(), value, figure.budget);
        // Flushed per figure, so that finished results survive if a later one aborts.
        std::fflush(stdout);
        // Negated so that a NaN counts as over budget too.
        if (!(value <= figure.budget)) withinBudget = false;
    }
    return withinBudget ? 0 : 1;
}
