#include "measstamp.h"
#include "instrclock.h"

// The instrument's clock when the library is loaded.
QDateTime MeasStamp::measTimestamp = InstrumentClock::now();
QString MeasStamp::theSoftwareVersion = QStringLiteral("---");
