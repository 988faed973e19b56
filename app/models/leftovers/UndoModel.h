#pragma once
// Taking back a cleaning run that moved items to the Trash. After such a run it says
// what was moved and how much ("2 moved to the Trash, 4.9 KB" — moved, not freed) and
// offers undo until the next run starts; undo puts each item back where it was if that
// place is still free (fundora/trash/TrashCan.h) and says what it could not put back.
// The run is also recorded with the settings, so relikto-cli undo can take it back.
//
// Thread rules: a QObject of the GUI thread; the owner reports runs after they end.
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "fundora/trash/TrashCan.h"

namespace relikto {

class UndoModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    // What the last run moved ("MOVED_TO_TRASH"); "" when it moved nothing.
    Q_PROPERTY(QString movedText READ movedText NOTIFY changed)
    // After an undo: one line per item that could not be put back ("NOT_PUT_BACK").
    Q_PROPERTY(QStringList notPutBack READ notPutBack NOTIFY changed)

public:
    explicit UndoModel(QObject* parent = nullptr);

    bool canUndo() const { return !moved_.empty(); }
    QString movedText() const;
    const QStringList& notPutBack() const { return notPutBack_; }
    const QString& recordError() const { return recordError_; }

    // A cleaning run starts: what the previous one moved can no longer be undone here.
    void runStarted();
    // A cleaning run ended having moved these items (none when it deleted).
    void runFinished(std::vector<fundora::trash::TrashedItem> moved);
    // Puts back what the last run moved; false when there was nothing to put back.
    bool undo();

signals:
    void changed();

private:
    std::vector<fundora::trash::TrashedItem> moved_;
    QStringList notPutBack_;
    QString recordError_;
};

}  // namespace relikto
