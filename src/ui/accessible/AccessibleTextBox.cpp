// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleTextBox.h"

#include "ui/accessible/UserReach.h"

// Answers an assistive tool's text requests and hands the work to the virtual methods that each
// kind of box supplies. Requests that act on the box ask ToolMayAct first and do nothing when it
// refuses, while reading text and state is not gated. setText, deleteText and insertText are all
// forms of replaceText, so typing has a single gate.
AccessibleTextBox::AccessibleTextBox(QWidget* box)
    : AccessibleControl(box, QAccessible::EditableText)
{
}

void* AccessibleTextBox::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a base class with its own address inside the object. Since the result is a
    // void pointer, the cast must pick the right base here; a plain this would point at the wrong
    // one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !ReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return AccessibleControl::interface_cast(type);
}

QString AccessibleTextBox::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return Value();
    return AccessibleControl::text(t);
}

void AccessibleTextBox::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        replaceText(0, characterCount(), text);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = AccessibleControl::state();
    state.readOnly = ReadOnly();
    state.editable = !ReadOnly();
    state.selectableText = true;
    return state;
}

void AccessibleTextBox::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextBox::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && ToolMayAct(widget(), QStringLiteral("selection")))
        Deselect();
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The index is tested first, so a request for another selection is ignored without a logged
    // refusal.
    if (selectionIndex == 0 && ToolMayAct(widget(), QStringLiteral("selection")))
        Select(startOffset, endOffset);
}

void AccessibleTextBox::setCursorPosition(int position)
{
    if (ToolMayAct(widget(), QStringLiteral("caret move")))
        MoveCaret(position);
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    // The end is exclusive: offsets 2 and 5 give three characters, those at 2, 3 and 4.
    return Value().mid(startOffset, endOffset - startOffset);
}

void AccessibleTextBox::scrollToSubstring(int startIndex, int endIndex)
{
    if (ToolMayAct(widget(), QStringLiteral("scroll")))
        ScrollTo(startIndex, endIndex);
}

QString AccessibleTextBox::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void AccessibleTextBox::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString& text)
{
    // The last argument marks the request as typing, which makes ToolMayAct refuse a read-only box
    // as well.
    if (ToolMayAct(widget(), QStringLiteral("typed text"), true))
        TypeOver(startOffset, endOffset, text);
}
