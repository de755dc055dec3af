#ifndef MEASSTAMP_H
#define MEASSTAMP_H

#include "instrcore_export.h"

#include <QDateTime>
#include <QString>

// What the components need to know of their process: the time stamp of the current tick, which
// every result value is stamped with, and the software version written into the setup file.
// MeasApp sets both and keeps its names for them (MeasApp::measTimestamp,
// MeasApp::theSoftwareVersion refer to these).
class INSTRCORE_EXPORT MeasStamp
{
public:
    // Time of the current tick.
    static QDateTime measTimestamp;
    // Software version of the running program; "---" until the program sets it.
    static QString theSoftwareVersion;
};

#endif
