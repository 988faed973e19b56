// The window's three places: which one is shown and remembered, when each searches,
// and the totals beside their names.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/cleanup/CleanupModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "support/ModelFixture.h"

using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;
using relikto::PlacesModel;

namespace {

// The application's model with its three places and the list of them.
struct Models {
    // The three references are bound from app's accessors after app is built, since members
    // initialize in declaration order; declaring app below them would read an unbuilt object.
    relikto::MainModel app;
    relikto::LeftoversModel& leftovers = app.leftovers();
    relikto::CleanupModel& cleanup = app.cleanup();
    relikto::PrivacyModel& privacy = app.privacy();
    PlacesModel& places = app.places();
    // True only when none of the three engines runs; the tests pair it with a searched flag,
    // because an engine that has not started yet is idle too.
    bool idle() const {
        return !leftovers.cleaner()->isRunning() && !cleanup.engine()->isRunning() && !privacy.engine()->isRunning();
    }
};

// Rows are 0 Leftovers, 1 Cleanup, 2 Privacy, matching the stored names in the first test; an
// empty text means that place has no total to show.
QString total(const PlacesModel& places, int place) {
    return places.data(places.index(place), PlacesModel::TotalTextRole).toString();
}

}  // namespace

TEST(PlacesModel, TheChosenPlaceIsRememberedAndReadBack) {
    testsupport::ModelVolume v(13);
    struct Case {
        const char* stored;
        int expected;
    };
    // A stored name picks its row; a missing value, an empty one or a different case such as
    // "Privacy" falls back to row 0.
    for (const Case& c : {Case{nullptr, 0}, Case{"cleanup", 1}, Case{"privacy", 2}, Case{"leftovers", 0},
                          Case{"Privacy", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The setting is written before Models is built because the current place is already read
        // back when construction ends.
        if (c.stored) UserDefaults::standard()->set(relikto::SettingsKeys::place, PlistValue(c.stored));
        else UserDefaults::standard()->remove(relikto::SettingsKeys::place);
        Models m;
        const PlacesModel& places = m.places;
        EXPECT_EQ(places.current(), c.expected);
        EXPECT_TRUE(places.data(places.index(c.expected), PlacesModel::IsCurrentRole).toBool());
    }
    Models m;
    PlacesModel& places = m.places;
    QSignalSpy changed(&places, &PlacesModel::currentChanged);
    places.setCurrent(2);
    // Only the first call signals: 7 is past the last row, so it is ignored without a change,
    // leaving the count at 1.
    places.setCurrent(7);  // no such place
    EXPECT_EQ(changed.count(), 1);
    // Restarting the settings shows that the choice of 2 was stored as "privacy", and a fresh
    // Models reads it back.
    v.settings.restart();
    EXPECT_EQ(UserDefaults::standard()->string(relikto::SettingsKeys::place), "privacy");
    Models again;
    EXPECT_EQ(again.places.current(), 2);
    EXPECT_EQ(places.data(places.index(1), PlacesModel::NameRole).toString(), "Cleanup");
}

TEST(PlacesModel, APlaceSearchesWhenFirstShownAfterTheGrants) {
    testsupport::ModelVolume v(13);
    UserDefaults::standard()->set(relikto::SettingsKeys::place, PlistValue("cleanup"));
    {
        // Without the grants the permission screen comes first: no place searches.
        Models m;
        EXPECT_FALSE(m.app.isAuthenticated());
        EXPECT_FALSE(m.cleanup.engine()->isRunning());
        EXPECT_FALSE(m.privacy.engine()->isRunning());
    }
    // With the grants stored, the next Models is authenticated, and the remembered place starts
    // its search during construction.
    v.storeGrants();
    Models m;
    PlacesModel& places = m.places;
    EXPECT_TRUE(m.cleanup.engine()->isRunning());  // the remembered place
    EXPECT_FALSE(m.privacy.engine()->isRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.idle() && m.cleanup.hasSearched(); }));
    EXPECT_FALSE(m.privacy.hasSearched());
    EXPECT_FALSE(total(places, 0).isEmpty());
    EXPECT_EQ(total(places, 1), m.cleanup.totalText());
    EXPECT_TRUE(total(places, 2).isEmpty());  // not searched yet

    // Shown again: no second search; the other place searches on its first showing.
    places.setCurrent(0);
    places.setCurrent(1);
    EXPECT_FALSE(m.cleanup.engine()->isRunning());
    places.setCurrent(2);
    EXPECT_TRUE(m.privacy.engine()->isRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.idle() && m.privacy.hasSearched(); }));
    EXPECT_EQ(total(places, 2), m.privacy.totalText());
}

TEST(PlacesModel, ADeletionInOnePlaceRefreshesTheOthers) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    UserDefaults::standard()->set(relikto::SettingsKeys::place, PlistValue("cleanup"));
    Models m;
    PlacesModel& places = m.places;
    // The spy exists before the first wait so that searches holds the count of searches before the
    // deletion, and the later wait can require one more.
    QSignalSpy cleanupSearched(&m.cleanup, &relikto::FindingsModel::searchFinished);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return m.idle() && m.cleanup.hasSearched() && !m.leftovers.allResults().empty(); }));
    const QString before = total(places, 1);
    const int searches = cleanupSearched.count();

    // The cache com.gone.delta is a leftover and, in Cleanup, a user cache: deleting it
    // among the leftovers changes what Cleanup lists.
    relikto::ResultModel* delta = nullptr;
    for (const auto& row : m.leftovers.allResults())
        if (row->name() == QStringLiteral("com.gone.delta")) delta = row.get();
    ASSERT_NE(delta, nullptr);
    // Only com.gone.delta is selected, so the cleaning removes just that cache.
    m.leftovers.toggleSelection(*delta);
    m.leftovers.startCleaning();
    // Waiting for idle alone could pass before Cleanup's refresh begins; the extra search count
    // proves the refresh ran.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m.idle() && cleanupSearched.count() > searches; }));
    EXPECT_FALSE(m.cleanup.isStale());
    // The sidebar's Cleanup total must differ from before and match the model's own total after
    // the refresh.
    EXPECT_NE(total(places, 1), before) << "the sidebar's total follows the deletion";
    EXPECT_EQ(total(places, 1), m.cleanup.totalText());
    EXPECT_FALSE(m.privacy.hasSearched()) << "a place never shown searches on its first showing, not before";
}
