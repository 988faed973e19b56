/*
 * Presents cleaning failures as a flat list model with path, reason and remaining roles. rowsOf()
 * turns engine failures into rows, and setRows() swaps them in with a single model reset.
 */
#include "app/models/place/FailureListModel.h"

#include "fundora/platform/ProcessContext.h"

namespace relikto {

FailureListModel::FailureListModel(QObject* parent) : QAbstractListModel(parent) {}

int FailureListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant FailureListModel::data(const QModelIndex& index, int role) const {
    // Rows outside 0...count()-1, and invalid indexes, give an empty QVariant.
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        // The display role and the path role show the same text.
        case PathRole: return row.path;
        case ReasonRole: return row.reason;
        case RemainingRole: return row.remaining;
        default: return {};
    }
}

QHash<int, QByteArray> FailureListModel::roleNames() const { return {{PathRole, "path"}, {ReasonRole, "reason"}, {RemainingRole, "remaining"}}; }

// Each engine failure's host path is rewritten as a path on the volume, and remaining starts
// empty.
std::vector<FailureListModel::Row> FailureListModel::rowsOf(const std::vector<purgora::CleaningFailure>& failures) {
    std::vector<Row> rows;
    for (const auto& f : failures)
        rows.push_back({QString::fromStdString(fundora::platform::current()->volumePath(f.url.path)),
                        QString::fromStdString(f.reason), QString()});
    return rows;
}

void FailureListModel::setRows(std::vector<Row> rows) {
    const int before = count();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    // The reset is announced every time, even from empty to empty, but countChanged() only when
    // the size differs.
    if (count() != before) emit countChanged();
}

}  // namespace relikto
