// References, the evaluation of a finished test measurement against the limits of the test
// setup, the auto test that the remote commands drive, and the results the Remote unit takes
// over from its partner.
#include "tier1process.h"

#include "cablecommands.h"
#include "hwdriverinterfacerevo1.h"
#include "losslimits.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "testsetupconfigmapmap.h"
#include "systemclock.h"

#include <QDate>
#include <cmath>
#include <limits>
#include <QDebug>
#include <QTime>
#include <QTimer>

namespace {

SetupComponent *component(const QString &path)
{
    return SetupComponentManager::getInstance()->getSetupItemPtr(path);
}
double doubleSetup(const QString &path)
{
    auto *s = dynamic_cast<SetupDouble *>(component(path));
    return s ? s->getValue() : 0.0;
}
void forceDouble(const QString &path, double value)
{
    if (auto *s = dynamic_cast<SetupDouble *>(component(path)))
        s->forceSetValue(value);
}
void forceBool(const QString &path, bool value)
{
    if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component(path)))
        s->forceSetValue(value);
    else if (auto *b = dynamic_cast<SetupBool *>(component(path)))
        b->setValue(value);
}
bool boolSetup(const QString &path)
{
    if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component(path)))
        return s->getValue();
    auto *b = dynamic_cast<SetupBool *>(component(path));
    return b && b->getValue();
}
ResultComponent *result(const QString &path)
{
    return ResultComponentManager::getInstance()->getResultItemPtr(path);
}
void setDouble(const QString &path, double value)
{
    if (auto *r = qobject_cast<ResultDouble *>(result(path)))
        r->setValue(value);
}
double getDouble(const QString &path)
{
    auto *r = qobject_cast<ResultDouble *>(result(path));
    return r ? r->getValue() : 0.0;
}
void setVerdict(const QString &path, bool pass)
{
    if (auto *r = qobject_cast<ResultEnum *>(result(path)))
        r->setValue(pass ? 0 : 1);
}
QString number(double value)
{
    return QString::number(value, 'g', 6);
}
const char *const Dirs[2] = {"LR", "RL"};
const char *const Fibs[2] = {"FIB1", "FIB2"};

} // namespace

// ---------------------------------------------------------------------------------------------
// References

QString Tier1Process::fiberKey() const
{
    return m_activeOutput == 2 ? QStringLiteral("MM") : QStringLiteral("SM");
}

void Tier1Process::sensAbsToRef()
{
    Tier1Process *app = s_tier1;
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QString state = app ? app->getStateMachineStatus() : QString();
    if (app && app->m_instSyncSetup->getValue() && state == QLatin1String("MeasIdle")) {
        app->startReference();
    } else if (app && app->m_instSyncSetup->getValue() && state == QLatin1String("PrepareMeasIdle")) {
        qDebug() << "SENS:ABS:TO:REF while the last measurement settles: taken once the link is idle";
        app->m_referenceWhenIdle = true;
    } else {
        qWarning() << "Unable to perform command SENS:ABS:TO:REF. State " << (app ? app->getStateMachineStatus() : QString())
                   << ", synced: " << (app && app->m_instSyncSetup->getValue() ? "true" : "false");
        createCommandError(reply);
    }
    parser->reply = reply;
}

void Tier1Process::startReference()
{
    forceBool(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), true);
    if (m_devTypeSetup->getValue() == 1) {
        sendFiberComMessage(QStringLiteral("REM_REF_REQ"), QString());
    } else {
        m_autoTestMeasurement = false;
        prepareMeasuring();
    }
}

void Tier1Process::runKeysTakenWhileSettling()
{
    const bool step = m_stepWhenIdle;
    const bool reference = m_referenceWhenIdle;
    m_stepWhenIdle = m_referenceWhenIdle = false;
    if (getStateMachineStatus() != QLatin1String("MeasIdle"))
        return;
    if (reference && m_instSyncSetup->getValue())
        startReference();
    else if (step)
        performAutoTestStep();
}

void Tier1Process::updateReferences()
{
    qDebug() << qualified("%1::updateReferences()");
    const QDateTime taken = SystemClock::now();
    const QString date = taken.date().toString(Qt::ISODate);
    const QString time = taken.time().toString(Qt::TextDate);
    const QString f = fiberKey();
    const QStringList type = currentMeasType().split(QLatin1Char('/'));
    if (type.size() < 2)
        return;
    auto put = [this](const QString &key, const QString &value) { m_refList->forceSetValue(key, value); };
    if (type.at(1) == QLatin1String("Loopback"))
        m_partnerTemperature = m_localTemperature;
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Mode"), type.at(1));
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Method"),
        m_testSetups->getStringValue(m_testSetupName->getValue(), QStringLiteral("RefMethod")));
    put(QStringLiteral("Ref-LR-") + f + QStringLiteral("-Wlen1"), number(m_partnerValue[0]));
    put(QStringLiteral("Ref-RL-") + f + QStringLiteral("-Wlen1"), number(m_ownValue[0]));
    put(QStringLiteral("Ref-LR-") + f + QStringLiteral("-Wlen2"), number(m_partnerValue[1]));
    put(QStringLiteral("Ref-RL-") + f + QStringLiteral("-Wlen2"), number(m_ownValue[1]));
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Range-Local"), QString::number(m_measRange));
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Range-Remote"), QString::number(m_partnerRange));
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Propagation-Delay"), number(m_calculatedDelay));
    if (selfRefState() == 1 && !boolSetup(QStringLiteral("/SELF_REF_REM_CON"))) {
        put(QStringLiteral("Local-SelfRef-") + f + QStringLiteral("-Wlen1"), number(m_selfRefValues[0]));
        put(QStringLiteral("Local-SelfRef-") + f + QStringLiteral("-Wlen2"), number(m_selfRefValues[1]));
        put(QStringLiteral("Remote-SelfRef-") + f + QStringLiteral("-Wlen1"), number(m_selfRefValues[2]));
        put(QStringLiteral("Remote-SelfRef-") + f + QStringLiteral("-Wlen2"), number(m_selfRefValues[3]));
    }
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Date"), date);
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Time"), time);
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Serial"), m_partnerSerial);
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Temp-Local"), number(m_localTemperature));
    put(QStringLiteral("Ref-") + f + QStringLiteral("-Temp-Remote"), number(m_partnerTemperature));
    makeResultsInvalid();
}

void Tier1Process::syncReferences()
{
    const QString f = currentMeasType().startsWith(QLatin1String("SM")) ? QStringLiteral("SM") : QStringLiteral("MM");
    auto value = [this](const QString &key) { return m_refList->getValue(key).toString().toDouble(); };
    forceDouble(QStringLiteral("/SENS_POW_REF_LR_WLEN1"), value(QStringLiteral("Ref-LR-") + f + QStringLiteral("-Wlen1")));
    forceDouble(QStringLiteral("/SENS_POW_REF_LR_WLEN2"), value(QStringLiteral("Ref-LR-") + f + QStringLiteral("-Wlen2")));
    forceDouble(QStringLiteral("/SENS_POW_REF_RL_WLEN1"), value(QStringLiteral("Ref-RL-") + f + QStringLiteral("-Wlen1")));
    forceDouble(QStringLiteral("/SENS_POW_REF_RL_WLEN2"), value(QStringLiteral("Ref-RL-") + f + QStringLiteral("-Wlen2")));
    for (const char *which : {"Local", "Remote"}) {
        if (auto *s = dynamic_cast<SetupInt *>(component(which[0] == 'L' ? QStringLiteral("/SENS_POW_REF_RNG_LCL")
                                                                          : QStringLiteral("/SENS_POW_REF_RNG_RMT"))))
            s->forceSetValue(int(value(QStringLiteral("Ref-") + f + QStringLiteral("-Range-") + QLatin1String(which))));
    }
    forceDouble(QStringLiteral("/SENS_REF_PRPG_DLY"), value(QStringLiteral("Ref-") + f + QStringLiteral("-Propagation-Delay")));
    forceDouble(QStringLiteral("/SENS_POW_LOCAL_SELF_REF_WLEN1"), value(QStringLiteral("Local-SelfRef-") + f + QStringLiteral("-Wlen1")));
    forceDouble(QStringLiteral("/SENS_POW_LOCAL_SELF_REF_WLEN2"), value(QStringLiteral("Local-SelfRef-") + f + QStringLiteral("-Wlen2")));
    forceDouble(QStringLiteral("/SENS_POW_REMOTE_SELF_REF_WLEN1"), value(QStringLiteral("Remote-SelfRef-") + f + QStringLiteral("-Wlen1")));
    forceDouble(QStringLiteral("/SENS_POW_REMOTE_SELF_REF_WLEN2"), value(QStringLiteral("Remote-SelfRef-") + f + QStringLiteral("-Wlen2")));
    evaluateReference();
}

void Tier1Process::evaluateReference()
{
    if (!m_refList || !m_testSetups)
        return;
    const QString type = currentMeasType();
    const QString f = type.contains(QLatin1String("MM")) ? QStringLiteral("MM") : QStringLiteral("SM");
    const bool remoteSetup = type.contains(QLatin1String("Remote"));
    const bool remoteReference =
        m_refList->getValue(QStringLiteral("Ref-") + f + QStringLiteral("-Mode")).toString().contains(QLatin1String("Remote"));
    const QString method = m_refList->getValue(QStringLiteral("Ref-") + f + QStringLiteral("-Method")).toString();
    const QString date = m_refList->getValue(QStringLiteral("Ref-") + f + QStringLiteral("-Date")).toString();
    const QString serial = m_refList->getValue(QStringLiteral("Ref-") + f + QStringLiteral("-Serial")).toString();
    const bool serialMismatch = !m_partnerSerial.isEmpty() && m_partnerSerial != serial;
    bool invalid = true;
    if (remoteSetup == remoteReference
        && m_testSetups->getStringValue(m_testSetupName->getValue(), QStringLiteral("RefMethod")) == method)
        invalid = serialMismatch || date.isEmpty();
    auto *flag = dynamic_cast<SetupBoolMeasStat *>(component(QStringLiteral("/SENS_REF_INVL")));
    const bool before = flag && flag->getValue();
    if (flag)
        flag->forceSetValue(invalid);
    if (invalid && !before)
        forceBool(QStringLiteral("/SENS_REF_INVL_ACK"), false);
}

bool Tier1Process::processReferenceResults(const QString &payload)
{
    const QStringList parts = payload.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVector<double> values;
    if (parts.size() <= 6 || !finiteNumbers(parts, 7, values) || !isRange(values.at(5)) || !isRange(values.at(6))) {
        // the values of the last measurement would be recorded as the reference
        qWarning() << "ALL_REF_RES with too few fields or values that are no numbers, no reference recorded: "
                   << payload;
        m_qsmError = QSM_MEAS_ERROR;
        clearRxMessage();
        emit qsmTimeout();
        return false;
    }
    m_partnerValue[0] = values.at(0);
    m_partnerValue[1] = values.at(1);
    m_ownValue[0] = values.at(2);
    m_ownValue[1] = values.at(3);
    m_calculatedDelay = values.at(4);
    m_measRange = int(values.at(5));
    m_partnerRange = int(values.at(6));
    updateReferences();
    return true;
}

bool Tier1Process::performSelfRefStep()
{
    if (!m_selfRefStat)
        return false;
    const int state = selfRefState();
    if (state == 1 || state == 3) {
        qWarning() << "Unable to perform :SELF:REF:STEP while instrument is measuring " << m_selfRefStat->getString();
        return false;
    }
    if (m_devTypeSetup->getValue() == 1 && !m_remReqSelfRefStep) {
        qDebug() << QString(30, QLatin1Char('*'));
        qDebug() << "set m_remReqSelfRefStep";
        qDebug() << QString(30, QLatin1Char('*'));
        return true;
    }
    switch (state) {
    case 0:
        qDebug() << "SELF_REF_NOT_BUSY ==> Set m_selfRefStat = SELF_REF_PLUG_WAIT";
        m_autoTestMeasurement = false;
        forceBool(QStringLiteral("/SELF_REF_VALID"), false);
        m_selfRefStat->forceSetValue(2);
        m_dacThrsRequest = false;
        qDebug() << "HW4820_7003 : selectPowerMeter(1)";
        m_driver->selectPowerMeter(1);
        stopLinkTimers();
        disconnect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &Tier1Process::evaluateFiberComMessage);
        break;
    case 2:
        qDebug() << "SELF_REF_PLUG_WAIT ==> Set m_selfRefStat = SELF_REF_BUSY";
        m_selfRefStat->forceSetValue(1);
        connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &Tier1Process::evaluateFiberComMessage,
                Qt::UniqueConnection);
        forceBool(QStringLiteral("/SELF_REF_REM_CON"), false);
        prepareMeasuring();
        break;
    case 4:
        qDebug() << "SELF_REF_MEAS_DONE ==> Set m_selfRefStat = SELF_REF_NOT_BUSY";
        m_selfRefStat->forceSetValue(0);
        m_remReqSelfRefStep = false;
        emit qsmSelfRefMeasDone();
        break;
    default: qDebug() << ":SELF:REF:STP not allowed in state: " << m_selfRefStat->getString(); break;
    }
    return true;
}

bool Tier1Process::performSelfRefCancel()
{
    if (!m_selfRefStat)
        return false;
    if (getStateMachineStatus() != QLatin1String("MeasIdle") || selfRefState() != 2)
        return false;
    // back to where the first step found the link: messages evaluated and watched again
    m_selfRefStat->forceSetValue(0);
    m_remReqSelfRefStep = false;
    connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &Tier1Process::evaluateFiberComMessage, Qt::UniqueConnection);
    activateIdleMessages();
    return true;
}

void Tier1Process::doDemoReferencing()
{
    qDebug() << qualified("%1::doDemoReferencing()");
    if (!m_selfRefStat)
        return;
    forceBool(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);
    m_selfRefStat->forceSetValue(1); // REF_BUSY
    forceBool(QStringLiteral("/SELF_REF_VALID"), false);
    forceBool(QStringLiteral("/SELF_REF_REM_CON"), false);
}

void Tier1Process::selfRefChanged(int value)
{
    if (value != 0)
        return;
    forceBool(QStringLiteral("/SELF_REF_VALID"), false);
    forceBool(QStringLiteral("/SELF_REF_REM_CON"), false);
    qDebug() << "Set m_selfRefValid->setValue(false)";
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool Tier1Process::isRange(double value)
{
    return value == std::floor(value) && value >= double(std::numeric_limits<int>::min())
           && value <= double(std::numeric_limits<int>::max());
}

bool Tier1Process::finiteNumbers(const QStringList &fields, int count, QVector<double> &values)
{
    values.clear();
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const double v = fields.value(i).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        values << v;
    }
    return true;
}

QString Tier1Process::resultPath(const char *stem, int dir, int fib, int n)
{
    return QStringLiteral("/%1_%2_%3_WLEN%4").arg(QLatin1String(stem), QLatin1String(Dirs[dir]), QLatin1String(Fibs[fib])).arg(n);
}

void Tier1Process::updateDbmAndDelayResults(const QString &type)
{
    double refLr[2] = {doubleSetup(QStringLiteral("/SENS_POW_REF_LR_WLEN1")), doubleSetup(QStringLiteral("/SENS_POW_REF_LR_WLEN2"))};
    double refRl[2] = {doubleSetup(QStringLiteral("/SENS_POW_REF_RL_WLEN1")), doubleSetup(QStringLiteral("/SENS_POW_REF_RL_WLEN2"))};
    // received powers: LR is the partner's reading of this unit's light, RL this unit's reading
    const double pLr[2] = {m_partnerValue[0], m_partnerValue[1]};
    const double pRl[2] = {m_ownValue[0], m_ownValue[1]};
    auto dbm = [](int dir, int fib, int n) { return resultPath("POW_DBM", dir, fib, n); };
    if (type == QLatin1String("LoopbackUni") || type == QLatin1String("LoopbackBi")) {
        for (int w = 0; w < 2; ++w) {
            const double loss = (refLr[w] - pLr[w]) * 0.5;
            for (int d = 0; d < 2; ++d)
                for (int f = 0; f < 2; ++f) {
                    m_loss[d][f][w] = loss;
                    setDouble(dbm(d, f, w + 1), pLr[w]);
                }
        }
        setDouble(QStringLiteral("/FIB_PRPG_DLY"), m_calculatedDelay);
    } else if (type == QLatin1String("RemoteUni") || type == QLatin1String("RemoteBi")) {
        if (selfRefMode() && selfRefState() == 0 && boolSetup(QStringLiteral("/SELF_REF_VALID"))) {
            refLr[0] = doubleSetup(QStringLiteral("/SENS_POW_LOCAL_SELF_REF_WLEN1"));
            refLr[1] = doubleSetup(QStringLiteral("/SENS_POW_LOCAL_SELF_REF_WLEN2"));
            refRl[0] = doubleSetup(QStringLiteral("/SENS_POW_REMOTE_SELF_REF_WLEN1"));
            refRl[1] = doubleSetup(QStringLiteral("/SENS_POW_REMOTE_SELF_REF_WLEN2"));
        }
        for (int w = 0; w < 2; ++w) {
            setDouble(dbm(0, 0, w + 1), pLr[w]);
            m_loss[0][0][w] = refLr[w] - getDouble(dbm(0, 0, w + 1));
            setDouble(dbm(1, 0, w + 1), pLr[w]);
            m_loss[1][0][w] = m_loss[0][0][w];
            setDouble(dbm(1, 1, w + 1), pRl[w]);
            m_loss[1][1][w] = refRl[w] - getDouble(dbm(1, 1, w + 1));
            setDouble(dbm(0, 1, w + 1), pRl[w]);
            m_loss[0][1][w] = m_loss[1][1][w];
        }
        setDouble(QStringLiteral("/FIB_PRPG_DLY"), m_calculatedDelay);
    } else if (type == QLatin1String("LoopbackBiX")) {
        double loss[2];
        for (int w = 0; w < 2; ++w)
            loss[w] = (refLr[w] - pLr[w]) * 0.5;
        qDebug() << "lossWlen 1  " << loss[0] << "lossWlen2 " << loss[1];
        for (int w = 0; w < 2; ++w) {
            setDouble(dbm(1, 0, w + 1), pRl[w]);
            m_loss[1][0][w] = loss[w];
            setDouble(dbm(0, 1, w + 1), pLr[w]);
            m_loss[0][1][w] = loss[w];
        }
    } else if (type == QLatin1String("RemoteBiX")) {
        for (int w = 0; w < 2; ++w) {
            setDouble(dbm(1, 0, w + 1), pRl[w]);
            m_loss[1][0][w] = refRl[w] - getDouble(dbm(1, 0, w + 1));
            setDouble(dbm(0, 1, w + 1), pLr[w]);
            m_loss[0][1][w] = refLr[w] - getDouble(dbm(0, 1, w + 1));
        }
    } else {
        qDebug() << "Don't know how to handle type " << type;
    }
}

void Tier1Process::setMeasuredPowers(const double localToRemote[2], const double remoteToLocal[2], double delay)
{
    for (int w = 0; w < 2; ++w) {
        m_partnerValue[w] = localToRemote[w];
        m_ownValue[w] = remoteToLocal[w];
    }
    m_calculatedDelay = delay;
}

void Tier1Process::calculateLossLimits()
{
    const QVariantMap items = m_testSetups->getValue(m_testSetupName->getValue());
    const QPair<double, double> limits = LossLimits::calculate(items, m_fiberLength->getValueMeter());
    setDouble(QStringLiteral("/THRS_PASS_WLEN1"), limits.first);
    setDouble(QStringLiteral("/THRS_PASS_WLEN2"), limits.second);
    setMarginUpperLimits();
    m_allResultsMsg += QStringLiteral("/THRS_PASS_WLEN1,") + number(limits.first) + QStringLiteral(",/THRS_PASS_WLEN2,")
        + number(limits.second) + QLatin1Char(',');
}

void Tier1Process::setMarginUpperLimits()
{
    const double limit[2] = {getDouble(QStringLiteral("/THRS_PASS_WLEN1")), getDouble(QStringLiteral("/THRS_PASS_WLEN2"))};
    qDebug() << "Loss limit WLEN1: " << limit[0] << " Loss limit WLEN2: " << limit[1];
    for (int n = 1; n <= 2; ++n) {
        QStringList paths;
        for (int d = 0; d < 2; ++d)
            for (int f = 0; f < 2; ++f)
                paths << resultPath("POW_THRS_EVAL_MRGN", d, f, n);
        paths << QStringLiteral("/POW_THRS_EVAL_MRGN_WLEN%1").arg(n) << QStringLiteral("/POW_THRS_EVAL_MRGN_FIB1_WLEN%1").arg(n)
              << QStringLiteral("/POW_THRS_EVAL_MRGN_FIB2_WLEN%1").arg(n);
        for (const QString &path : qAsConst(paths))
            if (auto *r = qobject_cast<ResultDouble *>(result(path)))
                r->setUpperLimit(limit[n - 1]);
    }
}

void Tier1Process::evaluateLossThresholds()
{
    bool pass = true;
    bool negative = false;
    const bool adjust = boolSetup(QStringLiteral("/RES_ADJ_ENAB"));
    auto append = [this](const QString &path, const QString &value) {
        m_allResultsMsg += path + QLatin1Char(',') + value + QLatin1Char(',');
    };
    for (int n = 1; n <= 2; ++n) {
        const double limit = getDouble(QStringLiteral("/THRS_PASS_WLEN%1").arg(n));
        double margin[2][2];
        for (const auto &df : {qMakePair(0, 0), qMakePair(0, 1), qMakePair(1, 0), qMakePair(1, 1)}) {
            double x = m_loss[df.first][df.second][n - 1];
            if (adjust && x >= -0.5 && x < 0)
                x = 0;
            const QString lossPath = resultPath("POW_DB", df.first, df.second, n);
            setDouble(lossPath, x);
            if (x < 0)
                negative = true;
            append(lossPath, number(x));
            margin[df.first][df.second] = limit - x;
            const QString marginPath = resultPath("POW_THRS_EVAL_MRGN", df.first, df.second, n);
            setDouble(marginPath, margin[df.first][df.second]);
            append(marginPath, number(margin[df.first][df.second]));
        }
        const double mf1 = qMin(qMin(margin[0][0], 1000.0), margin[1][0]);
        const double mf2 = qMin(qMin(margin[0][1], 1000.0), margin[1][1]);
        const QString f1 = QStringLiteral("/POW_THRS_EVAL_MRGN_FIB1_WLEN%1").arg(n);
        const QString f2 = QStringLiteral("/POW_THRS_EVAL_MRGN_FIB2_WLEN%1").arg(n);
        const QString all = QStringLiteral("/POW_THRS_EVAL_MRGN_WLEN%1").arg(n);
        setDouble(f1, mf1);
        append(f1, number(mf1));
        setDouble(f2, mf2);
        append(f2, number(mf2));
        setDouble(all, qMin(mf1, mf2));
        append(all, number(qMin(mf1, mf2)));
        const QString verdicts[3][2] = {{QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n), all},
                                        {QStringLiteral("/POW_THRS_EVAL_FIB1_WLEN%1").arg(n), f1},
                                        {QStringLiteral("/POW_THRS_EVAL_FIB2_WLEN%1").arg(n), f2}};
        for (const auto &v : verdicts) {
            const bool ok = getDouble(v[1]) >= 0;
            setVerdict(v[0], ok);
            pass = pass && ok;
            append(v[0], ok ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        }
        for (const auto &df : {qMakePair(0, 0), qMakePair(1, 0), qMakePair(0, 1), qMakePair(1, 1)}) {
            const double loss = getDouble(resultPath("POW_DB", df.first, df.second, n));
            const bool ok = loss >= 0 && loss <= limit;
            const QString path = resultPath("POW_DB", df.first, df.second, n) + QStringLiteral("_EVAL");
            setVerdict(path, ok);
            pass = pass && ok;
            append(path, ok ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        }
    }
    setVerdict(QStringLiteral("/POW_THRS_EVAL"), pass);
    append(QStringLiteral("/POW_THRS_EVAL"), pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    auto *lengthEval = qobject_cast<ResultEnum *>(result(QStringLiteral("/FIB_LNGT_THRS_EVAL")));
    const bool overall = pass && !(lengthEval && lengthEval->getValue() == 1);
    setVerdict(QStringLiteral("/THRS_EVAL"), overall);
    if (m_testResult)
        m_testResult->setValue(overall ? 0 : 1);
    if (m_autoTestStat->getValue() != 2)
        m_driver->playSound(overall ? 9 : 10);
    const QString text = overall ? QStringLiteral("PASS") : QStringLiteral("FAIL");
    append(QStringLiteral("/TEST_RSLT"), text);
    append(QStringLiteral("/THRS_EVAL"), text);
    if (negative)
        m_autoTestErrCode->forceSetValue(1);
}

void Tier1Process::updateLengthMarginResult(QString unit)
{
    Q_UNUSED(unit)
    const double limit =
        roundDblValue(m_testSetups->getValue(m_testSetupName->getValue(), QStringLiteral("LengthLimit")).toDouble(), 1);
    setDouble(QStringLiteral("/FIB_LNGT_MRGN"), limit - m_fiberLength->getValue());
}

void Tier1Process::makeResultsInvalid()
{
    qDebug() << "(DEV)" << qualified("void %1::makeResultsInvalid()");
    if (m_storAvailable)
        m_storAvailable->forceSetValue(false);
    if (m_autoTestRsltSvdSetup)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    if (m_autoTestRsltAvlbSetup)
        m_autoTestRsltAvlbSetup->forceSetValue(false);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

// ---------------------------------------------------------------------------------------------
// Auto test

bool Tier1Process::performAutoTestStep()
{
    const int state = m_autoTestStat->getValue();
    if (state != 1 && state != 3 && getStateMachineStatus() == QLatin1String("PrepareMeasIdle")) {
        qDebug() << "AUTO:TEST:STEP while the last measurement settles: taken once the link is idle";
        m_stepWhenIdle = true;
        return true;
    }
    if (state == 1 || state == 3 || getStateMachineStatus() != QLatin1String("MeasIdle")) {
        qWarning() << "Unable to perform AUTO:TEST:STEP while instrument is measuring " << m_autoTestStat->getString();
        return false;
    }
    if (m_devTypeSetup->getValue() == 1) {
        qDebug() << QString(30, QLatin1Char('*'));
        qDebug() << "set m_remReqAutoTestStep";
        qDebug() << QString(30, QLatin1Char('*'));
        m_remReqAutoTestStep = true;
        return true;
    }
    if (m_idleInFlight || m_observeInFlight) {
        // the step is taken once the partner has answered: accepted, not refused
        ++m_retryCounter;
        QTimer::singleShot(7, this, &Tier1Process::performAutoTestStep);
        return true;
    }
    m_autoTestMeasurement = true;
    if (state == 0) {
        m_autoTestStat->forceSetValue(1);
        makeResultsInvalid();
        prepareMeasuring();
    } else if (state == 2) {
        m_autoTestStat->forceSetValue(3);
        prepareMeasuring();
    } else if (state == 4 && stepEndsTestError()) {
        m_autoTestStat->forceSetValue(0);
        makeResultsInvalid();
    } else {
        qDebug() << ":AUTO:TEST:STP not allowed in state: " << m_autoTestStat->getString();
    }
    return true;
}

bool Tier1Process::performAutoTestCancel()
{
    if (getStateMachineStatus() != QLatin1String("MeasIdle") || m_autoTestStat->getValue() != 2)
        return false;
    m_autoTestCancelPending = true;
    if (!currentMeasType().endsWith(QLatin1String("Loopback")))
        m_partnerInRemoteMode = true;
    return true;
}

void Tier1Process::testForRemoteAutoTestStepRequest(const QString &payload)
{
    if (payload != QLatin1String(":AUTO:TEST:STEP"))
        return;
    qDebug() << ":AUTO:TEST:STP received at Test Status: " << m_autoTestStat->getString();
    QTimer::singleShot(9, this, &Tier1Process::performAutoTestStep);
}

QStringList Tier1Process::assignMeasurementResults()
{
    QString payload = number(m_partnerValue[0]) + QLatin1Char(';') + number(m_partnerValue[1]) + QLatin1Char(';')
        + number(m_ownValue[0]) + QLatin1Char(';') + number(m_ownValue[1]) + QLatin1Char(';') + number(m_calculatedDelay)
        + QLatin1Char(';') + QString::number(m_measRange) + QLatin1Char(';') + QString::number(m_partnerRange)
        + QLatin1Char(';');
    QString mode = currentMeasType();
    mode = mode.mid(mode.indexOf(QLatin1Char('/')) + 1);
    QStringList message;
    if (!m_autoTestMeasurement) {
        message << QStringLiteral("ALL_REF_RES");
        updateReferences();
        forceBool(QStringLiteral("/SELF_REF_VALID"), true);
        m_driver->playSound(8);
    } else {
        message << QStringLiteral("ALL_MEAS_RES");
        const QString direction = m_testSetups->getStringValue(m_testSetupName->getValue(), QStringLiteral("Direction"));
        const QString type = mode + direction;
        qDebug() << "Assign measurement results for " << direction << " and Auto Test Status: " << m_autoTestStat->getString();
        const int state = m_autoTestStat->getValue();
        if (direction == QLatin1String("Uni")) {
            updateDbmAndDelayResults(type);
            m_storAvailable->forceSetValue(true);
            m_autoTestStat->forceSetValue(0);
        } else if (direction == QLatin1String("Bi") && state == 1) {
            updateDbmAndDelayResults(type);
            m_autoTestStat->forceSetValue(2);
        } else if (direction == QLatin1String("Bi") && state == 3) {
            updateDbmAndDelayResults(type + QLatin1Char('X'));
            m_storAvailable->forceSetValue(true);
            m_autoTestStat->forceSetValue(0);
        }
        m_allResultsMsg.clear();
        calculateFiberLength();
        calculateLossLimits();
        evaluateLossThresholds();
    }
    payload += m_autoTestErrCode->getString() + QLatin1Char(';') + m_autoTestStat->getString();
    message << payload;
    return message;
}

void Tier1Process::updateRemoteDeviceResults(const QString &payload)
{
    QStringList items = payload.split(QLatin1Char(','));
    if (items.size() % 2 != 0) {
        // nothing applied: no verdict sound either, it would be the previous test's
        qWarning() << "List contains odd number of elements: " << items.size();
        return;
    }
    for (int n = 1; n <= 2; ++n) {
        const QString name = QStringLiteral("/THRS_PASS_WLEN%1").arg(n);
        const int at = items.indexOf(name);
        QVector<double> number;
        if (at >= 0 && at % 2 == 0 && finiteNumbers({items.at(at + 1)}, 1, number)) {
            setDouble(name, number.at(0));
            items.removeAt(at);
            items.removeAt(at);
        } else {
            qWarning() << "Missing result: " << name;
        }
    }
    setMarginUpperLimits();
    for (int i = 0; i + 1 < items.size(); i += 2) {
        const QString name = items.at(i);
        // the partner sets the results of a test, nothing else
        const bool testResult = name.startsWith(QLatin1String("/POW_")) || name.startsWith(QLatin1String("/FIB_LNGT"))
            || name.startsWith(QLatin1String("/THRS_")) || name == QLatin1String("/TEST_RSLT");
        ResultComponent *r = testResult ? result(name) : nullptr;
        if (!r) {
            qDebug() << "Unknown Result name: " << name;
            continue;
        }
        QVector<double> number;
        if (auto *d = qobject_cast<ResultDouble *>(r)) {
            if (finiteNumbers({items.at(i + 1)}, 1, number))
                d->setValue(number.at(0));
            else
                qDebug() << "Result " << name << " is no number: " << items.at(i + 1);
        }
        else if (auto *e = qobject_cast<ResultEnum *>(r))
            e->setValue(items.at(i + 1));
        else
            qDebug() << "Result " << name << " has unknown type: " << r->getType();
    }
    m_storAvailable->forceSetValue(true);
    m_autoTestRsltAvlbSetup->forceSetValue(true);
    m_driver->playSound(m_testResult && m_testResult->getValue() == 1 ? 10 : 9);
}

// ---------------------------------------------------------------------------------------------
// Command handlers

void Tier1Process::autoTestStepCommand()
{
    Tier1Process *app = s_tier1;
    QString reply;
    auto *invalid = dynamic_cast<SetupBoolMeasStat *>(component(QStringLiteral("/SENS_REF_INVL")));
    if (!app || !app->m_instSyncSetup->getValue() || (invalid && invalid->getValue()) || !app->performAutoTestStep())
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void Tier1Process::autoTestCancelCommand()
{
    QString reply;
    if (!s_tier1 || !s_tier1->performAutoTestCancel())
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void Tier1Process::selfRefStepCommand()
{
    Tier1Process *app = s_tier1;
    QString reply;
    if (!app || !app->selfRefMode()) {
        createCommandError(reply);
    } else {
        if (app->m_devTypeSetup->getValue() == 1)
            app->m_remReqSelfRefStep = true;
        if (!app->performSelfRefStep())
            createCommandError(reply);
    }
    appInstance->getParser()->reply = reply;
}

void Tier1Process::selfRefCancelCommand()
{
    QString reply;
    if (!s_tier1 || !s_tier1->performSelfRefCancel())
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void Tier1Process::cableListCreateCommand()
{
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QStringList params{parser->GetParameter(0).toString(), parser->GetParameter(1).toString(),
                             parser->GetParameter(2).toString()};
    if (!s_tier1 || !CableCommands::addCable(*s_tier1->m_cableList, s_tier1->m_testSetups, params))
        createCommandError(reply);
    parser->reply = reply;
}
