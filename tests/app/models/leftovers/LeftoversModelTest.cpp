// The leftovers place on the real engine and finder: rows, filters, order, ticks,
// cleaning and what it left. The application starts its first search once the grants
// are complete (MainModel, in the whole road); the other tests start it themselves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <filesystem>

#include <QSignalSpy>

#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/SettingsModel.h"
#include "fundora/IO.h"
#include "fundora/keep/KeepList.h"
#include "fundora/text/Strings.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/EngineDriver.h"
#include "support/FileFlags.h"
#include "support/ModelFixture.h"

using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
using relikto::LeftoversModel;
using relikto::MainModel;
using relikto::ResultModel;
using relikto::SortBy;
namespace stdfs = std::filesystem;

namespace {

std::vector<std::string> names(const std::vector<ResultModel*>& rows) {
    std::vector<std::string> out;
    for (const ResultModel* r : rows) out.push_back(r->name().toStdString());
    return out;
}

std::vector<std::string> visible(const LeftoversModel& m) { return names(m.results()->rows()); }

std::vector<std::string> delivered(const LeftoversModel& m) {
    std::vector<std::string> out;
    for (const auto& r : m.allResults()) out.push_back(r->name().toStdString());
    return out;
}

ResultModel* rowNamed(const LeftoversModel& m, const std::string& name) {
    for (const auto& r : m.allResults())
        if (r->name().toStdString() == name) return r.get();
    return nullptr;
}

QString summary(long count, std::uint64_t bytes) {
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "SELECTED_FILES"),
        {std::int64_t{count}, fundora::IO::sizeString(bytes)}));
}

// Waits for the search the model is running (or has queued) to be delivered.
bool searchDone(LeftoversModel& m, QSignalSpy& finished, int before) {
    return testsupport::waitUntil([&] { return finished.count() > before && !m.cleaner()->isRunning(); });
}

}  // namespace

TEST(LeftoversModel, TheWholeRoad) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    UserDefaults::standard()->set("SortBy", PlistValue(std::int64_t{1}));

    MainModel app;
    LeftoversModel& model = app.leftovers();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    QSignalSpy searching(&model, &LeftoversModel::isSearchingChanged);
    EXPECT_TRUE(app.isAuthenticated());
    ASSERT_TRUE(model.cleaner()->isRunning());  // started at construction
    ASSERT_TRUE(searchDone(model, finished, 0));
    EXPECT_EQ(searching.count(), 2);  // on, then off
    EXPECT_FALSE(model.isSearching());

    // Rows in delivery order, each wrapping the finder's own item.
    const auto& items = model.remnantsFinder()->result()->items;
    ASSERT_EQ(model.allResults().size(), 4u);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(model.allResults()[i]->item(), items[i]);
    // Sorted by the stored order (name, code points: upper case first).
    EXPECT_EQ(visible(model), (std::vector<std::string>{"com.gone.Alpha", "com.gone.Gamma Space", "com.gone.beta",
                                                         "com.gone.delta"}));
    EXPECT_EQ(model.results()->rowCount(), 4);
    EXPECT_FALSE(model.isFiltering());
    EXPECT_EQ(model.selectionInfo(), summary(0, 0));
    EXPECT_FALSE(model.hasSelection());
    EXPECT_FALSE(model.categoryIcon().isEmpty());
    const std::vector<std::string> byName = visible(model);
    ASSERT_NE(byName, delivered(model));

    // Filtering: case-insensitive on the name only, a single space counts, no re-sort.
    model.filter("GAMMA");
    EXPECT_EQ(visible(model), std::vector<std::string>{"com.gone.Gamma Space"});
    model.filter(" ");
    EXPECT_TRUE(model.isFiltering());
    EXPECT_EQ(visible(model), std::vector<std::string>{"com.gone.Gamma Space"});
    // The rows keep the chosen order (name) whatever the filter shows.
    model.filter("com.gone.");
    EXPECT_EQ(visible(model), byName);
    model.filter("Library");  // in every path, in no name
    EXPECT_TRUE(visible(model).empty());
    model.filter("");
    EXPECT_FALSE(model.isFiltering());
    EXPECT_EQ(visible(model), byName);
    model.sortResults(SortBy::size);
    model.filter("a");  // filtered after sorting: still by size, not in delivery order
    EXPECT_EQ(visible(model), (std::vector<std::string>{"com.gone.Alpha", "com.gone.Gamma Space", "com.gone.beta",
                                                         "com.gone.delta"}));
    ASSERT_NE(visible(model), delivered(model));
    model.filter("");
    auto bySize = model.results()->rows();
    for (std::size_t i = 1; i < bySize.size(); ++i) {
        EXPECT_GE(bySize[i - 1]->size(), bySize[i]->size());
        // Equal sizes in name order, whatever order the folders were listed in.
        if (bySize[i - 1]->size() == bySize[i]->size()) {
            EXPECT_LT(bySize[i - 1]->name(), bySize[i]->name());
        }
    }

    // Select one row; then hide it with a filter: the summary keeps counting it.
    ResultModel* alpha = rowNamed(model, "com.gone.Alpha");
    ResultModel* beta = rowNamed(model, "com.gone.beta");
    model.toggleSelection(*alpha);
    EXPECT_TRUE(alpha->isSelected());
    EXPECT_TRUE(alpha->item()->selected);
    EXPECT_TRUE(model.hasSelection());
    EXPECT_EQ(model.selectionInfo(), summary(1, alpha->size()));
    model.filter("beta");
    EXPECT_TRUE(model.hasSelection());  // filtering does not recompute it

    // Select all while filtering: only the visible row changes; the hidden one stays selected.
    model.setAllSelected(true);
    EXPECT_TRUE(beta->item()->selected);
    EXPECT_FALSE(rowNamed(model, "com.gone.delta")->item()->selected);
    EXPECT_EQ(model.selectionInfo(), summary(2, alpha->size() + beta->size()));
    model.setAllSelected(false);
    EXPECT_FALSE(model.hasSelection());  // from the visible rows only
    EXPECT_TRUE(alpha->item()->selected);
    EXPECT_EQ(model.selectionInfo(), summary(1, alpha->size()));
    model.toggleSelectionAt(0);  // beta again, through the list's index
    EXPECT_TRUE(beta->isSelected());
    model.filter("");

    // Clean: the selected folders go, the model follows the engine, then searches again.
    QSignalSpy cleaning(&model, &LeftoversModel::isCleaningChanged);
    QSignalSpy files(&model, &LeftoversModel::fileChanged);
    QStringList shown;
    QObject::connect(&model, &LeftoversModel::fileChanged, [&] {
        if (!model.file().isEmpty()) shown << model.file();
    });
    const int searches = static_cast<int>(finished.count());
    model.startCleaning();
    ASSERT_TRUE(searchDone(model, finished, searches));
    EXPECT_EQ(cleaning.count(), 2);
    EXPECT_GE(files.count(), 3);  // two deletions shown, then cleared
    // Shown as places on the Mac, not where the volume is mounted here.
    ASSERT_FALSE(shown.isEmpty());
    for (const auto& f : shown)
        EXPECT_TRUE(f.startsWith(QString::fromStdString(v.volume.home() + "/Library/Containers/"))) << f.toStdString();
    EXPECT_TRUE(model.file().isEmpty());
    EXPECT_FALSE(stdfs::exists(v.container("com.gone.Alpha")));
    EXPECT_FALSE(stdfs::exists(v.container("com.gone.beta")));
    EXPECT_TRUE(stdfs::exists(v.container("com.gone.Gamma Space")));
    EXPECT_TRUE(stdfs::exists(v.container("com.keep.app")));
    EXPECT_EQ(visible(model), (std::vector<std::string>{"com.gone.Gamma Space", "com.gone.delta"}));
    EXPECT_EQ(model.selectionInfo(), summary(0, 0));
}

TEST(LeftoversModel, RefreshAfterCleaningEverythingFindsNewRemnants) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    const QString icon = model.categoryIcon();
    ASSERT_FALSE(icon.isEmpty());
    QSignalSpy icons(&model, &LeftoversModel::categoryIconChanged);
    model.setAllSelected(true);
    model.startCleaning();
    ASSERT_TRUE(searchDone(model, finished, 1));
    // The searching screen's icon stays while the emptied category is out of the engine.
    EXPECT_EQ(icons.count(), 0);
    EXPECT_EQ(model.categoryIcon(), icon);
    EXPECT_TRUE(model.allResults().empty());
    EXPECT_FALSE(model.hasSelection());
    EXPECT_EQ(model.selectionInfo(), summary(0, 0));

    v.volume.libraryFolder("Containers/com.gone.later", 10);
    model.startSearch();  // "REFRESH"
    ASSERT_TRUE(searchDone(model, finished, 2));
    EXPECT_EQ(delivered(model), std::vector<std::string>{"com.gone.later"});
    EXPECT_EQ(model.categoryIcon(), icon);
}

TEST(LeftoversModel, StoredSortOrderAfterASearch) {
    struct Case {
        std::optional<std::int64_t> stored;
        SortBy expected;
    };
    // 7 is no sort order: the picker shows size, and the search sorts by size too.
    const Case cases[] = {{std::nullopt, SortBy::size}, {1, SortBy::name}, {7, SortBy::size}, {-1, SortBy::size},
                          {0, SortBy::size}};
    const std::vector<std::string> bySize = {"com.gone.zulu", "com.gone.Alpha", "com.gone.Gamma Space",
                                             "com.gone.beta", "com.gone.delta"};
    const std::vector<std::string> byName = {"com.gone.Alpha", "com.gone.Gamma Space", "com.gone.beta",
                                             "com.gone.delta", "com.gone.zulu"};
    for (const auto& c : cases) {
        testsupport::ModelVolume v(13);
        // The largest has the last name: the two orders differ.
        v.volume.libraryFolder("Caches/com.gone.zulu", 9000);
        testsupport::backdate(v.volume.hostHome("Library/Caches/com.gone.zulu"), testsupport::ModelVolume::kYear);
        v.storeGrants();
        if (c.stored) UserDefaults::standard()->set("SortBy", PlistValue(*c.stored));
        relikto::SettingsModel settings;
        EXPECT_EQ(settings.sortBy(), c.expected) << c.stored.value_or(-99);
        LeftoversModel model;
        model.startSearch();
        QSignalSpy finished(&model, &LeftoversModel::searchFinished);
        ASSERT_TRUE(searchDone(model, finished, 0));
        EXPECT_EQ(visible(model), c.expected == SortBy::name ? byName : bySize) << c.stored.value_or(-99);
        EXPECT_EQ(model.sortOrder(), c.expected);
    }
}

TEST(LeftoversModel, ListModelAnnouncesRowsAndMarks) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    auto* list = model.results();
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);
    QSignalSpy data(list, &QAbstractItemModel::dataChanged);
    model.filter("a");
    EXPECT_EQ(reset.count(), 1);
    const QModelIndex first = list->index(0);
    EXPECT_EQ(list->data(first, relikto::ResultListModel::NameRole).toString(), list->rows()[0]->name());
    EXPECT_EQ(list->data(first, relikto::ResultListModel::RowRole).value<ResultModel*>(), list->rows()[0]);
    EXPECT_EQ(list->roleNames().value(relikto::ResultListModel::IsSelectedRole), "isSelected");
    model.toggleSelectionAt(0);
    ASSERT_EQ(data.count(), 1);
    EXPECT_EQ(data[0][0].value<QModelIndex>().row(), 0);
    EXPECT_TRUE(list->data(first, relikto::ResultListModel::IsSelectedRole).toBool());
}

TEST(LeftoversModel, SelectionIsLeftAloneWhileTheEngineRuns) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    ResultModel* row = model.results()->rows()[0];
    model.startSearch();
    ASSERT_TRUE(model.cleaner()->isRunning());
    model.toggleSelection(*row);  // the worker owns the items now
    model.setAllSelected(true);
    EXPECT_FALSE(row->item()->selected);
    ASSERT_TRUE(searchDone(model, finished, 1));
}

TEST(LeftoversModel, RowsCarryWhatTheFinderSaid) {
    testsupport::ModelVolume v(13);
    v.volume.libraryFolder("Containers/com.gone.fresh", 10);  // changed just now: cautioned
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    ResultModel* fresh = rowNamed(model, "com.gone.fresh");
    ResultModel* alpha = rowNamed(model, "com.gone.Alpha");
    ASSERT_TRUE(fresh && alpha);
    EXPECT_TRUE(fresh->isCautioned());
    EXPECT_FALSE(alpha->isCautioned());
    EXPECT_TRUE(alpha->reason().contains("com.gone.Alpha"));
    EXPECT_NEAR(static_cast<double>(alpha->lastModified()),
                static_cast<double>(std::time(nullptr) - testsupport::ModelVolume::kYear), 60);
    EXPECT_FALSE(alpha->lastChanged().isEmpty());
    EXPECT_TRUE(alpha->detail().startsWith(alpha->reason()));
    EXPECT_TRUE(alpha->detail().endsWith(alpha->lastChanged()));
    // People read where the folder is on the Mac, not where the volume is mounted here.
    EXPECT_EQ(alpha->path(), QString::fromStdString(v.volume.home() + "/Library/Containers/com.gone.Alpha"));

    auto* list = model.results();
    const QModelIndex at = list->index(fresh->visibleIndex);
    EXPECT_EQ(list->data(at, relikto::ResultListModel::CautionRole).toString(), fresh->caution());
    EXPECT_EQ(list->data(at, relikto::ResultListModel::ReasonRole).toString(), fresh->reason());
    EXPECT_EQ(list->roleNames().value(relikto::ResultListModel::DetailRole), "detail");
}

TEST(LeftoversModel, ARescanAppliesTheFilterTextToItsRows) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    model.filter("BETA");
    v.volume.libraryFolder("Containers/com.gone.betamax", 10);
    model.startSearch();  // "REFRESH"
    ASSERT_TRUE(searchDone(model, finished, 1));
    EXPECT_TRUE(model.isFiltering());
    EXPECT_EQ(visible(model), (std::vector<std::string>{"com.gone.beta", "com.gone.betamax"}));
    model.filter("");
    EXPECT_EQ(visible(model).size(), 5u);
}

TEST(LeftoversModel, SelectAllLeavesTheCautionedRowsToThePerson) {
    testsupport::ModelVolume v(13);
    v.volume.libraryFolder("Containers/com.gone.fresh", 10);  // changed just now: cautioned
    v.volume.libraryFolder("Containers/com.gone.newer", 10);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    ResultModel* fresh = rowNamed(model, "com.gone.fresh");
    ResultModel* newer = rowNamed(model, "com.gone.newer");
    ASSERT_TRUE(fresh && newer && fresh->isCautioned() && newer->isCautioned());
    EXPECT_EQ(model.cautionedLeftUnticked(), 0);  // nothing said before "SELECT_ALL"

    model.setAllSelected(true);
    EXPECT_FALSE(fresh->isSelected());
    EXPECT_FALSE(fresh->item()->selected);
    EXPECT_TRUE(rowNamed(model, "com.gone.Alpha")->item()->selected);
    EXPECT_EQ(model.selectionInfo(), summary(4, 3000 + 1000 + 3000 + 500));
    EXPECT_EQ(model.cautionedLeftUnticked(), 2);
    EXPECT_EQ(model.cautionedLeftUntickedText(),
              QString::fromStdString(fundora::platform::format(
                  fundora::platform::L(fundora::platform::StringTable::app, "CAUTIONED_LEFT_UNTICKED"), {std::int64_t{2}})));
    // Ticked by itself, a cautioned row is selected; hidden ones are not counted.
    model.toggleSelection(*fresh);
    EXPECT_TRUE(fresh->item()->selected);
    EXPECT_EQ(model.cautionedLeftUnticked(), 1);
    model.filter("fresh");
    EXPECT_EQ(model.cautionedLeftUnticked(), 0);
    model.filter("");
    model.setAllSelected(true);  // keeps the one ticked by itself
    EXPECT_TRUE(fresh->item()->selected);
    model.setAllSelected(false);
    EXPECT_FALSE(fresh->item()->selected);
    EXPECT_EQ(model.cautionedLeftUnticked(), 0);
    EXPECT_TRUE(model.cautionedLeftUntickedText().isEmpty());
}

TEST(LeftoversModel, WhatACleanLeftIsShownUntilDismissed) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    // Inside Alpha a file that cannot go; beta is replaced after the scan.
    const std::string stuck = v.container("com.gone.Alpha") + "/Data/stuck";
    testsupport::writeFile(stuck, std::string(2000, 'x'));
    testsupport::writeFile(v.container("com.gone.Alpha") + "/Data/goes", "x");  // deleted: Data changes now
    testsupport::backdate(v.container("com.gone.Alpha"), testsupport::ModelVolume::kYear);
    testsupport::Immutable immutable(stuck);
    if (!immutable.active()) GTEST_SKIP() << "the file system keeps no immutable flag here";
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    EXPECT_FALSE(model.hasCleaningFailures());
    stdfs::rename(v.container("com.gone.beta"), v.container("com.gone.beta.old"));
    testsupport::makeFolders(v.container("com.gone.beta"));
    for (const char* name : {"com.gone.Alpha", "com.gone.beta", "com.gone.delta"})
        model.toggleSelection(*rowNamed(model, name));
    QSignalSpy failuresChanged(&model, &LeftoversModel::failuresChanged);
    model.startCleaning();
    ASSERT_TRUE(searchDone(model, finished, 1));

    ASSERT_TRUE(model.hasCleaningFailures());
    const QVariantList failures = model.cleaningFailures();
    ASSERT_EQ(failures.size(), 2);
    auto entry = [&](const std::string& name) {
        for (const auto& f : failures)
            if (f.toMap()["path"].toString().endsWith(QString::fromStdString("/" + name))) return f.toMap();
        return QVariantMap();
    };
    // Where on the Mac, why (paths on the Mac too), and how much is left, from the rescan.
    const QVariantMap alpha = entry("com.gone.Alpha");
    EXPECT_EQ(alpha["path"].toString(), QString::fromStdString(v.volume.home() + "/Library/Containers/com.gone.Alpha"));
    EXPECT_TRUE(alpha["reason"].toString().startsWith(
        QString::fromStdString(v.volume.home() + "/Library/Containers/com.gone.Alpha/Data/stuck: ")))
        << alpha["reason"].toString().toStdString();
    EXPECT_FALSE(alpha["reason"].toString().contains(QString::fromStdString(v.volume.root())));
    // The cause in words, not "Operation not permitted".
    EXPECT_TRUE(alpha["reason"].toString().endsWith(QStringLiteral("marked immutable; `chattr -i` lifts it")))
        << alpha["reason"].toString().toStdString();
    ResultModel* alphaRow = rowNamed(model, "com.gone.Alpha");
    ASSERT_NE(alphaRow, nullptr);
    EXPECT_EQ(alphaRow->size(), 2000u);
    EXPECT_EQ(alpha["remaining"].toString(),
              QString::fromStdString(fundora::platform::format(
                  fundora::platform::L(fundora::platform::StringTable::app, "CLEANING_FAILURE_LEFT"),
                  {fundora::IO::sizeString(2000)})));
    EXPECT_TRUE(entry("com.gone.beta")["reason"].toString().contains("changed since the scan"));
    // The rows of the rescan say it too; the deleted one is gone and says nothing.
    EXPECT_TRUE(alphaRow->failure().contains(alpha["reason"].toString()));
    EXPECT_TRUE(alphaRow->failure().startsWith(QStringLiteral("Could not be deleted last time: ")));
    // Relikto's own attempt changed Alpha just now; that earns it no "changed recently".
    EXPECT_FALSE(alphaRow->caution().contains(QString::fromStdString(
        fundora::platform::L(fundora::platform::StringTable::library, "CAUTION_RECENTLY_CHANGED"))))
        << alphaRow->caution().toStdString();
    EXPECT_FALSE(rowNamed(model, "com.gone.beta")->failure().isEmpty());
    EXPECT_TRUE(rowNamed(model, "com.gone.Gamma Space")->failure().isEmpty());
    EXPECT_EQ(rowNamed(model, "com.gone.delta"), nullptr);

    // Still there after a refresh, until dismissed.
    model.startSearch();
    ASSERT_TRUE(searchDone(model, finished, 2));
    EXPECT_EQ(model.cleaningFailures().size(), 2);
    EXPECT_FALSE(rowNamed(model, "com.gone.Alpha")->failure().isEmpty());
    model.dismissCleaningFailures();
    EXPECT_FALSE(model.hasCleaningFailures());
    EXPECT_TRUE(rowNamed(model, "com.gone.Alpha")->failure().isEmpty());
}

TEST(LeftoversModel, AnApplicationThatCannotBeReadIsSaidAfterTheSearch) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    v.volume.file("/Applications/Thing.app/Contents/Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>");

    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    EXPECT_EQ(model.unreadableApplicationsNote().toStdString(),
              "1 application could not be read: its data may be listed");
    EXPECT_EQ(model.unreadableApplicationsPaths().toStdString(), "/Applications/Thing.app");

    // Once it can be read again, the next search says nothing.
    std::filesystem::remove_all(v.volume.host("/Applications/Thing.app"));
    model.startSearch();
    ASSERT_TRUE(searchDone(model, finished, 1));
    EXPECT_TRUE(model.unreadableApplicationsNote().isEmpty());
}

// A keep list that cannot be read decides nothing: every row carries the reason as its
// caution, so Select All ticks none of them.
TEST(LeftoversModel, AKeepListThatCannotBeReadCautionsEveryRowAndSelectAllTakesNone) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    ASSERT_EQ(::mkfifo(fundora::keep::KeepList::storedPath().c_str(), 0600), 0);  // hung the search before
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    ASSERT_FALSE(model.allResults().empty());
    for (const auto& row : model.allResults())
        EXPECT_TRUE(row->caution().contains(QStringLiteral("The keep list could not be read"))) << row->name().toStdString();
    model.setAllSelected(true);
    for (const auto& row : model.allResults()) EXPECT_FALSE(row->item()->selected) << row->name().toStdString();
    EXPECT_EQ(model.cautionedLeftUnticked(), static_cast<int>(model.results()->rows().size()));
}

// The volume's folder replaced after the search (as a remount or an unmount would):
// the descriptors opened meanwhile still reach the old volume, where a deletion would
// go on unseen. Nothing is deleted, every entry says why, and the screen says it.
TEST(LeftoversModel, AVolumeGoneFromItsFolderIsSaidAndNothingIsDeleted) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    auto identified = *fundora::platform::current();
    identified.rootIdentity = fundora::platform::rootIdentity(identified.volumeRoot);
    testsupport::ContextGuard context(identified);
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    EXPECT_TRUE(model.readOnlyReason().isEmpty());
    model.toggleSelection(*rowNamed(model, "com.gone.Alpha"));

    const std::string root = v.volume.root();
    stdfs::rename(root, root + ".old");
    testsupport::makeFolders(root);
    model.startCleaning();
    ASSERT_TRUE(searchDone(model, finished, 1));
    const bool oldAlphaKept = stdfs::exists(root + ".old" + v.volume.home() + "/Library/Containers/com.gone.Alpha");
    stdfs::remove_all(root);
    stdfs::rename(root + ".old", root);
    EXPECT_TRUE(oldAlphaKept);
    const QString gone = QString::fromStdString("the volume is no longer mounted at " + root);
    ASSERT_EQ(model.cleaningFailures().size(), 1);
    EXPECT_TRUE(model.cleaningFailures()[0].toMap()["reason"].toString().contains(gone));
    EXPECT_TRUE(model.readOnlyReason().contains(gone)) << model.readOnlyReason().toStdString();
    EXPECT_TRUE(model.allResults().empty()) << "what stands in the volume's folder is not searched";
}

// The leftovers place stops a cleaning run between two items as every place does: what
// it did not reach is still there, in the failure card, and the place says so.
TEST(LeftoversModel, AStoppedCleaningLeavesWhatItDidNotReachAndSaysSo) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    LeftoversModel model;
    model.startSearch();
    QSignalSpy finished(&model, &LeftoversModel::searchFinished);
    ASSERT_TRUE(searchDone(model, finished, 0));
    for (const auto& row : model.allResults())
        if (!row->isSelected()) model.toggleSelection(*row);
    const std::size_t ticked = model.allResults().size();
    ASSERT_GE(ticked, 2u);
    // The progress clock runs on the worker after each item: the first holds it there
    // until the stop has been asked for.
    testsupport::Gate afterFirst, stopAsked;
    std::atomic<int> items{0};
    model.cleaner()->clock = [&] {
        if (items++ == 0) {
            afterFirst.open();
            stopAsked.wait();
        }
        return 0.0;
    };
    model.startCleaning();
    afterFirst.wait();
    model.stop();
    EXPECT_TRUE(model.isStopping());
    stopAsked.open();
    ASSERT_TRUE(searchDone(model, finished, 1));
    EXPECT_EQ(items.load(), 1);
    EXPECT_FALSE(model.isStopping());
    EXPECT_EQ(model.allResults().size(), ticked - 1);
    ASSERT_EQ(model.cleaningFailures().size(), static_cast<qsizetype>(ticked - 1));
    for (const auto& failure : model.cleaningFailures())
        EXPECT_EQ(failure.toMap()["reason"].toString(), QString::fromLatin1(purgora::kCleaningStopped));
    EXPECT_FALSE(model.stoppedText().isEmpty());
    for (const auto& row : model.allResults()) EXPECT_FALSE(row->failure().isEmpty());
}

// A search started over the rows of the last one, the model gone while it runs: the
// last search's items go on the release queue's thread while the engine and the rows
// go on this one.
TEST(LeftoversModel, GoesRightAfterASearchStartsOverTheLastOnesRows) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    for (int round = 0; round < 5; ++round) {
        LeftoversModel model;
        model.startSearch();
        QSignalSpy finished(&model, &LeftoversModel::searchFinished);
        ASSERT_TRUE(searchDone(model, finished, 0));
        ASSERT_FALSE(model.allResults().empty());
        // Gone once the engine says the search started (its end may follow in the same
        // turn of the event loop, so the start is seen as it happens); the model goes
        // while the search runs, or just after.
        bool rowsGoneAtStart = false;
        QObject::connect(&model, &relikto::PlaceModel::isSearchingChanged, [&] {
            if (model.isSearching() && model.allResults().empty()) rowsGoneAtStart = true;
        });
        model.startSearch();
        ASSERT_TRUE(testsupport::waitUntil([&] { return rowsGoneAtStart; }));
    }
}
