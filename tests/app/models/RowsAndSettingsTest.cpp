#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/models/ResultListModel.h"
#include "app/models/ResultModel.h"
#include "app/models/SettingsModel.h"
#include "fundora/settings/UserDefaults.h"
#include "support/Settings.h"

using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
using relikto::SettingsModel;
using relikto::SortBy;

TEST(ResultModel, EveryRowIsItsOwnAndSharesTheFinding) {
    auto item = std::make_shared<purgora::CleanerItem>(fundora::Url("/v/Library/Caches/com.x.y", true));
    item->selected = true;
    relikto::ResultModel a(item), b(item);
    EXPECT_FALSE(a == b);  // two rows for one item differ by id
    EXPECT_TRUE(a == a);
    EXPECT_NE(a.id(), b.id());
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_EQ(a.item(), item);  // the very object, not a copy
    EXPECT_TRUE(a.isSelected());
    EXPECT_EQ(a.name(), "com.x.y");
    QSignalSpy changed(&a, &relikto::ResultModel::isSelectedChanged);
    a.setSelected(false);
    a.setSelected(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(item->selected);  // the row's mark alone; the main model keeps them in step
}

// A row that deletes further files (an AppImage integration's icons) names every one of
// them on screen and to a screen reader, and counts them in its detail line.
TEST(ResultModel, ARowShowsEveryFurtherFileItDeletes) {
    auto item = std::make_shared<purgora::CleanerItem>(fundora::Url("/v/apps/appimagekit_1-Foo.desktop", false));
    item->reason = "The AppImage /media/u/Foo.AppImage no longer exists";
    item->addSuburl(fundora::Url("/v/icons/appimagekit_1_foo.png", false));
    item->addSuburl(fundora::Url("/v/mime/appimagekit_1-foo.xml", false));
    relikto::ResultModel row(item);
    EXPECT_EQ(row.alsoDeleted(), "/v/icons/appimagekit_1_foo.png\n/v/mime/appimagekit_1-foo.xml");
    EXPECT_EQ(row.detail(), "The AppImage /media/u/Foo.AppImage no longer exists · with 2 more files");
    relikto::ResultListModel list;
    list.setRows({&row});
    const QString spoken = list.data(list.index(0), relikto::ResultListModel::SpokenRole).toString();
    EXPECT_TRUE(spoken.contains("/v/icons/appimagekit_1_foo.png, /v/mime/appimagekit_1-foo.xml")) << spoken.toStdString();
    EXPECT_EQ(relikto::ResultModel(std::make_shared<purgora::CleanerItem>(fundora::Url("/v/x", true))).alsoDeleted(), "");
}

// A row's texts are made when first read. A cleaning run that could not delete
// everything drops the deleted entries from the item (on its worker thread, while the
// window may read rows): the row still shows what the search found, from its own
// handle on those entries.
TEST(ResultModel, ARowShowsWhatTheSearchFoundAfterTheItemChanged) {
    auto item = std::make_shared<purgora::CleanerItem>(fundora::Url("/v/apps/appimagekit_1-Foo.desktop", false));
    item->addSuburl(fundora::Url("/v/icons/appimagekit_1_foo.png", false));
    item->caution = "Changed this week";
    relikto::ResultModel row(item);
    item->url.reset();
    item->suburls.clear();
    EXPECT_EQ(row.name(), "appimagekit_1-Foo.desktop");
    EXPECT_EQ(row.path(), "/v/apps/appimagekit_1-Foo.desktop");
    EXPECT_EQ(row.alsoDeleted(), "/v/icons/appimagekit_1_foo.png");
    EXPECT_TRUE(row.isCautioned());
    EXPECT_EQ(row.caution(), "Changed this week");
    EXPECT_FALSE(row.iconSource().isEmpty());
    EXPECT_EQ(row.keys().name(), "appimagekit_1-Foo.desktop");
}

TEST(SortBy, RawValuesTitlesAndOrder) {
    EXPECT_EQ(relikto::sortByFromRaw(0), SortBy::size);
    EXPECT_EQ(relikto::sortByFromRaw(1), SortBy::name);
    EXPECT_EQ(relikto::sortByFromRaw(2), std::nullopt);
    EXPECT_EQ(relikto::sortByFromRaw(-1), std::nullopt);
    EXPECT_EQ(relikto::allSortBy[0], SortBy::size);
    EXPECT_EQ(relikto::title(SortBy::size), "Size");
    EXPECT_EQ(relikto::title(SortBy::name), "Name");
}

TEST(SettingsModel, StoredSortOrderAbsentOneAndSeven) {
    struct Case {
        std::optional<PlistValue> stored;
        SortBy expected;
    };
    const Case cases[] = {
        {std::nullopt, SortBy::size},
        {PlistValue(std::int64_t{1}), SortBy::name},
        {PlistValue(std::int64_t{7}), SortBy::size},  // not a sort order: the picker shows size
        {PlistValue(std::int64_t{0}), SortBy::size},
        {PlistValue("1"), SortBy::size},
    };
    for (const auto& c : cases) {
        testsupport::SettingsGuard settings;
        if (c.stored) UserDefaults::standard()->set("SortBy", *c.stored);
        settings.restart();
        SettingsModel model;
        EXPECT_EQ(model.sortBy(), c.expected);
        EXPECT_EQ(model.sortTitle(), relikto::title(c.expected));
    }
}

TEST(SettingsModel, WritingStoresTheRawValueAtOnce) {
    testsupport::SettingsGuard settings;
    SettingsModel model;
    QSignalSpy changed(&model, &SettingsModel::sortByChanged);
    EXPECT_TRUE(model.setSortBy(SortBy::name));
    EXPECT_EQ(changed.count(), 1);
    settings.restart();  // as the next launch reads it
    EXPECT_EQ(UserDefaults::standard()->integer("SortBy"), 1);
    EXPECT_EQ(SettingsModel().sortBy(), SortBy::name);
    model.setSortByRaw(5);  // ignored
    EXPECT_EQ(model.sortBy(), SortBy::name);
    model.setSortByRaw(0);
    EXPECT_EQ(UserDefaults::standard()->integer("SortBy"), 0);
    EXPECT_EQ(changed.count(), 2);
    const auto options = model.sortOptions();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[1].toMap()["title"].toString(), "Name");
}
