// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/UserReach.h"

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

bool BlockedByModal(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || WithinWindow(window, modal))
        return false;
    // A window-modal dialog holds only the windows it belongs to.
    if (modal->windowModality() == Qt::WindowModal)
        return WithinWindow(modal, window);
    return true;
}
}

bool WithinUserReach(const QWidget* control)
{
    if (!control || !control->isEnabled() || !control->isVisible())
        return false;
    const QWidget* window = control->window();
    return window->windowType() == Qt::Popup || !BlockedByModal(window);
}

bool TakesTyping(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box); line && line->isReadOnly())
        return false;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box); text && text->isReadOnly())
        return false;
    return WithinUserReach(box);
}

bool MenuWithinUserReach(const QMenu* menu)
{
    if (!menu || !menu->isEnabled())
        return false;
    if (menu->isVisible())
        return WithinUserReach(menu);
    const QAction* opening = menu->menuAction();
    if (!opening->isEnabled() || !opening->isVisible())
        return false;
    // A closed menu opens from the menu bar or the menu that shows it as an item.
    for (const QObject* opener : opening->associatedObjects()) {
        if (const auto* bar = qobject_cast<const QMenuBar*>(opener); bar && WithinUserReach(bar))
            return true;
        if (const auto* parent = qobject_cast<const QMenu*>(opener);
            parent && parent != menu && MenuWithinUserReach(parent))
            return true;
    }
    return false;
}
