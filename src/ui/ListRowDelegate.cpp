// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListRowDelegate.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>

ListRowDelegate::ListRowDelegate(QAbstractItemView* itemView)
    : QStyledItemDelegate(itemView)
    , view(itemView)
{
    view->viewport()->installEventFilter(this);
    // The focus frame spans the row, so a change of the focus or of the current row repaints them all.
    view->installEventFilter(this);
    if (QItemSelectionModel* selection = view->selectionModel())
        connect(
            selection, &QItemSelectionModel::currentChanged, view->viewport(), [this] { view->viewport()->update(); });
}

void ListRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (index.row() == hoverRow)
        option->font.setUnderline(true);
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!view->hasFocus() || index.row() != FocusRow())
        return;
    const bool selected = option.state & QStyle::State_Selected;
    QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    const QRect cell = option.rect;
    painter->drawLine(cell.topLeft(), cell.topRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (index.column() == 0)
        painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (index.column() == index.model()->columnCount(index.parent()) - 1)
        painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
}

int ListRowDelegate::FocusRow() const
{
    // The window marks its alarm by selecting the row and keeps no current cell beside it; the keys
    // move on from the selected row.
    if (const QItemSelectionModel* selection = view->selectionModel()) {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty())
            return rows.front().row();
    }
    return view->currentIndex().row();
}

bool ListRowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == view->viewport())
            SetHoverRow(view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
        break;
    case QEvent::Leave:
        if (watched == view->viewport())
            SetHoverRow(-1);
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == view)
            view->viewport()->update();
        break;
    default:
        break;
    }
    // The view is no editor: the delegate's own filter would treat its Tab and focus loss as an edit's end.
    if (watched == view)
        return false;
    return QStyledItemDelegate::eventFilter(watched, event);
}

void ListRowDelegate::SetHoverRow(int row)
{
    if (row == hoverRow)
        return;
    hoverRow = row;
    view->viewport()->update();
}
