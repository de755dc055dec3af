#include "ponpowerformula.h"

#include <cmath>
#include <limits>

int ponThresholdVerdict(double level, const PonThresholds &t)
{
    if (t.pass <= level)
        return level < t.over ? PonVerdictPass : PonVerdictOver;
    if (level >= t.over)
        return PonVerdictOver;
    if (level < t.warn)
        return PonVerdictFail;
    return PonVerdictWarn;
}

double ponLevelDbm(const PonPowerPolicy &policy, int wavelength, int range, double adc, double gain, double acf,
                   double splitDb)
{
    // NaN is no reading either
    if (!(adc > 0.0)) {
        if (policy.nonPositiveAdcGivesNoLevel)
            return std::numeric_limits<double>::quiet_NaN();
        adc = 1.0;
    }
    const double adcDb = 10.0 * std::log10(adc);
    double level = gain + adcDb - acf;
    if (policy.range2Wavelength != 0 && wavelength == policy.range2Wavelength && range == 2)
        level += (adcDb - policy.range2Reference) * policy.range2Slope;
    return level + splitDb;
}

double ponLevelDbm(const PonPowerPolicy &policy, int wavelength, int range, double adc, const QVector<double> &gains,
                   double acf, double splitDb)
{
    if (range < 1 || range > gains.size())
        return std::numeric_limits<double>::quiet_NaN();
    return ponLevelDbm(policy, wavelength, range, adc, gains.at(range - 1), acf, splitDb);
}
