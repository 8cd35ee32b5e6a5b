// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"
#include "storage/AlarmFile.h"
#include "support/FakePlatform.h"
#include "support/Fixtures.h"
#include "ui/AlarmDlg.h"
#include "ui/ResourceIds.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Puts alarms in the window as a user does: they are written to an alarm file, which File > Open
// reads through the fake file dialog. The window's alarm file is then that file, as after any Open.
inline QString OpenAlarms(CAlarmDlg& dlg, FakeFileDialogs& fileDialogs, const AlarmEventArray& alarms)
{
    static QTemporaryDir dir;
    static int opened = 0;
    QString path = dir.filePath(QStringLiteral("alarms-%1.txt").arg(++opened));
    Fixtures::WriteFile(path, WriteAlarmFile(alarms));
    fileDialogs.Queue(path);
    dlg.OnCommand(ID_FILE_OPEN, CommandSource::Menu);
    const auto* list = qobject_cast<QTableView*>(dlg.Control(IDC_ALARM_LIST));
    if (list->model()->rowCount() != alarms.Count())
        QTest::qFail("the alarm file did not open with all its alarms", __FILE__, __LINE__);
    return path;
}

inline QString OpenAlarms(CAlarmDlg& dlg, FakePlatform& fake, const AlarmEventArray& alarms)
{
    return OpenAlarms(dlg, fake.fileDialogs, alarms);
}
