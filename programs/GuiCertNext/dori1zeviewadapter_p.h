#ifndef DORI1ZEVIEWADAPTER_P_H
#define DORI1ZEVIEWADAPTER_P_H

#include "setupboolinterface.h"
#include "setupenuminterface.h"

// Reads of the adapter's setups: a reading lost on the bus gives false, 0 or an empty text.
namespace Tier1Read {

inline bool boolean(SetupBoolInterface *setup)
{
    const QDBusReply<bool> reply = setup->getValue();
    return reply.isValid() && reply.value();
}

inline int integer(SetupEnumInterface *setup)
{
    const QDBusReply<int> reply = setup->getValue();
    return reply.isValid() ? reply.value() : 0;
}

inline QString text(SetupEnumInterface *setup)
{
    const QDBusReply<QString> reply = setup->getString();
    return reply.isValid() ? reply.value() : QString();
}

} // namespace Tier1Read

#endif
