#include "rozidiveactioncontainer.h"

#include "remotecommandinterface.h"

#include <QDebug>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("PON").toLower();
}

ROZIdiveActionContainer::ROZIdiveActionContainer()
    : ActionContainer(service)
{
}

ROZIdiveActionContainer::~ROZIdiveActionContainer() = default;

bool ROZIdiveActionContainer::Abs2Ref()
{
    qDebug() << "ROZIdiveActionContainer::Abs2Ref()";
    bool ok = false;
    QString error;
    const QString answer = appCommands()->executeCommand(QStringLiteral(":SENS:ABS:TO:REF"), QStringList(), &ok, &error);
    if (!ok || !answer.isEmpty()) {
        qDebug().noquote() << "ROZIdiveActionContainer::Abs2Ref(): reference not taken:" << (answer.isEmpty() ? error : answer);
        return false;
    }
    return true;
}

void ROZIdiveActionContainer::SaveThrs(QString ThrsName)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:SAVE"), QStringList{ThrsName});
}

void ROZIdiveActionContainer::DeleteThrs(QString ThrsName)
{
    appCommands()->executeCommand(QStringLiteral(":SENS:THRS:DEL"), QStringList{ThrsName});
}
