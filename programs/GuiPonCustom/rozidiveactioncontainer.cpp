#include "rozidiveactioncontainer.h"

#include "dbusconnector.h"
#include "poncustomerbuild.h"
#include "remotecommandinterface.h"

#include <QDebug>

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : ActionContainer(PonCustomerBuild::service())
    , m_commands(new RemoteCommandInterface(PonCustomerBuild::service(), QStringLiteral("/MEAS_APPL_OBJ"),
                                            DBusConnector::getInstance()->getDBusConnection(), this))
{
}

ROZIdiveActionContainer::~ROZIdiveActionContainer() = default;

bool ROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "ROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    m_commands->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok);
    return ok;
}

void ROZIdiveActionContainer::SaveThrs(QString name)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), QStringList{name});
}

void ROZIdiveActionContainer::DeleteThrs(QString name)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:DEL"), QStringList{name});
}
