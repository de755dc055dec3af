#ifndef RETURNLOSSACTIONCONTAINER_H
#define RETURNLOSSACTIONCONTAINER_H

#include "actioncontainer.h"

// The return-loss GUI's command object (context object "actioncontainer"): normalizing the
// open port and saving a user calibration, each one remote command to the return-loss meter.
class ReturnLossActionContainer : public ActionContainer
{
    Q_OBJECT

public:
    ReturnLossActionContainer();

    Q_INVOKABLE void Abs2Ref();
    // Sends the four termination powers (dBm, as entered) as the user calibration; true when the
    // process stored them, so that the view switches to the user calibration only then.
    Q_INVOKABLE bool userCalibSave(QString CalValWlen1, QString CalValWlen2, QString CalValWlen3, QString CalValWlen4);
};

#endif
