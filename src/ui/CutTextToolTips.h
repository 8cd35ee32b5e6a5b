// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractItemView;
class QModelIndex;

// Shows a cell's whole text (its Qt::ToolTipRole) as a tooltip when the cell shows it cut: ended with
// an ellipsis by the model or the view, or holding more lines than the row shows. A cell shown whole
// gets no tooltip.
class CutTextToolTips final : public QObject {
public:
    explicit CutTextToolTips(QAbstractItemView* view);

    // The tooltip's rich text for a cell's whole text: the text as it is, wrapped to the tooltip's width.
    static QString ToolTipText(const QString& whole);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsCut(const QModelIndex& index, const QString& whole) const;

    QAbstractItemView* view;
};
