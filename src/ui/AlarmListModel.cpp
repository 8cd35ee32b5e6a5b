#include "ui/AlarmListModel.h"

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
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows || index.row() >= events.Count())
        return {};
    const AlarmEvent& event = events.Ref(index.row());
    switch (index.column()) {
    case 0:
        return QString::fromUtf8(event.dateText);
    case 1:
        return QString::fromUtf8(event.timeText);
    case 2:
        return QString::fromUtf8(event.message);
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
