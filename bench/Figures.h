// The figures that tamvelo-bench measures and holds against their budgets. A file adds its own at start-up:
//     const bool added = bench::add({"song_list_scroll_ms", 2.0, [] { return ...; }});
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Figure {
    std::string name;  ///< Lower case with underscores, ending in its unit: "_ms", "_calls", "_mb".
    double budget;     ///< The largest value that passes.
    std::function<double()> measure;
};

bool add(Figure figure);

/// The calling thread's processor time so far, in milliseconds.
double threadCpuMs();
/// The calling thread's processor time that the work takes, in milliseconds.
double cpuMs(const std::function<void()>& work);
/// Lets other threads run until the condition holds, for a minute at most, without taking what they post.
void waitFor(const std::function<bool()>& condition);
/// The middle one of these figures; 0 for none.
double median(std::vector<double> values);
/// The median of so many runs, in milliseconds of the calling thread's processor time.
double medianCpuMs(int runs, const std::function<void()>& run);
/// The same in milliseconds of the wall clock, for work that other threads share.
double medianWallMs(int runs, const std::function<void()>& run);

}  // namespace bench
