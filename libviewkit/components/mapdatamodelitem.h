#ifndef MAPDATAMODELITEM_H
#define MAPDATAMODELITEM_H

#include "abstractmodelitem.h"

#include <QVariantMap>

class QQmlPropertyMap;

// A free-form list entry: one QML property per key of a map (`modelData.data.<key>`).
class VIEWKIT_EXPORT MapDataModelItem : public AbstractModelItem
{
    Q_OBJECT
    Q_PROPERTY(QQmlPropertyMap *data READ data NOTIFY dataChanged)

public:
    explicit MapDataModelItem(const QVariantMap &map = QVariantMap(), QObject *parent = nullptr);

    QQmlPropertyMap *data() const { return m_data; }
    // Inserts or overwrites the fields of the map; other fields stay.
    void setData(const QVariantMap &map);
    // Writes one existing field; unknown keys and equal values change nothing.
    void setValue(const QString &key, const QVariant &value);

signals:
    void dataChanged();
    void valueChanged(QString key, QVariant value);

private:
    QQmlPropertyMap *m_data;
};

#endif
