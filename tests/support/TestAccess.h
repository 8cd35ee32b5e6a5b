#pragma once

#include "ui/AlarmDlg.h"

// Tests look at the window's state through this friend; they change it only through its controls,
// its commands and the fake platform.
class CAlarmDlgTestAccess {
public:
    static const AlarmEventArray& events(const CAlarmDlg& d) { return d.events; }
    static std::int32_t selectedIndex(const CAlarmDlg& d) { return d.selectedIndex; }
    static std::int32_t frequency(const CAlarmDlg& d) { return d.frequency; }
    static const QByteArray& ringingMessage(const CAlarmDlg& d) { return d.ringingMessage; }
    static const QByteArray& formSoundFile(const CAlarmDlg& d) { return d.formSoundFile; }
    static const QByteArray& ringingSoundFile(const CAlarmDlg& d) { return d.ringingSoundFile; }
    static const QString& alarmFilePath(const CAlarmDlg& d) { return d.alarmFilePath; }
    static const QByteArray& logText(const CAlarmDlg& d) { return d.logText; }
    static const QString& logFilePath(const CAlarmDlg& d) { return d.logFilePath; }
    static const AlarmEvent& ringingEvent(const CAlarmDlg& d) { return d.ringingEvent; }
    static bool lastExtraFlag(const CAlarmDlg& d) { return d.lastExtraFlag; }
    static bool snoozed(const CAlarmDlg& d) { return d.snoozed; }
    static bool ringing(const CAlarmDlg& d) { return d.ringing; }
    static bool previewStopped(const CAlarmDlg& d) { return d.previewStopped; }
    static bool previewReload(const CAlarmDlg& d) { return d.previewReload; }
    static bool previewPaused(const CAlarmDlg& d) { return d.previewPaused; }
    static const TrayIconData& trayIconData(const CAlarmDlg& d) { return d.trayIconData; }
    static bool hasAlarmPlayer(const CAlarmDlg& d) { return d.alarmPlayer != nullptr; }
    static bool hasPreviewPlayer(const CAlarmDlg& d) { return d.previewPlayer != nullptr; }

    // Handlers that no widget of the window reaches directly.
    static void onTimer(CAlarmDlg& d, int id) { d.OnTimer(id); }
    static void onListClick(CAlarmDlg& d, int row) { d.OnListClick(row); }
    static void onListItemActivate(CAlarmDlg& d) { d.OnListItemActivate(); }
    static void onListRClick(CAlarmDlg& d, int row) { d.OnListRClick(row); }
    static void updateFormState(CAlarmDlg& d) { d.UpdateFormState(); }
    static void refreshList(CAlarmDlg& d) { d.RefreshList(); }
    static void onSysCommand(CAlarmDlg& d, int id) { d.OnSysCommand(id); }
    static void startAlarmSound(CAlarmDlg& d, const QByteArray& soundFile) { d.StartAlarmSound(soundFile); }

    // Fixtures: put alarms in place without going through the form (for engine and storage tests).
    static void setEvents(CAlarmDlg& d, const AlarmEventArray& alarms)
    {
        d.events = alarms;
        d.RefreshList();
        d.UpdateFormState();
    }

    // Fixture for reset tests: puts the members New resets away from their start values.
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
    static IMediaPlayer& previewPlayer(CAlarmDlg& d) { return d.PreviewPlayer(); }
};
