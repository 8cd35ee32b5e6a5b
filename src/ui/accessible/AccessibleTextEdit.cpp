// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleTextEdit.h"

#include "ui/accessible/UserReach.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

AccessibleTextEdit::AccessibleTextEdit(QPlainTextEdit* box)
    : AccessibleControl(box, QAccessible::EditableText)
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
    const int end = endOffset < 0 ? length : qBound(0, endOffset, length);
    QTextCursor cursor = Box()->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

void* AccessibleTextEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Box()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleControl::interface_cast(type);
}

QString AccessibleTextEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Box()->toPlainText();
    return AccessibleControl::text(t);
}

void AccessibleTextEdit::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        replaceText(0, characterCount(), text);
}

QAccessible::State AccessibleTextEdit::state() const
{
    QAccessible::State state = AccessibleControl::state();
    state.multiLine = true;
    state.readOnly = Box()->isReadOnly();
    state.editable = !Box()->isReadOnly();
    state.selectableText = true;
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

void AccessibleTextEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0 || !ToolMayAct(Box(), QStringLiteral("selection")))
        return;
    QTextCursor cursor = Box()->textCursor();
    cursor.clearSelection();
    Box()->setTextCursor(cursor);
}

void AccessibleTextEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && ToolMayAct(Box(), QStringLiteral("selection")))
        Box()->setTextCursor(CursorOver(startOffset, endOffset));
}

int AccessibleTextEdit::cursorPosition() const
{
    return Box()->textCursor().position();
}

void AccessibleTextEdit::setCursorPosition(int position)
{
    if (ToolMayAct(Box(), QStringLiteral("caret move")))
        Box()->setTextCursor(CursorOver(position, position));
}

QString AccessibleTextEdit::text(int startOffset, int endOffset) const
{
    // The document's positions count a line break as one character, as the plain text does.
    return Box()->toPlainText().mid(startOffset, endOffset - startOffset);
}

int AccessibleTextEdit::characterCount() const
{
    return Box()->document()->characterCount() - 1;
}

QRect AccessibleTextEdit::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor at(Box()->document());
    at.setPosition(offset);
    const QRect caret = Box()->cursorRect(at);
    const QChar character = Box()->document()->characterAt(offset);
    const int width = QFontMetrics(Box()->font()).horizontalAdvance(character);
    return QRect(caret.x(), caret.y(), width, caret.height()).translated(Box()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleTextEdit::offsetAtPoint(const QPoint& point) const
{
    return Box()->cursorForPosition(Box()->viewport()->mapFromGlobal(point)).position();
}

void AccessibleTextEdit::scrollToSubstring(int startIndex, int endIndex)
{
    if (!ToolMayAct(Box(), QStringLiteral("scroll")))
        return;
    Box()->setTextCursor(CursorOver(startIndex, endIndex));
    Box()->ensureCursorVisible();
}

QString AccessibleTextEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleTextEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleTextEdit::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleTextEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!ToolMayAct(Box(), QStringLiteral("typed text"), true))
        return;
    // Typed over the range: the box's text and its change signal follow, as for the keyboard.
    QTextCursor cursor = CursorOver(startOffset, endOffset);
    cursor.insertText(text);
    Box()->setTextCursor(cursor);
}
