#include "testconfigurationmodel.h"

#include "doublevalue.h"
#include "enumvalue.h"
#include "integervalue.h"
#include "setupmapmapiteminterface.h"
#include "stringvalue.h"

TestConfigurationModel::TestConfigurationModel(SetupMapMapItemInterface *testSetupListInterface, QObject *parent)
    : QObject(parent)
    , m_testSetupList(testSetupListInterface)
{
    if (m_testSetupList)
        connect(m_testSetupList,
                QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                    &SetupMapMapItemInterface::setupChangedPart),
                this, &TestConfigurationModel::TIER1_SETUP_SLOT(TestStpListChangedPart));
    const QString none;
    auto *list = m_testSetupList;
    m_cableLossWlen1 = new DoubleValue(list, none, QStringLiteral("CableLossWlen1"), this);
    m_cableLossWlen2 = new DoubleValue(list, none, QStringLiteral("CableLossWlen2"), this);
    m_cableManufacturer = new StringValue(list, none, QStringLiteral("CableManufacturer"), this);
    m_cableName = new StringValue(list, none, QStringLiteral("CableName"), this);
    m_connectorLoss = new DoubleValue(list, none, QStringLiteral("ConnectorLoss"), this);
    m_connectorName = new EnumValue(list, none, QStringLiteral("ConnectorName"), this);
    m_connectorNumb = new IntegerValue(list, none, QStringLiteral("ConnectorNumb"), this);
    m_description = new StringValue(list, none, QStringLiteral("Description"), this);
    m_direction = new EnumValue(list, none, QStringLiteral("Direction"), this);
    m_lengthLimit = new DoubleValue(list, none, QStringLiteral("LengthLimit"), this);
    m_standard = new EnumValue(list, none, QStringLiteral("Standard"), this);
#ifdef TIER1_REVO1
    m_referenceConnectorGrade = new EnumValue(list, none, QStringLiteral("ReferenceConnectorGrade"), this);
#endif
    m_measType = new EnumValue(list, none, QStringLiteral("MeasType"), this);
    m_refMethod = new EnumValue(list, none, QStringLiteral("RefMethod"), this);
    m_spliceLoss = new DoubleValue(list, none, QStringLiteral("SpliceLoss"), this);
    m_spliceNumb = new IntegerValue(list, none, QStringLiteral("SpliceNumb"), this);
    m_userLossLimitWlen1 = new DoubleValue(list, none, QStringLiteral("UserLossLimitWlen1"), this);
    m_userLossLimitWlen2 = new DoubleValue(list, none, QStringLiteral("UserLossLimitWlen2"), this);
    m_refractionIndex = new DoubleValue(list, none, QStringLiteral("RefractionIndex"), this);
}

void TestConfigurationModel::setTestConfigurationName(QString name)
{
    if (name == m_name)
        return;
    m_name = name;
    updatePrimaryKeys();
    updateMeasTypeFlags();
}

void TestConfigurationModel::TIER1_SETUP_SLOT(TestStpListChangedPart)(QString primaryKey, QString secondaryKey,
                                                                   QVariant newValue, bool deleted)
{
    Q_UNUSED(newValue)
    Q_UNUSED(deleted)
    if (secondaryKey.isEmpty()) {
        if (primaryKey.isEmpty() || primaryKey == m_name)
            updateMeasTypeFlags();
    } else if (secondaryKey == QLatin1String("MeasType")) {
        updateMeasTypeFlags();
    }
}

void TestConfigurationModel::updatePrimaryKeys()
{
    for (Value *value : std::initializer_list<Value *>{
             m_cableLossWlen1, m_cableLossWlen2, m_cableManufacturer, m_cableName, m_connectorLoss, m_connectorName,
             m_connectorNumb, m_description, m_direction, m_lengthLimit, m_standard,
#ifdef TIER1_REVO1
             m_referenceConnectorGrade,
#endif
             m_measType, m_refMethod, m_spliceLoss, m_spliceNumb, m_userLossLimitWlen1, m_userLossLimitWlen2,
             m_refractionIndex})
        value->setPrimaryKey(m_name);
}

void TestConfigurationModel::updateMeasTypeFlags()
{
    QString type;
    if (m_testSetupList && !m_name.isEmpty()) {
        const QVariant reply = m_testSetupList->getValue(m_name, QStringLiteral("MeasType"));
        if (reply.isValid())
            type = reply.toString();
    }
    const bool multiMode = type == QLatin1String("MM/Remote") || type == QLatin1String("MM/Loopback");
    const bool singleMode = type == QLatin1String("SM/Remote") || type == QLatin1String("SM/Loopback");
    const bool loopback = type == QLatin1String("MM/Loopback") || type == QLatin1String("SM/Loopback");
    const bool remote = type == QLatin1String("MM/Remote") || type == QLatin1String("SM/Remote");
    auto update = [this](bool &flag, bool value, void (TestConfigurationModel::*notify)()) {
        if (flag == value)
            return;
        flag = value;
        emit(this->*notify)();
    };
    update(m_isMultiModeTest, multiMode, &TestConfigurationModel::isMultiModeTestChanged);
    update(m_isSingleModeTest, singleMode, &TestConfigurationModel::isSingleModeTestChanged);
    update(m_isLocalLoopbackTest, loopback, &TestConfigurationModel::isLocalLoopbackTestChanged);
    update(m_isLocalRemoteTest, remote, &TestConfigurationModel::isLocalRemoteTestChanged);
}
