// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/FakePlatform.h"
#include "ui/AlarmDlg.h"
#include "ui/prompt/CMyDialog.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QStringList>
#include <QtGlobal>

// What tests read of the window beyond its form: the log's entries, a menu's items, the prompt a
// modal run opened.

// The log's entries, oldest first; none for an empty log.
inline QStringList LogEntries(const CAlarmDlg& dlg)
{
    const QString log = QString::fromUtf8(dlg.LogText());
    return log.isEmpty() ? QStringList() : log.split(QStringLiteral("\r\n\r\n"));
}

// The menu's item with this text, or null.
inline QAction* ActionWithText(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A scripted answer to a menu: the item with this text, or nothing (the menu dismissed).
inline FakeModalRunner::MenuAnswer ChooseFromMenu(const QString& text)
{
    return [text](QMenu& menu) { return ActionWithText(menu, text); };
}

// The reminder's prompt or the log viewer that a modal run opened; any other dialog ends the test run.
inline CMyDialog& Prompt(QDialog& dialog)
{
    auto* prompt = dynamic_cast<CMyDialog*>(&dialog);
    if (!prompt)
        qFatal("a dialog other than the prompt opened: %s", qPrintable(dialog.windowTitle()));
    return *prompt;
}
