// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractItemView;
class QModelIndex;

// Shows a cell's whole text (its Qt::ToolTipRole) as a tooltip when the cell shows it cut, ended with
// an ellipsis by the model or the view. A cell shown whole gets no tooltip.
class CutTextToolTips final : public QObject {
public:
    explicit CutTextToolTips(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsCut(const QModelIndex& index, const QString& whole) const;

    QAbstractItemView* view;
};
