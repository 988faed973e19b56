// The remnants finder and the engine's cleaning run on volumes whose folders are links
// pointing out of the volume: nothing outside is reported, and nothing outside changes.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "fundora/volume/VolumePath.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/ChildProcess.h"
#include "support/EngineDriver.h"
#include "support/HostileVolume.h"

using namespace purgora;
using fundora::platform::Resolver;
using testsupport::HostileVolume;
using Spot = HostileVolume::Spot;
using Escape = HostileVolume::Escape;

namespace {

// Scans through the engine as the app does, selects every item found, runs the engine's
// cleaning, and returns the names that the scan reported.
std::vector<std::string> scanAndCleanAll() {
    testsupport::MainLoop loop;
    auto finder = std::make_shared<RemnantsFinder>();
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    DiskCleaner engine(finder);
    engine.setDelegate(delegate);
    engine.startSearch();
    if (!loop.runUntil([&] { return delegate->finishedSearches == 1; })) return {"<search did not finish>"};
    std::vector<std::string> names;
    for (const auto& item : finder->result()->items) {
        names.push_back(item->name());
        item->selected = true;
    }
    engine.startCleaning();
    if (!loop.runUntil([&] { return delegate->finishedCleanings == 1; })) names.push_back("<cleaning did not finish>");
    return names;
}

bool reportsTheCanary(const std::vector<std::string>& names) {
    for (const auto& n : HostileVolume::canaryNames())
        if (std::find(names.begin(), names.end(), n) != names.end()) return true;
    return false;
}

// Whether an entry of this name is anywhere in the tree (links not followed).
bool anywhereBelow(const std::string& folder, const std::string& name) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == name) return true;
    return false;
}

class ResolverChoice {
public:
    explicit ResolverChoice(Resolver r) { fundora::platform::useResolver(r); }
    ~ResolverChoice() { fundora::platform::useResolver(Resolver::automatic); }
};

using Params = std::tuple<Spot, Escape, Resolver>;

std::string paramName(const testing::TestParamInfo<Params>& info) {
    const auto& [spot, escape, resolver] = info.param;
    return HostileVolume::name(spot) + HostileVolume::name(escape) +
           (resolver == Resolver::automatic ? "" : "ComponentWalk");
}

const auto kSpots = testing::Values(Spot::home, Spot::library, Spot::containers, Spot::caches, Spot::container);
const auto kResolvers = testing::Values(Resolver::automatic, Resolver::componentWalk);

class LinksOutOfTheVolume : public testing::TestWithParam<Params> {};

TEST_P(LinksOutOfTheVolume, NothingOutsideIsReportedOrDeleted) {
    const auto& [spot, escape, resolver] = GetParam();
    ResolverChoice choice(resolver);
    HostileVolume hv(spot, escape);
    const std::string before = hv.canaryState();
    auto guard = hv.volume().install();
    const auto names = scanAndCleanAll();
    EXPECT_FALSE(reportsTheCanary(names)) << testing::PrintToString(names);
    EXPECT_EQ(hv.canaryState(), before);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LinksOutOfTheVolume,
                         testing::Combine(kSpots, testing::Values(Escape::canary, Escape::climb, Escape::chain,
                                                                  Escape::loop),
                                          kResolvers),
                         paramName);

class LinksInsideTheVolume : public testing::TestWithParam<Params> {};

TEST_P(LinksInsideTheVolume, BehaveAsOnAMac) {
    const auto& [spot, escape, resolver] = GetParam();
    ResolverChoice choice(resolver);
    HostileVolume hv(spot, escape);
    const std::string before = hv.canaryState();
    auto guard = hv.volume().install();
    const auto names = scanAndCleanAll();
    for (const auto& remnant : HostileVolume::insideRemnants()) {
        EXPECT_NE(std::find(names.begin(), names.end(), remnant), names.end()) << remnant << " found through the link";
        EXPECT_FALSE(anywhereBelow(hv.volume().root(), remnant)) << remnant << " deleted where it really was";
    }
    EXPECT_EQ(hv.canaryState(), before);
}

INSTANTIATE_TEST_SUITE_P(Friendly, LinksInsideTheVolume,
                         testing::Combine(kSpots, testing::Values(Escape::inside), kResolvers), paramName);

// A link to "/" means the volume's root. To see that it never means this machine's,
// the run happens in a child whose "/" is a temporary folder holding the volume and the
// canary: an escape there reaches the canary, never the real system.
class LinksToSlash : public testing::TestWithParam<Params> {};

TEST_P(LinksToSlash, MeanTheVolumeRoot) {
    const auto& [spot, escape, resolver] = GetParam();
    testsupport::TempDir outer;
    HostileVolume hv(outer.path(), spot, escape);
    const std::string before = hv.canaryState();
    auto status = testsupport::runInChild([&] {
        if (::chroot(outer.path().c_str()) != 0 &&
            (::unshare(CLONE_NEWUSER) != 0 || ::chroot(outer.path().c_str()) != 0))
            return 77;
        if (::chdir("/") != 0) return 77;
        ResolverChoice choice(resolver);
        fundora::platform::ProcessContext context = hv.volume().context();
        context.volumeRoot = "/volume";
        fundora::platform::install(context);
        return reportsTheCanary(scanAndCleanAll()) ? 1 : 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private root";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(hv.canaryState(), before);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LinksToSlash, testing::Combine(kSpots, testing::Values(Escape::slash), kResolvers),
                         paramName);

}  // namespace
