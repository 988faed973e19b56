/*
 * Lists the three places for the sidebar from parallel string tables indexed by the Place value.
 * It refreshes a row's total text when that place's model signals a change. It fans each place's
 * changedOtherPlaces() out to markStale() on the other two. setCurrent() stores the choice under
 * the place settings key, and setCurrent() and setGranted() both go through showCurrent(), which
 * lets a findings place start its first search.
 */
#include "app/models/places/PlacesModel.h"

#include <array>

#include "app/models/AppStrings.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/findings/FindingsModel.h"
#include "fundora/IO.h"
#include "fundora/settings/UserDefaults.h"

namespace relikto {
namespace {

using fundora::platform::UserDefaults;

// All three tables are read by the same index, so their order must match the Place enum and
// kPlaces.
constexpr const char* kKeys[] = {"leftovers", "cleanup", "privacy"};
constexpr const char* kNames[] = {"PLACE_LEFTOVERS", "PLACE_CLEANUP", "PLACE_PRIVACY"};
constexpr const char* kSymbols[] = {"shippingbox", "sparkles", "hand.raised"};
constexpr int kPlaces = 3;

int storedPlace() {
    const auto stored = UserDefaults::standard()->string(SettingsKeys::place);
    // A missing stored value fails the loop test at once, and an unknown one matches nothing. Both
    // fall back to Leftovers.
    for (int i = 0; stored && i < kPlaces; ++i)
        if (*stored == kKeys[i]) return i;
    return PlacesModel::Leftovers;
}

}  // namespace

PlacesModel::PlacesModel(LeftoversModel& leftovers, FindingsModel& cleanup, FindingsModel& privacy, QObject* parent)
    : QAbstractListModel(parent), leftovers_(leftovers), cleanup_(cleanup), privacy_(privacy), current_(storedPlace()) {
    connect(&leftovers_, &LeftoversModel::searchFinished, this, [this] { totalsChanged(PlacesModel::Leftovers); });
    // A findings total is refreshed on hasSearchedChanged too, because totalText() is "" until the
    // first search ends.
    connect(&cleanup_, &FindingsModel::totalChanged, this, [this] { totalsChanged(PlacesModel::Cleanup); });
    connect(&cleanup_, &FindingsModel::hasSearchedChanged, this, [this] { totalsChanged(PlacesModel::Cleanup); });
    connect(&privacy_, &FindingsModel::totalChanged, this, [this] { totalsChanged(PlacesModel::Privacy); });
    connect(&privacy_, &FindingsModel::hasSearchedChanged, this, [this] { totalsChanged(PlacesModel::Privacy); });
    // A change one place made leaves the others' lists out of date: they search again.
    const std::array<PlaceModel*, kPlaces> all{&leftovers_, &cleanup_, &privacy_};
    for (PlaceModel* place : all)
        connect(place, &PlaceModel::changedOtherPlaces, this, [place, all] {
            for (PlaceModel* other : all)
                if (other != place) other->markStale();
        });
}

int PlacesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPlaces; }

QVariant PlacesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= kPlaces) return {};
    const int place = index.row();
    switch (role) {
        case Qt::DisplayRole:
        case NameRole: return appText(kNames[place]);
        case SymbolRole: return QString::fromLatin1(kSymbols[place]);
        case TotalTextRole: return totalText(place);
        // The row index is the Place value, so this compares it with current_.
        case IsCurrentRole: return place == current_;
        case KeyRole: return QString::fromLatin1(kKeys[place]);
        default: return {};
    }
}

QHash<int, QByteArray> PlacesModel::roleNames() const {
    return {{NameRole, "name"}, {SymbolRole, "symbol"}, {TotalTextRole, "totalText"}, {IsCurrentRole, "isCurrent"},
            {KeyRole, "key"}};
}

FindingsModel* PlacesModel::findings(int place) const {
    if (place == Cleanup) return &cleanup_;
    if (place == Privacy) return &privacy_;
    // Leftovers, and any other value, give null.
    return nullptr;
}

QString PlacesModel::totalText(int place) const {
    if (place == Leftovers) {
        if (!leftovers_.hasSearched()) return {};
        std::uint64_t total = 0;
        // The leftovers total is the sum of size() over every row of allResults().
        for (const auto& row : leftovers_.allResults()) total += row->size();
        return QString::fromStdString(fundora::IO::sizeString(total));
    }
    FindingsModel* model = findings(place);
    return model && model->hasSearched() ? model->totalText() : QString();
}

// Only the one row's total text is announced.
void PlacesModel::totalsChanged(int place) { emit dataChanged(index(place), index(place), {TotalTextRole}); }

void PlacesModel::setCurrent(int place) {
    if (place < 0 || place >= kPlaces) return;
    if (place != current_) {
        const int before = current_;
        current_ = place;
        // Only a real change is stored and announced, and both the old and the new row's isCurrent
        // are refreshed.
        UserDefaults::standard()->set(SettingsKeys::place, fundora::platform::PlistValue(std::string(kKeys[place])));
        emit dataChanged(index(before), index(before), {IsCurrentRole});
        emit dataChanged(index(place), index(place), {IsCurrentRole});
        emit currentChanged();
    }
    // This runs even when the place is unchanged, so choosing the shown place again may still
    // start its first search.
    showCurrent();
}

void PlacesModel::setGranted(bool granted) {
    if (granted == granted_) return;
    granted_ = granted;
    // A revoked grant also reaches showCurrent(), which then returns at once.
    showCurrent();
}

// A place searches when it is first shown with the permissions granted.
void PlacesModel::showCurrent() {
    if (!granted_) return;
    // The leftovers get null from findings(), so no search is started for them here.
    if (FindingsModel* model = findings(current_)) model->searchIfNeeded();
}

}  // namespace relikto
