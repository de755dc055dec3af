#include "signaltexts.h"

#include "systembus.h"

#include <QDBusConnection>

SignalTexts::SignalTexts(const QString &path, const QString &member)
{
    QDBusConnection::sessionBus().connect(service, path, iface, member, this, SLOT(onSignal(QDBusMessage)));
}

void SignalTexts::onSignal(const QDBusMessage &message)
{
    ++received;
    for (const QVariant &argument : message.arguments())
        texts << plain(argument).toString();
}
