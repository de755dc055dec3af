#include "mapdatalistmodel.h"

namespace {
// One above the first user role of the item models the views were written for; the names are
// what QML reads.
const int firstRole = 33;
const double feetPerMeter = 3.28084;
}

MapDataListModel::MapDataListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

MapDataListModel::MapDataListModel(const QVariantMap &map, int count, QObject *parent)
    : QAbstractListModel(parent)
{
    for (int i = 0; i < count; ++i)
        insertItem(i, map);
}

int MapDataListModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

QVariant MapDataListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size() || !m_roles.contains(role))
        return QVariant();
    return m_rows.at(row).value(QString::fromUtf8(m_roles.value(role)));
}

void MapDataListModel::insertItem(int row, const QVariantMap &map)
{
    const int position = qBound(0, row, m_rows.size());
    beginInsertRows(QModelIndex(), position, position);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QByteArray name = it.key().toUtf8();
        if (!m_roles.values().contains(name))
            m_roles.insert(firstRole + m_roles.size(), name);
    }
    m_rows.insert(position, map);
    endInsertRows();
}

void MapDataListModel::setItemValue(int row, const QString &key, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QVariantMap &map = m_rows[row];
    if (map.value(key) == value)
        return;
    map.insert(key, value);
    if (m_pendingRow < 0)
        emit dataChanged(index(row), index(row));
}

void MapDataListModel::beginSetItemValues(int row)
{
    m_pendingRow = row;
}

void MapDataListModel::endSetItemValues()
{
    if (m_pendingRow < 0)
        return;
    const int row = m_pendingRow;
    m_pendingRow = -1;
    emit dataChanged(index(row), index(row));
}

void MapDataListModel::removeItem(int row)
{
    const int position = qBound(0, row, m_rows.size());
    if (position >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    m_rows.removeAt(position);
    endRemoveRows();
}

void MapDataListModel::reset()
{
    beginResetModel();
    m_rows.clear();
    m_roles.clear();
    endResetModel();
}

LengthConverter::LengthConverter()
    : QObject(nullptr)
{
}

double LengthConverter::meterToFeet(double meter) const
{
    return meter * feetPerMeter;
}

double LengthConverter::meterToFeet(double meter, bool convert) const
{
    return convert ? meter * feetPerMeter : meter;
}

double LengthConverter::feetToMeter(double feet) const
{
    return feet / feetPerMeter;
}

double LengthConverter::feetToMeter(double feet, bool convert) const
{
    return convert ? feet / feetPerMeter : feet;
}
