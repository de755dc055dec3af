#ifndef SETUPMAPMAPITEM_H
#define SETUPMAPMAPITEM_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QDBusVariant>
#include <QHash>
#include <QStringList>

// A two-level map setting: a primary key selects an inner map, a secondary key one value in it.
// Check rules (validators) keyed by secondary key guard the values; every accepted change is
// announced whole (setupChanged) and in part (setupChangedPart).
class INSTRCORE_EXPORT SetupMapMapItem : public SetupComponent
{
    Q_OBJECT

public:
    enum t_MapSortType { SORT_BY_KEY = 0, SORT_BY_VALUE = 1 };

    SetupMapMapItem(const QString &name, bool changeable, bool saveable);
    SetupMapMapItem(const QString &name, SettingsMapMap &defaultMap, bool changeable,
                    bool saveable);

    virtual int forceRemoveItem(QString primaryKey);
    virtual int forceRemoveItem(QString primaryKey, QString secondKey);
    virtual bool forceSetValue(QString primaryKey, SettingsMap innerMap);
    virtual bool forceSetValue(SettingsMapMap newMap);
    virtual void forceClearMap(bool notify);
    virtual void forceSetMap(SettingsMapMap &newMap);
    virtual void setKeyExpr(QStringList keyExpr);
    virtual void setSortOrder(SetupMapMapItem::t_MapSortType order);
    virtual bool updateMap(bool deleted, QString &primaryKey, QString &secondKey,
                           QVariant &newValue, SettingsMap &innerMap);

    void setValidator(QHash<QString, QList<QVariant>> const &validators);
    void setValidator(QString secondKey, QList<QVariant> list);
    QList<QVariant> getValidator(QString secondKey);

    static SettingsStringMap parseMapString(QString text);
    static QString parseMapStringField(QString key, QString text);
    // A key or value as a log line shows it: itself when short, else its length.
    static QString logged(const QString &text);

public slots:
    virtual bool setValue(SettingsMapMap value);
    virtual bool setValue(QString primaryKey, SettingsMap value);
    virtual bool setValue(QString primaryKey, SettingsStringMap value);
    virtual bool setValue(QString primaryKey, QString secondKey, QVariant newValue);
    virtual bool setValue(QString primaryKey, QString secondKey, QString newValue);
    virtual bool setDefaultMap(SettingsMapMap value);
    virtual bool setDefaultMap(QString primaryKey, SettingsMap value);
    virtual bool mergeFromDefaultMap();
    virtual bool mergeFromDefaultMap(QString primaryKey);
    virtual int getMapSize();
    virtual int size();
    virtual QStringList getAllKeys();
    virtual QStringList getAllKeys(QString primaryKey);
    virtual bool isKeyAvailable(QString key);
    virtual SettingsMapMap getValue();
    virtual SettingsMap getValue(QString primaryKey);
    virtual SettingsStringMap getStringMap(QString primaryKey);
    virtual QVariant getValue(QString primaryKey, QString secondKey);
    virtual QString getStringValue(QString primaryKey, QString secondKey);
    virtual QVariant getMin(QString primaryKey, QString secondKey);
    virtual QVariant getMax(QString primaryKey, QString secondKey);
    virtual QStringList getEnums(QString primaryKey, QString secondKey);
    virtual QVariant::Type getValueType(QString primaryKey, QString secondKey);
    virtual bool isNewValueValid(QString &secondKey, QVariant &newValue, SettingsMap &value);
    virtual bool checkSingleItem(QString secondKey, QVariant newValue);
    virtual int removeItem(QString primaryKey);
    virtual int removeItem(QString primaryKey, QString secondaryKey);
    virtual QString getString();
    virtual QString getString(QString primaryKey);
    virtual void notification(bool notify);
    virtual void notify();
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged();
    void setupChangedPart(QString primaryKey, QString secondKey, QVariant newValue, bool deleted);
    void setupChangedPart(QString primaryKey, QString secondKey, QDBusVariant newValue,
                          bool deleted);
    void mapEntryRemoved(QString primaryKey);
    void setupBoundsChanged();

protected:
    void registerSetupMapMap();
    void announce(const QString &primaryKey, const QString &secondKey, const QVariant &newValue,
                  bool deleted);
    QString innerText(const SettingsMap &inner) const;
    // The checks of every write: plain keys, no line break in a text, the validators.
    bool acceptsEntry(const QString &primaryKey, SettingsMap &inner);
    // What a derived setting asks of every entry that comes in, whichever way (every setValue and
    // forceSetValue, the default map and the merge from it): false refuses it. It may change the
    // inner map it is given (the entry is stored as changed).
    virtual bool admitsEntry(const QString &primaryKey, SettingsMap &inner);

    SettingsMapMap value;
    SettingsMapMap defaultMap;
    QStringList keyExpr;
    t_MapSortType sortOrder = SORT_BY_KEY;
    bool notificationOn = true;
    QHash<QString, QList<QVariant>> validators;
};

class INSTRCORE_EXPORT SetupMapMapItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupMapMapItemAdaptor(QObject *parent);

signals:
    void setupChanged();
    void setupChangedPart(const QString &primaryKey, const QString &secondKey,
                          const QDBusVariant &newValue, bool deleted);
    void mapEntryRemoved(const QString &primaryKey);
    void setupBoundsChanged();

public slots:
    virtual bool setValue(const QString &primaryKey, const SettingsMap &value);
    virtual bool setValue(const QString &primaryKey, const QString &secondKey,
                          const QDBusVariant &newValue);
    virtual bool setValue(const QString &primaryKey, const QString &secondKey,
                          const QString &newValue);
    virtual bool setValue(const SettingsMap &value);
    virtual bool setDefaultMap(const SettingsMap &value);
    virtual bool setDefaultMap(const QString &primaryKey, const SettingsMap &value);
    virtual bool mergeFromDefaultMap();
    virtual bool mergeFromDefaultMap(const QString &primaryKey);
    virtual QStringList getAllKeys();
    virtual QStringList getAllKeys(const QString &primaryKey);
    virtual bool isKeyAvailable(const QString &primaryKey);
    virtual bool isChangeable();
    virtual SettingsMap getValue(const QString &primaryKey);
    virtual QDBusVariant getValue(const QString &primaryKey, const QString &secondKey);
    virtual QString getStringValue(const QString &primaryKey, const QString &secondKey);
    virtual QDBusVariant getMin(const QString &primaryKey, const QString &secondKey);
    virtual QDBusVariant getMax(const QString &primaryKey, const QString &secondKey);
    virtual QStringList getEnums(const QString &primaryKey, const QString &secondKey);
    virtual SettingsStringMap getStringMap(const QString &primaryKey);
    virtual SettingsMap getBaseElement();
    virtual QString getString();
    virtual QString getString(const QString &primaryKey);
    virtual int size();
    virtual int removeItem(const QString &primaryKey);
    virtual int removeItem(const QString &primaryKey, const QString &secondaryKey);
    virtual void setToDefault();

private:
    // Whole two-level maps arrive as primary key -> JSON text of the inner map. False when any
    // text is not a JSON object, so a bad message changes nothing.
    static bool toMapMap(const SettingsMap &received, SettingsMapMap &out);
    QDBusVariant variantOrStandIn(const char *method, const QString &primaryKey,
                                  const QString &secondKey);
};

#endif
