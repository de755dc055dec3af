#ifndef BUSREPLY_H
#define BUSREPLY_H

#include <QDBusMessage>
#include <QVariant>

namespace BusReply {

// The first value a bus call answered with, as it came (a variant stays wrapped); none (an invalid
// QVariant) when the call failed. An error's first argument is its message, a text that would read
// as true and as a value: a call to an object that its process has not put on the bus yet. Checks
// of the failure itself read the message (type(), errorName()).
inline QVariant value(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}

} // namespace BusReply

#endif
