#ifndef MPOLOSSEVALUATION_H
#define MPOLOSSEVALUATION_H

#include <QList>
#include <QVariant>
#include <QString>
#include <QVector>

// The arithmetic of the MPO receiver's test evaluation, apart from the process: the
// polarisation compensation and result adjust of the losses, the link length from the
// partner's delay, the limits of a link budget and the per-fiber loss evaluation of one
// wavelength. The process feeds them its settings, device data and measured powers.
namespace MpoLossEvaluation {

// Tuning of the polarisation compensation (dB; the divisors are plain numbers).
struct PolarisationParams {
    double avrgWnd = 0.2;
    double minLossOffs = 0.4;
    double mValDivIwnd = 4.0;
    double mValDivOwnd = 2.0;
    double zeroWnd = 0.05;
};

// Tuning of the result adjust: the loss range set to 0 on short links (dB), the longest short
// link (m) and the step-up value (dB).
struct ResultAdjustParams {
    double lowLmt = -0.3;
    double uppLmt = 0.05;
    double lossCorrLngtLmt = 1.0;
    double lossCorrVal = 0.31;
};

// Rounds half away from zero to the given decimals.
double roundHalfAway(double value, int decimals);

// Pulls the twelve losses of one single-mode wavelength towards the mean of the lowest ones.
// Values above 100 dB are never the lowest; when every value is, nothing changes.
void compensatePolarisation(QVector<double> &values, const PolarisationParams &params);

// The loss after the result adjust on a link of the given net length (m); `enabled` false
// returns the loss as it is.
double adjustLossResult(double loss, double netLength, bool enabled, const ResultAdjustParams &params);

// The net length (m) of a round-trip delay over the reference delay (counts of 0.0299792458 m
// of light path) in a fiber of refractive index n. False when n is not a positive number.
// With the result adjust on, a net length from -1.5 m up to 0 reads 0.
bool netLength(double delay, double referenceDelay, double refractiveIndex, bool resultAdjust, double *net);

// One wavelength's loss limit of a link budget: the cable loss over the length in 0.1 dB steps,
// plus splices and connectors.
double budgetLossLimit(double grossLength, double cableLossPerKm, int splices, double spliceLoss, int connectors,
                       double connectorLoss);

// The positions (0..11) of the fibers a loss selection of twelve "TRUE"/"FALSE" texts leaves
// out of the verdicts; any other count of parts leaves none out.
QList<int> excludedFibers(const QString &lossEvalSelection);

struct WavelengthResult {
    QVector<double> loss, margin, power, rawPower;
    QVector<int> evaluation; // 0 pass, 1 fail
    bool failed = false;     // a fiber that counts failed
};

// The twelve fibers of one wavelength: loss = reference - test power + temperature correction,
// compensated (single mode, when `compensate`), adjusted, rounded to 2 decimals; margins against
// the limit; a fiber fails above the limit or below 0.
WavelengthResult evaluateWavelength(const QVector<double> &reference, const QVector<double> &testPower,
                                    double temperatureCorrection, double limit, double netLength,
                                    const QList<int> &excluded, bool compensate,
                                    const PolarisationParams &polarisation, bool adjust,
                                    const ResultAdjustParams &adjustParams);

// ---- references ----

// The twelve values of a list in the order of the link under test, for a combination of the
// polarity found and the polarity of the reference ("AB": found A, referenced B). False, with
// twelve zeros, for a combination without a mapping or a list that does not hold twelve values.
bool rearrangeReference(const QList<QVariant> &stored, const QString &combination, QVector<double> *out);

// The twelve fiber statuses of this receiver (1 good, 2 not) in the order of a partner of the
// given polarity type; false with twelve zeros for an unknown type.
bool partnerFiberOrder(const QVector<int> &statuses, const QString &polarity, QVector<int> *out);

// The evaluation of 24 reference powers (wavelength 1 fibers 1-12, then wavelength 2): the
// entries of the reference-info map ("allowedDiff", "evalMode", "avrgWlen1/2", "diffWlen1/2",
// "fiberStatusMfr") and whether every fiber is within the allowed difference of the strongest.
QVariantMap referencePowerInfo(const QVector<double> &powers, double allowedDiff, QVector<int> *fiberStatus,
                               bool *allWithin);

struct ReferenceLimits {
    double passMmf = -27.0, marginMmf = -27.5, passSmf = -7.0, marginSmf = -7.5;
};
// "PASS", "MARGIN" or "FAIL" for 24 reference powers against the pass and margin limits of the
// fiber type, lowered by the allowance of the reference method's cords.
QString referencePowerVerdict(const QVector<double> &powers, const QString &fiberType, const QString &method,
                              const ReferenceLimits &limits);

// The length correction of a reference method: minus the trace cord for "1-cord", plus it for
// "3-cord", 0 (false) for any other method.
bool traceCordCorrection(double traceCordMetres, const QString &method, double *correction);

} // namespace MpoLossEvaluation

#endif
