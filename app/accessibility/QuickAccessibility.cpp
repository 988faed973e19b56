#include "app/accessibility/QuickAccessibility.h"

#include <QAccessible>
#include <QQuickItem>

#include "app/accessibility/AccessibleItem.h"

namespace relikto::accessibility {

QAccessibleInterface* quickAccessibleFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) return nullptr;
    // Only items QML made accessible: they carry an Accessible object not ignored.
    if (accessibleAttached(item).isEmpty() || accessibleFlag(item, "ignored")) return nullptr;
    return new AccessibleItem(item);
}

void installQuickAccessibility() {
    // Moved to the end of Qt's list, which is asked from the end.
    QAccessible::removeFactory(&quickAccessibleFactory);
    QAccessible::installFactory(&quickAccessibleFactory);
}

}  // namespace relikto::accessibility
