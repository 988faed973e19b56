#pragma once
// The visible rows as a list model that QML views virtualise: rows are not copied,
// the list holds the main model's row objects. Replacing the rows resets the model
// in one step; a change of check marks is announced as a data change of those rows.
//
// Roles: row (the ResultModel object), rowId, name, path, size, sizeText,
// isSelected, iconSource, and what the finder said about the folder: reason,
// lastModified (seconds since 1970, 0 unknown), lastChanged (text), caution ("" none)
// and detail (reason and last change in one line); failure (why the last cleaning
// run left it, "" when it did not); spoken: what a screen reader says after the row's
// name (kind, path, size, detail, further files, caution, failure); kind: what left it behind on this
// computer ("Flatpak", "Snap", ...; "" on a Mac volume); alsoDeleted: the further
// files deleted with the row, one path a line ("" for most rows). Main thread only.
#include <vector>

#include <QAbstractListModel>

#include "app/models/ResultModel.h"

namespace relikto {

class ResultListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        RowRole = Qt::UserRole + 1,
        RowIdRole,
        NameRole,
        PathRole,
        SizeRole,
        SizeTextRole,
        IsSelectedRole,
        IconSourceRole,
        ReasonRole,
        LastModifiedRole,
        LastChangedRole,
        CautionRole,
        DetailRole,
        FailureRole,
        SpokenRole,
        KindRole,
        AlsoDeletedRole,
    };
    Q_ENUM(Role)

    explicit ResultListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<ResultModel*>& rows() const { return rows_; }
    Q_INVOKABLE relikto::ResultModel* at(int index) const;

    // Replaces every row (one model reset); rows leaving the list get visibleIndex -1.
    void setRows(std::vector<ResultModel*> rows);
    // Announces a changed check mark of one visible row.
    void selectionChanged(const ResultModel& row);
    // Announces changed check marks of every row.
    void allSelectionsChanged();
    // Announces changed failure texts of every row.
    void allFailuresChanged();

signals:
    void countChanged();

private:
    std::vector<ResultModel*> rows_;
};

}  // namespace relikto
