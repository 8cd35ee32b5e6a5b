// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/WindowAccessibility.h"

#include "ui/accessible/AccessibleApplication.h"
#include "ui/accessible/AccessibleButton.h"
#include "ui/accessible/AccessibleComboBox.h"
#include "ui/accessible/AccessibleGroupBox.h"
#include "ui/accessible/AccessibleLineEdit.h"
#include "ui/accessible/AccessibleMenuItem.h"
#include "ui/accessible/AccessibleRowList.h"
#include "ui/accessible/AccessibleTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
// Chooses the accessible interface for each object Qt asks about. InstallWindowAccessibility
// records window classes in this list and installs Factory along with the first one. Factory
// serves the application and menu items wherever they are, but passes a widget to ControlInterface
// only when its window's class is listed. A null answer leaves the object to Qt's other factories
// and its own defaults.
QList<const QMetaObject*> windowClasses;

// The window a control is shown in; for a popup, the window that opened it.
bool InOurWindow(const QWidget* widget)
{
    const QWidget* top = widget->window();
    // A popup is its own window, so the walk goes on from its parent, through nested popups, until
    // it meets an ordinary window or a popup without a parent.
    while (top->windowType() == Qt::Popup && top->parentWidget())
        top = top->parentWidget()->window();
    // Meta-objects are compared exactly, so a subclass with its own Q_OBJECT has to be installed
    // itself.
    return windowClasses.contains(top->metaObject());
}

QAccessibleInterface* ControlInterface(QWidget* widget)
{
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget))
        return new AccessibleButton(static_cast<QAbstractButton*>(widget));
    // A drop-down list's own text box, if it had one, belongs to the list.
    if (auto* box = qobject_cast<QLineEdit*>(widget); box && !qobject_cast<QComboBox*>(widget->parentWidget()))
        return new AccessibleLineEdit(box);
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return new AccessibleTextEdit(text);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return new AccessibleComboBox(combo);
    if (auto* list = qobject_cast<QTableView*>(widget))
        return new AccessibleRowList(list);
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return new AccessibleGroupBox(box);
    return nullptr;
}

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (!object)
        return nullptr;
    if (object == qApp)
        return new AccessibleApplication;
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (QWidget* owner = AccessibleMenuItem::OwnerOf(action))
            return new AccessibleMenuItem(owner, action);
        return nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->isWindow() || !InOurWindow(widget))
        return nullptr;
    return ControlInterface(widget);
}
}

void InstallWindowAccessibility(const QWidget* window)
{
    // CMyDialog calls this from its constructor for every prompt, so repeats must change nothing.
    // There metaObject() gives the class whose constructor is running.
    if (windowClasses.contains(window->metaObject()))
        return;
    // The empty list marks the first call, so this test has to come before the class is added.
    if (windowClasses.isEmpty())
        QAccessible::installFactory(Factory);
    windowClasses.push_back(window->metaObject());
}
