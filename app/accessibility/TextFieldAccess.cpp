/*
 * Maps a reader's text calls onto the field's QML properties and invokable methods through Qt's
 * meta-object system. Edits go through an input-method event instead of setting the text property.
 * Offsets are clamped to the content length, and only selection index 0 exists.
 */
#include "app/accessibility/TextFieldAccess.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace relikto::accessibility {

TextFieldAccess::TextFieldAccess(QQuickItem* field) : field_(field) {}

QString TextFieldAccess::content() const { return field_ ? field_->property("text").toString() : QString(); }

bool TextFieldAccess::readOnly() const { return !field_ || field_->property("readOnly").toBool(); }

// Both outputs are zeroed first, so any other index, or a gone field, reports 0 to 0.
void TextFieldAccess::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field_) return;
    *startOffset = field_->property("selectionStart").toInt();
    *endOffset = field_->property("selectionEnd").toInt();
}

int TextFieldAccess::selectionCount() const {
    int start = 0, end = 0;
    selection(0, &start, &end);
    // A caret without a selection has its start equal to its end, which counts as no selection.
    return start != end ? 1 : 0;
}

void TextFieldAccess::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TextFieldAccess::removeSelection(int selectionIndex) {
    if (selectionIndex == 0 && field_) QMetaObject::invokeMethod(field_, "deselect");
}

void TextFieldAccess::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0 || !field_) return;
    const int n = characterCount();
    QMetaObject::invokeMethod(field_, "select", Q_ARG(int, std::clamp(startOffset, 0, n)),
                              Q_ARG(int, std::clamp(endOffset, 0, n)));
}

int TextFieldAccess::cursorPosition() const { return field_ ? field_->property("cursorPosition").toInt() : 0; }

void TextFieldAccess::setCursorPosition(int position) {
    if (field_) field_->setProperty("cursorPosition", std::clamp(position, 0, characterCount()));
}

QString TextFieldAccess::text(int startOffset, int endOffset) const {
    const QString all = content();
    const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    // A negative end means up to the end, and the end never drops below the start. On "hello",
    // text(2, -1) gives "llo" and text(3, 1) gives "".
    const int end = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int TextFieldAccess::characterCount() const { return static_cast<int>(content().size()); }

// offset may equal the count, which gives the caret's place after the last character. There the
// next position is the same one, so the width falls back to 1 pixel rather than 0.
QRect TextFieldAccess::characterRect(int offset) const {
    if (!field_ || offset < 0 || offset > characterCount()) return {};
    QRectF at, next;
    QMetaObject::invokeMethod(field_, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, offset));
    QMetaObject::invokeMethod(field_, "positionToRectangle", Q_RETURN_ARG(QRectF, next),
                              Q_ARG(int, std::min(offset + 1, characterCount())));
    at.setWidth(std::max<qreal>(next.x() - at.x(), 1));
    const QRectF scene = field_->mapRectToScene(at);
    if (field_->window() == nullptr) return {};
    return QRect(field_->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

// A linear search over the characters' screen rectangles. It returns -1 when no character holds
// the point, including for an empty field.
int TextFieldAccess::offsetAtPoint(const QPoint& point) const {
    const int n = characterCount();
    for (int i = 0; i < n; ++i)
        if (characterRect(i).contains(point)) return i;
    return -1;
}

void TextFieldAccess::scrollToSubstring(int, int) {}

QString TextFieldAccess::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

void TextFieldAccess::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, QString()); }

void TextFieldAccess::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void TextFieldAccess::replaceText(int startOffset, int endOffset, const QString& text) {
    QQuickItem* it = field_;
    if (it == nullptr || readOnly() || !it->isEnabled()) return;
    const int n = characterCount();
    const int start = std::clamp(startOffset, 0, n);
    // The range is clamped the same way as in text(), so a negative end replaces up to the end of
    // the content.
    const int end = endOffset < 0 ? n : std::clamp(endOffset, start, n);
    // Committed as an input method commits typed text: the caret placed at the start,
    // the range replaced, and the field's own edit signals raised.
    setCursorPosition(start);
    QInputMethodEvent commit;
    // The commit replaces end minus start characters after the caret. replaceText(1, 3, "X") on
    // "abcd" puts the caret at 1 and leaves "aXd". insertText replaces zero characters.
    commit.setCommitString(text, 0, end - start);
    QCoreApplication::sendEvent(it, &commit);
}

}  // namespace relikto::accessibility
