#pragma once
// A one-line text field (a Qt Quick TextInput or TextField) read and typed by a screen
// reader: its content through the text interface (characters, caret, selection, where
// each character is drawn) and edits through the editable-text interface. An edit made
// through the interface is the person's own: it reaches the field as typed text (an
// input method's commit), so its textEdited handlers run and a filter field filters.
// A read-only or disabled field refuses edits.
//
// Part of the field's AccessibleItem, which hands it out. GUI thread only. Holds the
// item weakly: once it is gone every answer is empty.
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QPointer>

class QQuickItem;

namespace relikto::accessibility {

class TextFieldAccess : public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit TextFieldAccess(QQuickItem* field);

    QString content() const;
    bool readOnly() const;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QPointer<QQuickItem> field_;
};

}  // namespace relikto::accessibility
