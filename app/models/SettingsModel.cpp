/*
 * Reads and writes two user settings straight through the standard user defaults on every access,
 * keeping no copy. Each setter reads the value before and after writing and signals only when the
 * read-back value differs. It returns whether the store accepted the write.
 */
#include "app/models/SettingsModel.h"

#include <QVariantMap>

#include "fundora/settings/UserDefaults.h"

namespace relikto {

using fundora::platform::PlistValue;
using fundora::platform::UserDefaults;

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {}

SortBy SettingsModel::sortBy() const {
    auto stored = UserDefaults::standard()->object(SettingsKeys::sortBy);
    // A missing key gives size, and so does a stored number that maps to no option.
    if (!stored) return SortBy::size;
    return sortByFromRaw(UserDefaults::standard()->integer(SettingsKeys::sortBy)).value_or(SortBy::size);
}

bool SettingsModel::setSortBy(SortBy sort) {
    const SortBy before = sortBy();
    const bool saved = UserDefaults::standard()->set(SettingsKeys::sortBy, PlistValue(std::int64_t{rawValue(sort)}));
    // Compared with a fresh read, so storing the same value or a write that did not take emits
    // nothing.
    if (sortBy() != before) emit sortByChanged();
    return saved;
}

void SettingsModel::setSortByRaw(int raw) {
    // Raw values from QML that match no option are ignored.
    if (auto sort = sortByFromRaw(raw)) setSortBy(*sort);
}

QVariantList SettingsModel::sortOptions() const {
    QVariantList options;
    // Each option is a map of the raw int and its title, in allSortBy order, ready for a QML
    // picker.
    for (SortBy sort : allSortBy) options.append(QVariantMap{{"value", rawValue(sort)}, {"title", title(sort)}});
    return options;
}

WhenDeleting SettingsModel::whenDeleting() const {
    // Unlike sortBy there is no presence check: the stored integer goes straight to
    // whenDeletingFromRaw, which decides the result for a missing or unknown value.
    return whenDeletingFromRaw(UserDefaults::standard()->integer(SettingsKeys::whenDeleting));
}

bool SettingsModel::setWhenDeleting(WhenDeleting when) {
    const WhenDeleting before = whenDeleting();
    const bool saved =
        UserDefaults::standard()->set(SettingsKeys::whenDeleting, PlistValue(std::int64_t{rawValue(when)}));
    if (whenDeleting() != before) emit whenDeletingChanged();
    return saved;
}

QVariantList SettingsModel::whenDeletingOptions() const {
    QVariantList options;
    for (WhenDeleting when : allWhenDeleting)
        options.append(QVariantMap{{"value", rawValue(when)}, {"title", title(when)}});
    return options;
}

}  // namespace relikto
