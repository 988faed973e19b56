#pragma once
// The window's own accessible interfaces for its Qt Quick items (AccessibleItem.h),
// installed as a QAccessible factory ahead of Qt Quick's, whose interfaces in Qt 6.4
// report no disabled state, give a text field no editable text and a progress bar no
// value, and list a list's rows in the order they were made.
//
// Every item QML made accessible (it has an Accessible object, not ignored) gets ours;
// the window itself and items without an Accessible object keep Qt Quick's.
//
// installQuickAccessibility() puts the factory where Qt asks first (the factory
// installed last); call it once Qt Quick is loaded and before any item is made
// (makeQmlEngine does). Calling it again is harmless. GUI thread only.
class QAccessibleInterface;
class QObject;
class QString;

namespace relikto::accessibility {

void installQuickAccessibility();

// The factory itself: an interface for the items above, nullptr for any other object.
QAccessibleInterface* quickAccessibleFactory(const QString& className, QObject* object);

}  // namespace relikto::accessibility
