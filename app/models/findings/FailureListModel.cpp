/*
 * Keeps the failures as path and reason texts and hands them to views through the path and reason
 * roles.
 */
#include "app/models/findings/FailureListModel.h"

#include "fundora/platform/ProcessContext.h"

namespace relikto {

FailureListModel::FailureListModel(QObject* parent) : QAbstractListModel(parent) {}

int FailureListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

// Rows outside the list give an empty value; the display role shows the path.
QVariant FailureListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case PathRole: return row.path;
        case ReasonRole: return row.reason;
        default: return {};
    }
}

QHash<int, QByteArray> FailureListModel::roleNames() const { return {{PathRole, "path"}, {ReasonRole, "reason"}}; }

// Each failure's URL path goes through the installed context's volumePath(), so the row shows
// where it is on the volume. The model is reset even when the count stays, but countChanged fires
// only when it differs; e.g. 3 failures replaced by 3 others emit no countChanged.
void FailureListModel::setFailures(const std::vector<purgora::CleaningFailure>& failures) {
    const int before = count();
    beginResetModel();
    rows_.clear();
    for (const auto& f : failures)
        rows_.push_back({QString::fromStdString(fundora::platform::current()->volumePath(f.url.path)),
                         QString::fromStdString(f.reason)});
    endResetModel();
    if (count() != before) emit countChanged();
}

}  // namespace relikto
