#include "testconfigurationmodel.h"

#include "modelitem.h"
#include "setupmapmapiteminterface.h"
#include "testconfigurationlist.h"

TestConfigurationModel::TestConfigurationModel(SetupMapMapItemInterface *testCfgList, QObject *parent)
    : QObject(parent)
    , m_testCfgList(testCfgList)
{
    connect(m_testCfgList,
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &TestConfigurationModel::onSetupRevo1MfrTestCfgListChangedPart);
    const QDBusReply<QStringList> keys = m_testCfgList->getAllKeys();
    setTestConfigurationName(keys.isValid() ? keys.value().value(0) : QString());
}

TestConfigurationModel::~TestConfigurationModel()
{
    qDeleteAll(m_connectorTypes);
    qDeleteAll(m_polarities);
    qDeleteAll(m_limitNames);
}

QString TestConfigurationModel::text(const char *key) const
{
    return m_testCfgList->getStringValue(m_name, QLatin1String(key));
}

double TestConfigurationModel::number(const char *key) const
{
    return m_testCfgList->getValue(m_name, QLatin1String(key)).toDouble();
}

int TestConfigurationModel::integer(const char *key) const
{
    return m_testCfgList->getValue(m_name, QLatin1String(key)).toInt();
}

void TestConfigurationModel::write(const char *key, const QVariant &value)
{
    m_testCfgList->setValue(m_name, QLatin1String(key), value);
}

QString TestConfigurationModel::performanceGrade() const
{
    return m_testCfgList->getValue(m_name, QStringLiteral("performanceGrade")).toString();
}

QVariantList TestConfigurationModel::lossEvalSelection() const
{
    return selectionFromText(m_testCfgList->getValue(m_name, QStringLiteral("lossEvalSelection")).toString());
}

void TestConfigurationModel::setLossEvalSelection(const QVariantList &selection)
{
    write("lossEvalSelection", selectionToText(selection));
}

QVariantList TestConfigurationModel::selectionFromText(const QString &text)
{
    return TestConfigurationList::selectionFromText(text);
}

QString TestConfigurationModel::selectionToText(const QVariantList &selection)
{
    return TestConfigurationList::selectionToText(selection);
}

void TestConfigurationModel::setTestConfigurationName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit testConfigurationNameChanged();
    rebuildSelections();
    emitItemSignals();
}

void TestConfigurationModel::onSetupRevo1MfrTestCfgListChangedPart(QString primaryKey, QString secondaryKey,
                                                                   QVariant newValue, bool deleted)
{
    Q_UNUSED(secondaryKey)
    Q_UNUSED(newValue)
    Q_UNUSED(deleted)
    if (!primaryKey.isEmpty() && primaryKey != m_name)
        return;
    rebuildSelections();
    emitItemSignals();
}

void TestConfigurationModel::rebuildSelection(const char *key, const char *iconText, QList<QObject *> &list)
{
    qDeleteAll(list);
    list.clear();
    const QDBusReply<QStringList> reply = m_testCfgList->getEnums(m_name, QLatin1String(key));
    const QStringList values = reply.isValid() ? reply.value() : QStringList();
    for (const QString &value : values) {
        auto *item = new ModelItem(this);
        item->setIconFile(QStringLiteral("icon_circle_26x26.png"));
        item->setIconText(tr(iconText));
        item->setText(value);
        item->setValue(value);
        list.append(item);
    }
}

void TestConfigurationModel::rebuildSelections()
{
    rebuildSelection("connectorType", QT_TR_NOOP("CT"), m_connectorTypes);
    emit connectorTypeSelectionModelChanged();
    rebuildSelection("expectedPolarity", QT_TR_NOOP("EP"), m_polarities);
    emit expectedPolaritySelectionModelChanged();
    rebuildSelection("limitName", QT_TR_NOOP("TL"), m_limitNames);
    emit limitNameSelectionModelChanged();
}

void TestConfigurationModel::emitItemSignals()
{
    emit cableFiberTypeChanged();
    emit cableLossWlen1Changed();
    emit cableLossWlen2Changed();
    emit cableManufacturerChanged();
    emit cableNameChanged();
    emit connectorLossChanged();
    emit connectorNumbChanged();
    emit connectorTypeChanged();
    emit descriptionChanged();
    emit expectedPolarityChanged();
    emit lengthLimitChanged();
    emit limitCategoryChanged();
    emit limitNameChanged();
    emit limitTypeChanged();
    emit lossEvalSelectionChanged();
    emit lossLimitWlen1Changed();
    emit lossLimitWlen2Changed();
    emit performanceGradeChanged();
    emit referenceMethodChanged();
    emit refractiveIndexChanged();
    emit spliceLossChanged();
    emit spliceNumbChanged();
}
