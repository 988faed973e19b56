// A place's search counts on screen: the line that says how far a search is follows
// the engine's counts while the search runs, keeps its last figures once it ends, and
// starts again from nothing with the next search.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/models/cleanup/CleanupModel.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"
#include "support/FindingsFixture.h"

using relikto::CleanupModel;
using testsupport::Gate;
using testsupport::ScriptedCategory;

TEST(PlaceCounts, TheProgressLineFollowsTheSearchCounts) {
    testsupport::FindingsVolume v;
    Gate counted, goOn;
    std::shared_ptr<ScriptedCategory> counting;
    counting = std::make_shared<ScriptedCategory>("Counting", [&](purgora::CleanerResult&) {
        counting->countFound(3);
        counted.open();
        goOn.wait();
        counting->countMeasured(1, 1500);
        counting->countMeasured(2, 2 * 1024 * 1024);
    });
    CleanupModel model(std::make_shared<purgora::DiskCleaner>(purgora::CategoryList{counting}));
    EXPECT_EQ(model.searchProgressText(), "") << "nothing searched, nothing said";

    QSignalSpy changed(&model, &CleanupModel::searchCountsChanged);
    ASSERT_TRUE(testsupport::searched(model, [&] {
        model.startSearch();
        counted.wait();
        // The first count of a search is told at once: it arrives while the search is held.
        EXPECT_TRUE(testsupport::waitUntil([&] { return model.searchFound() == 3; }));
        EXPECT_EQ(model.searchMeasured(), 0);
        EXPECT_EQ(model.searchProgressText().toStdString(), "Measured 0 of 3 items · 0 B so far");
        EXPECT_TRUE(model.isSearching());
        goOn.open();
    }));
    // Ended: the last figures stay.
    EXPECT_EQ(model.searchProgressText().toStdString(), "Measured 3 of 3 items · 2 MB so far");
    EXPECT_EQ(model.searchMeasured(), 3);
    const int told = changed.count();
    EXPECT_GE(told, 2);

    // The next search starts from nothing, and says so before it counts.
    QString atStart = "unset";
    QObject::connect(&model, &CleanupModel::isSearchingChanged, &model, [&] {
        if (model.isSearching()) atStart = model.searchProgressText();
    });
    goOn.open();
    ASSERT_TRUE(testsupport::searched(model, [&] { model.startSearch(); }));
    EXPECT_EQ(atStart.toStdString(), "");
    EXPECT_EQ(model.searchProgressText().toStdString(), "Measured 3 of 3 items · 2 MB so far");
}

TEST(PlaceCounts, OneFoundThingIsNotSaidInThePlural) {
    testsupport::FindingsVolume v;
    std::shared_ptr<ScriptedCategory> counting;
    counting = std::make_shared<ScriptedCategory>("Counting", [&](purgora::CleanerResult&) {
        counting->countFound(1);
        counting->countMeasured(1, 2048);
    });
    CleanupModel model(std::make_shared<purgora::DiskCleaner>(purgora::CategoryList{counting}));
    ASSERT_TRUE(testsupport::searched(model, [&] { model.startSearch(); }));
    EXPECT_EQ(model.searchProgressText().toStdString(), "Measured 1 of 1 item · 2 KB so far");
}
