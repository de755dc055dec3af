#include "ponextendedactioncontainer.h"

#include "dbusconnector.h"
#include "ponextendedsetupcontainer.h"
#include "remotecommandinterface.h"
#include "setupthresholdmanagerinterface.h"

#include <QDebug>

PONExtendedActionContainer::PONExtendedActionContainer()
    : ActionContainer(PONExtendedSetupContainer::serviceName())
{
    m_thresholdManager = new SetupThresholdManagerInterface(PONExtendedSetupContainer::serviceName(),
                                                            QStringLiteral("/SENS_THRS_MNGR"),
                                                            DBusConnector::getInstance()->getDBusConnection());
}

PONExtendedActionContainer::~PONExtendedActionContainer()
{
    delete m_thresholdManager;
}

void PONExtendedActionContainer::addLocation(const QString &location, const QString &description)
{
    if (!m_thresholdManager->createLocation(location, QString()).value()) {
        qDebug().nospace() << "Couldn't create location " << location << ".";
        return;
    }
    if (!m_thresholdManager->setLocationDescription(location, description).value())
        qDebug() << "Couldn't set location description";
}

void PONExtendedActionContainer::addLocation(const QString &location)
{
    addLocation(location, QString());
}

void PONExtendedActionContainer::copyLocation(const QString &location, const QString &srcLocation)
{
    if (!m_thresholdManager->createLocation(location, srcLocation).value())
        qDebug().nospace() << "Couldn't create location " << location << ".";
}

void PONExtendedActionContainer::deleteLocation(const QString &location)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:LCTN:DEL"), {location});
}

void PONExtendedActionContainer::exportDebugData()
{
    appCommands()->executeCommand(QStringLiteral(":DBG:DATA:EXP"), {});
}

void PONExtendedActionContainer::gponPcbdCptRst()
{
    appCommands()->executeCommand(QStringLiteral(":GPON:PCBD:CAPT:RST"), {});
}

void PONExtendedActionContainer::renameLocation(const QString &locationName, const QString &newLocationName)
{
    qDebug().nospace() << "renameLocation() " << locationName << " : " << newLocationName;
    m_thresholdManager->renameLocation(locationName, newLocationName);
}

void PONExtendedActionContainer::setLocationDescription(const QString &location, const QString &description)
{
    if (!m_thresholdManager->setLocationDescription(location, description).value())
        qDebug().nospace() << "Couldn't set location description of " << location << ".";
}
