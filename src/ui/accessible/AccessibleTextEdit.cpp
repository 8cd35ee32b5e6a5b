// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleTextEdit.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

// Carries out the text box moves on a QPlainTextEdit through QTextCursor. textCursor() returns a
// copy, so a move takes effect only once setTextCursor hands the changed cursor back. CursorOver
// turns a tool's offsets into such a cursor, bounded by characterCount, and selecting, caret
// moves, scrolling and typing all build on it.
AccessibleTextEdit::AccessibleTextEdit(QPlainTextEdit* box)
    : AccessibleTextBox(box)
{
}

QPlainTextEdit* AccessibleTextEdit::Box() const
{
    return static_cast<QPlainTextEdit*>(object());
}

QTextCursor AccessibleTextEdit::CursorOver(int startOffset, int endOffset) const
{
    const int length = characterCount();
    const int start = qBound(0, startOffset, length);
    // A negative end stands for the end of the text. With 10 characters, 4 and -1 cover 4 to 10,
    // and so do 4 and 25, as the end is cut to the length.
    const int end = endOffset < 0 ? length : qBound(0, endOffset, length);
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(start);
    // The anchor stays at start and the caret goes to end, so a start after the end gives a
    // selection made backwards.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

bool AccessibleTextEdit::ReadOnly() const
{
    return Box()->isReadOnly();
}

QString AccessibleTextEdit::Value() const
{
    // The document's positions count a line break as one character, as the plain text does.
    return Box()->toPlainText();
}

QAccessible::State AccessibleTextEdit::state() const
{
    QAccessible::State state = AccessibleTextBox::state();
    state.multiLine = true;
    return state;
}

void AccessibleTextEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = Box()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int AccessibleTextEdit::selectionCount() const
{
    return Box()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleTextEdit::Deselect()
{
    QTextCursor cursor = Box()->textCursor();
    // The caret stays where it is; only the anchor joins it.
    cursor.clearSelection();
    Box()->setTextCursor(cursor);
}

void AccessibleTextEdit::Select(int startOffset, int endOffset)
{
    Box()->setTextCursor(CursorOver(startOffset, endOffset));
}

int AccessibleTextEdit::cursorPosition() const
{
    return Box()->textCursor().position();
}

void AccessibleTextEdit::MoveCaret(int position)
{
    Box()->setTextCursor(CursorOver(position, position));
}

int AccessibleTextEdit::characterCount() const
{
    // The document also counts its closing paragraph separator, which the plain text lacks. An
    // empty box counts 1 there and reports 0 here.
    return Box()->document()->characterCount() - 1;
}

QRect AccessibleTextEdit::characterRect(int offset) const
{
    // The offset just past the last character is a valid caret position but has no character, so
    // it gives an empty rectangle.
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor at(Box()->document());
    at.setPosition(offset);
    const QRect caret = Box()->cursorRect(at);
    const QChar character = Box()->document()->characterAt(offset);
    const int width = QFontMetrics(Box()->font()).horizontalAdvance(character);
    // cursorRect is as thin as the caret and relative to the viewport, so the width comes from the
    // font and the result is moved to screen coordinates.
    return QRect(caret.x(), caret.y(), width, caret.height()).translated(Box()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleTextEdit::offsetAtPoint(const QPoint& point) const
{
    return Box()->cursorForPosition(Box()->viewport()->mapFromGlobal(point)).position();
}

void AccessibleTextEdit::ScrollTo(int startIndex, int endIndex)
{
    // The range becomes the selection with the caret at endIndex, and it is the caret that
    // ensureCursorVisible brings into view.
    Box()->setTextCursor(CursorOver(startIndex, endIndex));
    Box()->ensureCursorVisible();
}

void AccessibleTextEdit::TypeOver(int startOffset, int endOffset, const QString& text)
{
    // Typed over the range: the box's text and its change signal follow, as for the keyboard.
    QTextCursor cursor = CursorOver(startOffset, endOffset);
    // insertText first removes what the cursor selects, so an empty text just deletes the range.
    // The caret ends up behind the new text.
    cursor.insertText(text);
    Box()->setTextCursor(cursor);
}
