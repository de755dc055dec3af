#ifndef TERMINATIONSIGNALS_H
#define TERMINATIONSIGNALS_H

#include "instrcore_export.h"

class QCoreApplication;

// SIGTERM and SIGHUP end the process as a normal end does (the event loop returns, so the
// process object is destroyed): the handler only writes a byte that the event loop reads.
INSTRCORE_EXPORT void catchTerminationSignals(QCoreApplication &app);

#endif
