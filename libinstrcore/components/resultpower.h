#ifndef RESULTPOWER_H
#define RESULTPOWER_H

#include "resultdouble.h"

class SetupDouble;
class SetupEnum;

// Optical power result. Readings are given in dBm and stored in dBm, dB relative to a reference
// or watts; the status is always judged on the reading in dBm. On the bus it is a
// floating-point result.
class INSTRCORE_EXPORT ResultPower : public ResultDouble
{
public:
    enum resType { RES_BY_SETTINGS = 0, RES_RELATIVE_DB = 1, RES_WATT = 2 };

    ResultPower(const QString &name, double lowerLimit, double upperLimit,
                ResultPower::resType resultType, SetupDouble *refSetup, SetupEnum *unitSetup,
                SetupEnum *modeSetup);

    void setValue(double value) override;
    static double dbmToWatt(double dbm);
    double dbmToPowerResult(double dbm);

    // Relative results are reference minus reading; the process sets it after construction.
    bool negateRelative = false;
    int getActiveConversion() const { return activeConversion; }

private:
    SetupDouble *refSetup;
    SetupEnum *unitSetup;
    SetupEnum *modeSetup;
    resType resultType;
    int activeConversion = 0;
};

#endif
