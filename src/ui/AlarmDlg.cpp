// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmDlg.h"

#include "model/AlarmTables.h"
#include "ui/AboutDlg.h"
#include "ui/AlarmListModel.h"
#include "ui/AppIcon.h"
#include "ui/CutTextToolTips.h"
#include "ui/DialogTemplate.h"
#include "ui/ListRowDelegate.h"
#include "ui/ResourceIds.h"
#include "ui/accessible/WindowAccessibility.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

static void InitResources()
{
    Q_INIT_RESOURCE(belvane);
}

namespace {

// The innermost group box around a rectangle, or the window's client area.
QRect FrameAround(const QWidget* client, const QRect& rect)
{
    QRect frame = client->rect();
    for (const QObject* child : client->children()) {
        const auto* box = qobject_cast<const QGroupBox*>(child);
        if (box && box->geometry().contains(rect) && box->width() * box->height() < frame.width() * frame.height())
            frame = box->geometry();
    }
    return frame;
}

// Widens each drop-down list that is too narrow for its longest entry: into the gap on its right
// and by moving the controls after it on its row along, as far as the group box around them leaves
// room. `gap` is the least room kept to the next control and to the frame.
void FitDropDownLists(const QWidget* client, const std::vector<QComboBox*>& combos, int gap)
{
    for (QComboBox* combo : combos) {
        const int shortfall = combo->sizeHint().width() - combo->width();
        if (shortfall <= 0)
            continue;
        const QRect rect = combo->geometry();
        const QRect frame = FrameAround(client, rect);
        std::vector<QWidget*> row;
        int nextLeft = frame.right() - gap + 1;
        int rowRight = rect.right();
        for (QObject* child : client->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget == combo || qobject_cast<QGroupBox*>(widget))
                continue;
            const QRect other = widget->geometry();
            if (other.left() > rect.right() && other.top() < rect.bottom() && other.bottom() > rect.top()
                && frame.contains(other)) {
                row.push_back(widget);
                nextLeft = std::min(nextLeft, other.left() - gap);
                rowRight = std::max(rowRight, other.right());
            }
        }
        const int intoGap = std::clamp(nextLeft - rect.right() - 1, 0, shortfall);
        const int shift = row.empty() ? 0 : std::clamp(frame.right() - gap - rowRight, 0, shortfall - intoGap);
        for (QWidget* widget : row)
            widget->move(widget->x() + shift, widget->y());
        combo->resize(combo->width() + intoGap + shift, combo->height());
    }
}

// The first control in template order that takes the focus with Tab and can have it now.
QWidget* FirstTabStop(const std::map<int, QWidget*>& controls, std::span<const ControlTemplate> items)
{
    for (const ControlTemplate& item : items) {
        const auto it = controls.find(item.id);
        if (it != controls.end() && (it->second->focusPolicy() & Qt::TabFocus) && !it->second->isHidden()
            && it->second->isEnabled())
            return it->second;
    }
    return nullptr;
}

}

CAlarmDlg::CAlarmDlg(Platform& platformServices)
    : QDialog(nullptr)
    , modalTracking(platformServices, [this] { OnModalClosed(); })
    , platform(modalTracking.Get())
{
    InitResources();
    InstallWindowAccessibility(this);
    appIcon = AppIcon();
    setObjectName(QStringLiteral("CAlarmDlg"));
    platform.timers.SetHandler([this](int id) { OnTimer(id); });
    platform.tray.SetNotifyHandler([this](QSystemTrayIcon::ActivationReason reason) { OnTrayNotify(reason); });
    platform.notifications.SetActionHandler([this](IDesktopNotifications::Kind kind, const QString& key) {
        if (kind == IDesktopNotifications::Kind::Ringing)
            OnRingingNotificationAction(key);
    });
    // What earlier runs watched, before anything is opened.
    watchedFiles = WatchedFiles::Parse(platform.watchRecord.Read());
    OnInitDialog();
}

CAlarmDlg::~CAlarmDlg()
{
    RecordWatch();
    qApp->removeEventFilter(this);
    // The timers and the tray outlive the window here; make sure neither calls into it again.
    for (int id : { kClockTimer, kSnoozeTimer, kAutoKillTimer })
        platform.timers.KillTimer(id);
    platform.timers.SetHandler(nullptr);
    platform.tray.SetNotifyHandler(nullptr);
    platform.notifications.SetActionHandler(nullptr);
    if (ringingNotified)
        platform.notifications.Withdraw(IDesktopNotifications::Kind::Ringing);
}

QWidget* CAlarmDlg::Control(int id) const
{
    const auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second;
}

void CAlarmDlg::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("ClientArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scrollArea);
    // Parented from the start: a control's accessible interface is chosen by the window it is in.
    auto* client = new QWidget(scrollArea);

    const std::span<const ControlTemplate> items = MainDialogTemplate();
    const std::vector<QWidget*> widgets = BuildDialog(*client, kMainDialogWidth, kMainDialogHeight, items);
    scrollArea->setWidget(client);
    // A control that takes the focus while scrolled out of sight is scrolled into it, whole (a text
    // box is more than its cursor).
    connect(qApp, &QApplication::focusChanged, this, [this, client](QWidget*, QWidget* now) {
        if (!now || !client->isAncestorOf(now))
            return;
        const int margin = DialogUnits(client->font()).X(4);
        // Of a control larger than the view, its top left part.
        const QSize room = scrollArea->viewport()->size() - QSize(2 * margin, 2 * margin);
        const QRect shown(now->mapTo(client, QPoint(0, 0)), now->size().boundedTo(room.expandedTo(QSize(1, 1))));
        scrollArea->ensureVisible(
            shown.center().x(), shown.center().y(), shown.width() / 2 + margin, shown.height() / 2 + margin);
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id > 0)
            controls[items[i].id] = widgets[i];
        // No button becomes the default by taking the focus: Enter runs Add unless the user moved
        // the focus to another button (keyPressEvent).
        if (auto* button = qobject_cast<QPushButton*>(widgets[i]))
            button->setAutoDefault(false);
    }
    // Each label names the box beside it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view caption = items[i].caption;
        if (auto* label = qobject_cast<QLabel*>(widgets[i]); label && caption == "Date:")
            label->setBuddy(controls[IDC_DATE]);
        else if (label && caption == "Time:")
            label->setBuddy(controls[IDC_TIME]);
    }

    clockDateEdit = qobject_cast<QLineEdit*>(controls[IDC_CLOCK_DATE]);
    clockTimeEdit = qobject_cast<QLineEdit*>(controls[IDC_CLOCK_TIME]);
    addButton = qobject_cast<QPushButton*>(controls[IDC_ADD]);
    dateEdit = qobject_cast<QLineEdit*>(controls[IDC_DATE]);
    timeEdit = qobject_cast<QLineEdit*>(controls[IDC_TIME]);
    removeButton = qobject_cast<QPushButton*>(controls[IDC_REMOVE]);
    snoozeButton = qobject_cast<QPushButton*>(controls[IDC_SNOOZE]);
    stopAlarmButton = qobject_cast<QPushButton*>(controls[IDC_STOP_ALARM]);
    soundFileEdit = qobject_cast<QLineEdit*>(controls[IDC_SOUND_FILE]);
    messageEdit = qobject_cast<QLineEdit*>(controls[IDC_MESSAGE]);
    // A message read from a file may be far longer than a line edit's default limit of 32767.
    messageEdit->setMaxLength(std::numeric_limits<int>::max());
    browseButton = qobject_cast<QPushButton*>(controls[IDC_BROWSE_SOUND]);
    onceRadio = qobject_cast<QRadioButton*>(controls[IDC_ONCE]);
    dailyRadio = qobject_cast<QRadioButton*>(controls[IDC_DAILY]);
    weeklyRadio = qobject_cast<QRadioButton*>(controls[IDC_WEEKLY]);
    snoozeCombo = qobject_cast<QComboBox*>(controls[IDC_SNOOZE_TIME]);
    weekdayCombo = qobject_cast<QComboBox*>(controls[IDC_WEEKDAY]);
    updateButton = qobject_cast<QPushButton*>(controls[IDC_UPDATE]);
    clearButton = qobject_cast<QPushButton*>(controls[IDC_CLEAR]);
    autoKillCheck = qobject_cast<QCheckBox*>(controls[IDC_AUTO_KILL]);
    autoAlertCheck = qobject_cast<QCheckBox*>(controls[IDC_AUTO_ALERT]);
    logsButton = qobject_cast<QPushButton*>(controls[IDC_LOGS]);
    previewPlayButton = qobject_cast<QPushButton*>(controls[IDC_PREVIEW_PLAY]);
    previewStopButton = qobject_cast<QPushButton*>(controls[IDC_PREVIEW_STOP]);
    previewPauseButton = qobject_cast<QPushButton*>(controls[IDC_PREVIEW_PAUSE]);
    alarmList = qobject_cast<QTableView*>(controls[IDC_ALARM_LIST]);
    killTimeCombo = qobject_cast<QComboBox*>(controls[IDC_KILL_TIME]);

    frequencyGroup = new QButtonGroup(this);
    frequencyGroup->addButton(onceRadio, 0);
    frequencyGroup->addButton(dailyRadio, 1);
    frequencyGroup->addButton(weeklyRadio, 2);

    listModel = new AlarmListModel(events, this);
    alarmList->setModel(listModel);
    alarmList->setSelectionBehavior(QAbstractItemView::SelectRows);
    alarmList->setSelectionMode(QAbstractItemView::SingleSelection);
    alarmList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    alarmList->setShowGrid(true);
    alarmList->setSortingEnabled(false);
    alarmList->setWordWrap(false);
    alarmList->setMouseTracking(true);
    alarmList->setTabKeyNavigation(false);
    // A list of rows: it scrolls by whole rows, underlines the row under the mouse and frames no cell.
    alarmList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    alarmList->setItemDelegate(new ListRowDelegate(alarmList));
    new CutTextToolTips(alarmList);
    alarmList->verticalHeader()->hide();
    alarmList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    alarmList->verticalHeader()->setDefaultSectionSize(alarmList->fontMetrics().height() + 4);
    alarmList->horizontalHeader()->setSectionsClickable(false);
    alarmList->horizontalHeader()->setSortIndicatorShown(false);
    alarmList->horizontalHeader()->setHighlightSections(false);
    alarmList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    alarmList->horizontalHeader()->setStretchLastSection(false);
    // The selection stays visible when the list does not have the focus.
    QPalette palette = alarmList->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(
        QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Active, QPalette::HighlightedText));
    alarmList->setPalette(palette);
}

void CAlarmDlg::ConnectControls()
{
    connect(onceRadio, &QRadioButton::clicked, this, [this] { OnOnce(); });
    connect(dailyRadio, &QRadioButton::clicked, this, [this] { OnDaily(); });
    connect(weeklyRadio, &QRadioButton::clicked, this, [this] { OnFormChanged(); });
    connect(autoKillCheck, &QCheckBox::clicked, this, [this] { OnFormChanged(); });
    connect(autoAlertCheck, &QCheckBox::clicked, this, [this] { OnFormChanged(); });
    for (QLineEdit* edit : { timeEdit, dateEdit, messageEdit, soundFileEdit })
        connect(edit, &QLineEdit::textChanged, this, [this] { OnFormChanged(); });
    for (QComboBox* combo : { weekdayCombo, killTimeCombo })
        connect(combo, &QComboBox::activated, this, [this] { OnFormChanged(); });
    for (QLineEdit* edit : { timeEdit, dateEdit, messageEdit })
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { lastEditedField = edit; });
    for (QComboBox* combo : { weekdayCombo, killTimeCombo, snoozeCombo })
        connect(combo, &QComboBox::activated, this, [this, combo] { lastEditedField = combo; });
    // Each command leaves the focus where the user goes on: the form for the next alarm after Add,
    // the list after the reminder's buttons.
    connect(addButton, &QPushButton::clicked, this, [this] {
        OnAdd();
        FocusIfInWindow(FirstFormField());
    });
    connect(updateButton, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(snoozeButton, &QPushButton::clicked, this, [this] {
        Snooze();
        FocusIfInWindow(alarmList);
    });
    connect(stopAlarmButton, &QPushButton::clicked, this, [this] {
        OnStopAlarm();
        FocusIfInWindow(alarmList);
    });
    connect(browseButton, &QPushButton::clicked, this, [this] { OnBrowseSound(); });
    connect(previewPlayButton, &QPushButton::clicked, this, [this] { OnPreviewPlay(); });
    connect(previewStopButton, &QPushButton::clicked, this, [this] { OnPreviewStop(); });
    connect(previewPauseButton, &QPushButton::clicked, this, [this] { OnPreviewPause(); });
    connect(logsButton, &QPushButton::clicked, this, [this] { OnViewLogs(); });
    ConnectListView();
}

void CAlarmDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        const int checked = frequencyGroup->checkedId();
        frequency = checked;
    } else if (QAbstractButton* button = frequencyGroup->button(frequency)) {
        button->setChecked(true);
    } else if (QAbstractButton* current = frequencyGroup->checkedButton()) {
        // No radio has that index: none is checked.
        frequencyGroup->setExclusive(false);
        current->setChecked(false);
        frequencyGroup->setExclusive(true);
    }
}

bool CAlarmDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Belvane"));
    // A top-level window of its own (taskbar entry, minimise box), no maximise box, fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CreateControls();
    CreateMenuBar();
    ConnectControls();
    DoDataExchange(false);
    // About lives in the Help menu: desktops here give a program no system menu of its own. The
    // minimised window's picture is the window manager's to draw from this icon.
    setWindowIcon(appIcon);
    // Accelerators act before any control sees the key.
    accelerators = AcceleratorTable::Load();
    qApp->installEventFilter(this);
    platform.timers.SetSecondTimer(kClockTimer);
    for (const SnoozeChoice& choice : kSnoozeChoices)
        snoozeCombo->addItem(QString::fromUtf8(choice.text));
    for (const KillChoice& choice : kKillChoices)
        killTimeCombo->addItem(QString::fromUtf8(choice.text));
    for (const WeeklyChoice& choice : kWeeklyChoices)
        weekdayCombo->addItem(QString::fromUtf8(choice.text));
    FitDropDownLists(
        snoozeCombo->parentWidget(), { snoozeCombo, killTimeCombo, weekdayCombo }, DialogUnits(font()).X(2));
    // The notification icon is described now and shown later, when the window goes to the tray.
    trayIconData.icon = appIcon;
    trayIconData.tip = QStringLiteral("Belvane");
    // The players are made at their first use, so start-up does not initialise audio.
    // Column widths are pixels of the reference dialog font, scaled like the dialog units, so that
    // a wider font does not cut the dates and times short.
    const DialogUnits columnUnits(alarmList->font());
    const int listWidth = alarmList->width();
    alarmList->horizontalHeader()->resizeSection(0, columnUnits.ReferencePixels(75));
    alarmList->horizontalHeader()->resizeSection(1, columnUnits.ReferencePixels(75));
    alarmList->horizontalHeader()->resizeSection(2, listWidth - columnUnits.ReferencePixels(155));
    // New is the one reset of the whole program, so start-up goes through it too.
    OnFileNew();
    FitToScreen();
    // The focus starts on the first control that takes it with Tab, as in any dialog.
    if (QWidget* first = FirstTabStop(controls, MainDialogTemplate()))
        first->setFocus(Qt::OtherFocusReason);
    return true;
}

void CAlarmDlg::keyPressEvent(QKeyEvent* event)
{
    // Esc never closes the window; Enter presses the default button as in any dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // Enter on a button the user moved the focus to presses that button; elsewhere it is Add's.
    const bool enter = (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_Enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (enter && focused && isAncestorOf(focused) && focused->isEnabled() && focused->isVisibleTo(this)) {
        event->accept();
        focused->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CAlarmDlg::focusNextPrevChild(bool next)
{
    // Qt moves the focus of a control that is being disabled or hidden to the next one in the tab
    // order, often a button that Enter would then press.
    QWidget* current = focusWidget();
    if (current && current != this && (!current->isEnabled() || !current->isVisibleTo(this))) {
        QWidget* target = FocusAfterLosing(current);
        if (target && target != current && target->isEnabled() && target->isVisibleTo(this)) {
            target->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::focusNextPrevChild(next);
}

QWidget* CAlarmDlg::FocusAfterLosing(const QWidget* control) const
{
    if (control == addButton)
        return FirstFormField();
    if (control == snoozeButton || control == stopAlarmButton)
        return alarmList;
    QWidget* edited = lastEditedField.data();
    if (edited && edited != control && edited->isEnabled() && edited->isVisibleTo(this))
        return edited;
    return alarmList;
}

QWidget* CAlarmDlg::FirstFormField() const
{
    for (QWidget* field : std::initializer_list<QWidget*> { dateEdit, weekdayCombo }) {
        if (field->isEnabled() && field->isVisibleTo(this))
            return field;
    }
    return timeEdit;
}

void CAlarmDlg::FocusIfInWindow(QWidget* target)
{
    // A command run from elsewhere (the tray menu, a prompt) leaves the window's focus alone.
    QWidget* current = focusWidget();
    if (target && (!current || isAncestorOf(current)) && target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

void CAlarmDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnClose();
}

void CAlarmDlg::OnClose()
{
    OnExit();
}

void CAlarmDlg::OnExit()
{
    // Nothing is asked when nothing would be lost: then Exit ends the program at once. Files handed
    // over while it asks or saves are refused; Cancel takes them again.
    const bool wasExiting = std::exchange(exiting, true);
    if (!SaveModifiedAlarms()) {
        exiting = wasExiting;
        return;
    }
    RefuseHandOffs();
    platform.tray.Delete();
    trayIconData.shown = false;
    platform.app.PostQuit(0);
}

void CAlarmDlg::OnAbout()
{
    CAboutDlg about(appIcon, this);
    platform.modal.RunModal(about);
}
