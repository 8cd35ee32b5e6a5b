// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MenuAccessibility.h"

#include <QAccessibleObject>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace {
// A menu opened from a menu bar or another menu is reached through them already.
bool IsOwnPopup(const QMenu* menu)
{
    // The associated objects are those the menu's action was added to. Being in a menu or menu bar
    // rules the menu out; being on some other widget does not.
    for (const QObject* owner : menu->menuAction()->associatedObjects()) {
        if (qobject_cast<const QMenu*>(owner) || qobject_cast<const QMenuBar*>(owner))
            return false;
    }
    return menu->isVisible();
}

// The list is built anew at each call and nothing is kept, so an index into it holds only until a
// popup opens or closes.
QList<QMenu*> OpenMenus()
{
    QList<QMenu*> menus;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && IsOwnPopup(menu))
            menus.push_back(menu);
    }
    return menus;
}

class ApplicationWithMenus final : public QAccessibleApplication {
public:
    // Popups are numbered after Qt's own children: with 2 windows and one open popup the count is
    // 3 and the popup is child 2. The three overrides must keep to this same order.
    int childCount() const override { return QAccessibleApplication::childCount() + int(OpenMenus().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = OpenMenus();
        index -= windows;
        // A popup may have closed since the tool asked for the count, so an index past the end
        // gives null.
        return index < menus.size() ? QAccessible::queryAccessibleInterface(menus[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child)
            return index;
        // An object that is no menu casts to null, which is not in the list, and so ends as -1.
        const int at = int(OpenMenus().indexOf(qobject_cast<QMenu*>(child->object())));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + at;
    }
};

// The menu or menu bar that shows the action.
QWidget* OwnerOf(const QAction* action)
{
    // An action can also belong to other widgets, such as a window that holds it for its shortcut;
    // those are passed over. If several menus show it, the first one found counts as its owner.
    for (QObject* owner : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner)) {
            auto* widget = static_cast<QWidget*>(owner);
            if (widget->actions().contains(action))
                return widget;
        }
    }
    return nullptr;
}

QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A doubled mark gives one ampersand and a single one is dropped, even at the end: "&Open"
        // becomes "Open" and "Save && Close" becomes "Save & Close".
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// Chooses the item as a click would: an open menu closes and hands the item to whoever runs it
// (a popup's exec() returns it); an item of a closed menu is triggered.
void Choose(QWidget* owner, QAction* action)
{
    // The choice runs later than the press that asked for it, and the item may have been disabled
    // in between, so this is checked again here.
    if (!action->isEnabled())
        return;
    auto* menu = qobject_cast<QMenu*>(owner);
    if (menu && menu->isVisible() && !action->menu()) {
        // The Return key acts on the menu's active item, so the item has to be made active before
        // the key is sent.
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return;
    }
    action->trigger();
}

// A menu item as Qt's own shows it (name, key, state, place, submenu), except that its press answers
// the tool at once and chooses the item from the event loop right after: a command that opens a
// modal window (File > Open, the file dialog) would otherwise hold the tool's call until it closed.
class DeferredMenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DeferredMenuItem(QWidget* owner, QAction* action)
        : menuOwner(owner)
        , item(action)
    {
    }

    // A tool may hold on to this object after the menu or the action is deleted. Both pointers
    // turn null then, and the methods that need them check first.
    bool isValid() const override { return menuOwner && item; }
    QObject* object() const override { return item; }

    QWindow* window() const override
    {
        QWidget* top = menuOwner ? menuOwner->window() : nullptr;
        return top ? top->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menuOwner); }
    // The submenu, if there is one, is the item's only child.
    int childCount() const override { return item && item->menu() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && item && item->menu() ? QAccessible::queryAccessibleInterface(item->menu()) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && item && item->menu() && child->object() == item->menu() ? 0 : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return WithoutMnemonic(item->text());
        case QAccessible::Accelerator:
            // A real shortcut goes before the mnemonic; without one, "&Open" gives Alt+O.
            if (!item->shortcut().isEmpty())
                return item->shortcut().toString();
            return QKeySequence::mnemonic(item->text()).toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        // The geometry of an action is relative to its menu or bar, while accessibility rectangles
        // are in screen coordinates, hence the mapping. An item whose menu or action is gone has
        // an empty rectangle.
        QRect at;
        if (!isValid())
            return at;
        if (auto* bar = qobject_cast<QMenuBar*>(menuOwner.data()))
            at = bar->actionGeometry(item).translated(bar->mapToGlobal(QPoint(0, 0)));
        else if (auto* menu = qobject_cast<QMenu*>(menuOwner.data()))
            at = menu->actionGeometry(item).translated(menu->mapToGlobal(QPoint(0, 0)));
        return at;
    }

    QAccessible::Role role() const override
    {
        return item && item->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // An item counts as invisible while its menu is closed, even if the action itself is
        // visible.
        if (!menuOwner->testAttribute(Qt::WA_WState_Visible) || !item->isVisible())
            s.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(menuOwner.data()))
            s.focused = menu->activeAction() == item;
        else if (auto* bar = qobject_cast<QMenuBar*>(menuOwner.data()))
            s.focused = bar->activeAction() == item;
        if (menuOwner->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menuOwner))
            s.hotTracked = true;
        // A separator cannot be chosen, so it is reported as disabled whatever its action says.
        s.disabled = item->isSeparator() || !item->isEnabled();
        s.checked = item->isChecked();
        s.checkable = item->isCheckable();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the result is a void pointer: the action interface is the
        // second base class and may lie at another address than the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!item || item->isSeparator())
            return {};
        // An item with a submenu offers to open it; any other item but a separator offers the
        // press.
        return { item->menu() ? showMenuAction() : pressAction() };
    }

    void doAction(const QString& action) override
    {
        if (!isValid() || !item->isEnabled())
            return;
        if (action == pressAction()) {
            // The call is tied to the action, so Qt drops it if the action is deleted before the
            // event loop gets to it. The lambda copies the two guarded pointers instead of
            // capturing this, since the tool's interface object may be gone by then.
            QMetaObject::invokeMethod(
                item,
                [owner = menuOwner, chosen = item] {
                    // The menu can be deleted while the action lives on, so both are checked.
                    if (owner && chosen)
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

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QWidget> menuOwner;
    QPointer<QAction> item;
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    // The null check matters because qApp is itself null while no application object exists, and
    // the two would compare equal.
    if (object && object == qApp)
        return new ApplicationWithMenus;
    if (auto* action = qobject_cast<QAction*>(object)) {
        // An action that no menu or menu bar shows falls through to null, which leaves the object
        // to Qt's other factories.
        if (QWidget* owner = OwnerOf(action))
            return new DeferredMenuItem(owner, action);
    }
    return nullptr;
}
}

void InstallMenuAccessibility()
{
    // The static's initializer runs at the first call only, so calling this again does not install
    // the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
