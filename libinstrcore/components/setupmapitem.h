#ifndef SETUPMAPITEM_H
#define SETUPMAPITEM_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QDBusVariant>
#include <QStringList>

class SetupBoolMeasStat;
class SetupInt;

// A setting whose value is a map from text keys to values of the base element's type, with a
// default map, an optional key expression and a listing order.
class INSTRCORE_EXPORT SetupMapItem : public SetupComponent
{
    Q_OBJECT

public:
    enum t_MapSortType { SORT_BY_KEY = 0, SORT_BY_VALUE = 1 };

    SetupMapItem(const QString &name, QMap<QString, QVariant> &defaultMap, QVariant baseElement,
                 bool changeable, bool saveable);

    virtual int forceRemoveItem(QString key);
    virtual bool forceSetValue(QString key, QVariant value);
    virtual void forceClearMap(bool notify);
    virtual void forceSetMap(QMap<QString, QVariant> &newMap);
    virtual void setKeyExpr(QStringList keyExpr);
    virtual void setSortOrder(SetupMapItem::t_MapSortType order);
    virtual bool updateMap(QString &key, QVariant &value);

    bool evaluateKey(const QString &key) const;
    // Turns an encoded value of the setup file back into its text.
    void decode(QString &text, bool utf8 = false);

public slots:
    virtual bool setValue(QString key, QVariant value);
    virtual int getMapSize();
    virtual int size();
    virtual QStringList getAllKeys();
    virtual bool isKeyAvailable(QString key);
    virtual QVariant getValue(QString key);
    QMap<QString, QVariant> getMap();
    virtual int removeItem(QString key);
    virtual QString getString();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    virtual QVariant getBaseElement();
    bool updateHardware() override;

signals:
    void setupChanged();

protected:
    void announce();
    // Integer value to key, for SORT_BY_VALUE; empty when that order does not apply.
    QMap<int, QString> valueOrder();

    QMap<QString, QVariant> map;
    QMap<QString, QVariant> defaultMap;
    QVariant baseElement;
    QString mapName;
    QStringList keyExpr;
    t_MapSortType sortOrder = SORT_BY_KEY;
};

// A map tied to an integer setting whose text names the entry in use and to a status flag: the
// last entry is never removed, the entry in use not while the flag is set.
class INSTRCORE_EXPORT SetupWlenMap : public SetupMapItem
{
    Q_OBJECT

public:
    SetupWlenMap(const QString &name, QMap<QString, QVariant> &defaultMap, QVariant baseElement,
                 SetupInt *wlenSetup, SetupBoolMeasStat *measStatus, bool changeable,
                 bool saveable);

public slots:
    int removeItem(QString key) override;

private:
    SetupInt *wlenSetup;
    SetupBoolMeasStat *measStatus;
};

// Bus adaptor of the map setting and of the child map.
class INSTRCORE_EXPORT SetupMapItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupMapItemAdaptor(QObject *parent);

public slots:
    virtual bool setValue(const QString &key, const QDBusVariant &value);
    virtual QStringList getAllKeys();
    virtual bool isKeyAvailable(const QString &key);
    virtual bool isChangeable();
    virtual QDBusVariant getValue(const QString &key);
    virtual QDBusVariant getBaseElement();
    virtual QString getString();
    virtual int size();
    virtual int removeItem(const QString &key);
    virtual void setToDefault();

signals:
    void setupChanged();
};

#endif
