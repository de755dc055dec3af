#ifndef MAPDATALISTMODEL_H
#define MAPDATALISTMODEL_H

#include "viewkit_export.h"

#include <QAbstractListModel>
#include <QVariantMap>

// A list model whose rows are maps; every key becomes a role of the same name (numbered from 33
// in the order keys are first seen).
class VIEWKIT_EXPORT MapDataListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit MapDataListModel(QObject *parent = nullptr);
    MapDataListModel(const QVariantMap &map, int count, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    void insertItem(int row, const QVariantMap &map);
    void setItemValue(int row, const QString &key, const QVariant &value);
    void beginSetItemValues(int row);
    void endSetItemValues();
    void removeItem(int row);
    void reset();

private:
    int m_pendingRow = -1;
    QList<QVariantMap> m_rows;
    QHash<int, QByteArray> m_roles;
};

// Metres to feet and back, for the length views.
class VIEWKIT_EXPORT LengthConverter : public QObject
{
    Q_OBJECT

public:
    LengthConverter();

    Q_INVOKABLE double meterToFeet(double meter) const;
    Q_INVOKABLE double meterToFeet(double meter, bool convert) const;
    Q_INVOKABLE double feetToMeter(double feet) const;
    Q_INVOKABLE double feetToMeter(double feet, bool convert) const;
};

#endif
