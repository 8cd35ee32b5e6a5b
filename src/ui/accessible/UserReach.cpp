// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/UserReach.h"

#include "platform/Logging.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {
// Whether `window` is `owner` or one of the windows it opened (its popups, its child dialogs).
bool WithinWindow(const QWidget* window, const QWidget* owner)
{
    for (const QWidget* at = window; at; at = at->parentWidget()) {
        if (at == owner)
            return true;
    }
    return false;
}

// The modal window that holds `window`, or nullptr.
const QWidget* BlockingModal(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || WithinWindow(window, modal))
        return nullptr;
    // A window-modal dialog holds only the windows it belongs to.
    if (modal->windowModality() == Qt::WindowModal && !WithinWindow(modal, window))
        return nullptr;
    return modal;
}

bool ReadOnly(const QWidget* box)
{
    const auto* line = qobject_cast<const QLineEdit*>(box);
    const auto* text = qobject_cast<const QPlainTextEdit*>(box);
    return (line && line->isReadOnly()) || (text && text->isReadOnly());
}

// Why the mouse could not act on the control now; empty when it could.
QString OutOfReachCause(const QWidget* control, bool typing)
{
    if (!control)
        return QStringLiteral("it is gone");
    if (!control->isEnabled())
        return QStringLiteral("it is greyed");
    if (!control->isVisible())
        return QStringLiteral("it is hidden");
    if (control->window()->windowType() != Qt::Popup) {
        if (const QWidget* modal = BlockingModal(control->window()))
            return QStringLiteral("the window \"%1\" is open over it").arg(modal->windowTitle());
    }
    if (typing && ReadOnly(control))
        return QStringLiteral("it is read-only");
    return {};
}

// A menu's items can be chosen: the menu is open and within reach, or closed and opened from a menu
// bar or a menu within reach.
bool MenuWithinUserReach(const QMenu* menu)
{
    if (!menu || !menu->isEnabled())
        return false;
    if (menu->isVisible())
        return OutOfReachCause(menu, false).isEmpty();
    const QAction* opening = menu->menuAction();
    if (!opening->isEnabled() || !opening->isVisible())
        return false;
    // A closed menu opens from the menu bar or the menu that shows it as an item.
    for (const QObject* opener : opening->associatedObjects()) {
        if (const auto* bar = qobject_cast<const QMenuBar*>(opener); bar && OutOfReachCause(bar, false).isEmpty())
            return true;
        if (const auto* parent = qobject_cast<const QMenu*>(opener);
            parent && parent != menu && MenuWithinUserReach(parent))
            return true;
    }
    return false;
}

// Why the mouse could not choose the item of a menu or menu bar (`owner`) now; empty when it could.
QString MenuItemOutOfReachCause(const QWidget* owner, const QAction* item)
{
    if (!owner || !item)
        return QStringLiteral("it is gone");
    if (!item->isEnabled())
        return QStringLiteral("it is greyed");
    if (!item->isVisible() || item->isSeparator())
        return QStringLiteral("it is hidden");
    if (const auto* menu = qobject_cast<const QMenu*>(owner))
        return MenuWithinUserReach(menu) ? QString() : QStringLiteral("its menu cannot be opened now");
    return OutOfReachCause(owner, false);
}

QString NameOf(const QWidget* control)
{
    if (!control)
        return {};
    return control->accessibleName().isEmpty() ? control->objectName() : control->accessibleName();
}

bool LogRefusal(const QString& request, const QString& control, const QString& cause)
{
    qCDebug(lcDesktop).noquote() << "An assistive tool's" << request << "on" << control << "was refused:" << cause;
    return false;
}
}

bool WithinUserReach(const QWidget* control)
{
    return OutOfReachCause(control, false).isEmpty();
}

bool ToolMayAct(const QWidget* control, const QString& request, bool typing)
{
    const QString cause = OutOfReachCause(control, typing);
    return cause.isEmpty() || LogRefusal(request, NameOf(control), cause);
}

bool MenuItemWithinUserReach(const QWidget* owner, const QAction* item)
{
    return MenuItemOutOfReachCause(owner, item).isEmpty();
}

bool ToolMayChoose(const QWidget* owner, const QAction* item, const QString& request)
{
    const QString cause = MenuItemOutOfReachCause(owner, item);
    if (cause.isEmpty())
        return true;
    const QString name = item ? item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) : QString();
    return LogRefusal(request, name, cause);
}
