/*
 * Reads a progress value from an item's properties and announces each change through a
 * ValueAnnouncer child, which the constructor connects to the value's notify signal. The announcer
 * lives as long as the item, not the interface. Interfaces made again for the same item share it.
 */
#include "app/accessibility/ProgressValue.h"

#include <QAccessible>
#include <QMetaProperty>
#include <QQuickItem>

namespace relikto::accessibility {

namespace {

// Sends a value change for its item each time the item's value changes (a value set
// again unchanged is not said again).
class ValueAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit ValueAnnouncer(QQuickItem* item) : QObject(item), item_(item), last_(item->property("value")) {}

public slots:
    void announce() {
        const QVariant value = item_->property("value");
        // A change seen while no reader is active does not update last_. The first change after a
        // reader becomes active is compared with the last value announced.
        if (value == last_ || !QAccessible::isActive()) return;
        last_ = value;
        QAccessibleValueChangeEvent event(item_, value);
        QAccessible::updateAccessibility(&event);
    }

private:
    QQuickItem* item_;
    QVariant last_;
};

}  // namespace

bool ProgressValue::hasValue(const QQuickItem* item) {
    return item != nullptr && item->metaObject()->indexOfProperty("value") >= 0;
}

ProgressValue::ProgressValue(QQuickItem* bar) : bar_(bar) {
    const QMetaObject* meta = bar->metaObject();
    const int index = meta->indexOfProperty("value");
    // A value without a notify signal cannot be followed, so no announcer is made, but the value
    // is still read on demand.
    if (index < 0 || !meta->property(index).hasNotifySignal()) return;
    // One announcer per item, however often its interface is made.
    if (bar->findChild<ValueAnnouncer*>(QString(), Qt::FindDirectChildrenOnly)) return;
    auto* announcer = new ValueAnnouncer(bar);
    const QMetaMethod announce = announcer->metaObject()->method(announcer->metaObject()->indexOfSlot("announce()"));
    QObject::connect(bar, meta->property(index).notifySignal(), announcer, announce);
}

// The fallback applies when the item is gone or the property does not convert to a number. A bar
// lacking "from" and "to" reads as a range of 0 to 1.
double ProgressValue::number(const char* property, double otherwise) const {
    if (!bar_) return otherwise;
    bool ok = false;
    const double v = bar_->property(property).toDouble(&ok);
    return ok ? v : otherwise;
}

QVariant ProgressValue::currentValue() const { return number("value", 0); }

void ProgressValue::setCurrentValue(const QVariant&) {}

QVariant ProgressValue::maximumValue() const { return number("to", 1); }

QVariant ProgressValue::minimumValue() const { return number("from", 0); }

QVariant ProgressValue::minimumStepSize() const { return 0.0; }

}  // namespace relikto::accessibility

#include "ProgressValue.moc"
