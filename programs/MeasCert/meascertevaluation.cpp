// Evaluation of a Tier 1 run: powers and losses per fiber, direction and wavelength, the loss
// limits of the current test setup, margins, verdicts and the length verdict.
#include "meascert.h"

#include "hwdriverinterfacerevo1.h"
#include "losslimits.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupstring.h"

#include <QDebug>

namespace {

// Order of the loss table and of the direction/fiber part of the result paths.
const char *const Paths[4] = {"LR_FIB1", "LR_FIB2", "RL_FIB1", "RL_FIB2"};
enum { LrFib1, LrFib2, RlFib1, RlFib2 };

QString path(const char *stem, int x, int n, const char *suffix = "")
{
    return QString::fromLatin1(stem) + QString::fromLatin1(Paths[x]) + QStringLiteral("_WLEN") + QString::number(n)
        + QString::fromLatin1(suffix);
}

ResultDouble *doubleResult(const QString &name)
{
    return qobject_cast<ResultDouble *>(ResultComponentManager::getInstance()->getResultItemPtr(name));
}

ResultEnum *enumResult(const QString &name)
{
    return qobject_cast<ResultEnum *>(ResultComponentManager::getInstance()->getResultItemPtr(name));
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void MeasCert::setMeasuredPowers(const double localToRemote[2], const double remoteToLocal[2], double delay)
{
    for (int i = 0; i < 2; ++i) {
        m_powLR[i] = localToRemote[i];
        m_powRL[i] = remoteToLocal[i];
    }
    m_propagationDelay = delay;
}

void MeasCert::appendResult(const QString &name, const QString &value)
{
    m_resultList += name + m_separator + value + m_separator;
}

double MeasCert::clampSmallNegativeLoss(double loss) const
{
    return (m_resAdjEnab->getValue() && loss >= -0.5 && loss < 0.0) ? 0.0 : loss;
}

void MeasCert::updateDbmAndDelayResults(const QString &typeName)
{
    const auto dbm = [](int x, int n) { return doubleResult(path("/POW_DBM_", x, n)); };
    const auto loss = [this](int x, int n) -> double & { return m_loss[x * 2 + (n - 1)]; };
    for (int n = 1; n <= 2; ++n) {
        const double refLR = m_refPower[0][n - 1]->getValue();
        const double refRL = m_refPower[1][n - 1]->getValue();
        const double pLR = m_powLR[n - 1];
        const double pRL = m_powRL[n - 1];
        if (typeName == QLatin1String("LoopbackUni") || typeName == QLatin1String("LoopbackBi")) {
            for (int x = LrFib1; x <= RlFib2; ++x) {
                dbm(x, n)->setValue(pLR);
                loss(x, n) = (refLR - pLR) * 0.5;
            }
        } else if (typeName == QLatin1String("RemoteUni") || typeName == QLatin1String("RemoteBi")) {
            dbm(LrFib1, n)->setValue(pLR);
            dbm(RlFib1, n)->setValue(pLR);
            dbm(RlFib2, n)->setValue(pRL);
            dbm(LrFib2, n)->setValue(pRL);
            loss(LrFib1, n) = refLR - dbm(LrFib1, n)->getValue();
            loss(RlFib1, n) = loss(LrFib1, n);
            loss(RlFib2, n) = refRL - dbm(RlFib2, n)->getValue();
            loss(LrFib2, n) = loss(RlFib2, n);
        } else if (typeName == QLatin1String("LoopbackBiX")) {
            dbm(RlFib1, n)->setValue(pRL);
            dbm(LrFib2, n)->setValue(pLR);
            loss(RlFib1, n) = (refLR - pLR) * 0.5;
            loss(LrFib2, n) = loss(RlFib1, n);
        } else if (typeName == QLatin1String("RemoteBiX")) {
            dbm(RlFib1, n)->setValue(pRL);
            dbm(LrFib2, n)->setValue(pLR);
            loss(RlFib1, n) = refRL - dbm(RlFib1, n)->getValue();
            loss(LrFib2, n) = refLR - dbm(LrFib2, n)->getValue();
        } else {
            qDebug() << "Don't know how to handle type " << typeName;
            return;
        }
    }
    if (typeName == QLatin1String("LoopbackBiX"))
        qDebug() << "lossWlen 1  " << m_loss[RlFib1 * 2] << "lossWlen2 " << m_loss[RlFib1 * 2 + 1];
    if (!typeName.endsWith(QLatin1Char('X')))
        doubleResult(QStringLiteral("/FIB_PRPG_DLY"))->setValue(m_propagationDelay);
}

void MeasCert::calculateLossLimits()
{
    // The length term counts kilometres: the length in metres, whatever unit /FIB_LNGT shows.
    const QPair<double, double> limits = LossLimits::calculate(currentTestSetup(), m_fiberLength->getValueMeter());
    doubleResult(QStringLiteral("/THRS_PASS_WLEN1"))->setValue(limits.first);
    doubleResult(QStringLiteral("/THRS_PASS_WLEN2"))->setValue(limits.second);
    setMarginUpperLimits();
    appendResult(QStringLiteral("/THRS_PASS_WLEN1"), number(limits.first));
    appendResult(QStringLiteral("/THRS_PASS_WLEN2"), number(limits.second));
}

void MeasCert::setMarginUpperLimits()
{
    const double limit1 = doubleResult(QStringLiteral("/THRS_PASS_WLEN1"))->getValue();
    const double limit2 = doubleResult(QStringLiteral("/THRS_PASS_WLEN2"))->getValue();
    qDebug() << "(DEV)" << Q_FUNC_INFO << ":"
             << QStringLiteral("Loss limit WLEN1: ") + number(limit1) + QStringLiteral(" Loss limit WLEN2: ") + number(limit2);
    for (int n = 1; n <= 2; ++n) {
        const double limit = n == 1 ? limit1 : limit2;
        for (int x = LrFib1; x <= RlFib2; ++x)
            doubleResult(path("/POW_THRS_EVAL_MRGN_", x, n))->setUpperLimit(limit);
        for (const char *stem : {"/POW_THRS_EVAL_MRGN_WLEN", "/POW_THRS_EVAL_MRGN_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_FIB2_WLEN"})
            doubleResult(QString::fromLatin1(stem) + QString::number(n))->setUpperLimit(limit);
    }
}

void MeasCert::evaluateLossResults()
{
    bool pass = true;
    bool negative = false;
    const auto verdict = [this, &pass](const QString &name, bool fail) {
        ResultEnum *result = enumResult(name);
        result->setValue(fail ? 1 : 0);
        if (fail)
            pass = false;
        appendResult(name, result->getString());
    };
    for (int n = 1; n <= 2; ++n) {
        const QString wlen = QString::number(n);
        const double limit = doubleResult(QStringLiteral("/THRS_PASS_WLEN") + wlen)->getValue();
        double margin[4] = {};
        for (int x = LrFib1; x <= RlFib2; ++x) {
            const double l = clampSmallNegativeLoss(m_loss[x * 2 + (n - 1)]);
            doubleResult(path("/POW_DB_", x, n))->setValue(l);
            if (l < 0)
                negative = true;
            appendResult(path("/POW_DB_", x, n), number(l));
            margin[x] = limit - l;
            doubleResult(path("/POW_THRS_EVAL_MRGN_", x, n))->setValue(margin[x]);
            appendResult(path("/POW_THRS_EVAL_MRGN_", x, n), number(margin[x]));
        }
        const double fib1 = qMin(qMin(margin[LrFib1], 1000.0), margin[RlFib1]);
        const double fib2 = qMin(qMin(margin[LrFib2], 1000.0), margin[RlFib2]);
        const QString fib1Path = QStringLiteral("/POW_THRS_EVAL_MRGN_FIB1_WLEN") + wlen;
        const QString fib2Path = QStringLiteral("/POW_THRS_EVAL_MRGN_FIB2_WLEN") + wlen;
        const QString wlenPath = QStringLiteral("/POW_THRS_EVAL_MRGN_WLEN") + wlen;
        doubleResult(fib1Path)->setValue(fib1);
        appendResult(fib1Path, number(fib1));
        doubleResult(fib2Path)->setValue(fib2);
        appendResult(fib2Path, number(fib2));
        doubleResult(wlenPath)->setValue(qMin(fib1, fib2));
        appendResult(wlenPath, number(qMin(fib1, fib2)));

        verdict(QStringLiteral("/POW_THRS_EVAL_WLEN") + wlen, doubleResult(wlenPath)->getValue() < 0);
        verdict(QStringLiteral("/POW_THRS_EVAL_FIB1_WLEN") + wlen, doubleResult(fib1Path)->getValue() < 0);
        verdict(QStringLiteral("/POW_THRS_EVAL_FIB2_WLEN") + wlen, doubleResult(fib2Path)->getValue() < 0);
        for (int x : {LrFib1, RlFib1, LrFib2, RlFib2}) {
            const double l = doubleResult(path("/POW_DB_", x, n))->getValue();
            verdict(path("/POW_DB_", x, n, "_EVAL"), l < 0 || l > limit);
        }
    }
    ResultEnum *powEval = enumResult(QStringLiteral("/POW_THRS_EVAL"));
    powEval->setValue(pass ? 0 : 1);
    appendResult(QStringLiteral("/POW_THRS_EVAL"), powEval->getString());
    const bool lengthPass = enumResult(QStringLiteral("/FIB_LNGT_THRS_EVAL"))->getValue() == 0;
    ResultEnum *overall = enumResult(QStringLiteral("/THRS_EVAL"));
    overall->setValue(pass && lengthPass ? 0 : 1);
    m_testResult->setValue(overall->getValue());
    if (m_autoTestStat->getValue() != 2)
        m_driver->playSound(overall->getValue() == 0 ? soundType_t(9) : soundType_t(10));
    appendResult(QStringLiteral("/TEST_RSLT"), overall->getString());
    appendResult(QStringLiteral("/THRS_EVAL"), overall->getString());
    if (negative)
        m_autoTestErrCode->forceSetValue(1);
}

void MeasCert::setFiberLength(double metres)
{
    m_fiberLength->setValue(metres);
    updateLengthMarginResult(m_lengthUnit->getString());
    // The limit in metres: "LengthLimit" is held in the current unit (feet on a first start).
    const double limit = currentTestSetup().value(QStringLiteral("LengthLimitMeter")).toDouble();
    ResultEnum *eval = enumResult(QStringLiteral("/FIB_LNGT_THRS_EVAL"));
    eval->setValue(metres >= 0 && metres <= limit ? 0 : 1);
    appendResult(QStringLiteral("/FIB_LNGT"), number(metres));
    appendResult(QStringLiteral("/FIB_LNGT_THRS_EVAL"), eval->getString());
    ResultDouble *margin = doubleResult(QStringLiteral("/FIB_LNGT_MRGN"));
    appendResult(QStringLiteral("/FIB_LNGT_MRGN"), number(margin->getValue()));
}

void MeasCert::updateLengthMarginResult(QString unit)
{
    Q_UNUSED(unit)
    const double limit = roundDblValue(currentTestSetup().value(QStringLiteral("LengthLimit")).toDouble(), 1);
    doubleResult(QStringLiteral("/FIB_LNGT_MRGN"))->setValue(limit - m_fiberLength->getValue());
}

void MeasCert::makeResultsInvalid()
{
    qDebug() << "(DEV)" << Q_FUNC_INFO << ":";
    m_storAvailable->forceSetValue(false);
    m_autoTestRsltSvdSetup->forceSetValue(true);
    m_autoTestRsltAvlbSetup->forceSetValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}
