#include "testconfigurationmodel.h"

#include "testconfigurationlist.h"

#include "doublevalue.h"
#include "setupmapmapiteminterface.h"
#include "stringvalue.h"

#include <QStringList>

namespace {
const QString evalSelectionKey = QStringLiteral("evalSelection");
}

TestConfigurationModel::TestConfigurationModel(SetupMapMapItemInterface *testCfgList, QObject *parent)
    : QObject(parent)
    , m_testCfgList(testCfgList)
{
    connect(m_testCfgList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &TestConfigurationModel::onSetupTestCfgListChangedPart);
    m_description = new StringValue(m_testCfgList, m_name, QStringLiteral("description"), this);
    for (int i = 0; i < Limits; ++i)
        m_limits[i] = new DoubleValue(m_testCfgList, m_name, QStringLiteral("powLimit%1").arg(i + 1), this);
}

QVariantList TestConfigurationModel::selectionFromText(const QString &text)
{
    return TestConfigurationList::selectionFromText(text);
}

QString TestConfigurationModel::selectionToText(const QVariantList &selection)
{
    return TestConfigurationList::selectionToText(selection);
}

QVariantList TestConfigurationModel::evalSelection() const
{
    return selectionFromText(m_testCfgList->getValue(m_name, evalSelectionKey).toString());
}

void TestConfigurationModel::setEvalSelection(const QVariantList &selection)
{
    m_testCfgList->setValue(m_name, evalSelectionKey, QVariant(selectionToText(selection)));
}

void TestConfigurationModel::setTestConfigurationName(QString name)
{
    if (name == m_name)
        return;
    m_name = name;
    rebind();
}

void TestConfigurationModel::onSetupTestCfgListChangedPart(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                           bool deleted)
{
    Q_UNUSED(secondaryKey)
    Q_UNUSED(newValue)
    Q_UNUSED(deleted)
    if (primaryKey.isEmpty() || primaryKey == m_name)
        rebind();
}

void TestConfigurationModel::rebind()
{
    m_description->setPrimaryKey(m_name);
    for (DoubleValue *limit : m_limits)
        limit->setPrimaryKey(m_name);
    emit evalSelectionChanged();
}
