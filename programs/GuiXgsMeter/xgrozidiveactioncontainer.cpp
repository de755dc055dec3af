#include "xgrozidiveactioncontainer.h"

#include "dbusconnector.h"
#include "remotecommandinterface.h"
#include "xgrozidivesetupcontainer.h"

#include <QDebug>

XGROZIdiveActionContainer::XGROZIdiveActionContainer()
    : ActionContainer(XGROZIdiveSetupContainer::serviceName())
    , m_commands(new RemoteCommandInterface(XGROZIdiveSetupContainer::serviceName(), QStringLiteral("/MEAS_APPL_OBJ"),
                                            DBusConnector::getInstance()->getDBusConnection(), this))
{
}

XGROZIdiveActionContainer::~XGROZIdiveActionContainer() = default;

bool XGROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "XGROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    m_commands->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok);
    return ok;
}

void XGROZIdiveActionContainer::SaveThrs(QString name)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), {name});
}

void XGROZIdiveActionContainer::DeleteThrs(QString name)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:DEL"), {name});
}

void XGROZIdiveActionContainer::SaveWlenSelection(QString name)
{
    m_commands->executeCommand(QStringLiteral(":WLEN:SEL:SAVE"), {name});
}

void XGROZIdiveActionContainer::DeleteWlenSelection(QString name)
{
    m_commands->executeCommand(QStringLiteral(":WLEN:SEL:DEL"), {name});
}
