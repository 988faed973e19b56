#pragma once
// One row of the results: a finding of the engine as the results screen shows it.
// `item` is the very CleanerItem the finder's result holds (shared), so its
// `selected` flag decides what the engine deletes; `isSelected` is the row's check
// mark, which the main model keeps in step with it. Every row gets a fresh random
// `id`; rows are equal exactly when their ids are.
//
// Everything the list shows or sorts by (name, path, icon, lower-case name, sort key,
// size, the finder's reason, last change, caution and kind) is taken once, when the row is made: reading a row never touches the item,
// which the engine's worker may be using during a later cleaning run. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QUuid>

#include "purgora/engine/CleanerItem.h"

namespace relikto {

class ResultModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(double size READ sizeAsDouble CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString iconSource READ iconSource CONSTANT)
    // Why the folder is offered ("" when the finder did not say).
    Q_PROPERTY(QString reason READ reason CONSTANT)
    // Seconds since 1970 of the newest change inside the folder; 0 when unknown.
    Q_PROPERTY(double lastModified READ lastModifiedAsDouble CONSTANT)
    // "last changed 3 months ago", relative to now; "" when unknown.
    Q_PROPERTY(QString lastChanged READ lastChanged)
    // Why the data may still be in use; "" when nothing suggests it.
    Q_PROPERTY(QString caution READ caution CONSTANT)
    // The reason and the last change in one line, as a row shows them, and how many
    // further files go with the row when it has any.
    Q_PROPERTY(QString detail READ detail)
    // The further files deleted with the row (an AppImage integration's icons and file
    // types), one path a line; "" when the row is one file or folder.
    Q_PROPERTY(QString alsoDeleted READ alsoDeleted CONSTANT)
    // Why the last cleaning run left this item behind ("" when it did not).
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    // What left it behind on this computer ("Flatpak", "Snap", ...); "" on a Mac volume.
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    explicit ResultModel(std::shared_ptr<purgora::CleanerItem> item, QObject* parent = nullptr);

    const QUuid& id() const { return id_; }
    const std::shared_ptr<purgora::CleanerItem>& item() const { return item_; }

    bool isSelected() const { return isSelected_; }
    // Sets the check mark only (the main model sets the item's flag beside it).
    void setSelected(bool selected);

    QString idText() const { return id_.toString(QUuid::WithoutBraces); }
    const QString& name() const { return name_; }
    // Where the item is on the Mac volume (the url with the volume root taken off); ""
    // when it has none.
    const QString& path() const { return path_; }
    std::uint64_t size() const { return size_; }
    double sizeAsDouble() const { return static_cast<double>(size_); }
    QString sizeText() const;
    // An image URL for the item's display icon; "" when it has none (see ImageSource.h).
    QString iconSource() const;

    const QString& reason() const { return reason_; }
    std::int64_t lastModified() const { return lastModified_; }
    double lastModifiedAsDouble() const { return static_cast<double>(lastModified_); }
    QString lastChanged() const;
    const QString& caution() const { return caution_; }
    const QString& kind() const { return kind_; }
    const QString& alsoDeleted() const { return alsoDeleted_; }
    bool isCautioned() const { return !caution_.isEmpty(); }
    QString detail() const;
    const QString& failure() const { return failure_; }
    // Set by the main model for an item a cleaning run could not fully delete.
    void setFailure(const QString& failure);

    // The name in lower case, for filtering.
    const QString& lowerName() const { return lowerName_; }
    // The name in canonical form (UTF-8), for sorting by code points.
    const std::string& sortKey() const { return sortKey_; }

    // Where the row stands in the visible list (-1 when hidden); kept by that list.
    int visibleIndex = -1;

    friend bool operator==(const ResultModel& a, const ResultModel& b) { return a.id_ == b.id_; }

signals:
    void isSelectedChanged();
    void failureChanged();

private:
    bool isSelected_;
    const QUuid id_;
    const std::shared_ptr<purgora::CleanerItem> item_;
    const QString name_;
    const QString path_;
    const std::optional<purgora::Image> icon_;
    mutable std::optional<QString> iconSource_;  // made from icon_ when first asked for
    const QString lowerName_;
    const std::string sortKey_;
    const std::uint64_t size_;
    const QString reason_;
    const std::int64_t lastModified_;
    const QString caution_;
    const QString kind_;
    const QString alsoDeleted_;
    const int alsoDeletedCount_;
    QString failure_;
};

}  // namespace relikto

// Rows hash by id, as they compare.
inline size_t qHash(const relikto::ResultModel& row, size_t seed = 0) { return qHash(row.id(), seed); }
