/*
 * Builds a screen reader's view of a Qt Quick item from its Accessible attached objects, which are
 * read again on every call rather than cached. Free helpers read those objects (role, texts,
 * flags) and decide which items a reader sees. AccessibleItem uses them for its place in the tree,
 * its role, its state and its actions. It hands out the text and value interfaces to
 * TextFieldAccess and ProgressValue when its constructor made them. The parent walks up to the
 * nearest seen ancestor and the children walk down through unseen items, so both sides agree on
 * which items form the tree.
 */
#include "app/accessibility/AccessibleItem.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cstring>
#include <utility>

#include "app/accessibility/ProgressValue.h"
#include "app/accessibility/TextFieldAccess.h"
#include "app/accessibility/VisualOrder.h"

namespace relikto::accessibility {

namespace {

// Whether anything handles a signal of the attached object (a QML handler counts).
// QObject::receivers is protected; a member pointer taken through a subclass that makes
// it public reads it on any object.
struct ReceiversOf : QObject {
    using QObject::receivers;
};

// For "pressAction" the signature is "2pressAction()". A QML Accessible.onPressAction handler
// counts as a receiver, so the count rises above zero. A null attached object has no handlers.
bool handled(const QObject* attached, const char* signal) {
    if (attached == nullptr) return false;
    const QByteArray signature = QByteArray("2") + signal + "()";  // as SIGNAL() writes it
    const auto receivers = &ReceiversOf::receivers;
    return (attached->*receivers)(signature.constData()) > 0;
}

// The actions QML can handle on an item: its attached object's signal for each.
const std::pair<const char*, QString (*)()> kHandledActions[] = {
    {"pressAction", [] { return QAccessibleActionInterface::pressAction(); }},
    {"toggleAction", [] { return QAccessibleActionInterface::toggleAction(); }},
    {"increaseAction", [] { return QAccessibleActionInterface::increaseAction(); }},
    {"decreaseAction", [] { return QAccessibleActionInterface::decreaseAction(); }},
    {"scrollUpAction", [] { return QAccessibleActionInterface::scrollUpAction(); }},
    {"scrollDownAction", [] { return QAccessibleActionInterface::scrollDownAction(); }},
    {"scrollLeftAction", [] { return QAccessibleActionInterface::scrollLeftAction(); }},
    {"scrollRightAction", [] { return QAccessibleActionInterface::scrollRightAction(); }},
    {"previousPageAction", [] { return QAccessibleActionInterface::previousPageAction(); }},
    {"nextPageAction", [] { return QAccessibleActionInterface::nextPageAction(); }},
};

// Decided by class name, so subclasses of QQuickTextInput count too. This decides whether the
// constructor makes TextFieldAccess and whether role() falls back to EditableText.
bool isTextField(const QQuickItem* item) { return item != nullptr && item->inherits("QQuickTextInput"); }

}  // namespace

// The item's QObject children are scanned by class name, in children() order. The readers below
// rely on that order: the first attached object with an answer wins.
QList<QObject*> accessibleAttached(const QQuickItem* item) {
    QList<QObject*> found;
    if (item == nullptr) return found;
    for (QObject* kid : item->children())
        if (kid->inherits("QQuickAccessibleAttached")) found.append(kid);
    return found;
}

namespace {

// The raw int is read only when the enumeration is int-sized, by copying its bytes. Any other
// shape counts as no role, so another attached object or the class fallbacks in role() decide.
QAccessible::Role roleOf(const QObject* attached) {
    const QVariant r = attached->property("role");
    // The property holds the enumeration itself, which QVariant does not turn into a number.
    if (!r.isValid() || !r.metaType().flags().testFlag(QMetaType::IsEnumeration) || r.metaType().sizeOf() != sizeof(int))
        return QAccessible::NoRole;
    int value = 0;
    std::memcpy(&value, r.constData(), sizeof value);
    return static_cast<QAccessible::Role>(value);
}

}  // namespace

// A control may carry two Accessible objects (its own, made by Qt Quick Controls, and
// the one QML's `Accessible.` properties made): what either says counts.
QAccessible::Role accessibleRole(const QQuickItem* item) {
    // The first attached object that gives a role decides. NoRole from all of them lets
    // AccessibleItem::role() fall back to the item's class.
    for (const QObject* a : accessibleAttached(item))
        if (const auto r = roleOf(a); r != QAccessible::NoRole) return r;
    return QAccessible::NoRole;
}

// An empty string counts as unsaid, so either object can supply a text the other left empty.
QString accessibleText(const QQuickItem* item, const char* property) {
    for (const QObject* a : accessibleAttached(item))
        if (QString t = a->property(property).toString(); !t.isEmpty()) return t;
    return {};
}

// The flags are OR-ed, so a flag cleared on one object cannot undo the same flag set on another.
bool accessibleFlag(const QQuickItem* item, const char* property) {
    for (const QObject* a : accessibleAttached(item))
        if (a->property(property).toBool()) return true;
    return false;
}

// With no attached object, the answer is whether some installed factory makes an interface for the
// item. quickAccessibleFactory refuses such items, so only another factory can.
bool isAccessibleItem(QQuickItem* item) {
    if (item == nullptr) return false;
    // Read now, not from Qt's cache of interfaces: QML may have ignored it since.
    if (!accessibleAttached(item).isEmpty()) return !accessibleFlag(item, "ignored");
    return QAccessible::queryAccessibleInterface(item) != nullptr;
}

// item must not be null. The recursion passes only through unseen items, so a seen item hides its
// own subtree. For a Row holding a plain Item that holds two Buttons, the Row's children are the
// two Buttons.
QList<QQuickItem*> accessibleChildItems(QQuickItem* item) {
    QList<QQuickItem*> out;
    const QList<QQuickItem*> kids = item->childItems();
    for (QQuickItem* kid : kids) {
        if (isAccessibleItem(kid))
            out.append(kid);
        else
            out.append(accessibleChildItems(kid));
    }
    return out;
}

// The helpers are chosen once here. A field class gets text_, and any item with a value property
// gets value_ whatever its role. text() and interface_cast() hand out value_ only while the role
// is ProgressBar.
AccessibleItem::AccessibleItem(QQuickItem* item) : QAccessibleObject(item) {
    if (isTextField(item)) text_ = std::make_unique<TextFieldAccess>(item);
    if (ProgressValue::hasValue(item)) value_ = std::make_unique<ProgressValue>(item);
}

AccessibleItem::~AccessibleItem() = default;

// object() is the QObject given to QAccessibleObject. It reads null once the item is destroyed,
// which is why every method checks item() first.
QQuickItem* AccessibleItem::item() const { return static_cast<QQuickItem*>(object()); }

QWindow* AccessibleItem::window() const { return item() ? item()->window() : nullptr; }

// Ancestors a reader does not see are skipped. An item outside any window, or whose ancestors are
// all unseen up to the top, has no parent.
QAccessibleInterface* AccessibleItem::parent() const {
    QQuickItem* it = item();
    if (it == nullptr) return nullptr;
    QQuickWindow* win = it->window();
    QQuickItem* root = win ? win->contentItem() : nullptr;
    for (QQuickItem* up = it->parentItem(); up != nullptr; up = up->parentItem()) {
        // The scene's root item is not in the tree: the window stands for it.
        if (up == root) return QAccessible::queryAccessibleInterface(win);
        if (isAccessibleItem(up)) return QAccessible::queryAccessibleInterface(up);
    }
    return nullptr;
}

// The list is recomputed on every call. child(), childCount(), indexOfChild() and childAt() each
// walk the subtree again and so always match the current item tree.
QList<QQuickItem*> AccessibleItem::childItems() const {
    QQuickItem* it = item();
    if (it == nullptr) return {};
    QList<QQuickItem*> kids = accessibleChildItems(it);
    if (role() == QAccessible::List) kids = inVisualOrder(it, std::move(kids));
    return kids;
}

QAccessibleInterface* AccessibleItem::child(int index) const {
    const QList<QQuickItem*> kids = childItems();
    // An out-of-range index gives nullptr rather than failing.
    if (index < 0 || index >= kids.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(kids.at(index));
}

int AccessibleItem::childCount() const { return static_cast<int>(childItems().size()); }

int AccessibleItem::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    // Gives -1 when the child's object is not a QQuickItem or is not among the current children.
    return static_cast<int>(childItems().indexOf(qobject_cast<QQuickItem*>(child->object())));
}

// x and y are screen coordinates, like rect(). The last child in order is treated as drawn on top.
// A hidden child is skipped even when its rectangle holds the point.
QAccessibleInterface* AccessibleItem::childAt(int x, int y) const {
    const QList<QQuickItem*> kids = childItems();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {  // the topmost first
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(*it);
        if (iface && (*it)->isVisible() && iface->rect().contains(x, y)) return iface;
    }
    return nullptr;
}

QString AccessibleItem::text(QAccessible::Text t) const {
    QQuickItem* it = item();
    if (it == nullptr) return {};
    switch (t) {
        // QML's name comes first. Otherwise a non-field item is named by its own string "text"
        // property, so a Button showing "Open" is named "Open". A text of any other type gives no
        // name.
        case QAccessible::Name: {
            const QString name = accessibleText(it, "name");
            // A field is never named by what was typed into it.
            if (!name.isEmpty() || text_) return name;
            const QVariant shown = it->property("text");
            return shown.metaType() == QMetaType::fromType<QString>() ? shown.toString() : QString();
        }
        case QAccessible::Description: return accessibleText(it, "description");
        // A field's value is its whole content, a progress bar's value is its number, and a combo
        // box's value is the text it shows. Any other item has no value.
        case QAccessible::Value:
            if (text_) return text_->content();
            if (value_ && role() == QAccessible::ProgressBar) return value_->currentValue().toString();
            if (role() == QAccessible::ComboBox) return it->property("displayText").toString();
            return {};
        default: return {};
    }
}

// The role is computed afresh each time, because QML can change it. text(), state(), childItems(),
// interface_cast() and actionNames() all depend on it.
QAccessible::Role AccessibleItem::role() const {
    const QAccessible::Role r = accessibleRole(item());
    if (r != QAccessible::NoRole) return r;
    if (item() && item()->inherits("QQuickText")) return QAccessible::StaticText;
    if (isTextField(item())) return QAccessible::EditableText;
    // A control that QML gave no role: Qt Quick Controls set one only once accessibility
    // is active, so its class says it until then (the most derived class first).
    static const std::pair<const char*, QAccessible::Role> kControls[] = {
        {"QQuickCheckBox", QAccessible::CheckBox},   {"QQuickSwitch", QAccessible::CheckBox},
        {"QQuickRadioButton", QAccessible::RadioButton}, {"QQuickAbstractButton", QAccessible::Button},
        {"QQuickComboBox", QAccessible::ComboBox},   {"QQuickProgressBar", QAccessible::ProgressBar},
        {"QQuickSlider", QAccessible::Slider},
    };
    // A Switch matches its CheckBox entry before QQuickAbstractButton could make it a Button. An
    // item matching no entry is a Client.
    for (const auto& [className, controlRole] : kControls)
        if (item() && item()->inherits(className)) return controlRole;
    return QAccessible::Client;
}

// The item's bounds are mapped through its transforms to the scene, then the scene's top-left is
// mapped to the screen. A scaled item therefore reports its drawn size. The result is empty
// without a window.
QRect AccessibleItem::rect() const {
    QQuickItem* it = item();
    if (it == nullptr || it->window() == nullptr) return {};
    const QRectF scene = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    return QRect(it->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

// Starts from what QML set, then applies what the item says. The item can add checked, focusable,
// focused and passwordEdit but never clears them. For a field, editable and readOnly come from the
// field and replace QML's values.
QAccessible::State AccessibleItem::state() const {
    QAccessible::State s;
    QQuickItem* it = item();
    if (it == nullptr) {
        s.invalid = true;
        return s;
    }
    // What QML set on the item's Accessible object.
    {
        auto flag = [it](const char* name) { return accessibleFlag(it, name); };
        s.checkable = flag("checkable");
        s.checked = flag("checked");
        s.checkStateMixed = flag("checkStateMixed");
        s.editable = flag("editable");
        s.focusable = flag("focusable");
        s.focused = flag("focused");
        s.multiLine = flag("multiLine");
        s.readOnly = flag("readOnly");
        s.selectable = flag("selectable");
        s.selected = flag("selected");
        s.pressed = flag("pressed");
        s.defaultButton = flag("defaultButton");
        s.passwordEdit = flag("passwordEdit");
        s.selectableText = flag("selectableText");
        s.searchEdit = flag("searchEdit");
    }
    // What the item itself says.
    QQuickWindow* win = it->window();
    const QRect mine = rect();
    // isVisible() is the effective visibility, so a hidden parent hides the item too. A zero
    // opacity or an empty rectangle also makes it invisible.
    if (win == nullptr || !win->isVisible() || !it->isVisible() || qFuzzyIsNull(it->opacity()) || mine.isEmpty())
        s.invisible = true;
    // The item is offscreen when its screen rectangle misses the window's. For example, a 400x300
    // window at (100,100) covers y 100 to 399, so a row at y 450 is offscreen. An empty rectangle
    // intersects nothing, so a zero-sized item is offscreen too.
    if (win != nullptr && !QRect(win->mapToGlobal(QPoint(0, 0)), win->size()).intersects(mine)) s.offscreen = true;
    if (!it->isEnabled()) s.disabled = true;
    const QAccessible::Role r = role();
    if ((r == QAccessible::CheckBox || r == QAccessible::RadioButton) && it->property("checked").toBool())
        s.checked = true;
    if (it->activeFocusOnTab() || r == QAccessible::EditableText) s.focusable = true;
    if (it->hasActiveFocus()) s.focused = true;
    if (text_) {
        s.editable = !text_->readOnly();
        s.readOnly = text_->readOnly();
        s.selectableText = true;
        // An echoMode of 0 is TextInput.Normal. Any other echo mode marks the field as a password
        // edit.
        if (it->property("echoMode").toInt() != 0) s.passwordEdit = true;
    }
    return s;
}

// A value interface is given only while the role is ProgressBar. A Slider, which also has a value
// property, gets none here.
void* AccessibleItem::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::TextInterface: return text_ ? static_cast<QAccessibleTextInterface*>(text_.get()) : nullptr;
        case QAccessible::EditableTextInterface:
            return text_ ? static_cast<QAccessibleEditableTextInterface*>(text_.get()) : nullptr;
        case QAccessible::ValueInterface:
            return value_ && role() == QAccessible::ProgressBar ? static_cast<QAccessibleValueInterface*>(value_.get())
                                                                : nullptr;
        default: return QAccessibleObject::interface_cast(type);
    }
}

// Role actions come first, then SetFocus, then each QML-handled action not yet listed. A Button
// with Accessible.onPressAction therefore lists Press only once.
QStringList AccessibleItem::actionNames() const {
    QStringList names;
    switch (role()) {
        case QAccessible::Link:
        case QAccessible::Button:
        case QAccessible::MenuItem: names << pressAction(); break;
        case QAccessible::RadioButton:
        case QAccessible::CheckBox: names << toggleAction() << pressAction(); break;
        default: break;
    }
    if (state().focusable) names << setFocusAction();
    const QList<QObject*> attached = accessibleAttached(item());
    for (const auto& [signal, name] : kHandledActions)
        for (const QObject* a : attached)
            if (!names.contains(name()) && handled(a, signal)) names << name();
    return names;
}

// The steps are tried in order: SetFocus, then a QML handler for the action on any attached
// object, then the control's own accessible slot. An action none of these covers does nothing.
void AccessibleItem::doAction(const QString& actionName) {
    QQuickItem* it = item();
    if (it == nullptr) return;
    if (actionName == setFocusAction()) {
        it->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    for (const auto& [signal, name] : kHandledActions) {
        if (actionName != name()) continue;
        for (QObject* a : accessibleAttached(it)) {
            if (handled(a, signal)) {
                QMetaObject::invokeMethod(a, signal);  // runs QML's handler
                return;
            }
        }
    }
    // What the control itself does for a screen reader.
    const char* own = actionName == pressAction() || actionName == toggleAction() ? "accessiblePressAction()"
                      : actionName == increaseAction()                          ? "accessibleIncreaseAction()"
                      : actionName == decreaseAction()                          ? "accessibleDecreaseAction()"
                                                                                : nullptr;
    if (own != nullptr && it->metaObject()->indexOfMethod(own) >= 0) {
        // The slot is invoked by name, so the "()" is cut: "accessiblePressAction()" becomes
        // "accessiblePressAction". Press and Toggle both call that one slot.
        const QByteArray method(own, static_cast<qsizetype>(std::strlen(own)) - 2);
        QMetaObject::invokeMethod(it, method.constData());
    }
}

QStringList AccessibleItem::keyBindingsForAction(const QString&) const { return {}; }

}  // namespace relikto::accessibility
