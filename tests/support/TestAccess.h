// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/AlarmDlg.h"

// What tests cannot see through the window's controls, its commands or the fake platform. Tests
// place alarms through the form or by opening a file (support/OpenAlarms.h) and read the list, the
// form and the fakes' records; each use of this friend says why nothing visible would do.
class CAlarmDlgTestAccess {
public:
    // A selection left past the last row (after Clear) shows nowhere until rows come back.
    static std::int32_t selectedIndex(const CAlarmDlg& d) { return d.selectedIndex; }
    // The reminder's message shows only in its prompt or log entry, and opening either changes it.
    static const QByteArray& ringingMessage(const CAlarmDlg& d) { return d.ringingMessage; }
    // Records of the current reminder that no control shows.
    static const QByteArray& ringingSoundFile(const CAlarmDlg& d) { return d.ringingSoundFile; }
    static const AlarmEvent& ringingEvent(const CAlarmDlg& d) { return d.ringingEvent; }
    static bool lastExtraFlag(const CAlarmDlg& d) { return d.lastExtraFlag; }

    // Qt's style decides the order of a click and an activation; tests drive both orders, and an
    // activation of an empty list, which no input of a user produces.
    static void onListClick(CAlarmDlg& d, int row) { d.OnListClick(row); }
    static void onListItemActivate(CAlarmDlg& d) { d.OnListItemActivate(); }
    // No desktop here gives the window a system menu: its commands reach the handler only from a test.
    static void onSysCommand(CAlarmDlg& d, int id) { d.OnSysCommand(id); }

    // New resets every member, most of them reached only through long runs of the engine: its test
    // sets and reads them here. The benchmarks and one file test place thousands of alarms at once.
    static const AlarmEventArray& events(const CAlarmDlg& d) { return d.events; }
    static std::int32_t frequency(const CAlarmDlg& d) { return d.frequency; }
    static const QByteArray& formSoundFile(const CAlarmDlg& d) { return d.formSoundFile; }
    static const QString& alarmFilePath(const CAlarmDlg& d) { return d.alarmFilePath; }
    static const QByteArray& logText(const CAlarmDlg& d) { return d.logText; }
    static const QString& logFilePath(const CAlarmDlg& d) { return d.logFilePath; }
    static bool snoozed(const CAlarmDlg& d) { return d.snoozed; }
    static bool ringing(const CAlarmDlg& d) { return d.ringing; }
    static bool previewStopped(const CAlarmDlg& d) { return d.previewStopped; }
    static bool previewReload(const CAlarmDlg& d) { return d.previewReload; }
    static bool previewPaused(const CAlarmDlg& d) { return d.previewPaused; }
    static void updateFormState(CAlarmDlg& d) { d.UpdateFormState(); }
    static void refreshList(CAlarmDlg& d) { d.RefreshList(); }
    static IMediaPlayer& previewPlayer(CAlarmDlg& d) { return d.PreviewPlayer(); }
    static void setEvents(CAlarmDlg& d, const AlarmEventArray& alarms)
    {
        d.events = alarms;
        d.RefreshList();
        d.UpdateFormState();
    }

    // Fixture for the reset test: puts the members New resets away from their start values.
    struct RunState {
        std::int32_t selectedIndex = 0;
        bool snoozed = true;
        bool ringing = true;
        QByteArray ringingMessage = "ringing";
        AlarmEvent ringingEvent;
        bool lastExtraFlag = true;
        bool previewStopped = false;
        bool previewReload = false;
        bool previewPaused = true;
        QByteArray logText = "log\r\n";
        QString logFilePath = QStringLiteral("/tmp/Logs.txt");
    };
    static void setRunState(CAlarmDlg& d, const RunState& state)
    {
        d.selectedIndex = state.selectedIndex;
        d.snoozed = state.snoozed;
        d.ringing = state.ringing;
        d.ringingMessage = state.ringingMessage;
        d.ringingEvent = state.ringingEvent;
        d.lastExtraFlag = state.lastExtraFlag;
        d.previewStopped = state.previewStopped;
        d.previewReload = state.previewReload;
        d.previewPaused = state.previewPaused;
        d.logText = state.logText;
        d.logFilePath = state.logFilePath;
    }
};
