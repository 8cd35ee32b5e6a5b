// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListSelection.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

// Selects the whole row in place of any earlier selection, then clears the current index if it
// lies on that row, and scrolls last. The range check comes first, so a row such as -1 changes
// nothing.
void MarkSelectedRow(QTableView& list, std::int32_t row)
{
    const QAbstractItemModel* model = list.model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    const QModelIndex index = model->index(row, 0);
    QItemSelectionModel* selection = list.selectionModel();
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate leaves the selection just made untouched while the current index goes.
    if (selection->currentIndex().row() == row)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // Only the rows scroll: the columns stay where the user left them.
    const int column = list.horizontalScrollBar()->value();
    // The index is in column 0, so this may also scroll sideways; the saved value undoes that.
    list.scrollTo(index, QAbstractItemView::EnsureVisible);
    list.horizontalScrollBar()->setValue(column);
}
