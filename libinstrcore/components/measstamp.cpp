#include "measstamp.h"

QDateTime MeasStamp::measTimestamp = QDateTime::currentDateTime();
QString MeasStamp::theSoftwareVersion = QStringLiteral("---");
