#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fundora/Path.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;

namespace {

bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

// A cleaning run deletes what its search found: an entry whose name has come to mean
// another object since then is left in place and reported.
TEST(CleaningIdentity, WhatChangedSinceTheSearchIsLeftAndReported) {
    testsupport::MainLoop loop;
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    MacVolume v;
    const std::string canary = v.file("/canary/keep", "precious");
    for (const char* name : {"kept-as-found", "made-again", "now-a-link", "grouped"})
        v.file(std::string("/found/") + name + "/data", "scanned");
    auto category = std::make_shared<testsupport::ScriptedCategory>("found", [&](CleanerResult& r) {
        for (const char* name : {"kept-as-found", "made-again", "now-a-link"}) r.add(Url(v.host(std::string("/found/") + name)));
        r.add(std::make_shared<CleanerItem>("group", std::vector<Url>{Url(v.host("/found/grouped"))}, std::nullopt,
                                            std::nullopt));
    });
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));

    // Between the search and the cleaning run: deleted and made again with the same
    // name (ext4 may even give it the same inode number), and swapped for a link.
    std::filesystem::remove_all(v.host("/found/made-again"));
    v.file("/found/made-again/new", "someone else's");
    std::filesystem::remove_all(v.host("/found/now-a-link"));
    v.link("/found/now-a-link", v.host("/canary"));
    std::filesystem::remove_all(v.host("/found/grouped"));
    v.file("/found/grouped/new", "someone else's");

    for (const auto& item : category->result()->items) item->selected = true;
    engine.startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));

    EXPECT_FALSE(exists(v.host("/found/kept-as-found")));
    EXPECT_TRUE(exists(v.host("/found/made-again/new")));
    EXPECT_TRUE(exists(v.host("/found/now-a-link")));
    EXPECT_TRUE(exists(v.host("/found/grouped/new")));
    EXPECT_TRUE(exists(canary));

    std::vector<std::string> failed;
    for (const auto& f : engine.lastCleaningFailures()) {
        failed.push_back(Url(f.url).lastPathComponent());
        EXPECT_EQ(f.reason, fundora::fs::kChangedSinceScan) << f.url.path;
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"made-again", "now-a-link", "grouped"}));
    // The findings that were left stay in the result, still selected.
    ASSERT_EQ(engine.categories().size(), 1u);
    const auto& items = category->result()->items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->name(), "made-again");
    EXPECT_EQ(items[2]->suburls.size(), 1u);
    for (const auto& item : items) EXPECT_TRUE(item->selected);
}
