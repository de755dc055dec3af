// The process's remote commands and the import of a test configuration from the workflow side.
#include "meascert.h"

#include "cablecommands.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupstring.h"

#include <QDebug>

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::factoryDefaultCommand},
    {":AUTO:TEST:CNCL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::autoTestCancelCommand},
    {":AUTO:TEST:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::autoTestStepCommand},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::actCalibrationDataCommand},
    {":CBL:LIST:COPY", {STRING_DATA, STRING_DATA, STRING_DATA, STRING_DATA}, Tier1Process::cableListCopyCommand},
    {":CBL:LIST:CREA", {STRING_DATA, STRING_DATA, STRING_DATA, NO_PARAM}, Tier1Process::cableListCreateCommand},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::sensAbsToRef},
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, Tier1Process::storeWriteCommand},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::storeImmediateCommand},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, Tier1Process::storeImmediateRenameCommand},
    {":TEST:STP:CREA", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCert::execTestSetupCreate},
    {":TEST:STP:COPY", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCert::execTestSetupCopy},
    {":TEST:STP:MD5:SUM?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCert::execTestSetupMd5Sum},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {

RemoteCommandParser *parser()
{
    return MeasApp::appInstance->getParser();
}

QString parameter(int n)
{
    return parser()->GetParameter(n).toString();
}

// Empty reply on success, the command error otherwise.
void answer(bool ok)
{
    QString reply;
    if (!ok)
        MeasApp::createCommandError(reply);
    parser()->reply = reply;
}

} // namespace

void MeasCert::execTestSetupCreate()
{
    const QString name = parameter(0);
    // a test-setup name travels in the "|" fields of the link and in result-file lines
    answer(instance() && SetupCableList::isValidCableName(name) && instance()->m_testSetups->addTestSetup(name));
}

void MeasCert::execTestSetupCopy()
{
    const QString target = parameter(1);
    answer(instance() && SetupCableList::isValidCableName(target)
           && instance()->m_testSetups->copyTestSetup(parameter(0), target));
}

void MeasCert::execTestSetupMd5Sum()
{
    const QString name = parameter(0);
    if (!instance() || !instance()->m_testSetups->getAllKeys().contains(name)) {
        answer(false);
        return;
    }
    parser()->reply = instance()->m_testSetups->getTestSetupMd5Sum(name);
}

// ---------------------------------------------------------------------------------------------
// Test configuration import

bool MeasCert::validateTestConfig(QVariantMap testConfig)
{
    if (testConfig.isEmpty()) {
        qDebug() << "MeasCert::validateTestConfig() is empty!";
        return false;
    }
    return m_testSetups->validateTestSetup(testConfig);
}

QString MeasCert::testConfigRefusal(QVariantMap testConfig)
{
    if (testConfig.isEmpty())
        return QStringLiteral("empty configuration");
    return m_testSetups->testSetupRefusal(testConfig);
}

bool MeasCert::importTestConfig(QVariantMap testConfig)
{
    if (m_devTypeSetup->getValue() == 1)
        return true;
    const QString activeProfile = QStringLiteral("Active Test Profile");
    const QString manufacturer = testConfig.value(QStringLiteral("cableManufacturer")).toString();
    const QString name = testConfig.value(QStringLiteral("cableName")).toString();
    if (manufacturer.isEmpty() || name.isEmpty()) {
        qWarning().noquote() << "(ERR) [" << __LINE__ << "]  > " << Q_FUNC_INFO << ": Manufacturer or Name empty!!";
    } else if (m_cableList->indexOfCable(manufacturer, name) != -1) {
        qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > " << Q_FUNC_INFO << ": Cable item already in list!!!! -1";
    } else {
        const QVariantMap entry{{"Manufacturer", manufacturer},
                                {"Name", name},
                                {"RefractionIndex", testConfig.value(QStringLiteral("refractionIndex"))},
                                {"Type", testConfig.value(QStringLiteral("cableFiberType"))}};
        qDebug() << "********* Add this cable data to cable list: " + manufacturer + " / " + name + " / " << entry;
        if (m_cableList->setCable(manufacturer, name, entry))
            m_testSetups->addRangeListValue(entry.value(QStringLiteral("Type")).toString(),
                                            QStringLiteral("CableManufacturer"), manufacturer);
    }

    const bool current = m_testSetupName->getValue() == activeProfile;
    const QVariantMap currentMap = current ? m_testSetups->getValue(activeProfile) : QVariantMap();
    m_lengthUnit->setValue(testConfig.value(QStringLiteral("lengthUnit")).toString() == QLatin1String("ft") ? 1 : 0);

    QVariantMap newMap;
    for (auto it = testConfig.constBegin(); it != testConfig.constEnd(); ++it) {
        const QString key = it.key().isEmpty() ? it.key() : it.key().left(1).toUpper() + it.key().mid(1);
        newMap.insert(key, it.value());
    }
    // Every test setup has a description, the one made from a configuration without one too
    // (the workflow's test setup has none).
    if (!newMap.contains(QStringLiteral("Description")))
        newMap.insert(QStringLiteral("Description"), current ? currentMap.value(QStringLiteral("Description")).toString()
                                                             : QString());
    if (!current) {
        m_testSetups->setValue(activeProfile, newMap);
        updateTestSetupConfigNamesList();
        m_testSetupName->setValue(activeProfile);
        return true;
    }
    if (newMap == currentMap)
        return true;
    const QString measType = QStringLiteral("MeasType");
    if (newMap.value(measType).toString() != currentMap.value(measType).toString())
        m_testSetups->setValue(activeProfile, measType, newMap.value(measType));
    for (auto it = newMap.constBegin(); it != newMap.constEnd(); ++it) {
        if (it.key() == measType || it.value() == currentMap.value(it.key()))
            continue;
        qDebug() << "Set key " + it.key() + " to new value: " << it.value();
        m_testSetups->setValue(activeProfile, it.key(), it.value());
    }
    return true;
}
