// relikto-cli on volumes whose links and arguments point out of the volume: nothing
// outside the volume root is reported, and `clean --all` changes nothing outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/HostileVolume.h"

using nlohmann::json;
using testsupport::cli;
using testsupport::CliRun;
using testsupport::HostileVolume;
using Spot = HostileVolume::Spot;
using Escape = HostileVolume::Escape;

namespace {

// Builds the shared --root and --home options, each single-quoted for the shell that cli() runs.
// home is a path inside the volume and defaults to the volume's user.
std::string args(const HostileVolume& hv, const std::string& home = "/Users/u") {
    return "--root '" + hv.volume().root() + "' --home '" + home + "'";
}

// Collects each row's name from a scan --json document, in the order reported.
std::vector<std::string> namesOf(const json& scan) {
    std::vector<std::string> names;
    for (const auto& r : scan["remnants"]) names.push_back(r["name"]);
    return names;
}

// True when any canary name is among the reported names, which would mean the scan reported
// something outside the volume root.
bool reportsTheCanary(const std::vector<std::string>& names) {
    for (const auto& n : HostileVolume::canaryNames())
        if (std::find(names.begin(), names.end(), n) != names.end()) return true;
    return false;
}

// Walks the tree under folder looking for an entry with exactly this file name. The error_code
// overloads end the walk on the first error instead of throwing, and an error then counts as not
// found. Links to folders are not followed by default, so targets outside the volume are not
// searched.
bool anywhereBelow(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name) return true;
    return false;
}

using Params = std::tuple<Spot, Escape>;

class CliOnHostileVolumes : public testing::TestWithParam<Params> {};

TEST_P(CliOnHostileVolumes, CleanAllStaysInsideTheVolume) {
    const auto& [spot, escape] = GetParam();
    HostileVolume hv(spot, escape);
    // Taken before either run, so a change made by the scan or by the clean shows up in the final
    // comparison.
    const std::string before = hv.canaryState();

    CliRun scan = cli("scan --json " + args(hv));
    ASSERT_EQ(scan.status, 0);
    const auto names = namesOf(json::parse(scan.out));
    EXPECT_FALSE(reportsTheCanary(names)) << scan.out;

    CliRun clean = cli("clean --all --include-cautioned --json " + args(hv));
    // Exit 1 is accepted as well as 0, since some deletions may fail on these volumes; the check
    // that matters is the canary state.
    EXPECT_TRUE(clean.status == 0 || clean.status == 1) << clean.out;
    EXPECT_EQ(hv.canaryState(), before);

    // For inside escapes, each listed remnant must be reported by the scan and be gone from
    // everywhere under the root after the clean, so staying inside the volume must not mean
    // refusing remnants there.
    if (escape == Escape::inside) {
        for (const auto& remnant : HostileVolume::insideRemnants()) {
            EXPECT_NE(std::find(names.begin(), names.end(), remnant), names.end()) << remnant;
            EXPECT_FALSE(anywhereBelow(hv.volume().root(), remnant)) << remnant;
        }
    }
}

// Five spots times four escape kinds give twenty cases, each named by joining the two names.
INSTANTIATE_TEST_SUITE_P(
    Links, CliOnHostileVolumes,
    testing::Combine(testing::Values(Spot::home, Spot::library, Spot::containers, Spot::caches, Spot::container),
                     testing::Values(Escape::canary, Escape::climb, Escape::chain, Escape::inside)),
    [](const testing::TestParamInfo<Params>& p) {
        return HostileVolume::name(std::get<0>(p.param)) + HostileVolume::name(std::get<1>(p.param));
    });

// A home with ".." is a path on the volume like any other: it never climbs above the
// root, whether it comes from --home or from the process's own home.
TEST(CliHome, DotDotNeverClimbsAboveTheRoot) {
    HostileVolume hv(Spot::container, Escape::inside);
    const std::string before = hv.canaryState();
    // Each home would climb above the volume root if taken as a host path. The clean's exit status
    // is ignored here; only the canary state counts.
    for (const std::string home : {"/..", "/../Users/u", "/Users/u/../../..", "/Users/u/../../../Users/u"}) {
        CliRun scan = cli("scan --json " + args(hv, home));
        ASSERT_EQ(scan.status, 0) << home;
        EXPECT_FALSE(reportsTheCanary(namesOf(json::parse(scan.out)))) << home << ": " << scan.out;
        cli("clean --all --include-cautioned " + args(hv, home));
        EXPECT_EQ(hv.canaryState(), before) << home;
    }
    const std::string root = "--root '" + hv.volume().root() + "'";
    // Without --home the tool takes HOME from its environment, set here through the command
    // prefix, so the same .. handling is checked on that path too.
    CliRun fromEnvironment = cli("scan --json " + root, "HOME=/../Users/u");
    ASSERT_EQ(fromEnvironment.status, 0);
    EXPECT_FALSE(reportsTheCanary(namesOf(json::parse(fromEnvironment.out))));
    cli("clean --all --include-cautioned " + root, "HOME=/..");
    EXPECT_EQ(hv.canaryState(), before);
}

}  // namespace
