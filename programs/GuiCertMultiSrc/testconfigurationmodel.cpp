#include "testconfigurationmodel.h"

#include "setupmapiteminterface.h"

#include <cmath>

TestConfigurationModel::TestConfigurationModel(SetupMapItemInterface *testCfg, QObject *parent)
    : QObject(parent)
    , m_testCfg(testCfg)
{
    connect(m_testCfg, &SetupMapItemInterface::setupChanged, this, &TestConfigurationModel::onSetupTestCfgChanged);
}

QString TestConfigurationModel::text(const char *key) const
{
    return m_testCfg->getValue(QLatin1String(key)).toString();
}

double TestConfigurationModel::number(const char *key) const
{
    bool ok = false;
    const double value = m_testCfg->getValue(QLatin1String(key)).toString().toDouble(&ok);
    // a NaN or an infinity would reach the formatters and the limit texts
    return ok && std::isfinite(value) ? value : 0.0;
}

QList<bool> TestConfigurationModel::selectionFlags(const QString &text)
{
    QList<bool> flags;
    for (const QString &part : text.split(QLatin1Char(',')))
        flags << (part == QLatin1String("TRUE"));
    return flags;
}

void TestConfigurationModel::onSetupTestCfgChanged()
{
    // The whole map counts as changed.
    emit cableFiberTypeChanged();
    emit cableManufacturerChanged();
    emit cableNameChanged();
    emit descriptionChanged();
    emit expectedPolarityChanged();
    emit lengthLimitChanged();
    emit limitNameChanged();
    emit lossEvalSelectionChanged();
    emit lossLimitWlen1Changed();
    emit lossLimitWlen2Changed();
    emit referenceMethodChanged();
    emit refractiveIndexChanged();
}
