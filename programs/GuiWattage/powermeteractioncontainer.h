#ifndef POWERMETERACTIONCONTAINER_H
#define POWERMETERACTIONCONTAINER_H

#include "actioncontainer.h"

// The broadband power meter GUI's commands (context object "actioncontainer"): besides the
// framework's, taking the present absolute power as the reference.
class PowerMeterActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    PowerMeterActionContainer();

    // Sends ":SENS:ABS:TO:REF" to MeasWattage; the answer is not used.
    Q_INVOKABLE void Abs2Ref();
};

#endif
