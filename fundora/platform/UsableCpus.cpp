/*
 * Works out how many CPUs this process can keep busy. It starts from the hardware count, narrows
 * it by the affinity mask, then by the tightest CPU quota found for the process's control group or
 * any ancestor listed in /proc/self/cgroup. cpusFromCpuMax parses cgroup v2 text, while cgroupCpus
 * reads the v1 quota and period files itself; both round through wholeCpus. Nothing is cached:
 * every call reads the files again.
 */
#include "fundora/platform/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fundora::platform {
namespace {

std::optional<long long> number(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Any text left over rejects the number: "max" gives nullopt, so an unlimited or garbled value
    // means no limit, never zero CPUs.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<unsigned> wholeCpus(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    // Ceiling division, at least 1. Quota 150000 with period 100000 gives (150000+99999)/100000 =
    // 2, and quota 50000 gives 1. A quota of zero or less (v1 writes -1) means no limit.
    return static_cast<unsigned>(std::max(1LL, (quota + period - 1) / period));
}

// These are files of this machine's kernel, not of the scanned volume.
std::string readSmallFile(const std::string& path) {
    // A missing or unreadable file reads as an empty string, which later parses as no limit.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The tightest CPU limit of this process's control group and its ancestors.
std::optional<unsigned> cgroupCpus() {
    std::optional<unsigned> tightest;
    auto tighten = [&](std::optional<unsigned> limit) {
        if (limit && (!tightest || *limit < *tightest)) tightest = limit;
    };
    std::istringstream groups(readSmallFile("/proc/self/cgroup"));
    for (std::string line; std::getline(groups, line);) {
        // "0::/path" (v2) or "N:controllers:/path" (v1).
        const auto first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        for (;;) {
            // An empty controllers field is the v2 unified line "0::/path"; v2 keeps its limit in
            // cpu.max.
            if (controllers.empty()) {
                tighten(cpusFromCpuMax(readSmallFile("/sys/fs/cgroup" + path + "/cpu.max")));
            } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
                // Both common v1 mount points are tried. The one that does not exist reads empty
                // and is skipped.
                for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
                    const auto quota = number(trimmed(readSmallFile(std::string(mount) + path + "/cpu.cfs_quota_us")));
                    const auto period = number(trimmed(readSmallFile(std::string(mount) + path + "/cpu.cfs_period_us")));
                    if (quota && period) tighten(wholeCpus(*quota, *period));
                }
            }
            if (path.empty() || path == "/") break;
            // Climbs one level per pass: "/a/b" becomes "/a", then "" (rfind finds the leading
            // slash). The "" pass reads the root group's file, "/sys/fs/cgroup/cpu.max", and the
            // empty path then stops the loop.
            path.erase(path.rfind('/'));
        }
    }
    return tightest;
}

}  // namespace

std::optional<unsigned> cpusFromCpuMax(std::string_view text) {
    const std::string line = trimmed(std::string(text));
    const auto space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const auto quota = number(std::string_view(line).substr(0, space));
    const auto period = number(std::string_view(line).substr(space + 1));
    if (!quota || !period) return std::nullopt;  // "max" or unreadable: no limit
    return wholeCpus(*quota, *period);
}

unsigned usableCpus() {
    unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity call succeeds, the number of CPUs in the mask replaces the hardware count.
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) cpus = std::max(1, CPU_COUNT(&set));
    if (auto limit = cgroupCpus()) cpus = std::min(cpus, *limit);
    return std::max(1u, cpus);
}

}  // namespace fundora::platform
