#ifndef TESTCONFIGURATIONMODEL_H
#define TESTCONFIGURATIONMODEL_H

#include "tier1program.h"

#include <QObject>
#include <QString>
#include <QVariant>

class DoubleValue;
class EnumValue;
class IntegerValue;
class SetupMapMapItemInterface;
class StringValue;

// One test setup of /TEST_STP_LIST for the views: a value object per field, bound to the setup
// by name (edits go straight to the process), and the four flags of its measurement type.
class TestConfigurationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DoubleValue *cableLossWlen1 READ cableLossWlen1 CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *cableLossWlen2 READ cableLossWlen2 CONSTANT FINAL)
    Q_PROPERTY(StringValue *cableManufacturer READ cableManufacturer CONSTANT FINAL)
    Q_PROPERTY(StringValue *cableName READ cableName CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *connectorLoss READ connectorLoss CONSTANT FINAL)
    Q_PROPERTY(EnumValue *connectorName READ connectorName CONSTANT FINAL)
    Q_PROPERTY(IntegerValue *connectorNumb READ connectorNumb CONSTANT FINAL)
    Q_PROPERTY(StringValue *description READ description CONSTANT FINAL)
    Q_PROPERTY(EnumValue *direction READ direction CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *lengthLimit READ lengthLimit CONSTANT FINAL)
    Q_PROPERTY(EnumValue *standard READ standard CONSTANT FINAL)
#ifdef TIER1_REVO1
    Q_PROPERTY(EnumValue *referenceConnectorGrade READ referenceConnectorGrade CONSTANT FINAL)
#endif
    Q_PROPERTY(EnumValue *measType READ measType CONSTANT FINAL)
    Q_PROPERTY(EnumValue *refMethod READ refMethod CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *spliceLoss READ spliceLoss CONSTANT FINAL)
    Q_PROPERTY(IntegerValue *spliceNumb READ spliceNumb CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *userLossLimitWlen1 READ userLossLimitWlen1 CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *userLossLimitWlen2 READ userLossLimitWlen2 CONSTANT FINAL)
    Q_PROPERTY(DoubleValue *refractionIndex READ refractionIndex CONSTANT FINAL)
    Q_PROPERTY(bool isMultiModeTest READ isMultiModeTest NOTIFY isMultiModeTestChanged FINAL)
    Q_PROPERTY(bool isSingleModeTest READ isSingleModeTest NOTIFY isSingleModeTestChanged FINAL)
    Q_PROPERTY(bool isLocalLoopbackTest READ isLocalLoopbackTest NOTIFY isLocalLoopbackTestChanged FINAL)
    Q_PROPERTY(bool isLocalRemoteTest READ isLocalRemoteTest NOTIFY isLocalRemoteTestChanged FINAL)

public:
    TestConfigurationModel(SetupMapMapItemInterface *testSetupListInterface, QObject *parent = nullptr);

    DoubleValue *cableLossWlen1() const { return m_cableLossWlen1; }
    DoubleValue *cableLossWlen2() const { return m_cableLossWlen2; }
    StringValue *cableManufacturer() const { return m_cableManufacturer; }
    StringValue *cableName() const { return m_cableName; }
    DoubleValue *connectorLoss() const { return m_connectorLoss; }
    EnumValue *connectorName() const { return m_connectorName; }
    IntegerValue *connectorNumb() const { return m_connectorNumb; }
    StringValue *description() const { return m_description; }
    EnumValue *direction() const { return m_direction; }
    DoubleValue *lengthLimit() const { return m_lengthLimit; }
    EnumValue *standard() const { return m_standard; }
#ifdef TIER1_REVO1
    EnumValue *referenceConnectorGrade() const { return m_referenceConnectorGrade; }
#endif
    EnumValue *measType() const { return m_measType; }
    EnumValue *refMethod() const { return m_refMethod; }
    DoubleValue *spliceLoss() const { return m_spliceLoss; }
    IntegerValue *spliceNumb() const { return m_spliceNumb; }
    DoubleValue *userLossLimitWlen1() const { return m_userLossLimitWlen1; }
    DoubleValue *userLossLimitWlen2() const { return m_userLossLimitWlen2; }
    DoubleValue *refractionIndex() const { return m_refractionIndex; }
    bool isMultiModeTest() const { return m_isMultiModeTest; }
    bool isSingleModeTest() const { return m_isSingleModeTest; }
    bool isLocalLoopbackTest() const { return m_isLocalLoopbackTest; }
    bool isLocalRemoteTest() const { return m_isLocalRemoteTest; }

    QString testConfigurationName() const { return m_name; }
    Q_INVOKABLE void setTestConfigurationName(QString name);

signals:
    void isMultiModeTestChanged();
    void isSingleModeTestChanged();
    void isLocalLoopbackTestChanged();
    void isLocalRemoteTestChanged();

private slots:
    void TIER1_SETUP_SLOT(TestStpListChangedPart)(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                bool deleted);

private:
    void updatePrimaryKeys();
    void updateMeasTypeFlags();

    SetupMapMapItemInterface *m_testSetupList;
    QString m_name;
    DoubleValue *m_cableLossWlen1;
    DoubleValue *m_cableLossWlen2;
    StringValue *m_cableManufacturer;
    StringValue *m_cableName;
    DoubleValue *m_connectorLoss;
    EnumValue *m_connectorName;
    IntegerValue *m_connectorNumb;
    StringValue *m_description;
    EnumValue *m_direction;
    DoubleValue *m_lengthLimit;
    EnumValue *m_standard;
#ifdef TIER1_REVO1
    EnumValue *m_referenceConnectorGrade;
#endif
    EnumValue *m_measType;
    EnumValue *m_refMethod;
    DoubleValue *m_spliceLoss;
    IntegerValue *m_spliceNumb;
    DoubleValue *m_userLossLimitWlen1;
    DoubleValue *m_userLossLimitWlen2;
    DoubleValue *m_refractionIndex;
    bool m_isMultiModeTest = false;
    bool m_isSingleModeTest = false;
    bool m_isLocalLoopbackTest = false;
    bool m_isLocalRemoteTest = false;
};

#endif
