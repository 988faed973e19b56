#pragma once
// How many CPUs this process may keep busy: the CPUs it may run on (its affinity mask)
// and, when a control group limits its CPU time (cgroup v2 "cpu.max", or v1 CFS quota),
// that quota rounded up to whole CPUs; the smaller of the two, at least 1.
// Read once per call; thread-safe.
#include <optional>
#include <string_view>

namespace fundora::platform {

unsigned usableCpus();

// Whole CPUs a cgroup v2 "cpu.max" text allows ("150000 100000" gives 2); none when it
// sets no limit ("max 100000") or cannot be read.
std::optional<unsigned> cpusFromCpuMax(std::string_view text);

}  // namespace fundora::platform
