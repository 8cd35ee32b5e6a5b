// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible/AccessibleRowList.h"

#include "ui/ListInputNotifier.h"
#include "ui/accessible/AccessibleRowListCell.h"
#include "ui/accessible/UserReach.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

// Shows a QTableView to assistive tools as a grid that counts the headers as children along with
// the body cells. ChildAt makes a cell when it is first asked for and remembers its QAccessible
// id; modelChange and the destructor drop them all. Selection is read from the view, while a pick
// goes through PickRow, which queues a click on the view's ListInputNotifier.
AccessibleRowList::AccessibleRowList(QTableView* view)
    : AccessibleControl(view, QAccessible::Table)
{
}

AccessibleRowList::~AccessibleRowList()
{
    ForgetChildren();
}

QTableView* AccessibleRowList::View() const
{
    return static_cast<QTableView*>(object());
}

bool AccessibleRowList::PickRow(QTableView* view, int row)
{
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return false;
    if (!ToolMayAct(view, QStringLiteral("pick of row %1").arg(row)))
        return false;
    // The click can only be delivered by a notifier that is a direct child of the view; without
    // one the pick is refused.
    auto* notifier = view->findChild<ListInputNotifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (!notifier)
        return false;
    // Answered first; the click runs from the event loop, if the mouse could still make it.
    QMetaObject::invokeMethod(
        notifier,
        [notifier, view, row] {
            // The model may have shrunk or the list gone out of reach since the call, so both are
            // asked again. The notifier is the context object: if it is destroyed with its parent
            // view, the queued call is dropped and the captured pointers are not used.
            if (row < view->model()->rowCount() && ToolMayAct(view, QStringLiteral("pick of row %1").arg(row)))
                notifier->ClickRow(row);
        },
        Qt::QueuedConnection);
    // True means that the click is queued; the second check can still drop it.
    return true;
}

void* AccessibleRowList::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return AccessibleControl::interface_cast(type);
}

int AccessibleRowList::rowCount() const
{
    return View()->model() ? View()->model()->rowCount(View()->rootIndex()) : 0;
}

int AccessibleRowList::columnCount() const
{
    return View()->model() ? View()->model()->columnCount(View()->rootIndex()) : 0;
}

int AccessibleRowList::childCount() const
{
    // One more row for the column headers and one more column for the row headers: 3 rows by 4
    // columns give 4 * 5 = 20 children.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* AccessibleRowList::ChildAt(int row, int column) const
{
    if (row < -1 || column < -1 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const auto key = std::make_pair(row, column);
    if (const auto known = children.find(key); known != children.end()) {
        // An id whose interface has been deleted in the meantime resolves to null; the stale entry
        // is then erased and a new cell made.
        if (QAccessibleInterface* cell = QAccessible::accessibleInterface(known->second))
            return cell;
        children.erase(known);
    }
    auto* cell = new AccessibleRowListCell(View(), row, column);
    // Registering hands the cell to QAccessible's cache, so it must be released by id, as
    // ForgetChildren does, and not with delete.
    children[key] = QAccessible::registerAccessibleInterface(cell);
    return cell;
}

QAccessibleInterface* AccessibleRowList::child(int index) const
{
    const int columns = columnCount() + 1;
    if (index < 0 || index >= childCount())
        return nullptr;
    // With 4 columns each line holds 5 children: index 0 is the corner (-1, -1), 1 the first
    // column header (-1, 0), 5 the first row header (0, -1) and 6 the cell (0, 0).
    return ChildAt(index / columns - 1, index % columns - 1);
}

int AccessibleRowList::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    // Only children made so far can be found. The result reverses child(): with 4 columns, (0, 0)
    // gives 1 * 5 + 0 + 1 = 6.
    for (const auto& [place, known] : children) {
        if (known == id)
            return (place.first + 1) * (columnCount() + 1) + place.second + 1;
    }
    return -1;
}

QAccessibleInterface* AccessibleRowList::childAt(int x, int y) const
{
    const QPoint global(x, y);
    const QHeaderView* header = View()->horizontalHeader();
    // The header lies outside the viewport in whose coordinates indexAt works, so it is tested on
    // its own first.
    if (header->isVisible() && header->rect().contains(header->mapFromGlobal(global))) {
        const int column = header->logicalIndexAt(header->mapFromGlobal(global));
        return column >= 0 ? ChildAt(-1, column) : nullptr;
    }
    const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(global));
    return index.isValid() ? ChildAt(index.row(), index.column()) : nullptr;
}

int AccessibleRowList::selectedRowCount() const
{
    return int(selectedRows().size());
}

int AccessibleRowList::selectedCellCount() const
{
    return selectedRowCount() * columnCount();
}

QString AccessibleRowList::columnDescription(int column) const
{
    return View()->model() ? View()->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

QList<QAccessibleInterface*> AccessibleRowList::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column)
            cells.push_back(ChildAt(row, column));
    }
    return cells;
}

QList<int> AccessibleRowList::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = View()->selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            rows.push_back(index.row());
    }
    // The selection model promises no order; sorted, the rows and the cells built from them run
    // from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool AccessibleRowList::isRowSelected(int row) const
{
    const QItemSelectionModel* selection = View()->selectionModel();
    return selection && selection->isRowSelected(row, View()->rootIndex());
}

bool AccessibleRowList::selectRow(int row)
{
    return PickRow(View(), row);
}

QAccessibleInterface* AccessibleRowList::cellAt(int row, int column) const
{
    // Headers and the corner are reached through child, not as cells, so -1 is turned away here
    // although ChildAt takes it.
    return row >= 0 && column >= 0 ? ChildAt(row, column) : nullptr;
}

void AccessibleRowList::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The rows are made again from the alarms: a tool asks for the children afresh.
    ForgetChildren();
}

void AccessibleRowList::ForgetChildren()
{
    // This destroys the cells, so pointers handed out earlier by child or cellAt must not be used
    // afterwards.
    for (const auto& [place, id] : children)
        QAccessible::deleteAccessibleInterface(id);
    children.clear();
}
