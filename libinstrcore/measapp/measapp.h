#ifndef MEASAPP_H
#define MEASAPP_H

#include "instrcore_export.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// Skeleton of every measurement process. Holds the process-wide values that the component
// model reads: the running software version and the time stamp of the current measurement
// tick.
class INSTRCORE_EXPORT MeasApp : public QObject
{
    Q_OBJECT

public:
    explicit MeasApp(QObject *parent = nullptr);
    ~MeasApp() override;

    // Software version of the running program; "---" until the program sets it.
    static QString theSoftwareVersion;
    // Time of the current measurement tick; the local time when the library was loaded until
    // the first tick. Every result value is stamped with it.
    static QDateTime measTimestamp;
};

#endif
