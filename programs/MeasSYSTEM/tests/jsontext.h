#ifndef JSONTEXT_H
#define JSONTEXT_H

#include "jsonformatter.h"

// A map as the JSON text the system process reads and writes.
inline QString json(const QVariantMap &m)
{
    return JsonFormatter::getJson(m);
}

#endif
