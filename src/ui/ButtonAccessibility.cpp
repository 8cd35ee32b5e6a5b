// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ButtonAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QKeySequence>
#include <QList>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Holds the meta-objects of the window classes registered so far, each once.
// InstallButtonAccessibility adds to it and InOurWindow reads it; while it is empty, the factory
// has not been installed.
QList<const QMetaObject*> windowClasses;

QAccessible::Role RoleFor(const QAbstractButton* button)
{
    if (qobject_cast<const QRadioButton*>(button))
        return QAccessible::RadioButton;
    if (qobject_cast<const QCheckBox*>(button))
        return QAccessible::CheckBox;
    return QAccessible::Button;
}

class ClickingButton final : public QAccessibleWidget {
public:
    explicit ClickingButton(QAbstractButton* button)
        : QAccessibleWidget(button, RoleFor(button))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = Button()->text();
            // The mnemonic marker must not be read out: "&Open" is named "Open".
            return name.remove(QLatin1Char('&'));
        }
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* button = Button();
        state.checkable = button->isCheckable();
        state.checked = button->isChecked();
        state.pressed = button->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(button))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            // A plain push button offers press, a radio button toggle, and a check box both. A
            // disabled button adds neither.
            if (Button()->isCheckable())
                names << toggleAction();
            if (role() != QAccessible::RadioButton)
                names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        // Both actions end in the same click, so toggling a check box runs the handlers a mouse
        // click would.
        if (action == pressAction() || action == toggleAction()) {
            // The tool's call is answered first and the click runs from the event loop right after: a
            // handler that opens a modal window would otherwise hold the call until that window closed.
            // A disabled button ignores the mouse too, also one disabled in the meantime.
            if (widget()->isEnabled()) {
                QAbstractButton* button = Button();
                // The button is also the context object of the queued call: if it is destroyed
                // before the event loop gets there, Qt drops the call and the captured pointer is
                // never used.
                QMetaObject::invokeMethod(
                    button,
                    [button] {
                        if (button->isEnabled())
                            button->click();
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(object()); }
};

// The walk starts at the parent, so a button without one is never matched. Meta-objects are
// compared for identity: a subclass with its own meta-object has to be registered itself.
bool InOurWindow(const QObject* object)
{
    for (const QObject* parent = object->parent(); parent; parent = parent->parent()) {
        if (windowClasses.contains(parent->metaObject()))
            return true;
    }
    return false;
}

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    const bool ours
        = qobject_cast<QPushButton*>(object) || qobject_cast<QRadioButton*>(object) || qobject_cast<QCheckBox*>(object);
    // For a null object or another kind of widget, ours is false and InOurWindow is not reached,
    // which would dereference the null pointer. Returning null leaves the object to Qt's other
    // factories.
    if (!ours || !InOurWindow(button))
        return nullptr;
    return new ClickingButton(button);
}
}

void InstallButtonAccessibility(const QWidget* window)
{
    if (windowClasses.contains(window->metaObject()))
        return;
    // This test has to come before the push_back below: only the first class registered finds the
    // list empty, so the factory is installed once however many classes follow.
    if (windowClasses.isEmpty())
        QAccessible::installFactory(Factory);
    windowClasses.push_back(window->metaObject());
}
