#pragma once
// The second line of a result row, for QML: why the folder is offered and when anything
// in it last changed ("No installed application has the identifier com.x.y · last
// changed 3 months ago"), and the finder's caution, if any ("" without one).
// Called while the results screen shows the rows, on the GUI thread; no engine run is
// active then (the results screen is replaced while one is).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace relikto {

class RowDetails : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // `row` is a row of the results (ResultModel); "" for anything else.
    Q_INVOKABLE static QString detail(QObject* row);
    Q_INVOKABLE static QString caution(QObject* row);
};

}  // namespace relikto
