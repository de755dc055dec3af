#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

#include "instrcore_export.h"

class QCoreApplication;

// SIGTERM, SIGHUP and SIGINT end the process as a normal end does (the event loop returns, so
// the process object is destroyed and a measurement program stores its settings): the handler
// only writes a byte that the event loop reads. Every measurement program calls it first in main.
INSTRCORE_EXPORT void catchTerminationSignals(QCoreApplication &app);

#endif
