#pragma once
// The one persisted setting of the application: the sort order, kept as its raw
// integer under "SortBy" in the standard user defaults. An absent entry, or a value
// that is no sort order, reads as size. Writing stores at once.
//
// Main thread only (a QObject of the GUI thread).
#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/models/SortBy.h"
#include "app/models/WhenDeleting.h"

namespace relikto {

namespace SettingsKeys {
inline constexpr const char* sortBy = "SortBy";
inline constexpr const char* whenDeleting = "WhenDeleting";
}

class SettingsModel : public QObject {
    Q_OBJECT
    // The raw value of the chosen order (0 size, 1 name).
    Q_PROPERTY(int sortBy READ sortByRaw WRITE setSortByRaw NOTIFY sortByChanged)
    // Title of the chosen order.
    Q_PROPERTY(QString sortTitle READ sortTitle NOTIFY sortByChanged)
    // One entry per order, in declaration order: {"value": raw, "title": text}.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    // "When deleting": 0 delete at once (the default), 1 move to the Trash.
    Q_PROPERTY(int whenDeleting READ whenDeletingRaw WRITE setWhenDeletingRaw NOTIFY whenDeletingChanged)
    // {"value": raw, "title": text} for each choice, in declaration order.
    Q_PROPERTY(QVariantList whenDeletingOptions READ whenDeletingOptions CONSTANT)

public:
    explicit SettingsModel(QObject* parent = nullptr);

    SortBy sortBy() const;
    // Stores the raw value; false (with a diagnostic) when the settings could not be saved.
    bool setSortBy(SortBy sort);

    int sortByRaw() const { return rawValue(sortBy()); }
    // Values that are no sort order are ignored.
    void setSortByRaw(int raw);
    QString sortTitle() const { return title(sortBy()); }
    QVariantList sortOptions() const;

    WhenDeleting whenDeleting() const;
    // Stores the raw value; false (with a diagnostic) when it could not be saved.
    bool setWhenDeleting(WhenDeleting when);
    int whenDeletingRaw() const { return rawValue(whenDeleting()); }
    void setWhenDeletingRaw(int raw) { setWhenDeleting(whenDeletingFromRaw(raw)); }
    QVariantList whenDeletingOptions() const;

signals:
    void sortByChanged();
    void whenDeletingChanged();
};

}  // namespace relikto
