#pragma once
// The window's three places — "Leftovers" (the remnants), "Cleanup" (the cleanup
// categories) and "Privacy" (the privacy traces) — as a list for the sidebar, each
// with its symbol and the total size its last search found, and which one is shown.
//
// - The place shown is remembered under "Place" in the standard user defaults ("leftovers",
//   "cleanup", "privacy"); anything else reads as "leftovers".
// - A place searches when it is first shown after the permissions are granted
//   (setGranted(), by the application; the application starts the leftovers' search
//   itself when the grants are complete); later
//   searches are the place's own "REFRESH", and follow a change another place made
//   (a deletion, a keep or its end, an undo): the other places are marked stale and
//   search again at once, so their totals follow and no out-of-date list is deleted.
// - Roles: name, symbol, totalText ("" before the first search), isCurrent.
//
// Main thread only; the models it reads outlive it.
#include <QAbstractListModel>

namespace relikto {

class LeftoversModel;
class FindingsModel;

namespace SettingsKeys {
inline constexpr const char* place = "Place";
}

class PlacesModel : public QAbstractListModel {
    Q_OBJECT
    // The index of the place shown: 0 leftovers, 1 cleanup, 2 privacy.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    // Whether the place shown is the leftovers (the remnants screens).
    Q_PROPERTY(bool showsLeftovers READ showsLeftovers NOTIFY currentChanged)

public:
    enum Place { Leftovers = 0, Cleanup = 1, Privacy = 2 };
    Q_ENUM(Place)
    enum Role { NameRole = Qt::UserRole + 1, SymbolRole, TotalTextRole, IsCurrentRole, KeyRole };

    PlacesModel(LeftoversModel& leftovers, FindingsModel& cleanup, FindingsModel& privacy, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int current() const { return current_; }
    bool showsLeftovers() const { return current_ == Leftovers; }
    // Shows the place and stores the choice; values outside 0...2 are ignored.
    void setCurrent(int place);
    // The permissions are granted (or no longer): the place shown searches if it never
    // has, and so does each place when it is first shown. Before, none searches.
    void setGranted(bool granted);
    // The total text of a place ("" before its first search).
    QString totalText(int place) const;

signals:
    void currentChanged();

private:
    void showCurrent();
    void totalsChanged(int place);
    FindingsModel* findings(int place) const;

    LeftoversModel& leftovers_;
    FindingsModel& cleanup_;
    FindingsModel& privacy_;
    int current_ = Leftovers;
    bool granted_ = false;
};

}  // namespace relikto
