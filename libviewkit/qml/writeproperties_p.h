#ifndef WRITEPROPERTIES_P_H
#define WRITEPROPERTIES_P_H

#include "viewlog_p.h"

#include <QObject>
#include <QQmlProperty>
#include <QVariantMap>

// Writes each entry of a map (keys in ascending order) to the QML property of that name; a write
// that fails logs a warning and the loop goes on.
#define VIEW_WRITE_PROPERTIES(object, map) \
    for (auto it = (map).constBegin(); it != (map).constEnd(); ++it) { \
        QQmlProperty property((object), it.key()); \
        if (!property.isValid() || !property.isWritable() || !property.write(it.value())) \
            VIEW_WARNING() << "Couldn't set property " << '"' << it.key() << '"' << ", value: " << it.value(); \
    }

#endif
