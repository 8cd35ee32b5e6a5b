// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws the alarm list as a list of rows: the row under the mouse is underlined across all its
// columns, and no cell gets a focus frame of its own: while the list has the focus, a dotted frame
// runs around the whole selected row (or the current one, when none is selected) instead.
class ListRowDelegate final : public QStyledItemDelegate {
public:
    explicit ListRowDelegate(QAbstractItemView* view);

    // Public so that the look of a row can be checked without painting it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int HoverRow() const { return hoverRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHoverRow(int row);
    // The row that carries the focus frame while the list has the focus.
    int FocusRow() const;

    QAbstractItemView* view;
    int hoverRow = -1;
};
