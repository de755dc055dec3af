#include "meassystem_p.h"

#include "meassystem.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"

#include <QDBusVariant>

namespace MeasSystemPrivate {

RemoteCommandParser *parser()
{
    return MeasSystem::instance->getParser();
}

QVariant parameter(int n)
{
    return parser()->GetParameter(n);
}

void answer(const QString &text)
{
    parser()->reply = text;
}

QString errorText(void (*make)(QString &))
{
    QString reply;
    make(reply);
    return reply;
}

QString commandError()
{
    return errorText(MeasApp::createCommandError);
}

QVariant plainValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    return value;
}

SetupComponent *setupItem(const char *path)
{
    return SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
}

} // namespace MeasSystemPrivate
