#include "ui/AlarmDlg.h"

#include "editing/FormValidation.h"
#include "model/AlarmTables.h"
#include "ui/AlarmListModel.h"
#include "ui/ResourceIds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <functional>

namespace {
// Turns the mouse buttons on the list's rows, and beside them, into the list's notifications:
// the view's own signals say nothing of clicks that hit no row. The view handles each release
// first, so whatever it does to its selection comes before the window's handlers set it.
class ListMouseNotifier final : public QObject {
public:
    struct Handlers {
        std::function<void(int row)> click;
        std::function<void(int row)> doubleClick;
        std::function<void(int row)> rightClick;
    };

    ListMouseNotifier(QTableView* view, Handlers notify)
        : QObject(view)
        , list(view)
        , viewport(view->viewport())
        , handlers(std::move(notify))
    {
        viewport->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the viewport pointer is compared: the view may be half destroyed when its last events come.
        if (watched != viewport || forwarding)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress) {
            releaseEndsDoubleClick = false;
            return false;
        }
        if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const int row = RowAt(*mouse);
        forwarding = true;
        QCoreApplication::sendEvent(watched, event);
        forwarding = false;
        if (type == QEvent::MouseButtonDblClick) {
            if (button == Qt::LeftButton) {
                // The release that follows belongs to the double click, not to a new click.
                releaseEndsDoubleClick = true;
                handlers.doubleClick(row);
            }
        } else if (button == Qt::LeftButton) {
            if (releaseEndsDoubleClick)
                releaseEndsDoubleClick = false;
            else
                handlers.click(row);
        } else if (button == Qt::RightButton) {
            handlers.rightClick(row);
        }
        return true;
    }

private:
    int RowAt(const QMouseEvent& mouse) const
    {
        const QModelIndex index = list->indexAt(mouse.position().toPoint());
        return index.isValid() ? index.row() : -1;
    }

    QTableView* list;
    QObject* viewport;
    Handlers handlers;
    bool forwarding = false;
    bool releaseEndsDoubleClick = false;
};
}

void CAlarmDlg::ConnectListView()
{
    ListMouseNotifier::Handlers handlers;
    // Single-click activation: a click on a row is also an activation of it.
    handlers.click = [this](int row) {
        OnListClick(row);
        if (row != -1)
            OnListItemActivate();
    };
    handlers.doubleClick = [this](int row) { OnListDblClk(row); };
    handlers.rightClick = [this](int row) { OnListRClick(row); };
    new ListMouseNotifier(alarmList, std::move(handlers));
    connect(alarmList, &QAbstractItemView::entered, this, [this] { OnListHover(); });
}

void CAlarmDlg::RefreshList()
{
    listModel->Reset();
    // Lay the rows out now rather than at the next paint, so that a row can be scrolled to at once.
    alarmList->doItemsLayout();
}

void CAlarmDlg::LoadEventIntoForm(bool setKillTime)
{
    if (selectedIndex < 0 || selectedIndex >= events.Count())
        return;
    const AlarmEvent event = events.At(selectedIndex);
    if (event.repeatCode >= 0) {
        frequency = kFrequencyWeekly;
        DoDataExchange(false);
        weekdayCombo->setCurrentIndex(event.repeatCode);
    } else {
        frequency = event.repeatCode == kRepeatDaily ? kFrequencyDaily : kFrequencyOnce;
        DoDataExchange(false);
        dateEdit->setText(QString::fromUtf8(event.dateText));
    }
    timeEdit->setText(QString::fromUtf8(event.timeText));
    messageEdit->setText(QString::fromUtf8(event.message));
    soundFileEdit->setText(QString::fromUtf8(event.soundFile));
    formSoundFile = event.soundFile;
    // The box shows what the alarm does: only 1 switches an option on.
    autoAlertCheck->setChecked(event.autoAlert == 1);
    autoKillCheck->setChecked(event.autoKill == 1);
    if (setKillTime) {
        if (event.autoKill != 0) {
            if (const std::optional<int> choice = KillChoiceForMinutes(event.killMinutes))
                killTimeCombo->setCurrentIndex(*choice);
        } else {
            killTimeCombo->setCurrentIndex(0);
        }
    }
}

void CAlarmDlg::OnListClick(int row)
{
    if (row == -1) {
        UpdateFormState();
        return;
    }
    selectedIndex = row;
    if (selectedIndex < events.Count())
        LoadEventIntoForm(true);
    UpdateFormState();
}

void CAlarmDlg::OnListDblClk(int row)
{
    OnListClick(row);
}

void CAlarmDlg::OnListHover()
{
}

void CAlarmDlg::OnListItemActivate()
{
    const int rows = listModel->rowCount();
    if (rows == 0)
        selectedIndex = -1;
    else if (selectedIndex >= 0 && selectedIndex < rows)
        LoadEventIntoForm(false);
    UpdateFormState();
}

void CAlarmDlg::OnListRClick(int row)
{
    if (row == -1) {
        UpdateFormState();
        return;
    }
    selectedIndex = row;
    const QPoint cursor = platform.app.CursorPos();
    int command = 0;
    {
        // Menu 154.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("IDR_LISTMENU"));
        QAction* removeEvent = menu.addAction(QStringLiteral("&Remove Event"));
        removeEvent->setData(ID_LIST_REMOVEEVENT);
        QAction* clearAllEvents = menu.addAction(QStringLiteral("&Clear All Events"));
        clearAllEvents->setData(ID_LIST_CLEARALLEVENTS);
        menu.setDefaultAction(removeEvent);
        activateWindow();
        OnInitMenuPopup(&menu);
        if (const QAction* chosen = platform.modal.RunPopupMenu(menu, cursor))
            command = chosen->data().toInt();
        UpdateFormState();
    }
    // As a posted menu command, it runs once the menu is gone.
    if (command != 0)
        OnCommand(command, CommandSource::Menu);
}
