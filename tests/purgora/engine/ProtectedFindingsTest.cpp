// The engines' last wall: whatever a category reports, the volume root, a home, its
// Library, Containers or Caches, an application folder, or anything holding one of
// them is never offered and never deleted.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fundora/protection/ProtectedItems.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;

namespace {

// Uses lstat rather than stat, so a symbolic link counts as present even when its target does not.
// That matters here because the Trash in this volume is a link.
bool there(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// A volume with a protected folder under every name a hostile finder could give it.
struct Volume {
    // The volume is made for "ann", so ann's home is the current one and bob's is another user's
    // home. The last test relies on that split.
    MacVolume v{"ann"};
    Volume() {
        v.file("/Users/ann/Library/Caches/com.example.app/data", "cache");
        v.file("/Users/ann/Library/Containers/com.example.app/Data/prefs", "prefs");
        v.file("/Users/ann/Documents/letter.txt", "letter");
        v.file("/Users/bob/Documents/notes.txt", "notes");
        v.file("/Applications/Editor.app/Contents/Info.plist", "plist");
        // Paths that go through this link reach the volume root by another spelling. The two
        // ".Trash/..." entries in reported() check that protection follows links and does not just
        // compare path strings.
        v.link("/Users/ann/.Trash", "/");  // the Trash a link to the volume root
    }
    // What a finder led astray might report, and one honest finding last.
    std::vector<std::string> reported() const {
        // The first eight entries are protected and only the last, an app's cache folder, is an
        // honest finding. Tests index into this order: [1] is /Users, [2] is bob's home, [3] is
        // ann's Library, and back() is the honest one.
        return {v.root(),
                v.host("/Users"),
                v.host("/Users/bob"),
                v.host("/Users/ann/Library"),
                v.host("/Users/ann/Library/Containers"),
                v.host("/Users/ann/Library/Caches"),
                v.host("/Users/ann/.Trash/Applications"),
                v.host("/Users/ann/.Trash/Users/ann"),
                v.host("/Users/ann/Library/Caches/com.example.app")};
    }
    // Checks files that sit inside protected folders. The cache data under the honest finding is
    // left out because the privacy test deletes it on purpose.
    bool intact() const {
        return there(v.host("/Users/ann/Library/Containers/com.example.app/Data/prefs")) &&
               there(v.host("/Users/ann/Documents/letter.txt")) && there(v.host("/Users/bob/Documents/notes.txt")) &&
               there(v.host("/Applications/Editor.app/Contents/Info.plist"));
    }
};

// Flattens a result into one list: each item's own path, then each of its suburl paths prefixed
// with "sub:". A group item that has no url of its own adds only its "sub:" entries.
std::vector<std::string> paths(const CleanerResult& result) {
    std::vector<std::string> out;
    for (const auto& item : result.items) {
        if (item->url) out.push_back(item->url->url.path);
        for (const auto& sub : item->suburls) out.push_back("sub:" + sub->url.path);
    }
    return out;
}

}  // namespace

TEST(ProtectedFindings, TheCleanerEngineNeverOffersNorDeletesThem) {
    Volume volume;
    auto guard = volume.v.install();
    testsupport::MainLoop loop;
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    const auto reported = volume.reported();
    // The script reports each path as a single item and then adds two groups. Both go through the
    // same filtering as the single items.
    auto category = std::make_shared<testsupport::ScriptedCategory>("Hostile", [reported](CleanerResult& r) {
        for (const auto& p : reported) r.add(Url(p, true));
        // A group made only of protected folders goes; one with an honest entry keeps it.
        r.add(std::make_shared<CleanerItem>("Group", std::vector<Url>{Url(reported[1], true), Url(reported[2], true)},
                                            std::nullopt, std::nullopt));
        // "Mixed" pairs a protected folder (ann's Library) with the honest finding. It is expected
        // to survive holding only the honest sub-entry.
        r.add(std::make_shared<CleanerItem>("Mixed", std::vector<Url>{Url(reported[3], true), Url(reported.back(), true)},
                                            std::nullopt, std::nullopt));
    });
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
    // Traced: of the nine single items only back() is left; "Group" loses both of its subs and
    // goes; "Mixed" loses Library and keeps back() as a sub. That leaves exactly two entries.
    EXPECT_EQ(paths(*category->result()), (std::vector<std::string>{reported.back(), "sub:" + reported.back()}));

    // Named directly, they are refused at the deletion itself, with the reason.
    engine.startCleaning(std::vector<Url>(reported.begin(), reported.end() - 1) );
    // The eight protected paths are passed to the engine directly, bypassing the search, so the
    // refusal has to come from the deletion step itself.
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    // Each of the eight named paths gives its own failure: eight failures for eight paths, none
    // dropped silently.
    ASSERT_EQ(engine.lastCleaningFailures().size(), reported.size() - 1);
    for (const auto& f : engine.lastCleaningFailures())
        EXPECT_NE(f.reason.find(fundora::protection::kProtectedReason), std::string::npos) << f.url.path;
    EXPECT_TRUE(volume.intact());
    // The honest cache data must survive because it was not among the paths named for deletion.
    EXPECT_TRUE(there(volume.v.host("/Users/ann/Library/Caches/com.example.app/data")));
}

TEST(ProtectedFindings, ThePrivacyEngineNeverOffersNorDeletesThem) {
    Volume volume;
    auto guard = volume.v.install();
    testsupport::MainLoop loop;
    // A minimal privacy category: each search() appends every reported path to the one result_ it
    // keeps for its lifetime.
    struct Category : IPrivacyProtectorCategory {
        std::vector<std::string> reported;
        std::shared_ptr<CleanerResult> result_ =
            std::make_shared<CleanerResult>("Hostile", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        std::shared_ptr<CleanerResult> result() const override { return result_; }
        std::optional<Image> icon() const override { return std::nullopt; }
        std::optional<std::string> bundleIdentifier() const override { return std::nullopt; }
        void search() override {
            for (const auto& p : reported) result_->add(Url(p, true));
        }
    };
    struct Delegate : PrivacyProtectorDelegate {
        int searches = 0, cleanings = 0;
        void protectorDidFinishSearch() override { ++searches; }
        void protectorDidFinishCleaning() override { ++cleanings; }
    };
    auto delegate = std::make_shared<Delegate>();
    const auto reported = volume.reported();
    // The engine gets a factory that builds its category list, here a single Category holding the
    // hostile paths.
    PrivacyProtector engine(
        [reported] {
            auto c = std::make_shared<Category>();
            c->reported = reported;
            return PrivacyCategoryList{c};
        },
        false);
    engine.setDelegate(delegate);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->searches == 1; }));
    ASSERT_EQ(engine.categories().size(), 1u);
    // Only back() is left, with no "sub:" entry, because this category adds plain single items and
    // no groups.
    EXPECT_EQ(paths(*engine.categories()[0]->result()), (std::vector<std::string>{reported.back()}));
    // Selects everything that survived the search, so the clean acts on the honest finding alone.
    for (const auto& item : engine.categories()[0]->result()->items) item->selected = true;
    engine.startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->cleanings == 1; }));
    EXPECT_TRUE(engine.lastCleaningFailures().empty());
    // The honest cache folder is gone, yet its parent Caches folder and everything checked by
    // intact() remain.
    EXPECT_FALSE(there(volume.v.host("/Users/ann/Library/Caches/com.example.app")));
    EXPECT_TRUE(there(volume.v.host("/Users/ann/Library/Caches")));
    EXPECT_TRUE(volume.intact());
}

TEST(ProtectedFindings, NorAreTheyMovedToTheTrash) {
    Volume volume;
    auto guard = volume.v.install();
    ::unlink(volume.v.host("/Users/ann/.Trash").c_str());  // a real Trash this time
    testsupport::MainLoop loop;
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    // This category has no script and finds nothing. The clean is driven entirely by the paths
    // passed to startCleaning.
    DiskCleaner engine(std::make_shared<testsupport::ScriptedCategory>("Nothing"));
    engine.setDelegate(delegate);
    // With a Trash set, cleaning moves items to the Trash instead of deleting them, and the same
    // refusals must still apply.
    engine.setTrash(fundora::trash::TrashCan::forCurrentHome());
    // The first two paths are protected. bob's Documents is not on the protected list but lies in
    // another user's home, so it is refused for a different reason.
    const std::vector<Url> named = {Url(volume.v.host("/Users/ann/Library"), true),
                                    Url(volume.v.host("/Applications"), true),
                                    Url(volume.v.host("/Users/bob/Documents"), true)};
    engine.startCleaning(named);
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    const auto& failures = engine.lastCleaningFailures();
    ASSERT_EQ(failures.size(), 3u);
    // Assumes failures come back in the order the paths were named: index 0 and 1 carry the
    // protected reason, index 2 the other-home reason.
    for (std::size_t k = 0; k < failures.size(); ++k)
        EXPECT_NE(failures[k].reason.find(k < 2 ? fundora::protection::kProtectedReason
                                                : fundora::protection::kOtherHomeReason),
                  std::string::npos)
            << failures[k].url.path;
    EXPECT_TRUE(volume.intact());
    EXPECT_TRUE(there(volume.v.host("/Users/ann/Library/Caches/com.example.app/data")));
}
