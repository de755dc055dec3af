#ifndef TESTCONFIGMAPMAP_H
#define TESTCONFIGMAPMAP_H

#include "setupmapmapitem.h"

#include <QHash>
#include <QVector>

class SetupCableList;

// The MPO receiver's named test configurations (/TEST_CFG_LIST): configuration name ->
// property -> value. Defaults and bounds per fiber type, the standard limits of the factory
// file, and four checks that keep a configuration consistent when one of its properties
// changes (fiber type, cable, limit name, length limit). "default" always exists.
class TestConfigMapMap : public SetupMapMapItem
{
    Q_OBJECT

public:
    TestConfigMapMap(const QString &name, SetupCableList *cableList, bool changeable, bool saveable);

    static QString standardLimitsFilePath();

    void createStandardLimits();
    QHash<QString, QList<QVariant>> *getPropertyMap(QString configName);
    // The bounds and allowed values of a fiber type ("MMF", "SMF"); none for another text.
    const QHash<QString, QList<QVariant>> *propertyMapOfFiberType(const QString &fiberType) const;
    bool createTestConfig(const QString &name, const QString &fiberType);
    bool copyTestConfig(const QString &source, const QString &target);
    QString getCableFiberType(const QString &configName) const;
    QString getReferenceMethod(const QString &configName) const;

    QString activeConfig() const { return activeConfigName; }
    QVariantMap mmfDefaults() const { return mmfDefaultConfig; }
    QVariantMap smfDefaults() const { return smfDefaultConfig; }
    // The first standard-limits row of a fiber type, limit name and cable performance grade;
    // false when the table has none.
    bool findStandardRow(const QString &fiberType, const QString &limitName, const QString &grade,
                         QStringList *row) const;
    // The standard-limits rows in file order, 8 texts each.
    const QVector<QStringList> &standardLimitRows() const { return standardLimits; }

    using SetupMapMapItem::removeItem;
    void restore(QString &text) override;
    void setToDefault() override;

public slots:
    QVariant getMin(QString configName, QString property) override;
    QVariant getMax(QString configName, QString property) override;
    QStringList getEnums(QString configName, QString property) override;
    int removeItem(QString name) override;
    virtual void changeConfigSelection(QString name);

    void checkCableFiberType(QString configName, QString property, QVariant newValue);
    void checkCable(QString configName, QString property, QVariant newValue);
    void checkTestLimitName(QString configName, QString property, QVariant newValue);
    void checkLimits(QString configName, QString property, QVariant newValue);

signals:
    void fiberCableTypeChanged(QString configName, QString fiberType);
    void activeTestConfigurationRemoved();

private:
    QVariant bound(const QString &configName, const QString &property, int index);
    void resetDefault();

    QString activeConfigName;
    QVariantMap mmfDefaultConfig;
    QVariantMap smfDefaultConfig;
    QHash<QString, QList<QVariant>> mmfPropertyMap;
    QHash<QString, QList<QVariant>> smfPropertyMap;
    QVector<QStringList> standardLimits;
    SetupCableList *cableList;
};

#endif
