// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QWidget;

// A menu item as Qt's own shows it (place, state, submenu), read as a sighted user reads it: its
// text without the key hint, which it reports as its shortcut instead. Its press answers the tool at
// once and chooses the item from the event loop right after: a command that opens a modal window
// (File > Open, the file dialog) would otherwise hold the tool's call until it closed. It is offered
// and taken only while the mouse could choose it (ui/accessible/UserReach.h).
class AccessibleMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // `owner`: the menu or menu bar that shows the item.
    AccessibleMenuItem(QWidget* owner, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The menu or menu bar that shows the action, or nullptr.
    static QWidget* OwnerOf(const QAction* action);

private:
    bool WithinReach() const;

    QPointer<QWidget> menuOwner;
    QPointer<QAction> item;
};
