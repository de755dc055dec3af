#ifndef MCUTEMPCONTROL_H
#define MCUTEMPCONTROL_H

#include "instrcore_export.h"

#include <QtGlobal>

// Watches the temperature of the optics microcontroller: above the threshold it sets a band
// around the temperature and reports a change once the temperature leaves the band after the
// recovery time.
class INSTRCORE_EXPORT McuTempControl
{
public:
    McuTempControl(double threshold, double bandHalfWidth);

    // Sets `changed` to true when a relevant change was found; never clears it.
    void checkChangeInTemperature(double temperature, bool &changed);

    bool isBandSet() const { return m_bandSet; }
    double bandLow() const { return m_bandLow; }
    double bandHigh() const { return m_bandHigh; }

    // Moves the band start, so tests can age the band without waiting.
    void setBandStartForTest(qint64 msSinceEpoch) { m_bandStart = msSinceEpoch; }

private:
    bool m_bandSet = false;
    double m_threshold;
    double m_bandHalfWidth;
    double m_bandLow = 0.0;
    double m_bandHigh = 0.0;
    qint64 m_bandStart = 0;
    qint64 m_recoveryTime = 60000;
};

#endif
