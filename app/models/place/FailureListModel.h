#pragma once
// What the last cleaning run of a place could not delete, one row per entry: where it is
// on the volume, why it is still there, and (the leftovers measure it after the search
// that follows the run) how much of it is left. Every place's failure card reads it.
// Roles: path, reason, remaining ("" until measured, or where nothing is measured).
// Main thread only.
#include <vector>

#include <QAbstractListModel>

#include "purgora/engine/RunSupport.h"

namespace relikto {

class FailureListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, ReasonRole, RemainingRole };
    Q_ENUM(Role)

    explicit FailureListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    struct Row {
        QString path;
        QString reason;
        QString remaining;
    };
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    // Replaces the rows (one reset); an empty list clears them. Engine failures name
    // host paths: they are shown as paths on the volume.
    void setFailures(const std::vector<purgora::CleaningFailure>& failures) { setRows(rowsOf(failures)); }
    static std::vector<Row> rowsOf(const std::vector<purgora::CleaningFailure>& failures);
    void setRows(std::vector<Row> rows);

signals:
    void countChanged();

private:
    std::vector<Row> rows_;
};

}  // namespace relikto
