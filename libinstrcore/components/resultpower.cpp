#include "resultpower.h"

#include "measstamp.h"
#include "setupdouble.h"
#include "setupenum.h"

#include <QDebug>
#include <cmath>

ResultPower::ResultPower(const QString &name, double lowerLimit, double upperLimit,
                         ResultPower::resType type, SetupDouble *refSetup, SetupEnum *unitSetup,
                         SetupEnum *modeSetup)
    : ResultDouble(name, lowerLimit, upperLimit)
    , refSetup(refSetup)
    , unitSetup(unitSetup)
    , modeSetup(modeSetup)
    , resultType(type)
{
    if ((resultType == RES_BY_SETTINGS && (!refSetup || !unitSetup || !modeSetup))
        || (resultType == RES_RELATIVE_DB && !refSetup)) {
        resultType = RES_WATT;
        qDebug("ResultPower: NULL pointer detected, switched to fixed Watt conversion");
    }
    timeStamp = MeasStamp::measTimestamp;
}

double ResultPower::dbmToWatt(double dbm)
{
    return std::pow(10.0, dbm / 10) * 0.001;
}

double ResultPower::dbmToPowerResult(double x)
{
    enum { DBM = 0, RELATIVE = 1, WATT = 2 };
    int conversion = WATT;
    if (resultType == RES_BY_SETTINGS) {
        const int mode = modeSetup->getValue();
        if (mode == 1)
            conversion = RELATIVE;
        else if (mode == 0 && unitSetup->getValue() == 1)
            conversion = WATT;
        else
            conversion = DBM;
    } else if (resultType == RES_RELATIVE_DB) {
        conversion = RELATIVE;
    }
    activeConversion = conversion;

    if (conversion == WATT)
        return dbmToWatt(x);
    double r = x;
    if (conversion == RELATIVE) {
        r = x - refSetup->getValue();
        if (negateRelative)
            r = -r;
    }
    if (formatter == 1)
        r = ResultDouble::round(r, 2);
    return r;
}

void ResultPower::setValue(double x)
{
    value = dbmToPowerResult(x);
    timeStamp = MeasStamp::measTimestamp;
    status = judge(x);
    record(value);
}
