#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "fundora/grants/FolderPermissions.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/platform/Bookmarks.h"
#include "support/ChildProcess.h"
#include "support/Settings.h"

using fundora::FolderPermissions;
using fundora::SecureFolders;
using fundora::Url;
using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
namespace Bookmarks = fundora::platform::Bookmarks;
namespace stdfs = std::filesystem;

namespace {
// Puts a different folder at the same path (a new inode, as the old one still exists meanwhile).
void replaceFolder(const std::string& path) {
    testsupport::makeFolders(path + ".new");
    stdfs::rename(path, path + ".old");
    stdfs::rename(path + ".new", path);
}
}  // namespace

TEST(Bookmarks, ResolveTheSameFolderOrReportStaleOrFail) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/Library";
    testsupport::makeFolders(folder);
    auto data = Bookmarks::create(Url(folder, true));
    ASSERT_TRUE(data.has_value());
    auto resolved = Bookmarks::resolve(*data);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->url.path, folder);
    EXPECT_FALSE(resolved->stale);

    replaceFolder(folder);
    EXPECT_TRUE(Bookmarks::resolve(*data)->stale);
    stdfs::remove_all(folder);
    EXPECT_FALSE(Bookmarks::resolve(*data).has_value());

    EXPECT_FALSE(Bookmarks::create(Url(dir.path() + "/missing", true)).has_value());
    testsupport::writeFile(dir.path() + "/file");
    EXPECT_FALSE(Bookmarks::create(Url(dir.path() + "/file")).has_value());
}

TEST(Bookmarks, DataThatIsNotOursIsRefused) {
    testsupport::TempDir dir;
    auto good = *Bookmarks::create(Url(dir.path(), true));
    auto wrongVersion = good;
    wrongVersion[5] = 9;
    auto longer = good;
    longer.push_back('x');
    auto forged = good;  // same format, for a folder that does not exist
    const std::string missing = "/nonexistent-relikto-folder";
    forged.resize(26);
    for (int i = 0; i < 4; ++i) forged[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(missing.size() >> (8 * (3 - i)));
    forged.insert(forged.end(), missing.begin(), missing.end());
    std::mt19937 random(7);
    Bookmarks::Data noise(64);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    const Bookmarks::Data cases[] = {{}, noise, Bookmarks::Data(good.begin(), good.begin() + 10),
                                     Bookmarks::Data(good.begin(), good.end() - 1), wrongVersion, longer, forged};
    for (const auto& c : cases) EXPECT_FALSE(Bookmarks::resolve(c).has_value()) << c.size();
}

TEST(SecureFolders, GrantsAreRestoredAfterARestartUnlessStale) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const Url library(dir.path() + "/Library", true), apps(dir.path() + "/Applications", true);
    testsupport::makeFolders(library.path);
    testsupport::makeFolders(apps.path);

    SecureFolders::restore("Library");  // nothing stored yet
    EXPECT_FALSE(SecureFolders::isAccessed(library));
    SecureFolders::store(library, "Library");
    SecureFolders::store(apps, "Applications");
    EXPECT_TRUE(SecureFolders::areAccessed({library, apps}));
    EXPECT_TRUE(SecureFolders::areAccessed({}));

    // A new process: nothing accessed until restored from the stored bookmarks.
    SecureFolders::stopAccessing(library);
    SecureFolders::stopAccessing(apps);
    EXPECT_FALSE(SecureFolders::isAccessed(library));
    settings.restart();
    replaceFolder(apps.path);  // the bookmark of Applications is stale now
    SecureFolders::restore(std::vector<std::string>{"Library", "Applications"});
    EXPECT_TRUE(SecureFolders::isAccessed(library));
    EXPECT_FALSE(SecureFolders::isAccessed(apps));

    // Granting again overwrites the stale data.
    SecureFolders::store(apps, "Applications");
    SecureFolders::stopAccessing(apps);
    SecureFolders::restore("Applications");
    EXPECT_TRUE(SecureFolders::isAccessed(apps));

    // Data that is not a bookmark of ours leaves the grant inactive.
    UserDefaults::standard()->set("Forged", PlistValue(PlistValue::Data{'R', 'L', 'K', 'B', 'M', 1, 0}));
    SecureFolders::restore("Forged");
    EXPECT_EQ(SecureFolders::accessedUrls().size(), 2u);

    SecureFolders::store(Url(dir.path() + "/never-existed", true), "Nothing");
    EXPECT_FALSE(UserDefaults::standard()->data("Nothing").has_value());

    SecureFolders::removeBookmarks({"Library", "Unknown"});
    EXPECT_FALSE(UserDefaults::standard()->data("Library").has_value());
    EXPECT_TRUE(UserDefaults::standard()->data("Applications").has_value());
    SecureFolders::stopAccessing(library);
    SecureFolders::stopAccessing(apps);
}

TEST(SecureFolders, OpenPanelSheetsStoreTheChoice) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    fundora::platform::installFolderChooser(chooser);
    const Url chosen(dir.path(), true);

    std::optional<bool> granted;
    SecureFolders::requestAccess(nullptr, chosen, "Home", "Grant", [&](bool ok) { granted = ok; });
    EXPECT_EQ(granted, false);  // cancelled
    chooser->answer = chosen;
    chooser->shownDirectory = Url("/shown", true);
    SecureFolders::requestAccess(nullptr, chosen, "Home", "Grant", [&](bool ok) { granted = ok; });
    EXPECT_EQ(granted, true);
    EXPECT_TRUE(SecureFolders::isAccessed(chosen));
    EXPECT_EQ(chooser->requests.back().prompt, "Grant");

    std::optional<std::optional<Url>> shown;
    SecureFolders::requestAccess(nullptr, std::optional<Url>{}, "Home", "Grant", [&](std::optional<Url> d) { shown = d; });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->value().path, "/shown");
    fundora::platform::installFolderChooser(nullptr);
    SecureFolders::stopAccessing(chosen);
}

TEST(FolderPermissions, KeepsAnIndexOfGrantedFolders) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    const Url a(dir.path() + "/a", true), b(dir.path() + "/b", true);
    testsupport::makeFolders(a.path);
    testsupport::makeFolders(b.path);
    auto defaults = UserDefaults::suite("client");
    {
        FolderPermissions store(defaults);
        EXPECT_TRUE(store.containsAll({}));
        EXPECT_FALSE(store.containsAll({a}));
        store.add(a);
        store.add(a);
        store.add(b);
        store.add(Url(dir.path() + "/missing", true));
        EXPECT_EQ(store.keys(), (std::vector<std::string>{a.path, a.path, b.path}));
        EXPECT_EQ(store.count(), 2);
        EXPECT_EQ(defaults->stringArray("Bookmarks")->size(), 3u);
        store.remove(a.path);  // both entries go
        EXPECT_EQ(store.keys(), std::vector<std::string>{b.path});
        EXPECT_FALSE(store.contains(a));
        EXPECT_TRUE(store.containsAll({b}));
    }
    settings.restart();
    {
        FolderPermissions reopened(UserDefaults::suite("client"));
        EXPECT_EQ(reopened.keys(), std::vector<std::string>{b.path});
        EXPECT_TRUE(reopened.contains(b));
        reopened.remove(b);
        EXPECT_FALSE(UserDefaults::suite("client")->data(b.path).has_value());
    }
    settings.restart();
    EXPECT_EQ(FolderPermissions(UserDefaults::suite("client")).count(), 0);
}

TEST(FolderPermissions, AnIndexHoldingANumberRestoresNothing) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto defaults = UserDefaults::suite("client");
    const Url a(dir.path(), true);
    defaults->set(a.path, PlistValue(*Bookmarks::create(a)));
    defaults->set("Bookmarks", PlistValue(PlistValue::Array{PlistValue(a.path), PlistValue(std::int64_t{3})}));
    EXPECT_EQ(FolderPermissions(defaults).count(), 0);
    defaults->set("Bookmarks", PlistValue(PlistValue::Array{PlistValue(a.path)}));
    EXPECT_EQ(FolderPermissions(defaults).count(), 1);
    defaults->set(a.path, PlistValue("not a bookmark"));
    EXPECT_EQ(FolderPermissions(defaults).count(), 0);
}

TEST(FolderPermissions, OpenPanelUsesTheAllowText) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir dir;
    auto chooser = std::make_shared<testsupport::ScriptedChooser>();
    chooser->answer = Url(dir.path(), true);
    fundora::platform::installFolderChooser(chooser);
    FolderPermissions store(UserDefaults::suite("client"));
    std::optional<Url> got;
    store.requestAccess(nullptr, Url(dir.path(), true), [&](std::optional<Url> u) { got = u; });
    fundora::platform::installFolderChooser(nullptr);
    EXPECT_EQ(chooser->requests.at(0).prompt, "Allow");
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(store.contains(*got));
}
