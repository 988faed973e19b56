#pragma once
// Helpers shared by the benchmarks: timing commands and functions side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Median wall time in seconds of `runs` calls of `fn`.
inline double medianSeconds(int runs, const std::function<void()>& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs a shell command with its output discarded; true on exit status 0.
inline bool quiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline bool haveCommand(const std::string& name) { return quiet("command -v " + name); }

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// "median [min-max]" of a ratio over rounds.
inline std::string range(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%5.2f [%5.2f-%5.2f]", v[v.size() / 2], v.front(), v.back());
    return text;
}

}  // namespace bench
