// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleLineEdit.h"

#include "ui/accessible/UserReach.h"

#include <QFontMetrics>
#include <QLineEdit>

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* box)
    : AccessibleControl(box, QAccessible::EditableText)
{
}

QLineEdit* AccessibleLineEdit::Box() const
{
    return static_cast<QLineEdit*>(object());
}

void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !Box()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleControl::interface_cast(type);
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Box()->text();
    return AccessibleControl::text(t);
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        replaceText(0, characterCount(), text);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = AccessibleControl::state();
    state.readOnly = Box()->isReadOnly();
    state.editable = !Box()->isReadOnly();
    state.selectableText = true;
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

void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && ToolMayAct(Box(), QStringLiteral("selection")))
        Box()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0 || !ToolMayAct(Box(), QStringLiteral("selection")))
        return;
    const int length = characterCount();
    const int start = qBound(0, startOffset, length);
    const int end = endOffset < 0 ? length : qBound(0, endOffset, length);
    Box()->setSelection(start, end - start);
}

int AccessibleLineEdit::cursorPosition() const
{
    return Box()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    if (ToolMayAct(Box(), QStringLiteral("caret move")))
        Box()->setCursorPosition(qBound(0, position, characterCount()));
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    return Box()->text().mid(startOffset, endOffset - startOffset);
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
    const int x
        = caret.x() + metrics.horizontalAdvance(shown.left(offset)) - metrics.horizontalAdvance(shown.left(caretAt));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
    return local.translated(Box()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    if (!ToolMayAct(Box(), QStringLiteral("scroll")))
        return;
    Box()->setCursorPosition(endIndex);
    Box()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleLineEdit::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (!ToolMayAct(Box(), QStringLiteral("typed text"), true))
        return;
    const int length = characterCount();
    const int start = qBound(0, startOffset, length);
    const int end = endOffset < 0 ? length : qBound(start, endOffset, length);
    // As typed over a selection: the validator, the length limit and the undo steps take part.
    Box()->setSelection(start, end - start);
    if (text.isEmpty())
        Box()->del();
    else
        Box()->insert(text);
}
