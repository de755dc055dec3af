#ifndef POWERMETERFULLACTIONCONTAINER_H
#define POWERMETERFULLACTIONCONTAINER_H

#include "actioncontainer.h"

// The four-wavelength broadband power meter GUI's commands (context object "actioncontainer"):
// besides the framework's, taking the present absolute powers as the references.
class PowerMeterFullActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    PowerMeterFullActionContainer();

    // Sends ":SENS:ABS:TO:REF" to MeasPowerPlus; the answer is not used.
    Q_INVOKABLE void Abs2Ref();
};

#endif
