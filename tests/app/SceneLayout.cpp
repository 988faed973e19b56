/*
 * Walks a Qt Quick window's item tree to find the texts and controls that show, then reports
 * layout faults and contrast faults as readable strings. collect builds the two lists that inspect
 * checks. Pieces feed the geometry checks, and texts feed the contrast check. A control counts as
 * one piece, but the inner texts of an enabled control still join the contrast list. backgroundOf
 * works out what is painted under a text: it climbs the parent chain and blends the Rectangle
 * colours under the text's centre over the window colour. All geometry is in scene coordinates,
 * cut by clipping ancestors.
 */
#include "SceneLayout.h"

#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace testsupport {

namespace {

// Turns one sRGB channel in 0..1 into linear light, as the WCAG relative-luminance formula does;
// small values take the linear branch, e.g. 0.02 gives about 0.00155.
double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// Alpha is ignored here, so callers pass colours already blended to opaque; black gives 0 and
// white gives 1, with green weighted heaviest.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// QObject::inherits matches by class name through the meta-object system, so subclasses of a named
// Qt Quick class match too.
bool inherits(const QQuickItem* item, const char* type) { return item->inherits(type); }

// Controls read as one piece: their own texts and frames are theirs.
bool isControl(const QQuickItem* item) {
    return inherits(item, "QQuickAbstractButton") || inherits(item, "QQuickComboBox") ||
           inherits(item, "QQuickTextField") || inherits(item, "QQuickProgressBar");
}
// Only Text items with non-empty text count; an empty label can neither overflow nor need
// contrast.
bool isText(const QQuickItem* item) {
    return inherits(item, "QQuickText") && !item->property("text").toString().isEmpty();
}

// The item's own box mapped into scene coordinates, so items under different parents can be
// compared.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The part of the item that its clipping ancestors let show.
QRectF shownRect(const QQuickItem* item) {
    QRectF r = sceneRect(item);
    // Each clipping ancestor cuts the rect down; an item scrolled fully out of a clipping list
    // ends with an empty rect.
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->clip()) r = r.intersected(sceneRect(p));
    return r;
}

double effectiveOpacity(const QQuickItem* item) {
    double o = 1;
    // Product over the item and every ancestor, e.g. 0.5 inside 0.4 gives 0.2.
    for (const QQuickItem* p = item; p; p = p->parentItem()) o *= p->opacity();
    return o;
}

// Label used in fault messages: objectName plus up to 40 characters of text, quoted for Text items
// and bracketed for other items with a text property; the class name is used only when both are
// empty.
QString describe(const QQuickItem* item) {
    QString name = item->objectName();
    if (isText(item)) name += QStringLiteral(" \"%1\"").arg(item->property("text").toString().left(40));
    else if (!item->property("text").toString().isEmpty())
        name += QStringLiteral(" [%1]").arg(item->property("text").toString().left(40));
    if (name.isEmpty()) name = QString::fromLatin1(item->metaObject()->className());
    const QRectF r = sceneRect(item);
    return QStringLiteral("%1 at (%2,%3 %4x%5)").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Texts and controls that show, not descending into controls.
void collect(QQuickItem* item, QList<QQuickItem*>& pieces, QList<QQuickItem*>& texts) {
    // A hidden or fully transparent item ends the walk for its whole subtree.
    if (!item->isVisible() || item->opacity() <= 0) return;
    if (inherits(item, "QQuickScrollBar")) return;  // drawn over the list's edge by design
    // Texts join the contrast list even when clipped away; inspect later drops those whose shown
    // rect is empty.
    if (isText(item)) texts << item;
    if (isControl(item) || isText(item)) {
        const QRectF shown = shownRect(item);
        // Only pieces showing more than half a pixel each way count for geometry, so rows scrolled
        // out of a list are not reported as overlaps.
        if (shown.width() > 0.5 && shown.height() > 0.5) pieces << item;
        if (isControl(item)) {
            // The control's texts still need their contrast.
            QList<QQuickItem*> inner;
            QList<QQuickItem*> innerTexts;
            // The inner pieces are discarded, so a control's own texts and frames never take part
            // in the geometry checks.
            for (QQuickItem* child : item->childItems()) collect(child, inner, innerTexts);
            // Inner texts of a disabled control are dropped; inspect also skips disabled texts.
            if (item->isEnabled()) texts << innerTexts;
            // Returning here keeps the control's children from being walked a second time as
            // separate pieces.
            return;
        }
    }
    for (QQuickItem* child : item->childItems()) collect(child, pieces, texts);
}

// The colours painted behind `text`, nearest first, down to the first opaque one.
QColor backgroundOf(const QQuickItem* text, const QColor& windowColor) {
    // Only the text's centre point is tested, so a background that covers part of the text counts
    // only if it covers the centre.
    const QPointF centre = sceneRect(text).center();
    QList<QColor> layers;
    // Accepts a visible Rectangle whose colour, faded by its effective opacity, is above 1% alpha
    // and covers the centre; returns true when that layer is opaque enough to hide everything
    // below it.
    auto take = [&](const QQuickItem* item) {
        if (!inherits(item, "QQuickRectangle") || !item->isVisible()) return false;
        QColor c = item->property("color").value<QColor>();
        c.setAlphaF(c.alphaF() * effectiveOpacity(item));
        if (c.alphaF() <= 0.01 || !sceneRect(item).contains(centre)) return false;
        layers << c;
        return c.alphaF() >= 0.999;
    };
    const QQuickItem* child = text;
    // Climbs from the text to the root; child is always the ancestor on the path, so at each level
    // the siblings painted before it are candidates too.
    for (const QQuickItem* p = text->parentItem(); p; child = p, p = p->parentItem()) {
        // Siblings painted before the path's child: lower z, or the same z and earlier.
        QList<QQuickItem*> kids = p->childItems();
        // The position in childItems gives tree order, which decides between siblings of equal z.
        const qsizetype at = kids.indexOf(const_cast<QQuickItem*>(child));
        QList<QQuickItem*> below;
        for (qsizetype i = 0; i < kids.size(); ++i) {
            if (i == at) continue;
            if (kids[i]->z() < child->z() || (kids[i]->z() == child->z() && i < at)) below << kids[i];
        }
        // In paint order (z, then tree order); the later a sibling paints, the nearer it is.
        std::stable_sort(below.begin(), below.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        bool opaque = false;
        // Scans from the sibling painted last, the nearest, backwards and stops at the first
        // opaque layer.
        for (qsizetype i = below.size() - 1; i >= 0 && !opaque; --i) opaque = take(below[i]);
        // A parent paints beneath all its children, so it is tried only after its lower siblings.
        if (!opaque) opaque = take(p);
        if (opaque) break;
    }
    // layers is nearest first, so blending runs from the far end upward, starting on the window
    // colour; e.g. 50% black over a white window gives mid grey.
    QColor result = windowColor;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) result = over(*it, result);
    return result;
}

bool isLargeText(const QQuickItem* text) {
    const QFont font = text->property("font").value<QFont>();
    // Size in pixels: pixelSize when set, else points at 96 per inch, so 18 pt gives 24 px.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    // WCAG large text is at least 24 px, or bold and at least 18.66 px (14 pt); it needs 3:1
    // instead of 4.5:1.
    return px >= 24 || (font.weight() >= QFont::Bold && px >= 18.66);
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 added to both luminances keeps the ratio finite: black on white gives 1.05/0.05 =
    // 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor& top, const QColor& bottom) {
    // bottom's alpha is ignored and the result is opaque; with top alpha 0.25, each channel takes
    // a quarter of top and three quarters of bottom.
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

SceneFaults inspect(QQuickWindow* window) {
    SceneFaults faults;
    QQuickItem* root = window->contentItem();
    // An open popup covers the window: only what the popups hold is read.
    QQuickItem* overlay = nullptr;
    // If several Overlay children exist, the last one is kept; popups sit under it rather than in
    // the regular tree.
    for (QQuickItem* child : root->childItems())
        if (inherits(child, "QQuickOverlay")) overlay = child;
    bool popupOpen = false;
    if (overlay)
        for (QQuickItem* child : overlay->childItems())
            if (child->isVisible() && inherits(child, "QQuickPopupItem")) popupOpen = true;

    QList<QQuickItem*> pieces, texts;
    if (popupOpen) {
        // Every popup item is walked; collect itself drops the ones that are not visible.
        for (QQuickItem* child : overlay->childItems())
            if (inherits(child, "QQuickPopupItem")) collect(child, pieces, texts);
    } else {
        // The overlay is skipped so the items of closed popups never join the window's pieces.
        for (QQuickItem* child : root->childItems())
            if (child != overlay) collect(child, pieces, texts);
    }

    const QRectF bounds(0, 0, window->width(), window->height());
    for (QQuickItem* piece : pieces) {
        const QRectF shown = shownRect(piece);
        // Half a pixel of slack on each side absorbs fractional layout positions.
        if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown))
            faults.layout << QStringLiteral("leaves the %1x%2 window: %3").arg(bounds.width()).arg(bounds.height()).arg(describe(piece));
        // A picker's text must fit its field.
        if (inherits(piece, "QQuickComboBox"))
            if (auto* field = piece->property("contentItem").value<QQuickItem*>()) {
                // Room is the field's width minus its left and right padding; text more than one
                // pixel wider than that is reported.
                const double room = field->width() - field->property("leftPadding").toDouble() -
                                    field->property("rightPadding").toDouble();
                if (field->property("contentWidth").toDouble() > room + 1)
                    faults.layout << QStringLiteral("picker's text (%1) wider than its field (%2): %3")
                                         .arg(field->property("contentWidth").toDouble()).arg(room).arg(describe(piece));
            }
        if (isText(piece)) {
            // Eliding text may be narrower than its content, so only non-eliding text is checked
            // for width; height is checked either way.
            const bool elides = piece->property("elide").toInt() != Qt::ElideNone;
            const double contentWidth = piece->property("contentWidth").toDouble();
            const double contentHeight = piece->property("contentHeight").toDouble();
            if (!elides && contentWidth > piece->width() + 1)
                faults.layout << QStringLiteral("text wider (%1) than its box: %2").arg(contentWidth).arg(describe(piece));
            if (contentHeight > piece->height() + 1)
                faults.layout << QStringLiteral("text taller (%1) than its box: %2").arg(contentHeight).arg(describe(piece));
        }
    }
    // Every pair is compared once; overlaps of one pixel or less are tolerated, so touching edges
    // do not count.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            const QRectF both = shownRect(pieces[i]).intersected(shownRect(pieces[j]));
            if (both.width() > 1 && both.height() > 1)
                faults.layout << QStringLiteral("%1 overlaps %2").arg(describe(pieces[i]), describe(pieces[j]));
        }

    for (QQuickItem* text : texts) {
        // Disabled texts, texts faded to nothing and texts clipped away entirely are not rated.
        if (!text->isEnabled() || effectiveOpacity(text) <= 0 || shownRect(text).isEmpty()) continue;
        const QColor background = backgroundOf(text, window->color());
        QColor colour = text->property("color").value<QColor>();
        // The text colour is faded by its chain's opacity and then blended over the background, so
        // translucent text is rated as it appears.
        colour.setAlphaF(colour.alphaF() * effectiveOpacity(text));
        const double ratio = contrastRatio(over(colour, background), background);
        const double needed = isLargeText(text) ? 3.0 : 4.5;
        // The message gives the ratio to two decimals and the text colour with its alpha in hex.
        if (ratio < needed)
            faults.contrast << QStringLiteral("%1 reads at %2:1 (%3 on %4), needs %5:1")
                                   .arg(describe(text))
                                   .arg(ratio, 0, 'f', 2)
                                   .arg(colour.name(QColor::HexArgb), background.name())
                                   .arg(needed);
    }
    return faults;
}

}  // namespace testsupport
