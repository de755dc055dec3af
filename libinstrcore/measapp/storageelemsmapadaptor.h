#ifndef STORAGEELEMSMAPADAPTOR_H
#define STORAGEELEMSMAPADAPTOR_H

#include <QDBusAbstractAdaptor>
#include <QStringList>

class StorageElemsMap;

// Bus adaptor of the stored-results map; relays its two signals.
class StorageElemsMapAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public:
    explicit StorageElemsMapAdaptor(StorageElemsMap *map);

public slots:
    QStringList getValues();
    int count();
    void setToDefault();
    QString getSortOrder();
    void setSortOrder(const QString &order);

signals:
    void setupChanged(QString action, int index, int count, QStringList elemList);
    void sortOrderChanged(QString sortOrder);

private:
    StorageElemsMap *m_map;
};

#endif
