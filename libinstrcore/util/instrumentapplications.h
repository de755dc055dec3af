#ifndef INSTRUMENTAPPLICATIONS_H
#define INSTRUMENTAPPLICATIONS_H

#include "instrcore_export.h"

#include <QString>
#include <QStringList>

// Which applications an instrument has: its instrument number names its configuration where the
// number is known, else the configuration name of its device data does; each configuration lists
// its application ids in tile and start order. The home screen starts them, the system process
// tells a workflow task which of its tests the instrument cannot run.
namespace InstrumentApplications {

// The configuration of the instrument number, or the given configuration name.
INSTRCORE_EXPORT QString configurationOf(const QString &instrumentNumber, const QString &configuration);
// The application ids of a configuration; empty (and *known false) for an unknown one.
INSTRCORE_EXPORT QStringList appIdsOf(const QString &configuration, bool *known = nullptr);

} // namespace InstrumentApplications

#endif
