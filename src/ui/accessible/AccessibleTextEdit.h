// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleControl.h"

class QPlainTextEdit;
class QTextCursor;

// A multi-line text box (the prompt's text), by the same rules as the one-line boxes
// (ui/accessible/AccessibleLineEdit.h): a tool's edits go in as typing does, only while the box
// takes typing; the caret and the selection move only while it is within reach.
class AccessibleTextEdit final : public AccessibleControl,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextEdit(QPlainTextEdit* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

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
    QPlainTextEdit* Box() const;
    // The box's caret over these offsets, each brought within the text.
    QTextCursor CursorOver(int startOffset, int endOffset) const;
};
