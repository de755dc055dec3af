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

// ---- references ----

bool rearrangeReference(const QList<QVariant> &stored, const QString &combination, QVector<double> *out)
{
    *out = QVector<double>(12, 0.0);
    // A damaged setup file may hold a shorter list: no reference rather than a shifted one.
    if (stored.size() != 12)
        return false;
    auto at = [&](int i) { return stored.at(i).toDouble(); };
    const QString c = combination;
    for (int i = 0; i < 12; ++i) {
        const bool even = i % 2 == 0;
        if (c == QLatin1String("AA") || c == QLatin1String("BB") || c == QLatin1String("CC"))
            (*out)[i] = at(i);
        else if (c == QLatin1String("AB") || c == QLatin1String("BA"))
            (*out)[i] = at(11 - i);
        else if (c == QLatin1String("AC") || c == QLatin1String("CA"))
            (*out)[i] = at(even ? i + 1 : i - 1);
        else if (c == QLatin1String("BC") || c == QLatin1String("CB"))
            (*out)[i] = at(even ? 10 - i : 12 - i);
        else {
            *out = QVector<double>(12, 0.0);
            return false;
        }
    }
    return true;
}

bool partnerFiberOrder(const QVector<int> &s, const QString &polarity, QVector<int> *out)
{
    *out = QVector<int>(12, 0);
    if (s.size() != 12)
        return false;
    for (int j = 0; j < 12; ++j) {
        if (polarity == QLatin1String("A"))
            (*out)[j] = s.at(j);
        else if (polarity == QLatin1String("B"))
            (*out)[j] = s.at(11 - j);
        else if (polarity == QLatin1String("C"))
            (*out)[j] = s.at(j % 2 == 0 ? j + 1 : j - 1);
        else {
            *out = QVector<int>(12, 0);
            return false;
        }
    }
    return true;
}

QVariantMap referencePowerInfo(const QVector<double> &powers, double allowedDiff, QVector<int> *fiberStatus,
                               bool *allWithin)
{
    QVariantMap info;
    QVector<bool> within(24, true);
    info.insert(QStringLiteral("allowedDiff"), QString::number(allowedDiff, 'f', 2));
    info.insert(QStringLiteral("evalMode"), QStringLiteral("Maximum"));
    for (int w = 0; w < 2; ++w) {
        double sum = 0, maximum = -99.99;
        for (int i = 0; i < 12; ++i) {
            const double p = powers.value(w * 12 + i);
            sum += p;
            maximum = std::max(maximum, p);
        }
        const QString n = QString::number(w + 1);
        info.insert(QStringLiteral("avrgWlen") + n, QString::number(sum / 12, 'f', 2));
        QList<QVariant> diffs;
        for (int i = 0; i < 12; ++i) {
            const double d = roundHalfAway(maximum - powers.value(w * 12 + i), 2);
            diffs << d;
            if (!(d <= allowedDiff))
                within[w * 12 + i] = false;
        }
        info.insert(QStringLiteral("diffWlen") + n, diffs);
    }
    *fiberStatus = QVector<int>(12);
    *allWithin = true;
    for (int j = 0; j < 12; ++j) {
        (*fiberStatus)[j] = within.at(j) && within.at(j + 12) ? 1 : 2;
        *allWithin = *allWithin && fiberStatus->at(j) == 1;
    }
    return info;
}

QString referencePowerVerdict(const QVector<double> &powers, const QString &fiberType, const QString &method,
                              const ReferenceLimits &limits)
{
    const bool smf = fiberType == QLatin1String("SMF");
    double allowance;
    if (method == QLatin1String("1-cord"))
        allowance = 0.0;
    else if (method == QLatin1String("2-cord"))
        allowance = smf ? 0.5 : double(0.3f);
    else
        allowance = smf ? 1.0 : double(0.6f);
    const double pass = (smf ? limits.passSmf : limits.passMmf) - allowance;
    const double margin = (smf ? limits.marginSmf : limits.marginMmf) - allowance;
    bool marginal = false;
    for (double p : powers) {
        // A power that is no number judges as failed.
        if (!(p >= margin))
            return QStringLiteral("FAIL");
        if (p < pass)
            marginal = true;
    }
    return marginal ? QStringLiteral("MARGIN") : QStringLiteral("PASS");
}

bool traceCordCorrection(double traceCordMetres, const QString &method, double *correction)
{
    if (method == QLatin1String("1-cord")) {
        *correction = -traceCordMetres;
        return true;
    }
    if (method == QLatin1String("3-cord")) {
        *correction = traceCordMetres;
        return true;
    }
    *correction = 0.0;
    return false;
}

} // namespace MpoLossEvaluation
