// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleControl.h"

// A text box for an assistive tool, one line or several. A tool's edits go in as typing goes in (the
// box's validator and limits, its edit signals) while the box takes typing, and never into a
// read-only box, which offers no editing at all; moving the caret or the selection, or scrolling,
// needs the box within reach, as the mouse does. The kinds of box give the text and carry the moves out.
class AccessibleTextBox : public AccessibleControl,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit AccessibleTextBox(QWidget* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void addSelection(int startOffset, int endOffset) final;
    void removeSelection(int selectionIndex) final;
    void setSelection(int selectionIndex, int startOffset, int endOffset) final;
    void setCursorPosition(int position) final;
    QString text(int startOffset, int endOffset) const final;
    void scrollToSubstring(int startIndex, int endIndex) final;
    QString attributes(int offset, int* startOffset, int* endOffset) const final;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) final;
    void insertText(int offset, const QString& text) final;
    void replaceText(int startOffset, int endOffset, const QString& text) final;

protected:
    virtual bool ReadOnly() const = 0;
    // The box's whole text, as the tool counts its offsets.
    virtual QString Value() const = 0;
    // The moves, once the tool may make them; offsets as the tool gave them.
    virtual void Select(int startOffset, int endOffset) = 0;
    virtual void Deselect() = 0;
    virtual void MoveCaret(int position) = 0;
    virtual void ScrollTo(int startIndex, int endIndex) = 0;
    virtual void TypeOver(int startOffset, int endOffset, const QString& text) = 0;
};
