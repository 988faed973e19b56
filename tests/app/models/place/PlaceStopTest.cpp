// Stop on a place's runs (the place model all places share), on an engine whose worker a
// test holds between two steps: the stop arrives exactly there, and the place then says
// what was done and what was not.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

#include <QSignalSpy>

#include "app/models/cleanup/CleanupModel.h"
#include "fundora/Path.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"
#include "support/FindingsFixture.h"

using relikto::CleanupModel;
using testsupport::Gate;
using testsupport::ScriptedCategory;

namespace {

bool exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

class PlaceStopTest : public testing::Test {
protected:
    testsupport::FindingsVolume v;
    std::string folder(const std::string& name) const { return v.volume.host("/c/" + name); }
    // A category listing every folder in /c (a stand-in for a finder).
    std::shared_ptr<ScriptedCategory> listing() const {
        const std::string where = v.volume.host("/c");
        return std::make_shared<ScriptedCategory>("Listed", [where](purgora::CleanerResult& r) {
            for (const auto& u : fundora::Path::contents(fundora::Url(where), true, 7)) r.add(u);
        });
    }
};

}  // namespace

TEST_F(PlaceStopTest, AStoppedSearchShowsWhatItFoundAndSaysItIsPartial) {
    v.volume.file("/c/found/f", "x");
    Gate entered, stopAsked;
    auto first = listing();
    auto held = std::make_shared<ScriptedCategory>("Held", [&](purgora::CleanerResult&) {
        entered.open();
        stopAsked.wait();
    });
    auto later = std::make_shared<ScriptedCategory>("Later", [&](purgora::CleanerResult& r) {
        r.add(fundora::Url(folder("found")));
    });
    CleanupModel model(std::make_shared<purgora::DiskCleaner>(purgora::CategoryList{first, held, later}));
    QSignalSpy stopping(&model, &CleanupModel::stoppingChanged);
    model.stop();  // nothing runs: nothing happens
    EXPECT_FALSE(model.isStopping());
    EXPECT_TRUE(testsupport::searched(model, [&] {
        model.startSearch();
        entered.wait();
        model.stop();
        EXPECT_TRUE(model.isStopping());
        stopAsked.open();
    }));
    EXPECT_FALSE(model.isStopping());
    EXPECT_EQ(stopping.count(), 2);
    EXPECT_EQ(later->searches.load(), 0);
    // What was found before the stop is listed, and the place says it is not everything.
    EXPECT_GE(testsupport::rowNamed(model, "Listed"), 0);
    EXPECT_FALSE(model.stoppedText().isEmpty());

    // The next search runs to its end and the note goes.
    ASSERT_TRUE(testsupport::searched(model, [&] { model.startSearch(); }));
    EXPECT_EQ(later->searches.load(), 1);
    EXPECT_TRUE(model.stoppedText().isEmpty());
}

TEST_F(PlaceStopTest, AStoppedCleaningEndsBetweenItemsAndListsWhatItDidNotReach) {
    for (const char* name : {"a", "b", "c"}) v.volume.file(std::string("/c/") + name + "/f", "x");
    auto engine = std::make_shared<purgora::DiskCleaner>(listing());
    CleanupModel model(engine);
    ASSERT_TRUE(testsupport::searched(model, [&] { model.startSearch(); }));
    model.setAllSelected(true);
    ASSERT_TRUE(model.hasSelection());
    // The progress clock runs on the worker after each item: the first one holds the
    // worker until the stop has been asked for.
    Gate afterFirst, stopAsked;
    std::atomic<int> items{0};
    engine->clock = [&] {
        if (items++ == 0) {
            afterFirst.open();
            stopAsked.wait();
        }
        return 0.0;
    };
    QSignalSpy cleaned(&model, &CleanupModel::cleaningFinished);
    ASSERT_TRUE(testsupport::searched(model, [&] {
        model.startCleaning();
        afterFirst.wait();
        model.stop();
        stopAsked.open();
    }));
    ASSERT_EQ(cleaned.count(), 1);
    EXPECT_EQ(items.load(), 1);
    int left = 0;
    for (const char* name : {"a", "b", "c"}) left += exists(folder(name)) ? 1 : 0;
    EXPECT_EQ(left, 2);
    // Each entry not reached is named with why it is still there, and the note counts them.
    ASSERT_EQ(model.failures()->count(), 2);
    for (const auto& row : model.failures()->rows()) {
        EXPECT_EQ(row.reason, QString::fromLatin1(purgora::kCleaningStopped));
        EXPECT_TRUE(exists(v.volume.host(row.path.toStdString()))) << row.path.toStdString();
    }
    EXPECT_TRUE(model.stoppedText().contains(QStringLiteral("2 not reached"))) << model.stoppedText().toStdString();
    EXPECT_FALSE(model.isStopping());
    // The rescan after the run lists what is left; the note stays with the failures.
    EXPECT_EQ(model.rows()->sections().front().findings.size(), 2u);
    ASSERT_TRUE(testsupport::searched(model, [&] { model.startSearch(); }));
    EXPECT_FALSE(model.stoppedText().isEmpty());
    model.dismissFailures();
    EXPECT_TRUE(model.stoppedText().isEmpty());
}
