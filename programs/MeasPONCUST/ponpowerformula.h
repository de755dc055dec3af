#ifndef PONPOWERFORMULA_H
#define PONPOWERFORMULA_H

#include <QVector>

// The level and verdict rules of the PON meters (PON, PONCUST, PON extended, NG-PON2, NG-PON2
// DWDM, XGS-PON), written once; what differs between the meters is a policy.

// The three thresholds of one wavelength, in dBm.
struct PonThresholds
{
    double over = 0.0;
    double pass = 0.0;
    double warn = 0.0;
};

// Verdict codes of a level against its thresholds, the values of /POW_THRS_EVAL_WLEN<n>.
enum PonVerdict { PonVerdictOver = 0, PonVerdictPass = 1, PonVerdictWarn = 2, PonVerdictFail = 3 };

// At or above pass: PASS below over, else OVER; below pass: OVER at or above over, FAIL below
// warn, else WARN. Thresholds out of order are taken step by step as they come.
int ponThresholdVerdict(double level, const PonThresholds &thresholds);

// How a meter turns one reading (range, ADC value) into a level.
struct PonPowerPolicy
{
    // An ADC value of 0 or below: counted as 1 (the level is gain - acf), or no level at all.
    bool nonPositiveAdcGivesNoLevel = false;
    // Range-2 compensation of one wavelength (0: none): in range 2 that wavelength's level
    // gains (10 log10(a) - reference) * slope.
    int range2Wavelength = 0;
    double range2Slope = 0.0;
    double range2Reference = 0.0;
};

// Level in dBm of a reading of `wavelength` in `range`: gain + 10 log10(adc) - acf, plus the
// range-2 compensation where the policy names it, plus `splitDb` (the splitter compensation,
// 0 when it is off). NaN when the policy gives the reading no level.
double ponLevelDbm(const PonPowerPolicy &policy, int wavelength, int range, double adc, double gain, double acf,
                   double splitDb);
// The same with the gain of the range taken from the wavelength's gain table (range r at index
// r - 1): a range outside the table (0 from a failed read, a broken word) gives no level (NaN).
double ponLevelDbm(const PonPowerPolicy &policy, int wavelength, int range, double adc, const QVector<double> &gains,
                   double acf, double splitDb);

#endif
