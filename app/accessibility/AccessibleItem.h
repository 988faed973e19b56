#pragma once
// How a screen reader sees a Qt Quick item of the window: the window's own accessible
// interface, made for every item QML made accessible (see QuickAccessibility.h), in
// place of Qt Quick's, which in Qt 6.4 leaves out what people need.
//
// It reads what QML said through the item's `Accessible` attached object (role, name,
// description, the state flags QML sets, the actions QML handles) and adds:
// - a disabled item is reported disabled (a screen reader hears it without ENABLED or
//   SENSITIVE);
// - a text field (TextInput, TextField) has the text and editable-text interfaces
//   (TextFieldAccess.h);
// - an item in the progress-bar role with a `value` has the value interface
//   (ProgressValue.h);
// - a list's rows come in the order they are drawn (VisualOrder.h).
// Its place in the tree is Qt Quick's: its parent is the nearest accessible ancestor
// (the window for the scene's root), its children the nearest accessible descendants
// in the order of the item tree. Its actions are Qt Quick's: "Press" for buttons, menu
// items and links, "Toggle" and "Press" for check boxes and radio buttons, "SetFocus"
// for what takes the focus, and every action QML handles (Accessible.onPressAction…);
// an action QML handles runs its handler, else a control's own accessible action
// (a Qt Quick button presses itself, only while enabled).
//
// Made and used on the GUI thread only, like the item. Holds the item weakly: once it
// is destroyed the interface is invalid and Qt's cache drops it.
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QList>
#include <memory>

class QQuickItem;

namespace relikto::accessibility {

class ProgressValue;
class TextFieldAccess;

class AccessibleItem : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit AccessibleItem(QQuickItem* item);
    ~AccessibleItem() override;

    QQuickItem* item() const;

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // The accessible items directly below this one, in the order a reader meets them.
    QList<QQuickItem*> childItems() const;

    std::unique_ptr<TextFieldAccess> text_;  // for a text field
    std::unique_ptr<ProgressValue> value_;   // for an item with a value
};

// The item's `Accessible` attached objects (none when QML never made one; a control
// may have two: its own and the one its `Accessible.` properties made).
QList<QObject*> accessibleAttached(const QQuickItem* item);
// What they say: the role (NoRole when none gave one), a text property (the first not
// empty), a state flag (set when any sets it).
QAccessible::Role accessibleRole(const QQuickItem* item);
QString accessibleText(const QQuickItem* item, const char* property);
bool accessibleFlag(const QQuickItem* item, const char* property);
// Whether a screen reader sees the item: QML made it accessible and not ignored.
bool isAccessibleItem(QQuickItem* item);
// The accessible items below `item` that no other accessible item between holds, in
// the order of the item tree.
QList<QQuickItem*> accessibleChildItems(QQuickItem* item);

}  // namespace relikto::accessibility
