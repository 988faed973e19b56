#pragma once
// A progress bar's value for a screen reader: the value interface, read from the
// item's `value`, `from` and `to` properties (a Qt Quick ProgressBar's own, or those a
// QML item in the progress-bar role declares). Each change of the value is announced
// as a value change (once per new value), as Qt's own progress bars do. A reader cannot
// set it.
//
// Part of the item's AccessibleItem, which hands it out. GUI thread only. Holds the
// item weakly: once it is gone the value is 0 of 0..1.
#include <QAccessibleValueInterface>
#include <QPointer>

class QQuickItem;

namespace relikto::accessibility {

class ProgressValue : public QAccessibleValueInterface {
public:
    explicit ProgressValue(QQuickItem* bar);

    // Whether the item has a value to read at all.
    static bool hasValue(const QQuickItem* item);

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    double number(const char* property, double otherwise) const;

    QPointer<QQuickItem> bar_;
};

}  // namespace relikto::accessibility
