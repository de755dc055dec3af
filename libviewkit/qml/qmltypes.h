#ifndef QMLTYPES_H
#define QMLTYPES_H

#include "viewkit_export.h"

#include <QList>
#include <QObject>

// The list type of properties that hand model items to QML (registered under this name).
typedef QList<QObject *> ListModel;

namespace ViewkitQml {

// Registers the item, model and value types of the component library under their module URIs, in
// a fixed order. Runs once per process, before any QML document loads; later calls do nothing.
VIEWKIT_EXPORT void registerTypes();

// The resource folder to add to the engine's import path so that the module URIs find their QML
// components.
VIEWKIT_EXPORT const char *importPath();

} // namespace ViewkitQml

#endif
