// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListRowDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMouseEvent>

ListRowDelegate::ListRowDelegate(QAbstractItemView* itemView)
    : QStyledItemDelegate(itemView)
    , view(itemView)
{
    view->viewport()->installEventFilter(this);
}

void ListRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (index.row() == hoverRow)
        option->font.setUnderline(true);
}

bool ListRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        SetHoverRow(view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::Leave:
        SetHoverRow(-1);
        break;
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void ListRowDelegate::SetHoverRow(int row)
{
    if (row == hoverRow)
        return;
    hoverRow = row;
    view->viewport()->update();
}
