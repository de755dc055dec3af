#ifndef MPOPOW_TESTCONFIGMAPMAP_H
#define MPOPOW_TESTCONFIGMAPMAP_H

#include "setupmapmapitem.h"

#include <QHash>

// The MPO power meter's test configurations (/TEST_CFG_LIST): per configuration the fibers
// evaluated ("evalSelection", twelve TRUE/FALSE items), a power limit per wavelength index
// ("powLimit1".."powLimit4", -50..3 dBm) and a description. "default" is always there; a single
// value is checked before it is written; the removal of the active configuration is announced.
class TestConfigMapMap : public SetupMapMapItem
{
    Q_OBJECT

public:
    TestConfigMapMap(const QString &name, bool changeable, bool saveable);

    bool isNewValueValid(const QString &secondKey, const QVariant &value);
    bool addTestConfiguration(const QString &name);
    bool copyTestConfiguration(const QString &source, const QString &target);
    QString activeConfiguration() const { return m_activeName; }
    // Longest configuration name taken from the bus or a remote command.
    static constexpr int MaxNameLength = 60;
    static bool isAcceptableName(const QString &name);

    using SetupMapMapItem::isNewValueValid;

signals:
    void activeTestConfigurationRemoved();

public slots:
    virtual void changeConfigSelection(QString name);
    QVariant getMin(QString primaryKey, QString secondKey) override;
    QVariant getMax(QString primaryKey, QString secondKey) override;
    QStringList getEnums(QString primaryKey, QString secondKey) override;
    bool setValue(QString primaryKey, QString secondKey, QVariant newValue) override;
    bool setValue(QString primaryKey, QString secondKey, QString newValue) override;
    int removeItem(QString primaryKey) override;
    void setToDefault() override;

public:
    using SetupMapMapItem::removeItem;
    using SetupMapMapItem::setValue;

private:
    QVariant bound(const QString &secondKey, int index) const;

    QString m_activeName;
    SettingsMap m_defaultConfig;
    QHash<QString, QList<QVariant>> m_bounds;
};

#endif
