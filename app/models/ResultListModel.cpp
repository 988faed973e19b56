/*
 * Exposes a vector of borrowed ResultModel pointers to QML views, answering each role by asking
 * the row object on demand. setRows swaps the whole vector inside one reset and keeps each row's
 * visibleIndex pointing at its slot. That lets selectionChanged find a row's index without
 * searching. The other notifications only mark roles as changed across the current rows and never
 * alter the vector.
 */
#include "app/models/ResultListModel.h"

#include <QStringList>

namespace relikto {

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent) {}

// A flat list: a valid parent would mean children of an item, and items have none.
int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes return an empty QVariant instead of reading rows_.
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const ResultModel* row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        // The const_cast is needed because QML receives a non-const QObject pointer it can call
        // into.
        case RowRole: return QVariant::fromValue(const_cast<ResultModel*>(row));
        case RowIdRole: return row->idText();
        // DisplayRole falls through to the name so generic views show the row's name.
        case Qt::DisplayRole:
        case NameRole: return row->name();
        case PathRole: return row->path();
        case SizeRole: return row->sizeAsDouble();
        case SizeTextRole: return row->sizeText();
        case IsSelectedRole: return row->isSelected();
        case IconSourceRole: return row->iconSource();
        case ReasonRole: return row->reason();
        case LastModifiedRole: return row->lastModifiedAsDouble();
        case LastChangedRole: return row->lastChanged();
        case CautionRole: return row->caution();
        case DetailRole: return row->detail();
        case AlsoDeletedRole: return row->alsoDeleted();
        case SpokenRole: {
            QStringList parts;
            // Newlines in alsoDeleted become ", " so the further files are read as one list, and
            // empty parts are skipped; a row with kind "Snap", path "/a", size "2 MB" and nothing
            // else gives "Snap. /a. 2 MB".
            for (const QString& part :
                 {row->kind(), row->path(), row->sizeText(), row->detail(),
                  QString(row->alsoDeleted()).replace(QLatin1Char('\n'), QStringLiteral(", ")), row->caution(),
                  row->failure()})
                if (!part.isEmpty()) parts << part;
            return parts.join(QStringLiteral(". "));
        }
        case FailureRole: return row->failure();
        case KindRole: return row->kind();
        default: return {};
    }
}

QHash<int, QByteArray> ResultListModel::roleNames() const {
    return {
        {RowRole, "row"},           {RowIdRole, "rowId"},       {NameRole, "name"},
        {PathRole, "path"},         {SizeRole, "size"},         {SizeTextRole, "sizeText"},
        {IsSelectedRole, "isSelected"}, {IconSourceRole, "iconSource"}, {ReasonRole, "reason"},
        {LastModifiedRole, "lastModified"}, {LastChangedRole, "lastChanged"}, {CautionRole, "caution"},
        {DetailRole, "detail"},     {FailureRole, "failure"},   {SpokenRole, "spoken"},      {KindRole, "kind"},
        {AlsoDeletedRole, "alsoDeleted"},
    };
}

ResultModel* ResultListModel::at(int index) const {
    return index >= 0 && index < count() ? rows_[static_cast<std::size_t>(index)] : nullptr;
}

void ResultListModel::setRows(std::vector<ResultModel*> rows) {
    const int before = count();
    beginResetModel();
    // Old rows are marked hidden first and the new rows are numbered after, so a row present in
    // both lists ends up with its new index, not -1.
    for (ResultModel* row : rows_) row->visibleIndex = -1;
    rows_ = std::move(rows);
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->visibleIndex = static_cast<int>(i);
    endResetModel();
    // countChanged fires only when the length differs; the same length with different rows is
    // announced by the reset alone.
    if (count() != before) emit countChanged();
}

void ResultListModel::selectionChanged(const ResultModel& row) {
    const int i = row.visibleIndex;
    // Rejects hidden rows and stale indexes whose slot now holds another row, so only the row's
    // own slot is refreshed.
    if (i < 0 || i >= count() || rows_[static_cast<std::size_t>(i)] != &row) return;
    emit dataChanged(index(i), index(i), {IsSelectedRole});
}

void ResultListModel::allSelectionsChanged() {
    // Skipped when empty, since index(count() - 1) would then be invalid.
    if (count() > 0) emit dataChanged(index(0), index(count() - 1), {IsSelectedRole});
}

void ResultListModel::allFailuresChanged() {
    // What a screen reader hears says the failure too.
    if (count() > 0) emit dataChanged(index(0), index(count() - 1), {FailureRole, SpokenRole});
}

}  // namespace relikto
