#include "measngpon2.h"

#include "crangesamplethread.h"
#include "devdatamgrngpon2.h"
#include "hwdriverinterfacengpon2.h"
#include "instrroot.h"
#include "meterhandover.h"
#include "ponpowerformula.h"
#include "ponresultrows.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultdoubleproxy.h"
#include "resultenum.h"
#include "resultenumproxy.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupdoubleproxy.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupintproxy.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>

MeasNgpon2 *MeasNgpon2::instance = nullptr;
int MeasNgpon2::wavelengthCount = MeasNgpon2::MaxWavelengths;

namespace {
const char *const xgponNode = "/dev/xgpon_drv";
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable evalTable[] = {{0, "OVER"}, {1, "PASS"}, {2, "WARN"}, {3, "FAIL"}};

double devData(DevDataMgrNgpon2 *mgr, const QString &key)
{
    return mgr->getValue(key.toLatin1().constData()).toDouble();
}

double devDataSetting(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toDouble() : 0.0;
}

template <typename T>
QList<T *> present(T *const *perWavelength)
{
    QList<T *> list;
    for (int n = 1; n <= MeasNgpon2::wavelengthCount; ++n)
        list << perWavelength[n];
    return list;
}
} // namespace

MeasNgpon2::MeasNgpon2(QString appId)
    : MeasApp(appId)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".ngp2");
    checkAppDirectories(QStringLiteral("/external/NGPON2"));
    m_appDataDir = QStringLiteral("/norv/datafs") + QStringLiteral("/external/NGPON2");
    QString devDataFile = QStringLiteral("ConfigFile_.dat");
    devDataFile.replace(QStringLiteral(".dat"), m_appId + QStringLiteral(".dat"));
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    devDataMgr = new DevDataMgrNgpon2(QStringLiteral("/norv/calibfs/") + devDataFile);
    devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(devDataMgr);
    rangeAdcBlock.resize(2 * MaxWavelengths);
}

MeasNgpon2::~MeasNgpon2()
{
    if (sampleThread && sampleThread->isRunning() && !sampleThread->wait(2 * samplingLimitMs))
        qCritical().noquote() << "CRangeSampleThread did not end; leaving it behind.";
    delete m_handOver;
    m_handOver = nullptr;
    delete driver;
    driver = nullptr;
    if (instance == this)
        instance = nullptr;
    if (MeasApp::deviceDataMgr == devDataMgr)
        MeasApp::deviceDataMgr = nullptr;
    delete devDataMgr;
    devDataMgr = nullptr;
}

int MeasNgpon2::effectiveWavelengthCount(int wlNumb)
{
    return (wlNumb >= 1 && wlNumb <= MaxWavelengths) ? wlNumb : MaxWavelengths;
}

int MeasNgpon2::wavelengthSuffix(int nm)
{
    switch (nm) {
    case 1310:
    case 1535:
        return 1;
    case 1490:
    case 1600:
        return 2;
    case 1550:
        return 3;
    default:
        return 0;
    }
}

void MeasNgpon2::initApp()
{
    instance = this;
    driver = new HWDriverInterfaceNgpon2(QStringLiteral("HWDriverInterface.") + QStringLiteral("XGPON").toLower());
    verifyDeviceDriver();
    registerDriver(driver);

    wavelengthCount = effectiveWavelengthCount(devDataMgr->getValue("wlNumb").toInt());
    createComponents(QStringLiteral(".ngp2"), 10, true);
    driver->setDeviceData();

    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/NGPON2"));
    restoreSetups(m_setupFilePath);

    const int ponType = thrsPonType->getValue();
    updateWavelengthSelection(ponType, thrsPonType->getString());
    setManufacturerInhibitList(ponType);
    updateThresholdSettings();
    updateNumberOfWavelength();
    processChangedLocation(thrsLctn->getValue());
    assignAllProxies(thrsPonType->getValue());

    for (int n = 1; n <= wavelengthCount; ++n)
        connect(enabMeas[n], SIGNAL(setupChanged(bool)), this, SLOT(updateNumberOfWavelength()));

    const QString project = currentProjectName();
    m_storNames->changeActDir(project.isEmpty() ? QStringLiteral("default") : project);
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), m_storNames, SLOT(changeActDir(QString)));
    createDBusIfcConnections();

    // The head of the group: claimed at start; a holder that does not let go within the limit
    // leaves this meter suspended.
    HWDriverInterfaceNgpon2 *head = driver;
    m_handOver = new MeterHandOver(
        m_appId, [head]() { return head->getActiveApp(); }, [head](const QString &holder) { head->setActiveApp(holder); });
    m_handOver->setLogPrefix(QStringLiteral("MeasNgpon2::actDeactMeasurement()"));
    m_handOver->setTakeOverAfterLimit(false);
    m_handOver->connectSystem(this);
    connect(m_handOver, &MeterHandOver::acquired, this, [this] { takeHead(true); });
    connect(m_handOver, &MeterHandOver::released, this, &MeasNgpon2::releaseHead);
    suspended = !m_handOver->claimAtStart();
    if (!suspended)
        takeHead(false); // measInit starts the timer

    driver->setAppInitDone();
    sampleThread = new CRangeSampleThread(driver, this);
    connect(sampleThread, &QThread::finished, this, &MeasNgpon2::calculateAllResults, Qt::QueuedConnection);
    m_status = QStringLiteral("Running");
}

void MeasNgpon2::measInit()
{
    driver->startMeasurement();
    qDebug().noquote() << QStringLiteral("NGPON2 measurement interval: %1 ms").arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    if (driver->getActiveApp() == m_appId) {
        qDebug().noquote() << QStringLiteral("\"%1\" starts measurement timer.").arg(m_appId);
        startMeasTimer();
    }
}

void MeasNgpon2::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QString::fromLatin1(xgponNode)));
}

QString MeasNgpon2::getGeneralInfo()
{
    return QStringLiteral("MeasNGPON2 / Version: ") + QStringLiteral("01.00");
}

// ---------------------------------------------------------------------------------------------
// Components

void MeasNgpon2::createSetupComponents()
{
    const char *const *keys = DevDataMgrNgpon2::keys();
    SetupDevData *levDiff34Setting = nullptr;
    for (int i = 0; i < DevDataMgrNgpon2::keyCount(); ++i) {
        auto *setting = new SetupDevData(DevDataMgrNgpon2::settingPath(QString::fromLatin1(keys[i])), keys[i]);
        if (qstrcmp(keys[i], "levDiff34") == 0)
            levDiff34Setting = setting;
    }
    for (int n = 1; n <= MaxWavelengths; ++n) {
        acf[n] = devData(devDataMgr, QStringLiteral("acfW%1").arg(n));
        splt[n] = devData(devDataMgr, QStringLiteral("spltIntCompW%1").arg(n));
        for (int r = 1; r <= 4; ++r)
            gain[n][r] = devData(devDataMgr, QStringLiteral("gr%1W%2").arg(r).arg(n));
    }
    sub1 = devData(devDataMgr, QStringLiteral("powValMinW1")) - 0.01;
    sub4 = devData(devDataMgr, QStringLiteral("powValMinW4")) - 0.01;
    levDiff41 = devData(devDataMgr, QStringLiteral("levDiff41"));
    levDiff34 = devData(devDataMgr, QStringLiteral("levDiff34"));
    if (levDiff34 == 0.0) {
        levDiff34 = 35.0;
        levDiff34Setting->setValue(QVariant(levDiff34));
    }
    m_measInterval = qMax(minMeasIntervalMs, devDataMgr->getValue("measUpdTime").toInt());

    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    splitCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, true, true);
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    for (int n = 1; n <= wavelengthCount; ++n)
        new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN%1").arg(n), 2, 1, (n == 1 || n == 4) ? 4 : 3);
    wlenNumb = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), 3, 0, MaxWavelengths, 0, false, false);
    for (int n = 1; n <= wavelengthCount; ++n)
        enabMeas[n] = new SetupBool(QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n), n == 1 || n == 2 || n == 5, true, false);
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, true, false);
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 2, modeTable, 3, true, false);

    for (int n = 1; n <= wavelengthCount; ++n) {
        const double lo = devData(devDataMgr, QStringLiteral("powValMinW%1").arg(n));
        const double hi = devData(devDataMgr, QStringLiteral("powValMaxW%1").arg(n));
        powRef[n] = new SetupDouble(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true, true);
        thrsOver[n] = new SetupDouble(QStringLiteral("/SENS_THRS_OVER_WLEN%1").arg(n), 0.0, lo, hi, 0.0, false, false);
        thrsPass[n] = new SetupDouble(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), 0.0, lo, hi, 0.0, false, false);
        thrsWarn[n] = new SetupDouble(QStringLiteral("/SENS_THRS_WARN_WLEN%1").arg(n), 0.0, lo, hi, 0.0, false, false);
        for (SetupDouble *s : {powRef[n], thrsOver[n], thrsPass[n], thrsWarn[n]})
            s->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }

    createThresholdSettings();

    for (int n = 1; n <= wavelengthCount; ++n) {
        const int nm = devDataMgr->getValue(QStringLiteral("vW%1").arg(n).toLatin1().constData()).toInt();
        sensWlen[n] = new SetupInt(QStringLiteral("/SENS_WLEN%1").arg(n), nm, nm, nm, 0, false, false);
    }
    for (int k = 1; k <= 3; ++k) {
        new SetupIntProxy(QStringLiteral("/PRXY_SENS_WLEN%1").arg(k), present(sensWlen), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_POW_REF_WLEN%1").arg(k), present(powRef), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_PASS_WLEN%1").arg(k), present(thrsPass), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_OVER_WLEN%1").arg(k), present(thrsOver), thrsPonType);
        new SetupDoubleProxy(QStringLiteral("/PRXY_SENS_THRS_WARN_WLEN%1").arg(k), present(thrsWarn), thrsPonType);
    }
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    connect(powUnit, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    connect(measMode, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
}

void MeasNgpon2::createResultComponents()
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        const double lo = devData(devDataMgr, QStringLiteral("powValMinW%1").arg(n));
        const double hi = devData(devDataMgr, QStringLiteral("powValMaxW%1").arg(n));
        powDbm[n] = new ResultDouble(QStringLiteral("/POW_DBM_WLEN%1").arg(n), lo, hi);
        pow[n] = new ResultPower(QStringLiteral("/POW_WLEN%1").arg(n), lo, hi, ResultPower::RES_BY_SETTINGS, powRef[n],
                                 powUnit, measMode);
        pow[n]->formatter = 1;
        powDb[n] = new ResultPower(QStringLiteral("/POW_DB_WLEN%1").arg(n), lo, hi, ResultPower::RES_RELATIVE_DB,
                                   powRef[n], nullptr, nullptr);
        powDb[n]->formatter = 1;
        powWatt[n] = new ResultPower(QStringLiteral("/POW_WATT_WLEN%1").arg(n), lo, hi, ResultPower::RES_WATT, nullptr,
                                     nullptr, nullptr);
        thrsEval[n] = new ResultEnum(QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n), evalTable, 4);
    }
    const QList<ResultDouble *> dbm = present(powDbm);
    QList<ResultDouble *> db, watt, power;
    for (int n = 1; n <= wavelengthCount; ++n) {
        db << powDb[n];
        watt << powWatt[n];
        power << pow[n];
    }
    for (int k = 1; k <= 3; ++k) {
        new ResultEnumProxy(QStringLiteral("/PRXY_POW_THRS_EVAL_WLEN%1").arg(k), present(thrsEval), thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_DBM_WLEN%1").arg(k), dbm, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_DB_WLEN%1").arg(k), db, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_WATT_WLEN%1").arg(k), watt, thrsPonType);
        new ResultDoubleProxy(QStringLiteral("/PRXY_POW_WLEN%1").arg(k), power, thrsPonType);
    }
    rangeAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2 * MaxWavelengths);
}

void MeasNgpon2::createStorageHideComponents()
{
    for (const char *path : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                             "/STOR_HIDE_LNK", "/STOR_HIDE_THRS_LCTN", "/STOR_HIDE_THRS_PON_TYPE",
                             "/STOR_HIDE_THRS_SPLT_TYPE", "/STOR_HIDE_THRS_VNDR"})
        new SetupBool(QString::fromLatin1(path), false, true, true);
}

void MeasNgpon2::assignAllProxies(int ponType)
{
    const char *const setupFamilies[] = {"/PRXY_SENS_WLEN", "/PRXY_SENS_POW_REF_WLEN", "/PRXY_SENS_THRS_OVER_WLEN",
                                         "/PRXY_SENS_THRS_PASS_WLEN", "/PRXY_SENS_THRS_WARN_WLEN"};
    const char *const resultFamilies[] = {"/PRXY_POW_THRS_EVAL_WLEN", "/PRXY_POW_DB_WLEN", "/PRXY_POW_DBM_WLEN",
                                          "/PRXY_POW_WATT_WLEN", "/PRXY_POW_WLEN"};
    for (int k = 1; k <= 3; ++k)
        for (const char *family : setupFamilies)
            QMetaObject::invokeMethod(SetupComponentManager::getInstance()->getSetupItemPtr(
                                          QString::fromLatin1(family) + QString::number(k)),
                                      "assignPhysicalWavelength", Q_ARG(int, ponType));
    for (int k = 1; k <= 3; ++k)
        for (const char *family : resultFamilies)
            QMetaObject::invokeMethod(ResultComponentManager::getInstance()->getResultItemPtr(
                                          QString::fromLatin1(family) + QString::number(k)),
                                      "assignPhysicalWavelength", Q_ARG(int, ponType));
}

// ---------------------------------------------------------------------------------------------
// Configuration slots

void MeasNgpon2::updateWavelengthSelection(int ponType, QString)
{
    const bool ngpon2 = ponType == 2;
    const bool on[MaxWavelengths + 1] = {false, !ngpon2, !ngpon2, ngpon2, ngpon2, !ngpon2};
    // Channels the meter does not have are left out.
    for (int n = 1; n <= wavelengthCount; ++n)
        enabMeas[n]->setValue(on[n]);
}

void MeasNgpon2::invalidatePowerResults()
{
    for (int n = 1; n <= wavelengthCount; ++n)
        for (ResultComponent *r : {static_cast<ResultComponent *>(powDbm[n]), static_cast<ResultComponent *>(pow[n]),
                                   static_cast<ResultComponent *>(powWatt[n]), static_cast<ResultComponent *>(powDb[n]),
                                   static_cast<ResultComponent *>(thrsEval[n])})
            r->setResultStatus(ResultComponent::INVALID);
}

void MeasNgpon2::updateNumberOfWavelength()
{
    invalidatePowerResults();
    settleCounter = 2;
    int enabled = 0;
    for (int n = 1; n <= wavelengthCount; ++n)
        if (enabMeas[n]->getValue())
            ++enabled;
    wlenNumb->forceSetValue(enabled);
}

void MeasNgpon2::processChangedLocation(int location)
{
    measMode->setValue(location == 3 ? 0 : 2);
}

// ---------------------------------------------------------------------------------------------
// The cycle

void MeasNgpon2::updateResults()
{
    cycleStart = QDateTime::currentMSecsSinceEpoch();
    if (!sampleThread->isRunning()) {
        samplingClock.start();
        samplingOverdueReported = false;
        sampleThread->start(QThread::InheritPriority);
        return;
    }
    qCritical().noquote() << "CRangeSampleThread is still running when MeasNgpon2::updateResults() is invoked.";
    if (!samplingOverdueReported && samplingClock.elapsed() > samplingLimitMs) {
        // The head does not complete its cycle: what is shown no longer is a measurement.
        samplingOverdueReported = true;
        qWarning().noquote() << QStringLiteral("(ERR) MeasNgpon2::updateResults(): sampling has not returned for %1 ms; "
                                               "results invalid")
                                    .arg(samplingClock.elapsed());
        invalidatePowerResults();
    }
}

void MeasNgpon2::calculateAllResults()
{
    if (!suspended) {
        if (sampleThread->lastResult() < 0) {
            qWarning().noquote() << "(ERR) MeasNgpon2::calculateAllResults(): sampling failed; results invalid";
            invalidatePowerResults();
        } else if (settleCounter == 0) {
            calculateDbmLevelWlen();
            recalculateResults();
            evaluateThresholds();
        } else {
            --settleCounter;
        }
        updateRangeAdcValues();
        if (!suspended && !measAct->getValue())
            measAct->forceSetValue(true);
    }
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
    const qint64 remaining = cycleStart + m_measInterval - QDateTime::currentMSecsSinceEpoch();
    if (remaining < 30)
        qDebug().noquote() << "Warning: Remaining time in MeasNgpon2::updateResults() < 30 ms";
}

double MeasNgpon2::levelFromRaw(int n, const QList<QVariant> &raw) const
{
    const QVector<double> gains{gain[n][1], gain[n][2], gain[n][3], gain[n][4]};
    return ponLevelDbm(PonPowerPolicy(), n, raw.value(2 * (n - 1)).toInt(), raw.value(2 * (n - 1) + 1).toDouble(), gains,
                       acf[n], splitCompStat->getValue() ? splt[n] : 0.0);
}

void MeasNgpon2::calculateDbmLevelWlen()
{
    const QList<QVariant> raw = driver->getRawResult(QStringLiteral("adcValWlenAll"));
    const bool complete = raw.size() == 2 * MaxWavelengths;
    if (!complete)
        qDebug().noquote() << "MeasNgpon2::calculateDbmLevelWlen(): Result has wrong size: " << raw.size();
    for (int n = 1; complete && n <= wavelengthCount; ++n) {
        if (!enabMeas[n]->getValue()) {
            powDbm[n]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const double level = levelFromRaw(n, raw);
        if (std::isnan(level)) {
            // A range outside 1..4 has no gain: no level for this channel.
            qDebug().noquote() << QStringLiteral("(ERR) MeasNgpon2::calculateDbmLevelWlen(): range %1 of wavelength %2 "
                                                 "outside 1..4")
                                      .arg(raw.value(2 * (n - 1)).toInt()).arg(n);
            powDbm[n]->setResultStatus(ResultComponent::INVALID);
        } else {
            powDbm[n]->setValue(level);
        }
    }
    // Crosstalk: channel 1 under channel 4's leakage, channel 4 under channel 3's (NG-PON2).
    if (wavelengthCount < 4)
        return;
    double ref4 = powDbm[4]->getValue();
    if (enabMeas[1]->getValue() && !enabMeas[4]->getValue()) {
        // Without a complete raw set channel 4 has no level of its own this cycle.
        ref4 = complete ? levelFromRaw(4, raw) : NAN;
    }
    if (!std::isnan(ref4) && powDbm[1]->getValue() <= ref4 - levDiff41)
        powDbm[1]->setValue(sub1);
    if (thrsPonType->getValue() == 2 && powDbm[3]->getValue() - powDbm[4]->getValue() >= levDiff34)
        powDbm[4]->setValue(sub4);
}

void MeasNgpon2::recalculateResults()
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        if (enabMeas[n]->getValue() && powDbm[n]->getStatus() != ResultComponent::INVALID) {
            const double dbm = powDbm[n]->getValue();
            pow[n]->setValue(dbm);
            powWatt[n]->setValue(dbm);
            powDb[n]->setValue(dbm);
        } else {
            for (ResultComponent *r : {static_cast<ResultComponent *>(pow[n]), static_cast<ResultComponent *>(powWatt[n]),
                                       static_cast<ResultComponent *>(powDb[n])})
                r->setResultStatus(ResultComponent::INVALID);
        }
    }
}

void MeasNgpon2::evaluateThresholds()
{
    bool fail = false;
    for (int n = 1; n <= wavelengthCount; ++n) {
        if (!enabMeas[n]->getValue() || powDbm[n]->getStatus() == ResultComponent::INVALID) {
            thrsEval[n]->setResultStatus(ResultComponent::INVALID);
            if (enabMeas[n]->getValue())
                fail = true; // an enabled channel without a level has not passed
            continue;
        }
        const int verdict = ponThresholdVerdict(
            powDbm[n]->getValue(), {thrsOver[n]->getValue(), thrsPass[n]->getValue(), thrsWarn[n]->getValue()});
        thrsEval[n]->setValue(verdict);
        if (verdict != PonVerdictPass)
            fail = true;
    }
    testResult()->setValue(fail ? 1 : 0);
}

void MeasNgpon2::updateRangeAdcValues()
{
    if (!driver->readSampleValues(rangeAdcBlock))
        return;
    rangeAdcVal->setValues(rangeAdcBlock);
    rangeAdcVal->terminateWrite();
}

void MeasNgpon2::evaluateThresholdsWlenX(SetupComponent *threshold)
{
    const QString name = threshold ? threshold->getName() : QString();
    bool ok = false;
    const int n = name.right(1).toInt(&ok);
    if (ok && n >= 1 && n <= wavelengthCount)
        correctThrshold(name, thrsOver[n], thrsPass[n], thrsWarn[n]);
    else
        qDebug().noquote() << QStringLiteral(" MeasNgpon2::evaluateThresholdsWlenX() for \"%1\" failed.").arg(name);
}

// ---------------------------------------------------------------------------------------------
// Calibration, references, factory defaults

void MeasNgpon2::actCalibrationData()
{
    qDebug().noquote() << "Actualize the calibration data for NGPON2 application.";
    stopMeasTimer();
    for (int n = 1; n <= wavelengthCount; ++n) {
        acf[n] = devDataSetting(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(n));
        splt[n] = devDataSetting(QStringLiteral("/DEV_DATA_SPLT_INT_COMP_WLEN%1").arg(n));
        for (int r = 1; r <= 4; ++r)
            gain[n][r] = devDataSetting(QStringLiteral("/DEV_DATA_GRX_WLEN%1").arg(n).replace(QLatin1Char('X'), QString::number(r)));
    }
    driver->setDeviceData();
    const int interval = int(devDataSetting(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    if (interval > 0)
        m_measInterval = interval;
    else
        qDebug().noquote() << QStringLiteral("(ERR) MeasNgpon2::actCalibrationData(): measurement interval %1 ms "
                                             "refused, keeping %2 ms").arg(interval).arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    if (driver->getActiveApp() == m_appId) {
        qDebug().noquote() << m_appId + QStringLiteral(" restarts measurement timer.");
        startMeasTimer();
    }
}

void MeasNgpon2::calDataAct()
{
    QString reply;
    if (!instance->driver->hasHardwareAccess()) {
        qDebug().noquote() << "Hardware access is not allowed";
        createCommandError(reply);
    } else {
        syncData();
        instance->actCalibrationData();
    }
    instance->getParser()->reply = reply;
}

void MeasNgpon2::sensAbsToRef()
{
    QString reply;
    if (PonResultRows::levelsToReferences(wavelengthCount) > 0)
        createSettingsConflictError(reply);
    instance->getParser()->reply = reply;
}

void MeasNgpon2::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    instance->getParser()->reply = QString();
}

void MeasNgpon2::sensThrsRefused()
{
    QString reply;
    createCommandError(reply);
    instance->getParser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// The hardware group and standby

void MeasNgpon2::visibleAppHasChanged(QString appId)
{
    m_handOver->requestIfVisible(appId);
}

void MeasNgpon2::actDeactMeasurement()
{
    m_handOver->ownerChanged();
}

void MeasNgpon2::takeHead(bool startTimer)
{
    suspended = false;
    // Settings refused while another meter held the head reach it now.
    QStringList paths{QStringLiteral("/RANG_AUTO")};
    for (int n = 1; n <= wavelengthCount; ++n)
        paths << QStringLiteral("/RANG_VAL_WLEN%1").arg(n) << QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n);
    for (const QString &path : paths)
        if (SetupComponent *setup = SetupComponentManager::getInstance()->getSetupItemPtr(path))
            setup->updateHardware();
    if (startTimer)
        startMeasTimer();
}

void MeasNgpon2::releaseHead()
{
    m_storAvailable->forceSetValue(false);
    stopMeasTimer();
    measAct->forceSetValue(false);
    suspended = true;
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

void MeasNgpon2::prepareToStandby()
{
    stopMeasTimer();
    storeSetups(m_setupFilePath);
    driver->enterStandby();
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasNgpon2::resumeFromStandby()
{
    qDebug().noquote() << "resumeFromStandby()";
    if (driver->getActiveApp() == m_appId) {
        driver->leaveStandby();
        startMeasTimer();
    }
    m_status = QStringLiteral("Running");
}
