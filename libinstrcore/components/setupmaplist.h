#ifndef SETUPMAPLIST_H
#define SETUPMAPLIST_H

#include "adaptorsupport.h"
#include "setupcomponent.h"

#include <QDBusVariant>
#include <QHash>
#include <QStringList>

// An ordered list of rows, each a unique text key with a map of named values. The keys are kept
// sorted; the last row is never removed by a request.
class INSTRCORE_EXPORT SetupMapList : public SetupComponent
{
    Q_OBJECT

public:
    SetupMapList(const QString &name, bool changeable, bool saveable);
    SetupMapList(const QString &name, SettingsMap &templateRow, QString defaultKey,
                 bool changeable, bool saveable);
    ~SetupMapList() override;

    virtual bool forceRemoveItem(int position);
    virtual bool forceSetValue(QString key, SettingsMap value);
    virtual bool forceSetValue(int position, QString item, QVariant newValue);
    virtual bool addToList(QString key, SettingsMap value);
    virtual void sortingList();

public slots:
    virtual bool setValue(QString mapName, SettingsMap value);
    virtual bool setValue(int position, QString item, QVariant newValue);
    virtual int size();
    virtual QStringList getAllKeys();
    virtual bool isKeyAvailable(QString key);
    virtual int getKeyPosition(QString key);
    virtual SettingsMap getValue(int position);
    virtual QVariant getValue(int position, QString item);
    virtual QString getStringValue(int position, QString item);
    virtual QString getString(int position);
    virtual QVariant getMin(int position, QString item);
    virtual QVariant getMax(int position, QString item);
    virtual bool removeItem(int position);
    void store(QTextStream &stream) override;
    void restore(QString &valueStr) override;
    void setToDefault() override;
    virtual void slotUpdate(SetupComponent *setupComponent);
    bool updateHardware() override;

signals:
    void setupChanged();
    void setupBoundsChanged();

protected:
    void registerSetupMapList();
    void deleteRows();

    QList<QString> keys;
    SettingsMap templateRow;
    QString defaultKey;
    QHash<QString, SettingsMap> rows;
    QString registeredName;
};

class INSTRCORE_EXPORT SetupMapListAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", COMPONENT_BUS_INTERFACE)

public:
    explicit SetupMapListAdaptor(QObject *parent);

public slots:
    bool setValue(const QString &mapName, const SettingsMap &value);
    bool setValue(int position, const QString &item, const QDBusVariant &newValue);
    QStringList getAllKeys();
    bool isKeyAvailable(const QString &key);
    int getKeyPosition(const QString &key);
    bool isChangeable();
    SettingsMap getValue(int position);
    QDBusVariant getValue(int position, const QString &item);
    QString getStringValue(int position, const QString &item);
    QString getString(int position);
    QDBusVariant getMin(int position, const QString &item);
    QDBusVariant getMax(int position, const QString &item);
    int size();
    bool removeItem(int position);
    void setToDefault();

signals:
    void setupChanged();

private:
    QDBusVariant variantOrStandIn(const char *method, int position, const QString &item,
                                  const QString &standIn);
};

#endif
