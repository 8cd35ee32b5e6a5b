// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AlarmEventArray.h"

#include <QAbstractTableModel>

// Rows of the alarm list over the window's alarms: row i is alarm i. It keeps no copy of them, only
// how many rows it shows, so that the alarms may change between two rebuilds without the view
// reading past their end.
class AlarmListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    AlarmListModel(const AlarmEventArray& events, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Rebuilds every row from the alarms.
    void Reset();
    // Deletes every row, whatever the alarms hold.
    void Clear();

private:
    const AlarmEventArray& events;
    int rows = 0;
};
