// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QMouseEvent;
class QTableView;

// Turns the mouse buttons and keys on the alarm list into the list's notifications. The view's own
// signals say nothing of clicks that hit no row, so the viewport's button releases are watched. The
// view handles each event first, so whatever it does to its selection comes before the handlers set
// it. A key that moves the view's selection to another row counts as a click on that row, so that
// the row marked is always the one the commands act on; with no row marked, Home and Down mark the
// first row, End and Up the last.
class ListInputNotifier final : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(int row)> click; // row -1: beside the rows
        std::function<void(int row)> doubleClick;
        std::function<void(int row)> rightClick;
        std::function<int()> selectedRow; // where keyboard moves start from; -1 for none
    };

    ListInputNotifier(QTableView* view, Handlers handlers);

    // A click on a row, from whatever picked it other than the mouse (an assistive tool).
    void ClickRow(int row);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnMouse(QObject* watched, QEvent* event);
    bool OnKey(QObject* watched, QEvent* event);
    // Lets the view handle the event now and keeps it from going on to the window afterwards.
    void Forward(QObject* watched, QEvent* event);
    int RowAt(const QMouseEvent& mouse) const;

    QTableView* list;
    // Compared by address only: the view may be half destroyed when its last events come.
    QObject* viewObject;
    QObject* viewport;
    Handlers handlers;
    bool forwarding = false;
    bool releaseEndsDoubleClick = false;
};
