#include "resultdbreturnloss.h"

#include "measstamp.h"
#include "setupdouble.h"

#include <QDebug>

#include <cmath>

namespace {
double watts(double dbm)
{
    return std::pow(10.0, dbm / 10.0) * 0.001;
}
}

ResultDbReturnLoss::ResultDbReturnLoss(const QString &name, double lowerLimit, double upperLimit,
                                       SetupDouble *reference, double powRefPTermDbm, double reflectionFactor)
    : ResultDouble(name, lowerLimit, upperLimit)
    , m_reference(reference)
    , m_powRefPTermDbm(powRefPTermDbm)
    , m_reflectionFactor(reflectionFactor)
{
    timeStamp = MeasStamp::measTimestamp;
}

ResultDbReturnLoss::~ResultDbReturnLoss() = default;

void ResultDbReturnLoss::setPowRefPTermDbm(double dbm)
{
    m_powRefPTermDbm = dbm;
    qDebug() << getName() << "powRefPTermDbm  : " << dbm;
}

void ResultDbReturnLoss::clearHistory()
{
    for (double &p : m_powerHistory)
        p = 0.0;
    m_historyPos = 0;
    m_historyFull = false;
}

double ResultDbReturnLoss::averagedPower(double dbm)
{
    const double p = watts(dbm);
    if (dbm >= AveragingBelowDbm) {
        // a strong reading ends the averaging: nothing older may mix into later low readings,
        // also when the buffer has just wrapped to its first position
        if (m_historyPos > 0 || m_historyFull)
            clearHistory();
        return p;
    }
    m_powerHistory[m_historyPos++] = p;
    double sum = 0.0;
    for (double v : m_powerHistory)
        sum += v;
    const double average = sum / (m_historyFull ? HistorySize : m_historyPos);
    if (m_historyPos == HistorySize) {
        m_historyFull = true;
        m_historyPos = 0;
    }
    return average;
}

void ResultDbReturnLoss::store(double v, ResultStatus newStatus)
{
    value = v;
    timeStamp = MeasStamp::measTimestamp;
    status = newStatus;
    record(v);
}

void ResultDbReturnLoss::setValue(double dbm)
{
    // without a reference power there is nothing to measure against
    if (!m_reference) {
        averagedPower(dbm);
        store(0.0, INVALID);
        return;
    }
    const double referenceDbm = m_reference->getValue();
    const double pref = watts(referenceDbm);
    const double pm = averagedPower(dbm);
    const double pt = watts(m_powRefPTermDbm);
    if (!(pm - pref > 0.0) || !(dbm > lowerLimit)) {
        store(-referenceDbm, OVER_RANGE);
        return;
    }
    // a termination power at or below the reference gives no return loss
    if (!(pt - pref > 0.0) || !std::isfinite(pt)) {
        store(-referenceDbm, INVALID);
        return;
    }
    const double f = 10.0 * std::log10(m_reflectionFactor * (pm - pref) / (pt - pref));
    if (!std::isfinite(f)) {
        store(-referenceDbm, INVALID);
        return;
    }
    // More light than the termination reflector returns: a reflection stronger than the
    // reflector, that is a return loss below what the head can tell. It keeps its figure but is
    // under range, never a high return loss.
    if (dbm > m_powRefPTermDbm || f > upperLimit) {
        store(-f, UNDER_RANGE);
        return;
    }
    store(-f, f < lowerLimit ? OVER_RANGE : IN_RANGE);
}

bool ResultDbReturnLoss::passes(double threshold) const
{
    // an under-range or invalid return loss fails every threshold; a value that does not compare fails
    return (status == IN_RANGE || status == OVER_RANGE) && value > threshold;
}
