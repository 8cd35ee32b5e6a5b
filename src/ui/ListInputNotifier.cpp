// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListInputNotifier.h"

#include "ui/ListSelection.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

ListInputNotifier::ListInputNotifier(QTableView* view, Handlers notify)
    : QObject(view)
    , list(view)
    , viewObject(view)
    , viewport(view->viewport())
    , handlers(std::move(notify))
{
    viewport->installEventFilter(this);
    view->installEventFilter(this);
}

void ListInputNotifier::ClickRow(int row)
{
    handlers.click(row);
}

bool ListInputNotifier::eventFilter(QObject* watched, QEvent* event)
{
    if (forwarding)
        return false;
    if (watched == viewport)
        return OnMouse(watched, event);
    if (watched == viewObject && event->type() == QEvent::KeyPress)
        return OnKey(watched, event);
    return false;
}

bool ListInputNotifier::OnMouse(QObject* watched, QEvent* event)
{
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
    Forward(watched, event);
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

bool ListInputNotifier::OnKey(QObject* watched, QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    // Space picks cells in a table; here it would toggle a selection the window does not hear of.
    if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) {
        event->accept();
        return true;
    }
    QItemSelectionModel* selection = list->selectionModel();
    const QAbstractItemModel* model = list->model();
    const int before = handlers.selectedRow();
    const int rows = model->rowCount();
    const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) == Qt::NoModifier;
    if ((before < 0 || before >= rows) && rows > 0 && plain) {
        // Nothing marked: the first move marks the first or the last row, not the neighbour of the
        // row the view keeps as current out of sight.
        const int first = key->key() == Qt::Key_Home || key->key() == Qt::Key_Down ? 0 : -1;
        const int last = key->key() == Qt::Key_End || key->key() == Qt::Key_Up ? rows - 1 : -1;
        if (first >= 0 || last >= 0) {
            event->accept();
            handlers.click(first >= 0 ? first : last);
            return true;
        }
    }
    // Moves start from the alarm selected, whatever row last had the keyboard's focus mark.
    if (before >= 0 && before < rows)
        selection->setCurrentIndex(model->index(before, 0), QItemSelectionModel::NoUpdate);
    // Home and End go to the first and last row, not to the first and last cell of the row.
    const bool rowEnd = (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    if (rowEnd) {
        QKeyEvent byRow(key->type(), key->key(), key->modifiers() | Qt::ControlModifier, key->text(),
            key->isAutoRepeat(), static_cast<quint16>(key->count()));
        Forward(watched, &byRow);
        event->accept();
    } else {
        Forward(watched, event);
    }
    // A key that went on to the window (Enter runs Add) may have changed its selection itself.
    const int after = handlers.selectedRow();
    const QModelIndex current = list->currentIndex();
    if (after == before && current.isValid() && current.row() != before && selection->isRowSelected(current.row())) {
        handlers.click(current.row());
        return true;
    }
    // Whatever else the key did to the view's selection, the marked row stays the window's.
    const QModelIndexList marked = selection->selectedRows();
    const bool known = after >= 0 && after < model->rowCount();
    if (known && (marked.size() != 1 || marked.front().row() != after))
        MarkSelectedRow(*list, after);
    else if (!known && !marked.isEmpty())
        selection->clearSelection();
    return true;
}

void ListInputNotifier::Forward(QObject* watched, QEvent* event)
{
    forwarding = true;
    QCoreApplication::sendEvent(watched, event);
    forwarding = false;
    // Whatever the view left unhandled has gone on to its parents in that delivery already.
    event->accept();
}

int ListInputNotifier::RowAt(const QMouseEvent& mouse) const
{
    const QModelIndex index = list->indexAt(mouse.position().toPoint());
    return index.isValid() ? index.row() : -1;
}
