#pragma once
// One row of the results: a finding of the engine as the results screen shows it.
// `item` is the very CleanerItem the finder's result holds (shared), so its
// `selected` flag decides what the engine deletes; `isSelected` is the row's check
// mark, which the main model keeps in step with it. Every row gets a fresh random
// `id`; rows are equal exactly when their ids are.
//
// A row is made for every finding of a search, often tens of thousands at once, and
// read only while it is on screen: making one takes what it is filtered and sorted by
// (name, size, kind, whether it has a caution) and what a cleaning run changes in the
// item (its url and further files, shared, never copied); the texts it shows are made
// from those the first time they are read and then kept. Reading a row never touches
// what the engine's worker may change during a later cleaning run (the item's url,
// further files and `selected` flag): only what nothing changes once the search has
// ended (name, reason, caution, icons). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QUuid>

#include "app/models/rows/RowKeys.h"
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
    ~ResultModel() override;

    const QUuid& id() const { return id_; }
    const std::shared_ptr<purgora::CleanerItem>& item() const { return item_; }

    bool isSelected() const { return isSelected_; }
    // Sets the check mark only (the main model sets the item's flag beside it).
    void setSelected(bool selected);

    QString idText() const { return id_.toString(QUuid::WithoutBraces); }
    const QString& name() const;
    // Where the item is on the Mac volume (the url with the volume root taken off); ""
    // when it has none.
    const QString& path() const;
    std::uint64_t size() const { return keys_.size(); }
    double sizeAsDouble() const { return static_cast<double>(size()); }
    QString sizeText() const;
    // An image URL for the item's display icon; "" when it has none (see ImageSource.h).
    QString iconSource() const;

    const QString& reason() const;
    std::int64_t lastModified() const { return lastModified_; }
    double lastModifiedAsDouble() const { return static_cast<double>(lastModified_); }
    QString lastChanged() const;
    const QString& caution() const;
    const QString& kind() const;
    const QString& alsoDeleted() const;
    bool isCautioned() const { return cautioned_; }
    QString detail() const;
    const QString& failure() const { return failure_; }
    // Set by the main model for an item a cleaning run could not fully delete.
    void setFailure(const QString& failure);

    // What the row is filtered and sorted by (see rows/RowOrder.h).
    const rows::RowKeys& keys() const { return keys_; }

    // Where the row stands in the visible list (-1 when hidden); kept by that list.
    int visibleIndex = -1;

    friend bool operator==(const ResultModel& a, const ResultModel& b) { return a.id_ == b.id_; }

signals:
    void isSelectedChanged();
    void failureChanged();

private:
    // The texts a view reads, made together when the row is first read.
    struct Texts;
    const Texts& texts() const;

    bool isSelected_;
    const bool cautioned_;
    const QUuid id_;
    const std::shared_ptr<purgora::CleanerItem> item_;
    // The item's entries as the search left them; a cleaning run may drop them from
    // the item, never change them.
    const std::shared_ptr<fundora::FileUrl> url_;
    const std::vector<std::shared_ptr<fundora::FileUrl>> suburls_;
    const rows::RowKeys keys_;
    const std::int64_t lastModified_;
    mutable std::unique_ptr<Texts> texts_;
    QString failure_;
};

}  // namespace relikto

// Rows hash by id, as they compare.
inline size_t qHash(const relikto::ResultModel& row, size_t seed = 0) { return qHash(row.id(), seed); }
