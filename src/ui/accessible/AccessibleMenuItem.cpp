// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleMenuItem.h"

#include "ui/accessible/UserReach.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QWindow>

namespace {
// Presents one QAction of a menu or menu bar to assistive tools, with its text split at the tab
// into a name and a key. Owner and action are held by QPointer, so once either is destroyed
// isValid turns false and text, rect and state answer empty. An action asked for by a tool must
// pass ToolMayChoose; a press is then queued and checked again just before Choose runs it, while a
// submenu is opened or closed directly.
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // A doubled ampersand stands for a literal one, so "Save && E&xit" reads "Save &
            // Exit". A single one only marks the mnemonic and is dropped, also at the end of the
            // text.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// The item's caption, before the tab behind which the menu shows its key.
QString Caption(const QString& text)
{
    return text.section(QLatin1Char('\t'), 0, 0);
}

// The key the menu shows behind the tab ("Ctrl + Shift + S"), as a key sequence; empty if none.
QKeySequence KeyHint(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {};
    QString keys = text.mid(tab + 1).trimmed();
    // "Ctrl + Shift + S" becomes "Ctrl+Shift+S", the spelling without spaces that portable key
    // text uses.
    keys.replace(QRegularExpression(QStringLiteral("\\s*\\+\\s*")), QStringLiteral("+"));
    return QKeySequence::fromString(keys, QKeySequence::PortableText);
}

// Chooses the item as a click would: an open menu closes and hands the item to whoever runs it
// (a popup's exec() returns it); an item of a closed menu is triggered.
void Choose(QWidget* owner, QAction* action)
{
    auto* menu = qobject_cast<QMenu*>(owner);
    if (menu && menu->isVisible() && !action->menu()) {
        // Return acts on the active action, so the item must be made active before the key is
        // sent. A bare trigger() would leave the popup open and its exec() still waiting.
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return;
    }
    action->trigger();
}
}

AccessibleMenuItem::AccessibleMenuItem(QWidget* owner, QAction* action)
    : menuOwner(owner)
    , item(action)
{
}

QWidget* AccessibleMenuItem::OwnerOf(const QAction* action)
{
    for (QObject* owner : action->associatedObjects()) {
        // An action can also sit in other objects, such as a toolbar, which are passed over. If
        // several menus show it, the first one found is the owner.
        if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner)) {
            auto* widget = static_cast<QWidget*>(owner);
            if (widget->actions().contains(action))
                return widget;
        }
    }
    return nullptr;
}

bool AccessibleMenuItem::WithinReach() const
{
    return MenuItemWithinUserReach(menuOwner, item);
}

bool AccessibleMenuItem::isValid() const
{
    return menuOwner && item;
}

QObject* AccessibleMenuItem::object() const
{
    return item;
}

QWindow* AccessibleMenuItem::window() const
{
    QWidget* top = menuOwner ? menuOwner->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(menuOwner);
}

int AccessibleMenuItem::childCount() const
{
    return item && item->menu() ? 1 : 0;
}

QAccessibleInterface* AccessibleMenuItem::child(int index) const
{
    return index == 0 && item && item->menu() ? QAccessible::queryAccessibleInterface(item->menu()) : nullptr;
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface* child) const
{
    return child && item && item->menu() && child->object() == item->menu() ? 0 : -1;
}

QAccessibleInterface* AccessibleMenuItem::childAt(int x, int y) const
{
    QAccessibleInterface* submenu = child(0);
    return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return WithoutMnemonic(Caption(item->text()));
    case QAccessible::Accelerator: {
        // The key written in the text wins over the action's own shortcut, and the mnemonic comes
        // last: where mnemonics are enabled, "&Open" with neither gives Alt+O.
        QKeySequence key = KeyHint(item->text());
        if (key.isEmpty())
            key = item->shortcut();
        if (key.isEmpty())
            key = QKeySequence::mnemonic(item->text());
        return key.toString(QKeySequence::NativeText);
    }
    default:
        return {};
    }
}

QRect AccessibleMenuItem::rect() const
{
    QRect at;
    if (!isValid())
        return at;
    // actionGeometry counts from the corner of the bar or menu, while accessible rectangles are in
    // screen coordinates.
    if (auto* bar = qobject_cast<QMenuBar*>(menuOwner.data()))
        at = bar->actionGeometry(item).translated(bar->mapToGlobal(QPoint(0, 0)));
    else if (auto* menu = qobject_cast<QMenu*>(menuOwner.data()))
        at = menu->actionGeometry(item).translated(menu->mapToGlobal(QPoint(0, 0)));
    return at;
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return item && item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State s;
    if (!isValid())
        return s;
    if (!menuOwner->testAttribute(Qt::WA_WState_Visible) || !item->isVisible())
        s.invisible = true;
    if (auto* menu = qobject_cast<QMenu*>(menuOwner.data()))
        s.focused = menu->activeAction() == item;
    else if (auto* bar = qobject_cast<QMenuBar*>(menuOwner.data()))
        s.focused = bar->activeAction() == item;
    if (menuOwner->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menuOwner))
        s.hotTracked = true;
    // The same test decides whether actionNames offers anything, so an item that reads as disabled
    // has no action to offer.
    s.disabled = !WithinReach();
    s.checked = item->isChecked();
    s.checkable = item->isCheckable();
    return s;
}

void* AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    if (!WithinReach())
        return {};
    return { item->menu() ? showMenuAction() : pressAction() };
}

void AccessibleMenuItem::doAction(const QString& action)
{
    if (!ToolMayChoose(menuOwner, item, action))
        return;
    // The action must fit the item: a press for a plain item, show menu for one with a submenu.
    // Any other pairing does nothing.
    if (action == pressAction() && !item->menu()) {
        // The item is the context object, so the queued call is dropped if the action is destroyed
        // first. The owner is copied as a QPointer and reads as null if the menu has gone by then.
        QMetaObject::invokeMethod(
            item,
            [owner = menuOwner, chosen = item, action] {
                // Asked again because the menu or its window may have changed between the tool's
                // call and this event.
                if (ToolMayChoose(owner, chosen, action))
                    Choose(owner, chosen);
            },
            Qt::QueuedConnection);
    } else if (action == showMenuAction() && item->menu()) {
        // Opening a submenu returns at once, as in Qt's own item.
        if (item->menu()->isVisible())
            item->menu()->hide();
        else if (auto* bar = qobject_cast<QMenuBar*>(menuOwner.data()))
            bar->setActiveAction(item);
        else if (auto* menu = qobject_cast<QMenu*>(menuOwner.data()))
            menu->setActiveAction(item);
    }
}
