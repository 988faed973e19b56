#pragma once
// Reads a laid-out window the way a person's eye would: which texts and controls are on
// screen, whether each lies inside the window, whether any two are drawn over each other,
// whether a text is wider or taller than its box, and how well each text stands out from
// what is painted behind it (WCAG 2.2 contrast ratio). For the window tests; GUI thread.
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace testsupport {

// The WCAG 2.2 contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// `top` painted over the opaque `bottom` (alpha blending).
QColor over(const QColor& top, const QColor& bottom);

struct SceneFaults {
    QStringList layout;    // something leaves the window, overlaps a sibling or its box
    QStringList contrast;  // a text under its contrast threshold
};

// Inspects every visible text and control of the window. Texts and controls that a
// scrolled list clips away count only for the part that shows. While a popup is open
// only what the popups hold is checked (the window behind is covered).
SceneFaults inspect(QQuickWindow* window);

}  // namespace testsupport
