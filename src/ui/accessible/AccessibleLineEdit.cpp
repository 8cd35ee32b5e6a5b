// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleLineEdit.h"

#include <QFontMetrics>
#include <QLineEdit>

// Answers the text box base from a QLineEdit: text, selection, caret and geometry are read from
// the widget at each call, with no copy kept. TypeOver edits by selecting first, so it moves the
// caret and the selection as well.
AccessibleLineEdit::AccessibleLineEdit(QLineEdit* box)
    : AccessibleTextBox(box)
{
}

QLineEdit* AccessibleLineEdit::Box() const
{
    return static_cast<QLineEdit*>(object());
}

bool AccessibleLineEdit::ReadOnly() const
{
    return Box()->isReadOnly();
}

QString AccessibleLineEdit::Value() const
{
    return Box()->text();
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = AccessibleTextBox::state();
    state.selected = Box()->hasSelectedText();
    return state;
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && Box()->hasSelectedText()) {
        *startOffset = Box()->selectionStart();
        *endOffset = Box()->selectionEnd();
    }
}

int AccessibleLineEdit::selectionCount() const
{
    return Box()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::Deselect()
{
    Box()->deselect();
}

void AccessibleLineEdit::Select(int startOffset, int endOffset)
{
    const int length = characterCount();
    const int start = qBound(0, startOffset, length);
    // A negative end means the end of the text: with 5 characters, (2, -1) selects from 2 with
    // length 3. An end before the start gives a negative length, which QLineEdit takes as a
    // selection running backwards.
    const int end = endOffset < 0 ? length : qBound(0, endOffset, length);
    Box()->setSelection(start, end - start);
}

int AccessibleLineEdit::cursorPosition() const
{
    return Box()->cursorPosition();
}

void AccessibleLineEdit::MoveCaret(int position)
{
    Box()->setCursorPosition(qBound(0, position, characterCount()));
}

int AccessibleLineEdit::characterCount() const
{
    return int(Box()->text().size());
}

QRect AccessibleLineEdit::characterRect(int offset) const
{
    const QString shown = Box()->text();
    if (offset < 0 || offset >= shown.size())
        return {};
    // Measured from the caret, which the box places with its scrolling and alignment.
    const QFontMetrics metrics(Box()->font());
    const QRect caret = Box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretAt = Box()->cursorPosition();
    // With the caret at 3 in "abcd", offset 1 lies at the caret's x plus the width of "a" minus
    // the width of "abc", so to the left of the caret.
    const int x
        = caret.x() + metrics.horizontalAdvance(shown.left(offset)) - metrics.horizontalAdvance(shown.left(caretAt));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return local.translated(Box()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

void AccessibleLineEdit::ScrollTo(int startIndex, int endIndex)
{
    // The end is brought into view first and the start last, so the start stays visible when the
    // range is wider than the box. The caret is left at the start.
    Box()->setCursorPosition(endIndex);
    Box()->setCursorPosition(startIndex);
}

void AccessibleLineEdit::TypeOver(int startOffset, int endOffset, const QString& text)
{
    const int length = characterCount();
    const int start = qBound(0, startOffset, length);
    // Unlike in Select, the end cannot fall before the start: (4, 2) with the text "x" inserts at
    // 4 and replaces nothing.
    const int end = endOffset < 0 ? length : qBound(start, endOffset, length);
    // As typed over a selection: the validator, the length limit and the undo steps take part.
    Box()->setSelection(start, end - start);
    if (text.isEmpty())
        Box()->del();
    else
        Box()->insert(text);
}
