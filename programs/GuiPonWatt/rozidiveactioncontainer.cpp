#include "rozidiveactioncontainer.h"

#include "dbusconnector.h"
#include "remotecommandinterface.h"

#include <QDebug>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PON").toLower();
}

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : ActionContainer(service)
    , m_commands(new RemoteCommandInterface(service, QStringLiteral("/MEAS_APPL_OBJ"),
                                            DBusConnector::getInstance()->getDBusConnection(), nullptr))
{
}

ROZIdiveActionContainer::~ROZIdiveActionContainer()
{
    delete m_commands;
}

bool ROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "ROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    QString error;
    const QString answer = m_commands->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok, &error);
    if (!ok || !answer.isEmpty()) {
        qDebug().noquote() << "ROZIdiveActionContainer::Abs2Ref(): reference not taken:" << (answer.isEmpty() ? error : answer);
        return false;
    }
    return true;
}

void ROZIdiveActionContainer::SaveThrs(QString ThrsName)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), QStringList{ThrsName});
}

void ROZIdiveActionContainer::DeleteThrs(QString ThrsName)
{
    m_commands->executeCommand(QStringLiteral(":SENS:THRS:DEL"), QStringList{ThrsName});
}
