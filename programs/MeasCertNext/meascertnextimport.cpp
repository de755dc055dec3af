// A test configuration handed over by the system process, imported as "Active Test Profile";
// the list of test setup names behind /TEST_STP_NAME; the test setup commands.
#include "meascertnext.h"

#include "remotecommandparser.h"
#include "setupcablelist.h"
#include "setupenum.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "testsetupconfigmapmap.h"

#include <QDebug>

namespace {
const QString ActiveProfile = QStringLiteral("Active Test Profile");
const QString DefaultSetup = QStringLiteral("default");
} // namespace

bool MeasCertNext::validateTestConfig(QVariantMap testConfig)
{
    if (testConfig.isEmpty()) {
        qDebug() << "(DEV)" << "virtual bool MeasCertNext::validateTestConfig(SettingsMap)" << ":"
                 << "MeasCertNext::validateTestConfig() is empty!";
        return false;
    }
    return m_testSetups->validateTestSetup(testConfig);
}

bool MeasCertNext::importTestConfig(QVariantMap testConfig)
{
    if (m_devTypeSetup->getValue() == 1)
        return true;
    const QString maker = testConfig.value(QStringLiteral("cableManufacturer")).toString();
    const QString name = testConfig.value(QStringLiteral("cableName")).toString();
    if (maker.isEmpty() || name.isEmpty()) {
        qCritical() << "(ERR)" << "virtual bool MeasCertNext::importTestConfig(SettingsMap)" << ":"
                    << "Manufacturer or Name empty!!";
    } else if (m_cableList->indexOfCable(maker, name) != -1) {
        qWarning() << "(WRN)" << "virtual bool MeasCertNext::importTestConfig(SettingsMap)" << ":"
                   << "Cable item already in list!!!! -1";
    } else {
        QVariantMap cable{{QStringLiteral("Manufacturer"), maker},
                          {QStringLiteral("Name"), name},
                          {QStringLiteral("RefractionIndex"), testConfig.value(QStringLiteral("refractionIndex"))},
                          {QStringLiteral("Type"), testConfig.value(QStringLiteral("cableFiberType"))}};
        qDebug() << "(DEV)" << "********* Add this cable data to cable list: " << maker << name << cable;
        // the cable list refuses names it cannot store (line breaks, "|", "%2C"): then the
        // manufacturer is not offered either
        if (m_cableList->setCable(maker, name, cable))
            m_testSetups->addRangeListValue(testConfig.value(QStringLiteral("cableFiberType")).toString(),
                                            QStringLiteral("CableManufacturer"), maker);
        else
            qWarning() << "Cable of the test configuration refused: " << maker << name;
    }
    const bool wasActive = m_testSetupName->getValue() == ActiveProfile;
    const QVariantMap active = wasActive ? m_testSetups->getValue(ActiveProfile) : QVariantMap();
    m_lengthUnit->forceSetValue(testConfig.value(QStringLiteral("lengthUnit")).toString() == QLatin1String("ft") ? 1 : 0);

    QVariantMap items;
    for (auto it = testConfig.cbegin(); it != testConfig.cend(); ++it) {
        QString key = it.key();
        if (!key.isEmpty())
            key[0] = key.at(0).toUpper();
        items.insert(key, it.value());
    }
    if (!wasActive) {
        m_testSetups->setValue(ActiveProfile, items);
        m_testSetupName->forceSetValue(ActiveProfile);
        return true;
    }
    if (items == active)
        return true;
    const QVariant measType = items.take(QStringLiteral("MeasType"));
    if (active.value(QStringLiteral("MeasType")) != measType)
        m_testSetups->setValue(ActiveProfile, QStringLiteral("MeasType"), measType);
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (active.contains(it.key()) && active.value(it.key()) == it.value())
            continue;
        qDebug() << "(DEV)" << "Set key " << it.key() << " to new value: " << it.value();
        m_testSetups->setValue(ActiveProfile, it.key(), it.value());
    }
    return true;
}



void MeasCertNext::createTestSetupCommand()
{
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QString name = parser->GetParameter(0).toString();
    // a name is a setting key, a line of the setup file and a field of the pair's configuration
    if (!instance() || !RemoteCommandParser::evaluateFileName(name) || !instance()->m_testSetups->addTestSetup(name))
        createCommandError(reply);
    parser->reply = reply;
}

void MeasCertNext::copyTestSetupCommand()
{
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QString source = parser->GetParameter(0).toString();
    const QString target = parser->GetParameter(1).toString();
    if (!instance() || !instance()->m_testSetups->getAllKeys().contains(source)
        || !RemoteCommandParser::evaluateFileName(target) || !instance()->m_testSetups->copyTestSetup(source, target))
        createCommandError(reply);
    parser->reply = reply;
}

void MeasCertNext::queryTestSetupMd5SumCommand()
{
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QString name = parser->GetParameter(0).toString();
    if (instance() && instance()->m_testSetups->getAllKeys().contains(name))
        reply = instance()->m_testSetups->getTestSetupMd5Sum(name);
    else
        createCommandError(reply);
    parser->reply = reply;
}
