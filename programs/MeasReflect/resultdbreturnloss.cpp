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
    const double referenceDbm = m_reference ? m_reference->getValue() : 0.0;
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
    double f;
    if (dbm > m_powRefPTermDbm)
        f = lowerLimit - 1.0;
    else
        f = 10.0 * std::log10(m_reflectionFactor * (pm - pref) / (pt - pref));
    if (!std::isfinite(f)) {
        store(-referenceDbm, INVALID);
        return;
    }
    store(-f, f > upperLimit || f < lowerLimit ? OVER_RANGE : IN_RANGE);
}
