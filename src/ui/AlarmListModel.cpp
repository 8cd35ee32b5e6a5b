// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AlarmListModel.h"

#include "model/ByteText.h"

namespace {
// Far more than a column shows; a message of megabytes would otherwise be laid out at every repaint.
constexpr qsizetype kShownBytes = 512;
// A tooltip of some thirty lines holds the whole of any message one reads in a tooltip.
constexpr qsizetype kToolTipBytes = 2048;
}

AlarmListModel::AlarmListModel(const AlarmEventArray& alarms, QObject* parent)
    : QAbstractTableModel(parent)
    , events(alarms)
{
}

int AlarmListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows;
}

int AlarmListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant AlarmListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() || index.row() >= rows
        || index.row() >= events.Count())
        return {};
    const AlarmEvent& event = events.Ref(index.row());
    const qsizetype bytes = role == Qt::DisplayRole ? kShownBytes : kToolTipBytes;
    switch (index.column()) {
    case 0:
        return TextPrefixFromBytes(event.dateText, bytes);
    case 1:
        return TextPrefixFromBytes(event.timeText, bytes);
    case 2:
        return TextPrefixFromBytes(event.message, bytes);
    default:
        return {};
    }
}

QVariant AlarmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Date");
    case 1:
        return QStringLiteral("Time");
    case 2:
        return QStringLiteral("Message");
    default:
        return {};
    }
}

void AlarmListModel::Reset()
{
    beginResetModel();
    rows = events.Count();
    endResetModel();
}

void AlarmListModel::Clear()
{
    beginResetModel();
    rows = 0;
    endResetModel();
}
