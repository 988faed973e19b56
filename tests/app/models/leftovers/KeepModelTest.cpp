// "Always Keep" through the main model: what is kept leaves the rows and the selection,
// and a keep list that cannot be saved changes nothing and says why.
#include <gtest/gtest.h>

#include <filesystem>

#include <QSignalSpy>

#include "app/models/leftovers/LeftoversModel.h"
#include "fundora/keep/KeepList.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/ModelFixture.h"

using relikto::LeftoversModel;
using relikto::ResultModel;

namespace {

ResultModel* rowNamed(const LeftoversModel& m, const std::string& name) {
    for (const auto& r : m.allResults())
        if (r->name().toStdString() == name) return r.get();
    return nullptr;
}

}  // namespace

TEST(KeepModel, AlwaysKeepTakesTheRowOutOrSaysWhyItCouldNot) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() > 0 && !model.cleaner()->isRunning(); }));
    ASSERT_EQ(model.allResults().size(), 4u);
    model.toggleSelection(rowNamed(model, "com.gone.Alpha"));
    model.toggleSelection(rowNamed(model, "com.gone.beta"));

    // The list's file cannot be replaced: nothing changes, and the window says why.
    const std::string listPath = fundora::keep::KeepList::storedPath();
    std::filesystem::create_directories(listPath);
    model.alwaysKeep(rowNamed(model, "com.gone.Alpha"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.keeping()->error().startsWith(QStringLiteral("The keep list could not be saved: ")))
        << model.keeping()->error().toStdString();
    EXPECT_NE(rowNamed(model, "com.gone.Alpha"), nullptr);
    EXPECT_EQ(model.keeping()->keptCount(), 0);
    std::filesystem::remove(listPath);

    // Saved: the row leaves the results and the selection, and the footer counts it.
    model.alwaysKeep(rowNamed(model, "com.gone.Alpha"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return rowNamed(model, "com.gone.Alpha") == nullptr; }));
    EXPECT_EQ(model.keeping()->error(), QString());
    EXPECT_EQ(model.keeping()->keptCount(), 1);
    EXPECT_EQ(model.keeping()->keptText(), QStringLiteral("1 kept out"));
    EXPECT_EQ(model.results()->count(), 3);
    EXPECT_EQ(model.cleaner()->selectedSize(), 1000u);  // only com.gone.beta is still selected
    EXPECT_EQ(fundora::keep::KeepList::stored().entries(), std::vector<std::string>{"com.gone.Alpha"});

    // Deleting now never reaches the kept folder.
    const int before = finished.count();
    model.startCleaning();
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() > before && !model.cleaner()->isRunning(); }));
    EXPECT_TRUE(std::filesystem::exists(v.container("com.gone.Alpha")));
    EXPECT_FALSE(std::filesystem::exists(v.container("com.gone.beta")));
    EXPECT_EQ(model.keeping()->keptCount(), 1);
}
