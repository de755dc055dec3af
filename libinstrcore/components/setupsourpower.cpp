#include "setupsourpower.h"

#include "setupbool.h"
#include "setupdouble.h"
#include "setupenum.h"

#include <QDebug>
#include <QTextStream>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// Position of a positive double inside its binade: the scale that turns it into an integer
// count of the binade's unit in the last place, and that count's exclusive upper end.
struct Binade
{
    int scale;             // x * 2^scale is the integer count of units
    std::int64_t endUnits; // first count that lies in the next binade
};

Binade binadeOf(double x)
{
    if (x < DBL_MIN)
        return {1074, std::int64_t(1) << 52};  // subnormals share the smallest unit
    return {52 - std::ilogb(x), std::int64_t(1) << 53};
}

// The grid test of the power setting: starting from 0, the grid step is added again and again
// in double precision until the sum is no longer below |v|; when |v| is then below the sum, one
// step is taken back; |v| is on the grid when it lies at most 1e-6 above that sum. The sums are
// rounded step by step, so a value passes or fails as that walk of additions says.
//
// The walk is not run step by step: inside one binade each addition adds the same number of
// units once the rounding has settled (after one addition that stays in the binade), so after a
// second such addition the remaining steps inside the binade are taken at once. Additions that
// cross into the next binade are made one by one. A step too small to change the sum would
// never reach |v|: such a value is refused.
bool onPowerGrid(double v, double step)
{
    const double a = std::fabs(v);
    double sum = 0;
    int stepsInBinade = 0;
    while (sum < a) {
        const double previous = sum;
        sum += step;
        if (sum == previous)
            return false;
        if (!(sum < a))
            break;
        if (previous == 0 || binadeOf(previous).scale != binadeOf(sum).scale) {
            stepsInBinade = 0;
            continue;
        }
        if (++stepsInBinade < 2)
            continue;
        const Binade b = binadeOf(sum);
        const auto units = [&b](double x) { return std::int64_t(std::ldexp(x, b.scale)); };
        const std::int64_t at = units(sum);
        const std::int64_t increment = at - units(previous);
        const double binadeEnd = std::ldexp(double(b.endUnits), -b.scale);
        std::int64_t steps = (b.endUnits - 1 - at) / increment;  // last sum inside the binade
        if (a < binadeEnd) {
            const std::int64_t target = units(a);
            const std::int64_t toTarget = (target - at + increment - 1) / increment;
            if (at + toTarget * increment < b.endUnits)
                steps = toTarget;
        }
        sum = std::ldexp(double(at + steps * increment), -b.scale);
        stepsInBinade = 0;
    }
    if (a < sum)
        sum -= step;
    return !(std::fabs(a - sum) > 1e-6);
}

} // namespace

SetupSourPower::SetupSourPower(const QString &name, double v, SetupBool *offsetSwitch,
                               SetupEnum *offsetSelector, double minimum, double maximum,
                               double offset, double granularity, bool changeable, bool saveable)
    : SetupComponent(name)
    , value(v)
    , defaultValue(v)
    , offsetSwitch(offsetSwitch)
    , offsetSelector(offsetSelector)
    , minValue(minimum)
    , maxValue(maximum)
    , offset(offset)
    , granularity(granularity)
    , actualValue(v)
{
    if (!offsetSwitch || !offsetSelector)
        throw std::bad_alloc();
    value = defaultValue = workingValue = startValue(v, minValue, maxValue);
    new SetupDoubleAdaptor(this);
    setUpComponent("SetupSourPower", QStringLiteral("Double"), changeable, saveable);
    calculateActualValues(false);
    SetupSourPower::updateHardware();
    connect(offsetSwitch, SIGNAL(setupChanged(bool)), this, SLOT(updatePowerValues()));
    connect(offsetSelector, SIGNAL(setupChanged(int,QString)), this, SLOT(updatePowerValues()));
}

bool SetupSourPower::calculateActualValues(bool sendBoundsChanged)
{
    const double oldValue = actualValue;
    const double oldMin = actualMin;
    const double oldMax = actualMax;
    const bool applies = offsetSwitch->getValue() || offsetSelector->getValue() != 0;
    unshifted = !applies;
    const double shift = applies ? offset : 0;
    actualValue = value - shift;
    actualDefault = defaultValue - shift;
    actualMin = minValue - shift;
    actualMax = maxValue - shift;
    if ((actualMin != oldMin || actualMax != oldMax) && sendBoundsChanged)
        emit setupBoundsChanged(actualMin, actualMax);
    return actualValue != oldValue;
}

bool SetupSourPower::calculateActualValues()
{
    return calculateActualValues(false);
}

void SetupSourPower::updatePowerValues()
{
    if (calculateActualValues(true)) {
        updateHardware();
        emit setupChanged(actualValue);
    }
}

double SetupSourPower::format(double v)
{
    if (formatter == FORMAT_TWO_DECIMALS)
        return roundTwoDecimals(v);
    return v;
}

bool SetupSourPower::setValue(double v)
{
    if (!writable(Q_FUNC_INFO))
        return false;
    return forceSetValue(v);
}

bool SetupSourPower::forceSetValue(double v)
{
    // A value that is not finite is refused (it would pass the limits, or never end a grid
    // walk); so is any value when the grid step is negative or not finite.
    if (!std::isfinite(v))
        return false;
    v = format(v);
    if (granularity != 0) {
        if (!(granularity > 0) || !std::isfinite(granularity) || !onPowerGrid(v, granularity))
            return false;
    }
    return setClamped(v, actualMin, actualMax, actualValue, [this](double actual) {
        value = unshifted ? actual : actual + offset;
        workingValue = value;
        assignAndPublish(actualValue, actual, &SetupSourPower::setupChanged);
    });
}

void SetupSourPower::setToDefault()
{
    if (value == defaultValue || !changeable)
        return;
    value = workingValue = defaultValue;
    if (calculateActualValues(true)) {
        updateHardware();
        emit setupChanged(actualValue);
        notifyObservers();
    }
}

double SetupSourPower::getMinValue() { return actualMin; }
double SetupSourPower::getMaxValue() { return actualMax; }
double SetupSourPower::getValue() { return actualValue; }
double SetupSourPower::getGranularity() { return granularity; }

QString SetupSourPower::getString()
{
    return QString::number(actualValue, 'g', 2);
}

void SetupSourPower::store(QTextStream &stream)
{
    storeEntry(stream, value);
}

void SetupSourPower::restore(QString &valueStr)
{
    if (!changeable)
        return;
    bool ok = false;
    const double number = valueStr.toDouble(&ok);
    if (ok && std::isfinite(number)) {
        value = number;
        workingValue = number;
    } else {
        qDebug() << "SetupSourPower::restore() unable to restore " << valueStr;
    }
    calculateActualValues(false);
    updateHardware();
}

void SetupSourPower::slotUpdate(SetupComponent *setupComponent)
{
    logSlotUpdate(setupComponent);
}

bool SetupSourPower::updateHardware()
{
    return sendToHardware(QString::number(value, 'g', 6));
}
