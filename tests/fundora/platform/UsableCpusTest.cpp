/*
 * Tests how many CPUs the process may use. cpusFromCpuMax reads a control group's quota-and-period
 * text and rounds their ratio up to whole CPUs. It gives nothing for "max", for empty or
 * unparsable text, and for a zero or negative value. usableCpus is at least 1 and follows the
 * process's affinity mask.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include "fundora/platform/UsableCpus.h"
#include "support/ChildProcess.h"

using fundora::platform::cpusFromCpuMax;

TEST(UsableCpus, ControlGroupQuotasRoundUpToWholeCpus) {
    // For example, 150000 / 100000 is 1.5, which becomes 2, and 50000 / 100000 is 0.5, which
    // becomes 1.
    const std::pair<const char*, std::optional<unsigned>> cases[] = {
        {"max 100000\n", std::nullopt}, {"150000 100000\n", 2u}, {"50000 100000", 1u},
        {"200000 100000", 2u},          {"400000 100000\n", 4u}, {"", std::nullopt},
        {"garbage", std::nullopt},      {"0 100000", std::nullopt}, {"100000 0", std::nullopt},
        {"-1 100000", std::nullopt},
    };
    for (const auto& [text, cpus] : cases) EXPECT_EQ(cpusFromCpuMax(text), cpus) << text;
}

TEST(UsableCpus, ACpuMaskOfOneMeansOneThread) {
    EXPECT_GE(fundora::platform::usableCpus(), 1u);
    // The affinity mask is narrowed in a child process, so the test runner keeps all of its CPUs.
    auto status = testsupport::runInChild([] {
        cpu_set_t one;
        CPU_ZERO(&one);
        // 77 is the child's signal that the mask cannot be read or set here, and the test then
        // skips.
        if (::sched_getaffinity(0, sizeof(one), &one) != 0) return 77;
        int first = 0;
        while (!CPU_ISSET(first, &one)) ++first;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (::sched_setaffinity(0, sizeof(one), &one) != 0) return 77;
        return fundora::platform::usableCpus() == 1 ? 0 : 1;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "no affinity control here";
    EXPECT_EQ(*status, 0);
}
