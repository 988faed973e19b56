/*
 * Collects the children lying inside the view's content item along with their slots, sorts them by
 * their top-left corner mapped into the content item, and writes them back into those same slots.
 */
#include "app/accessibility/VisualOrder.h"

#include <QQuickItem>

#include <algorithm>
#include <vector>

namespace relikto::accessibility {

QList<QQuickItem*> inVisualOrder(QQuickItem* view, QList<QQuickItem*> children) {
    QQuickItem* content = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    // With no view, or a view without a contentItem property, the list comes back unchanged.
    if (content == nullptr) return children;
    std::vector<qsizetype> places;  // where the rows of the content stand among the children
    std::vector<QQuickItem*> rows;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (content->isAncestorOf(children[i])) {
            places.push_back(i);
            rows.push_back(children[i]);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [content](QQuickItem* a, QQuickItem* b) {
        const QPointF pa = a->mapToItem(content, QPointF(0, 0));
        const QPointF pb = b->mapToItem(content, QPointF(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // places is ascending, so the sorted rows refill the rows' old slots: with rows in slots 1 and
    // 3, the upper row takes 1.
    for (std::size_t i = 0; i < rows.size(); ++i) children[places[i]] = rows[i];
    return children;
}

}  // namespace relikto::accessibility
