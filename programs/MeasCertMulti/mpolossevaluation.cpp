#include "mpolossevaluation.h"

#include <QDebug>
#include <QStringList>
#include <cmath>

namespace MpoLossEvaluation {

double roundHalfAway(double value, int decimals)
{
    const double s = std::pow(10.0, double(decimals));
    const double y = value * s;
    return y > 0 ? std::floor(y + 0.5) / s : std::ceil(y - 0.5) / s;
}

void compensatePolarisation(QVector<double> &values, const PolarisationParams &p)
{
    const char *signature = "void MeasCertMulti::compensatePolarisation(QVector<double>&)";
    double lowest = 100.0;
    for (double v : qAsConst(values))
        lowest = std::min(lowest, v);
    qDebug() << "(DEV)" << signature << ":" << values;
    qDebug() << "(DEV)" << signature << ":" << "Lowest LOSS value: " << lowest;
    double sum = 0;
    int count = 0;
    for (double v : qAsConst(values)) {
        if (v >= lowest && v <= lowest + p.minLossOffs) {
            sum += v;
            ++count;
        }
    }
    // Every value above 100 dB: no band, no mean; the losses stay as measured.
    if (count == 0)
        return;
    const double mean = sum / count;
    const bool atZero = -p.zeroWnd <= mean && mean <= p.zeroWnd;
    for (double &v : values) {
        const bool inside = mean - p.avrgWnd < v && v < mean + p.avrgWnd;
        if (inside)
            v = atZero ? mean : (v - mean) / p.mValDivIwnd + mean;
        else
            v = (v - mean) / p.mValDivOwnd + mean;
    }
    qDebug() << "(DEV)" << signature << ":" << values;
}

double adjustLossResult(double loss, double netLength, bool enabled, const ResultAdjustParams &p)
{
    if (!enabled) {
        qDebug() << "(DEV)" << "double MeasCertMulti::adjustLossResult(double, double)" << ":"
                 << "Adjusting of LOSS results is disabled!";
        return loss;
    }
    if (netLength <= p.lossCorrLngtLmt) {
        if (p.lowLmt <= loss && loss <= p.uppLmt) {
            qDebug() << "---> adjust loss result: " << loss << " to 0.0 dB / net Length is: " << netLength;
            return 0.0;
        }
        return loss;
    }
    if (-p.lossCorrVal < loss && loss < p.lossCorrVal) {
        qDebug() << "---> loss result: " << loss << " is stepped up by " << p.lossCorrVal << " / net length is "
                 << netLength;
        return 0.01 + (loss + p.lossCorrVal) * 0.5;
    }
    return loss;
}

bool netLength(double delay, double referenceDelay, double refractiveIndex, bool resultAdjust, double *net)
{
    // A cable whose index is 0 or no number (a factory line that did not convert) has no length.
    if (!(refractiveIndex > 0) || !std::isfinite(refractiveIndex) || !std::isfinite(delay) ||
        !std::isfinite(referenceDelay))
        return false;
    double length = (delay - referenceDelay) * 0.0299792458 / (2 * refractiveIndex);
    if (resultAdjust && length >= -1.5 && length < 0)
        length = 0.0;
    *net = length;
    return true;
}

double budgetLossLimit(double grossLength, double cableLossPerKm, int splices, double spliceLoss, int connectors,
                       double connectorLoss)
{
    const double cable = roundHalfAway(grossLength * (cableLossPerKm / 1000) * 10, 0) / 10;
    return cable + splices * spliceLoss + connectors * connectorLoss;
}

QList<int> excludedFibers(const QString &lossEvalSelection)
{
    QList<int> excluded;
    const QStringList parts = lossEvalSelection.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 12)
        return excluded;
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String("FALSE"))
            excluded << i;
    }
    return excluded;
}

WavelengthResult evaluateWavelength(const QVector<double> &reference, const QVector<double> &testPower,
                                    double temperatureCorrection, double limit, double net,
                                    const QList<int> &excluded, bool compensate, const PolarisationParams &polarisation,
                                    bool adjust, const ResultAdjustParams &adjustParams)
{
    WavelengthResult r;
    const int fibers = 12;
    QVector<double> raw(fibers);
    for (int i = 0; i < fibers; ++i)
        raw[i] = reference.value(i) - testPower.value(i) + temperatureCorrection;
    if (compensate)
        compensatePolarisation(raw, polarisation);
    const double lw = roundHalfAway(limit, 2);
    for (int i = 0; i < fibers; ++i) {
        const double loss = roundHalfAway(adjustLossResult(raw.at(i), net, adjust, adjustParams), 2);
        // A loss that is no number fails as well.
        const bool failed = !(loss >= 0 && loss <= lw);
        r.loss << loss;
        r.margin << roundHalfAway(lw - loss, 2);
        r.evaluation << (failed ? 1 : 0);
        if (failed && !excluded.contains(i))
            r.failed = true;
        r.rawPower << roundHalfAway(testPower.value(i), 2);
        r.power << roundHalfAway(reference.value(i) - loss, 2);
    }
    return r;
}

} // namespace MpoLossEvaluation
