// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/accessible/AccessibleControl.h"

#include <map>
#include <utility>

class QTableView;

// The alarm list as a table of rows. Picking a row (the table's row selection, a cell's toggle)
// is a click on it: it goes to the list's own notifications (ui/ListInputNotifier.h), from the event
// loop right after the tool's call, so the form loads and the buttons follow exactly as for the
// mouse; it is refused while the list is out of reach. The children keep Qt's table layout (a
// corner, the column headers, then each row with its row header first), which the view's own focus
// and selection events count by.
class AccessibleRowList final : public AccessibleControl, public QAccessibleTableInterface {
public:
    explicit AccessibleRowList(QTableView* view);
    ~AccessibleRowList() override;
    AccessibleRowList(const AccessibleRowList&) = delete;
    AccessibleRowList& operator=(const AccessibleRowList&) = delete;

    // Clicks the row from the event loop; false, with nothing done, while the list is out of reach
    // or has no such row.
    static bool PickRow(QTableView* view, int row);

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    // Nothing the mouse does leaves the single selection empty.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    QTableView* View() const;
    // Row -1 is the header row, column -1 the row headers.
    QAccessibleInterface* ChildAt(int row, int column) const;
    void ForgetChildren();

    mutable std::map<std::pair<int, int>, QAccessible::Id> children;
};
