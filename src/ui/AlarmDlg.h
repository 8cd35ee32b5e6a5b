// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/DueIndex.h"
#include "engine/RungMoments.h"
#include "engine/SecondsToExamine.h"
#include "engine/WatchedFiles.h"
#include "model/AlarmEvent.h"
#include "model/AlarmEventArray.h"
#include "platform/ModalTracking.h"
#include "platform/Platform.h"
#include "ui/Accelerators.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>
#include <optional>

class AlarmListModel;
struct FormContents;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QScreen;
class QScrollArea;
class QTableView;

// What the notification icon shows, filled once at initialisation, and whether it is shown. While an
// alarm rings it shows the ringing picture (made at the first ringing) and the message instead.
struct TrayIconData {
    QIcon icon;
    QString tip;
    QIcon ringingIcon;
    bool shown = false;
};

// Where a command came from: menu and accelerator commands pass their update handler first.
enum class CommandSource { Menu, Accelerator, Control };

// The answer of a command's update handler.
struct CommandState {
    bool enabled = true;
};

// The sound file the form starts with.
inline constexpr char kDefaultSoundFile[] = "alarm.wav";

// The program's one window. It owns all program state; the handlers of each subsystem live in
// that subsystem's source files.
class CAlarmDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAlarmDlg(Platform& platform);
    ~CAlarmDlg() override;

    // The control with a resource number of the main window's template, or nullptr.
    QWidget* Control(int id) const;
    // Runs a command as the menus, accelerators and tray menu deliver it.
    void OnCommand(int id, CommandSource source);

    // Whether the alarms differ from what was last opened, saved or started afresh.
    bool AlarmsModified() const;
    // A file named on the command line: opened as Open opens it, after the unsaved-changes question.
    void OpenDocumentFile(const QString& path);
    // A file handed over by a later copy. It waits while any modal window is open, so that nothing
    // changes under a dialog, and is opened from the event loop, in turn with the others, each after
    // its own question. Returns at once: empty when the file was taken, otherwise why not. Refused
    // while the program is ending: while Exit asks or saves, and after RefuseHandOffs.
    QString HandOffFile(const QString& path);
    // The program is ending, whichever way (Exit, the session's end, a signal): every file handed
    // over from now on is refused, its copy failing with status 1, and the files still waiting are
    // named on stderr and in the log, one line each, and will not be opened. Shows nothing and runs
    // no event loop; a second call does nothing more.
    void RefuseHandOffs();
    // The desktop session may end and the user may be asked: false when the session should not end.
    // It leaves the alarms unsaved unless they were saved: the session may go on.
    bool OnQueryEndSession();
    // Whether the unsaved-changes question (or the Save As it led to) is open.
    bool AskingToSave() const { return askingToSave; }

    // Read-only views for tests and benchmarks.
    const AlarmEventArray& Events() const { return events; }
    int SelectedIndex() const { return selectedIndex; }
    const QByteArray& LogText() const { return logText; }
    // The alarm file last opened or saved; empty before either.
    const QString& AlarmFilePath() const { return alarmFilePath; }
    QMenuBar* MenuBar() const { return menuBar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The handlers: only the window's widgets, menus, timers and tray reach them.
    // ui/AlarmDlg.cpp
    bool OnInitDialog();
    void DoDataExchange(bool saveAndValidate);
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void OnOK() { }
    void OnCancel() { }
    void OnClose();
    void OnExit();
    void OnAbout();
    // ui/AlarmDlgCommands.cpp
    bool PreTranslateMessage(QObject* target, QKeyEvent* event);
    void OnInitMenuPopup(QMenu* popup);
    // The menu bar's items take the states their update handlers give now, also while the menus are
    // closed, so that an assistive tool reads what a click would meet; run whenever the log changes.
    void UpdateMenuBarStates();
    bool UpdateCommandState(int id, CommandState& state);
    void OnUpdateSaveLogs(CommandState& state);

    // editing/AlarmDlgForm.cpp
    FormContents ReadFormContents() const;
    bool ValidateForm() const;
    void UpdateFormState();
    // The form's sound file and the box that shows it, together.
    void SetFormSoundFile(const QByteArray& file);
    void OnOnce();
    void OnDaily();
    void OnFormChanged();
    // editing/AlarmDlgEditing.cpp
    AlarmEvent ReadEventFromForm() const;
    void OnAdd();
    void OnUpdate();
    void OnRemove();
    void OnClear();
    void OnRemoveEvent();
    void OnClearAllEvents();
    // editing/AlarmDlgList.cpp
    void ConnectListView();
    void RefreshList();
    void LoadEventIntoForm(bool setKillTime);
    void OnListClick(int row);
    void OnListDblClk(int row);
    void OnListHover();
    void OnListItemActivate();
    void OnListRClick(int row);

    // engine/AlarmDlgTick.cpp
    void OnTimer(int id);
    void UpdateClock();
    void CheckDueEvents();
    void FireEvent(std::int32_t index);
    // The one place where rung one-time alarms leave the list: all of them at once, the user's
    // selection kept on the alarm it was on (or none when that one left).
    void RemoveRungAlarms();
    // engine/AlarmDlgMissed.cpp
    ClockReadings ReadClocks() const;
    // The gaps the tick or an opened file hands out: one notice for each cause among them.
    void TellGaps(const std::vector<SecondsToExamine::Gap>& gaps);
    // Tells once the alarms due in these local moments (wall seconds): one notice, a desktop
    // notification while the window is hidden, one log entry and one log line each; the moments told
    // count as rung; missed one-time alarms leave.
    void TellMissedAlarms(const std::vector<WallRange>& ranges, SecondsToExamine::Cause cause);
    // The list changes: a file opened (what went unwatched for it since an earlier watch is told),
    // the empty list of New, or the list saved (under another name, or a new inode). The list before
    // keeps its watch in the record.
    void WatchOpenedFile(const QString& path);
    void WatchNewList();
    void WatchSavedFile();
    void KeepWatchOfFile();
    // The record: on the first tick, right after an alarm rang or a gap was told, whenever the list
    // changes, at least once a minute of the monotonic and of the wall clock (written in the
    // background), and at exit (waited for).
    void WriteWatchRecord();
    void RecordWatchEveryMinute();
    void RecordWatch();
    // The notices of missed alarms close when the list they name is replaced; their desktop
    // notifications go when the window comes back.
    void CloseMissedNotices();
    void WithdrawMissedNotifications();
    // engine/AlarmDlgRinging.cpp
    void StopRinging();
    void Snooze();
    void StopAlarm();
    void OnStopAlarm();
    void OnSnoozeEnd();
    void RunAutoAlertPrompt();
    // A ringing alarm is seen as well as heard: the urgency hint, the tray's ringing picture and tip,
    // and a desktop notification while the window cannot be seen. Set at each start, cleared at the end.
    void ShowRingingState();
    void ClearRingingState();
    // Shows or withdraws the ringing alarm's notification as the window is hidden or comes back.
    void UpdateRingingNotification();
    void OnRingingNotificationAction(const QString& key);
    const QIcon& TrayIconNow();
    QString TrayTipNow() const;
    // engine/AlarmDlgSound.cpp
    IMediaPlayer& AlarmPlayer();
    IMediaPlayer& PreviewPlayer();
    void ReplayIfAtEnd(IMediaPlayer& player);
    // Opens a reminder's sound in the alarm player and plays it; Belvane's own tone stands in for
    // a sound that cannot be played.
    void StartAlarmSound(const QByteArray& soundFile);
    void OnBrowseSound();
    void OnPreviewPlay();
    void OnPreviewPause();
    void OnPreviewStop();

    // storage/AlarmDlgFiles.cpp
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    // The question before unsaved alarms are thrown away: true when the command may go on (nothing
    // unsaved, Discard, or Save that wrote the file).
    bool SaveModifiedAlarms();
    bool OpenAlarmFile(const QString& path);
    // The file-error box for a failed open or save, and its line in the log after `what`.
    void ShowFileFailure(const char* what, const IoResult& failure);
    bool SaveAlarms();
    bool SaveAlarmsAs();
    // The alarms as they are now are what the file holds.
    void MarkAlarmsSaved();
    // storage/AlarmDlgHandOffs.cpp
    void OnModalClosed();
    void PostHandOffs();
    void OpenHandedOffFiles();
    // One box for the files that could not be opened, however many.
    void ShowHandOffFailures(const QStringList& failures);
    // storage/AlarmDlgLogs.cpp
    void AppendLog();
    void OnViewLogs();
    void OnSaveLogs();
    void OnSaveLogsAs();

    // ui/AlarmDlgTray.cpp
    void OnSysCommand(int nID);
    void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
    void OnRestore();
    void OnTrayAvailabilityChanged(bool available);
    void AddTrayIcon();

    // ui/AlarmDlg.cpp: building the window from its templates.
    void CreateControls();
    void ConnectControls();
    // Where the focus goes when the control holding it is disabled or hidden: never a push button,
    // so that Enter can only run the default button.
    QWidget* FocusAfterLosing(const QWidget* control) const;
    QWidget* FirstFormField() const;
    void FocusIfInWindow(QWidget* target);
    // ui/AlarmDlgCommands.cpp
    void CreateMenuBar();
    // ui/AlarmDlgScreen.cpp: the window never exceeds the screen's available area; where the
    // template is larger, the controls scroll.
    QSize NaturalSize() const;
    void FitToScreen();
    void WatchScreen(QScreen* on);

    // Members, in the order the window declares them.
    QIcon appIcon;
    QLineEdit* clockDateEdit = nullptr; // 1001
    QLineEdit* clockTimeEdit = nullptr; // 1002
    QPushButton* addButton = nullptr; // 1010
    QLineEdit* dateEdit = nullptr; // 1014
    QLineEdit* timeEdit = nullptr; // 1009
    QPushButton* removeButton = nullptr; // 1017
    QPushButton* snoozeButton = nullptr; // 1018
    QPushButton* stopAlarmButton = nullptr; // 1019
    QLineEdit* soundFileEdit = nullptr; // 1006
    QLineEdit* messageEdit = nullptr; // 1008
    QPushButton* browseButton = nullptr; // 1007
    QRadioButton* onceRadio = nullptr; // 1020
    AlarmEventArray events;
    std::int32_t frequency = 0;
    QByteArray ringingMessage;
    // Set through SetFormSoundFile, so that the box always shows it.
    QByteArray formSoundFile = kDefaultSoundFile;
    QByteArray ringingSoundFile = kDefaultSoundFile;
    QString alarmFilePath;
    const AcceleratorTable* accelerators = nullptr;
    QComboBox* snoozeCombo = nullptr; // 1023
    bool snoozed = false;
    QComboBox* weekdayCombo = nullptr; // 1024
    QPushButton* updateButton = nullptr; // 1026
    QPushButton* clearButton = nullptr; // 1027
    QCheckBox* autoKillCheck = nullptr; // 1028
    QCheckBox* autoAlertCheck = nullptr; // 1029
    QByteArray logText;
    QPushButton* logsButton = nullptr; // 1030
    QString logFilePath;
    AlarmEvent ringingEvent;
    std::unique_ptr<IMediaPlayer> alarmPlayer;
    std::unique_ptr<IMediaPlayer> previewPlayer;
    bool lastExtraFlag = false;
    QPushButton* previewPlayButton = nullptr; // 1032
    QPushButton* previewStopButton = nullptr; // 1034
    bool previewStopped = false;
    bool previewReload = false;
    bool previewPaused = false;
    QPushButton* previewPauseButton = nullptr; // 1035
    TrayIconData trayIconData;
    QTableView* alarmList = nullptr; // 1037
    std::int32_t selectedIndex = -1;
    QComboBox* killTimeCombo = nullptr; // 1031
    bool ringing = false;
    // engine/AlarmDlgRinging.cpp: whether the desktop is shown the ringing, and its notification.
    bool ringingSeen = false;
    bool ringingNotified = false;

    // Qt's side of the window. The platform as handed in, with the modal windows counted.
    ModalTracking modalTracking;
    Platform& platform;
    QRadioButton* dailyRadio = nullptr; // 1021
    QRadioButton* weeklyRadio = nullptr; // 1025
    QButtonGroup* frequencyGroup = nullptr;
    AlarmListModel* listModel = nullptr;
    QMenuBar* menuBar = nullptr;
    // Holds the template's client area, which scrolls where the screen is smaller than it.
    QScrollArea* scrollArea = nullptr;
    bool screenWatched = false;
    const QScreen* fittedFor = nullptr;
    QMetaObject::Connection screenAreaWatch;
    std::map<int, QWidget*> controls;
    std::map<int, QAction*> menuCommands;
    // The form's field the user changed last, where the focus returns after a command.
    QPointer<QWidget> lastEditedField;
    // engine/AlarmDlgTick.cpp: which moments the due check has examined, the alarms by time, what each
    // alarm has rung for, and the rung one-time alarms still to leave the list.
    SecondsToExamine examinedSeconds;
    DueIndex dueIndex;
    RungMoments rungMoments;
    std::vector<AlarmEventArray::Id> rungToRemove;
    // engine/AlarmDlgMissed.cpp: what the record holds of each file (read at start, this run's list
    // kept in it), the file the list is watched for, the clocks when the record was last written, the
    // notices of missed alarms still open and whether any of them is on the desktop as well.
    WatchedFiles watchedFiles;
    std::optional<RecordedFile> watchedFile;
    std::optional<ClockReadings> watchWrittenAt;
    std::vector<IMessageBoxes::NoticeId> missedNotices;
    bool missedNotified = false;
    // storage/AlarmDlgFiles.cpp: the list as last opened or saved (its revision and the digest of its
    // file), the outcome of the last comparison with it, and the question's guard.
    AlarmEventArray::Revision savedRevision = 0;
    std::uint64_t savedDigest = 0;
    mutable AlarmEventArray::Revision comparedRevision = 0;
    mutable bool comparedModified = false;
    bool askingToSave = false;
    // The files alarmFilePath and logFilePath led to when last opened or saved: a save refuses a name
    // that leads to another file now (storage/AlarmDlgFiles.cpp, storage/AlarmDlgLogs.cpp).
    FileIdentity alarmFileIdentity;
    FileIdentity logFileIdentity;
    // storage/AlarmDlgHandOffs.cpp: the files handed over and not yet opened, in order; whether Exit
    // is asking or saving, and whether the program is ending, when none is taken.
    std::deque<QString> handOffs;
    // A refusal of a full queue was logged; the rest, until it has room again, are not.
    bool handOffQueueFullLogged = false;
    bool handOffsPosted = false;
    bool openingHandOffs = false;
    bool exiting = false;
    bool handOffsRefused = false;

    friend class CAlarmDlgTestAccess;
};
