#pragma once
// The order a screen reader meets a list's rows in: the order they are drawn, top to
// bottom (then left to right). A Qt Quick ListView holds its rows in the order it made
// their delegates, so the rows of a group unfolded late would otherwise come after
// every other row. Only the items inside the view's content item are reordered; the
// view's other accessible children (a scroll bar) keep their places. A row hidden for
// reuse keeps its last position; equal positions keep the given order.
// GUI thread only.
#include <QList>

class QQuickItem;

namespace relikto::accessibility {

QList<QQuickItem*> inVisualOrder(QQuickItem* view, QList<QQuickItem*> children);

}  // namespace relikto::accessibility
