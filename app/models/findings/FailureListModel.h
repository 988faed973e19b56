#pragma once
// What the last cleaning run could not delete, one row per entry: where it is on the
// Mac volume and why it is still there. Roles: path, reason. Main thread only.
#include <vector>

#include <QAbstractListModel>

#include "purgora/engine/RunSupport.h"

namespace relikto {

class FailureListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, ReasonRole };
    Q_ENUM(Role)

    explicit FailureListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    // Replaces the rows (one reset); an empty list clears them.
    void setFailures(const std::vector<purgora::CleaningFailure>& failures);

    struct Row {
        QString path;
        QString reason;
    };
    const std::vector<Row>& rows() const { return rows_; }

signals:
    void countChanged();

private:
    std::vector<Row> rows_;
};

}  // namespace relikto
