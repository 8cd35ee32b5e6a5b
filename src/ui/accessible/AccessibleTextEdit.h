// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleTextBox.h"

class QPlainTextEdit;
class QTextCursor;

// A multi-line text box (the prompt's text), by the rules of every text box
// (ui/accessible/AccessibleTextBox.h).
class AccessibleTextEdit final : public AccessibleTextBox {
public:
    explicit AccessibleTextEdit(QPlainTextEdit* box);

    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    int cursorPosition() const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

protected:
    bool ReadOnly() const override;
    QString Value() const override;
    void Select(int startOffset, int endOffset) override;
    void Deselect() override;
    void MoveCaret(int position) override;
    void ScrollTo(int startIndex, int endIndex) override;
    void TypeOver(int startOffset, int endOffset, const QString& text) override;

private:
    QPlainTextEdit* Box() const;
    // The box's caret over these offsets, each brought within the text.
    QTextCursor CursorOver(int startOffset, int endOffset) const;
};
