// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleRowListCell.h"

#include "ui/accessible/AccessibleRowList.h"
#include "ui/accessible/UserReach.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QWindow>

// Stands for one place in the table, known by its view, row and column alone; no model index is
// kept, so text, position and state are looked up at each call. A row or column of -1 leads to the
// header branches. The view is a QPointer, so a cell that outlives it reads as invalid.
// AccessibleRowList makes and drops these objects, and a toggle goes back to its PickRow, which
// makes the final check of reach.
AccessibleRowListCell::AccessibleRowListCell(QTableView* list, int row, int column)
    : view(list)
    , cellRow(row)
    , cellColumn(column)
{
}

bool AccessibleRowListCell::isValid() const
{
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    // Only the upper bounds are tested, since -1 is a proper place here. As -1 < 0 holds, the
    // column headers of a list with no rows stay valid.
    return model && cellRow < model->rowCount(view->rootIndex()) && cellColumn < model->columnCount(view->rootIndex());
}

QWindow* AccessibleRowListCell::window() const
{
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleRowListCell::parent() const
{
    return view ? QAccessible::queryAccessibleInterface(view.data()) : nullptr;
}

QAccessibleInterface* AccessibleRowListCell::table() const
{
    return parent();
}

QString AccessibleRowListCell::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const QAbstractItemModel* model = view->model();
    if (IsBodyCell())
        return model->index(cellRow, cellColumn, view->rootIndex()).data(Qt::DisplayRole).toString();
    if (cellRow < 0 && cellColumn >= 0)
        return model->headerData(cellColumn, Qt::Horizontal).toString();
    if (cellColumn < 0 && cellRow >= 0)
        return model->headerData(cellRow, Qt::Vertical).toString();
    return {};
}

QRect AccessibleRowListCell::rect() const
{
    if (!isValid())
        return {};
    if (IsBodyCell()) {
        // Clipped to the part on screen: a cell scrolled wholly out of view has an empty
        // rectangle, which state() reports as invisible.
        const QRect shown = view->visualRect(view->model()->index(cellRow, cellColumn, view->rootIndex()))
                                .intersected(view->viewport()->rect());
        return shown.isEmpty() ? QRect() : shown.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    const QHeaderView* header = cellRow < 0 ? view->horizontalHeader() : view->verticalHeader();
    // A column header's section is its column, a row header's its row. For the corner this comes
    // to -1, so it has no rectangle.
    const int section = cellRow < 0 ? cellColumn : cellRow;
    if (section < 0 || !header->isVisible())
        return {};
    // Section positions run along the header only, with scrolling counted in; the other axis
    // starts at 0 and takes the header's full thickness. A column at 120, 80 wide, under a header
    // 24 high gives (120, 0, 80, 24).
    const QRect place = header->orientation() == Qt::Horizontal
        ? QRect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height())
        : QRect(0, header->sectionViewportPosition(section), header->width(), header->sectionSize(section));
    return place.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleRowListCell::role() const
{
    if (IsBodyCell())
        return QAccessible::Cell;
    if (cellRow < 0 && cellColumn >= 0)
        return QAccessible::ColumnHeader;
    if (cellColumn < 0 && cellRow >= 0)
        return QAccessible::RowHeader;
    return QAccessible::Pane;
}

QAccessible::State AccessibleRowListCell::state() const
{
    QAccessible::State state;
    // Leaving here keeps the lines below from using a view or model that is gone.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (rect().isEmpty())
        state.invisible = true;
    if (!WithinUserReach(view))
        state.disabled = true;
    if (IsBodyCell()) {
        const QModelIndex index = view->model()->index(cellRow, cellColumn, view->rootIndex());
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        state.focused = view->hasFocus() && view->currentIndex() == index;
    }
    return state;
}

void* AccessibleRowListCell::interface_cast(QAccessible::InterfaceType type)
{
    // Headers and the corner get neither interface, so a tool finds nothing to toggle on them.
    if (IsBodyCell() && type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (IsBodyCell() && type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AccessibleRowListCell::isSelected() const
{
    const QItemSelectionModel* selection = view ? view->selectionModel() : nullptr;
    // Selection goes by whole rows, so each cell of a picked row reads as selected.
    return isValid() && selection && selection->isRowSelected(cellRow, view->rootIndex());
}

QList<QAccessibleInterface*> AccessibleRowListCell::columnHeaderCells() const
{
    // The header is taken from the list's own children, so it is the same object a tool meets when
    // walking the table. The corner is child 0, so the header of column 2 is child 3.
    QAccessibleInterface* list = parent();
    QAccessibleTableInterface* rows = list ? list->tableInterface() : nullptr;
    if (!rows || !IsBodyCell())
        return {};
    // The header row comes first, after the corner.
    if (QAccessibleInterface* header = list->child(cellColumn + 1))
        return { header };
    return {};
}

QStringList AccessibleRowListCell::actionNames() const
{
    // The order matters: isValid has ruled out a destroyed view before its reach is asked.
    if (!IsBodyCell() || !isValid() || !WithinUserReach(view))
        return {};
    return { toggleAction() };
}

void AccessibleRowListCell::doAction(const QString& action)
{
    // Toggling a cell picks its row, as a click on it does, also the row already picked.
    if (action == toggleAction() && IsBodyCell() && isValid())
        AccessibleRowList::PickRow(view, cellRow);
}
