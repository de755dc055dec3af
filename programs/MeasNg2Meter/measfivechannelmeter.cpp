#include "measfivechannelmeter.h"

#include "crangesamplethread.h"
#include "devdatamgrngpon2dwdm.h"
#include "devdatamgrxgpon.h"
#include "hwdriverinterfacengpon2.h"
#include "instrroot.h"
#include "meterhandover.h"
#include "ponpowerformula.h"
#include "ponresultrows.h"
#include "ponstoragecommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"
#include "thresholdsetfile.h"

#include <QDateTime>
#include <QRegExp>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

MeasFiveChannelMeter *MeasFiveChannelMeter::instance = nullptr;
int MeasFiveChannelMeter::wavelengthCount = MeasFiveChannelMeter::MaxWavelengths;

namespace {
const char *const xgponNode = "/dev/xgpon_drv";
const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable modeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable evalTable[] = {{0, "OVER"}, {1, "PASS"}, {2, "WARN"}, {3, "FAIL"}};

double devDataSetting(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toDouble() : 0.0;
}
} // namespace

MeasFiveChannelMeter::MeasFiveChannelMeter(QString appId, QString className, QString appName,
                                           DevDataMgrNgpon2::Layout layout)
    : HeadMeterApp(appId, className)
    , m_appName(appName)
{
    theSoftwareVersion = QStringLiteral("01.00");
    checkAppDirectories(QStringLiteral("/external/") + m_appName);
    m_appDataDir = QStringLiteral("/norv/datafs/external/") + m_appName;
    QString devDataFile = QStringLiteral("ConfigFile_.dat");
    devDataFile.replace(QStringLiteral(".dat"), m_appId + QStringLiteral(".dat"));
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    devDataFile.prepend(QStringLiteral("/norv/calibfs/"));
    switch (layout) {
    case DevDataMgrNgpon2::Ngpon2:
        devDataMgr = new DevDataMgrNgpon2(devDataFile);
        break;
    case DevDataMgrNgpon2::Xgpon:
        devDataMgr = new DevDataMgrXgpon(devDataFile);
        break;
    case DevDataMgrNgpon2::Ngpon2Dwdm:
        devDataMgr = new DevDataMgrNgpon2Dwdm(devDataFile);
        break;
    }
    devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(devDataMgr);
    rangeAdcBlock.resize(2 * MaxWavelengths);
}

MeasFiveChannelMeter::~MeasFiveChannelMeter()
{
    if (sampleThread && sampleThread->isRunning() && !sampleThread->wait(2 * samplingLimitMs))
        qCritical().noquote() << "CRangeSampleThread did not end; leaving it behind.";
    delete m_handOver;
    m_handOver = nullptr;
    delete driver;
    driver = nullptr;
    if (instance == this)
        instance = nullptr;
    deleteDeviceData(devDataMgr);
    devDataMgr = nullptr;
}

int MeasFiveChannelMeter::effectiveWavelengthCount(int wlNumb)
{
    return (wlNumb >= 1 && wlNumb <= MaxWavelengths) ? wlNumb : MaxWavelengths;
}

double MeasFiveChannelMeter::devData(const QString &key) const
{
    return devDataMgr->getValue(key.toLatin1().constData()).toDouble();
}

QString MeasFiveChannelMeter::settingsDirectory() const
{
    return QStringLiteral("/norv/datafs/external/") + m_appName + QStringLiteral("/settings");
}

HWDriverInterfaceNgpon2 *MeasFiveChannelMeter::createDriver()
{
    return new HWDriverInterfaceNgpon2(QStringLiteral("HWDriverInterface.") + QStringLiteral("XGPON").toLower());
}

// ---------------------------------------------------------------------------------------------
// Steps of initApp

void MeasFiveChannelMeter::openHead()
{
    instance = this;
    driver = createDriver();
    verifyDeviceDriver();
    registerDriver(driver);
    wavelengthCount = effectiveWavelengthCount(devDataMgr->getValue("wlNumb").toInt());
}

void MeasFiveChannelMeter::restoreMeterSetups(int resultFileKb)
{
    createComponents(storSuffix, resultFileKb, true);
    driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/") + m_appName);
}

void MeasFiveChannelMeter::followProject()
{
    followCurrentProject(QStringLiteral("default"));
    createDBusIfcConnections();
}

// The head of the group: claimed at start; a holder that does not let go within the limit
// leaves this meter suspended.
void MeasFiveChannelMeter::joinHardwareGroup()
{
    HWDriverInterfaceNgpon2 *head = driver;
    m_handOver = new MeterHandOver(
        m_appId, [head]() { return head->getActiveApp(); }, [head](const QString &holder) { head->setActiveApp(holder); });
    m_handOver->setLogPrefix(m_className + QStringLiteral("::actDeactMeasurement()"));
    m_handOver->setTakeOverAfterLimit(false);
    m_handOver->connectSystem(this);
    connect(m_handOver, &MeterHandOver::acquired, this, [this] { takeHead(true); });
    connect(m_handOver, &MeterHandOver::released, this, &MeasFiveChannelMeter::releaseHead);
    suspended = !m_handOver->claimAtStart();
    if (!suspended)
        takeHead(false); // measInit starts the timer
}

void MeasFiveChannelMeter::startSamplingWorker()
{
    driver->setAppInitDone();
    sampleThread = new CRangeSampleThread(driver, this);
    connect(sampleThread, &QThread::finished, this, &MeasFiveChannelMeter::calculateAllResults, Qt::QueuedConnection);
    m_status = QStringLiteral("Running");
}

void MeasFiveChannelMeter::measInit()
{
    driver->startMeasurement();
    if (logsLifecycle())
        qDebug().noquote() << QStringLiteral("%1 measurement interval: %2 ms").arg(m_appName).arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    if (driver->getActiveApp() == m_appId) {
        if (logsLifecycle())
            qDebug().noquote() << QStringLiteral("\"%1\" starts measurement timer.").arg(m_appId);
        startMeasTimer();
    }
}

void MeasFiveChannelMeter::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QString::fromLatin1(xgponNode)));
}

// ---------------------------------------------------------------------------------------------
// Components

QList<SetupDevData *> MeasFiveChannelMeter::createDevDataMirrors()
{
    QList<SetupDevData *> mirrors;
    for (const char *key : DevDataMgrNgpon2::keys(devDataMgr->layout()))
        mirrors << new SetupDevData(DevDataMgrNgpon2::settingPath(QString::fromLatin1(key)), key);
    for (int n = 1; n <= MaxWavelengths; ++n) {
        acf[n] = devData(QStringLiteral("acfW%1").arg(n));
        splt[n] = devData(QStringLiteral("spltIntCompW%1").arg(n));
        for (int r = 1; r <= 4; ++r)
            gain[n][r] = devData(QStringLiteral("gr%1W%2").arg(r).arg(n));
    }
    sub1 = devData(QStringLiteral("powValMinW1")) - 0.01;
    levDiff41 = devData(QStringLiteral("levDiff41"));
    m_measInterval = qMax(minMeasIntervalMs, devDataMgr->getValue("measUpdTime").toInt());
    return mirrors;
}

void MeasFiveChannelMeter::createMeasurementSettings(int wlenNumbDefault, int wlenNumbMax, bool upstreamCorrection,
                                                     bool unitModeSaved, int modeDefault)
{
    measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    splitCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, true, true);
    if (upstreamCorrection)
        new SetupBool(QStringLiteral("/UPST_FILT_CORR_ENAB"), true, true, true);
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    for (int n = 1; n <= wavelengthCount; ++n)
        new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN%1").arg(n), 2, 1, (n == 1 || n == 4) ? 4 : 3);
    wlenNumb = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), wlenNumbDefault, 0, wlenNumbMax, 0, false, false);
    powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, unitTable, 2, true, unitModeSaved);
    measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), modeDefault, modeTable, 3, true, unitModeSaved);
    connect(powUnit, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
    connect(measMode, SIGNAL(signalNotify(SetupComponent*)), this, SLOT(recalculateResults()));
}

void MeasFiveChannelMeter::createLevelSettings(bool thresholdsChangeable, bool withReferences)
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        const double lo = devData(QStringLiteral("powValMinW%1").arg(n));
        const double hi = devData(QStringLiteral("powValMaxW%1").arg(n));
        const bool c = thresholdsChangeable;
        if (withReferences) {
            powRef[n] = new SetupDouble(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true, true);
            powRef[n]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
        }
        thrsOver[n] = new SetupDouble(QStringLiteral("/SENS_THRS_OVER_WLEN%1").arg(n), 0.0, lo, hi, 0.0, c, c);
        thrsPass[n] = new SetupDouble(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), 0.0, lo, hi, 0.0, c, c);
        thrsWarn[n] = new SetupDouble(QStringLiteral("/SENS_THRS_WARN_WLEN%1").arg(n), 0.0, lo, hi, 0.0, c, c);
        for (SetupDouble *s : {thrsOver[n], thrsPass[n], thrsWarn[n]})
            s->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
}

void MeasFiveChannelMeter::createWavelengthSettings()
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        const int nm = devDataMgr->getValue(QStringLiteral("vW%1").arg(n).toLatin1().constData()).toInt();
        sensWlen[n] = new SetupInt(QStringLiteral("/SENS_WLEN%1").arg(n), nm, nm, nm, 0, false, false);
    }
}

void MeasFiveChannelMeter::createPowerResults()
{
    for (int n = 1; n <= wavelengthCount; ++n) {
        const double lo = devData(QStringLiteral("powValMinW%1").arg(n));
        const double hi = devData(QStringLiteral("powValMaxW%1").arg(n));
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
}

void MeasFiveChannelMeter::createStorageHideFlags(int count)
{
    const char *const flags[] = {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                                 "/STOR_HIDE_THRS_NAME", "/STOR_HIDE_THRS_OVER", "/STOR_HIDE_THRS_PASS",
                                 "/STOR_HIDE_THRS_WARN", "/STOR_HIDE_TIME", "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN",
                                 "/STOR_HIDE_LNK", "/STOR_HIDE_THRS_LCTN", "/STOR_HIDE_THRS_PON_TYPE",
                                 "/STOR_HIDE_THRS_SPLT_TYPE", "/STOR_HIDE_THRS_VNDR"};
    for (int i = 0; i < count && i < int(sizeof(flags) / sizeof(flags[0])); ++i)
        new SetupBool(QString::fromLatin1(flags[i]), false, true, true);
}

void MeasFiveChannelMeter::invalidatePowerResults()
{
    // A meter without the derived power results has null pointers there.
    for (int n = 1; n <= wavelengthCount; ++n)
        for (ResultComponent *r : {static_cast<ResultComponent *>(powDbm[n]), static_cast<ResultComponent *>(pow[n]),
                                   static_cast<ResultComponent *>(powWatt[n]), static_cast<ResultComponent *>(powDb[n]),
                                   static_cast<ResultComponent *>(thrsEval[n])})
            if (r)
                r->setResultStatus(ResultComponent::INVALID);
}

void MeasFiveChannelMeter::updateNumberOfWavelength()
{
    invalidatePowerResults();
    settleCounter = 2;
    int enabled = 0;
    for (int n = 1; n <= wavelengthCount; ++n)
        if (enabMeas[n]->getValue())
            ++enabled;
    wlenNumb->forceSetValue(enabled);
}

// ---------------------------------------------------------------------------------------------
// The cycle

void MeasFiveChannelMeter::updateResults()
{
    cycleStart = QDateTime::currentMSecsSinceEpoch();
    if (!sampleThread->isRunning()) {
        samplingClock.start();
        samplingOverdueReported = false;
        sampleThread->start(QThread::InheritPriority);
        return;
    }
    qCritical().noquote() << QStringLiteral("CRangeSampleThread is still running when %1::updateResults() is invoked.")
                                 .arg(m_className);
    if (!samplingOverdueReported && samplingClock.elapsed() > samplingLimitMs) {
        // The head does not complete its cycle: what is shown no longer is a measurement.
        samplingOverdueReported = true;
        qWarning().noquote() << QStringLiteral("(ERR) %1::updateResults(): sampling has not returned for %2 ms; "
                                               "results invalid")
                                    .arg(m_className).arg(samplingClock.elapsed());
        invalidatePowerResults();
    }
}

void MeasFiveChannelMeter::calculateAllResults()
{
    if (!suspended) {
        if (sampleThread->lastResult() < 0) {
            qWarning().noquote() << QStringLiteral("(ERR) %1::calculateAllResults(): sampling failed; results invalid")
                                        .arg(m_className);
            invalidatePowerResults();
        } else if (settleCounter == 0) {
            calculateDbmLevelWlen();
            recalculateResults();
            evaluateThresholds();
        } else if (settleCounter > 0) {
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
        qDebug().noquote() << lateCycleMessage(remaining);
}

QString MeasFiveChannelMeter::lateCycleMessage(qint64) const
{
    return QStringLiteral("Warning: Remaining time in %1::updateResults() < %2 ms").arg(m_className).arg(judgesOverall() ? 30 : 15);
}

double MeasFiveChannelMeter::levelFromRaw(int n, const QList<QVariant> &raw) const
{
    const QVector<double> gains{gain[n][1], gain[n][2], gain[n][3], gain[n][4]};
    return ponLevelDbm(PonPowerPolicy(), n, raw.value(2 * (n - 1)).toInt(), raw.value(2 * (n - 1) + 1).toDouble(), gains,
                       acf[n], splitCompStat->getValue() ? splt[n] : 0.0);
}

void MeasFiveChannelMeter::setSubstitute(int n, double level)
{
    powDbm[n]->setValue(level);
}

void MeasFiveChannelMeter::calculateDbmLevelWlen()
{
    const QList<QVariant> raw = driver->getRawResult(QStringLiteral("adcValWlenAll"));
    const bool complete = raw.size() == 2 * MaxWavelengths;
    if (!complete)
        qDebug().noquote() << QStringLiteral("%1::calculateDbmLevelWlen(): Result has wrong size: %2")
                                  .arg(m_className).arg(raw.size());
    for (int n = 1; complete && n <= wavelengthCount; ++n) {
        if (!enabMeas[n]->getValue()) {
            powDbm[n]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const double level = levelFromRaw(n, raw);
        if (std::isnan(level)) {
            // A range outside 1..4 has no gain: no level for this channel.
            qDebug().noquote() << QStringLiteral("(ERR) %1::calculateDbmLevelWlen(): range %2 of wavelength %3 "
                                                 "outside 1..4")
                                      .arg(m_className).arg(raw.value(2 * (n - 1)).toInt()).arg(n);
            powDbm[n]->setResultStatus(ResultComponent::INVALID);
        } else {
            powDbm[n]->setValue(level);
        }
    }
    correctCrosstalk(raw, complete);
}

void MeasFiveChannelMeter::recalculateResults()
{
    for (int n = 1; n <= wavelengthCount && pow[n]; ++n) {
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

void MeasFiveChannelMeter::evaluateThresholds()
{
    bool fail = false;
    for (int n = 1; n <= wavelengthCount; ++n) {
        if (!enabMeas[n]->getValue() || powDbm[n]->getStatus() == ResultComponent::INVALID) {
            thrsEval[n]->setResultStatus(ResultComponent::INVALID);
            if (enabMeas[n]->getValue())
                fail = true; // a measured channel without a level has not passed
            continue;
        }
        const int verdict = ponThresholdVerdict(
            powDbm[n]->getValue(), {thrsOver[n]->getValue(), thrsPass[n]->getValue(), thrsWarn[n]->getValue()});
        thrsEval[n]->setValue(verdict);
        if (verdict != PonVerdictPass)
            fail = true;
    }
    if (judgesOverall())
        testResult()->setValue(fail ? 1 : 0);
}

void MeasFiveChannelMeter::updateRangeAdcValues()
{
    if (!driver->readSampleValues(rangeAdcBlock))
        return;
    rangeAdcVal->setValues(rangeAdcBlock);
    rangeAdcVal->terminateWrite();
}

void MeasFiveChannelMeter::evaluateThresholdsWlenX(SetupComponent *threshold)
{
    const QString name = threshold ? threshold->getName() : QString();
    bool ok = false;
    const int n = name.right(1).toInt(&ok);
    if (ok && n >= 1 && n <= wavelengthCount)
        correctThrshold(name, thrsOver[n], thrsPass[n], thrsWarn[n]);
    else
        qDebug().noquote() << QStringLiteral(" %1::evaluateThresholdsWlenX() for \"%2\" failed.").arg(m_className, name);
}

void MeasFiveChannelMeter::correctThrshold(QString path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn)
{
    if (!orderThresholds(path, over, pass, warn, thrsCorrectionBusy))
        qDebug().noquote() << QStringLiteral("%1::correctThrshold(): Unknown setup: ").arg(m_className) + path;
}

// ---------------------------------------------------------------------------------------------
// Calibration, references, factory defaults

void MeasFiveChannelMeter::actCalibrationData()
{
    if (logsLifecycle())
        qDebug().noquote() << QStringLiteral("Actualize the calibration data for %1 application.").arg(m_appName);
    stopMeasTimer();
    for (int n = 1; n <= wavelengthCount; ++n) {
        acf[n] = devDataSetting(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(n));
        splt[n] = devDataSetting(QStringLiteral("/DEV_DATA_SPLT_INT_COMP_WLEN%1").arg(n));
        for (int r = 1; r <= 4; ++r)
            gain[n][r] = devDataSetting(QStringLiteral("/DEV_DATA_GRX_WLEN%1").arg(n).replace(QLatin1Char('X'), QString::number(r)));
    }
    driver->setDeviceData();
    readMoreCalibration();
    const int interval = int(devDataSetting(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    if (interval > 0)
        m_measInterval = interval;
    else
        qDebug().noquote() << QStringLiteral("(ERR) %1::actCalibrationData(): measurement interval %2 ms refused, "
                                             "keeping %3 ms").arg(m_className).arg(interval).arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    if (driver->getActiveApp() == m_appId) {
        qDebug().noquote() << timerRestartLine();
        startMeasTimer();
    }
}

QString MeasFiveChannelMeter::timerRestartLine() const
{
    return m_appId + QStringLiteral(" restarts measurement timer.");
}

void MeasFiveChannelMeter::calDataAct()
{
    instance->calibrationDataCommand();
}

void MeasFiveChannelMeter::sensAbsToRef()
{
    QString reply;
    if (PonResultRows::levelsToReferences(wavelengthCount) > 0)
        createSettingsConflictError(reply);
    instance->getParser()->reply = reply;
}

void MeasFiveChannelMeter::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    instance->getParser()->reply = QString();
}

// ---------------------------------------------------------------------------------------------
// The hardware group and standby

void MeasFiveChannelMeter::visibleAppHasChanged(QString appId)
{
    m_handOver->requestIfVisible(appId);
}

void MeasFiveChannelMeter::actDeactMeasurement()
{
    m_handOver->ownerChanged();
}

void MeasFiveChannelMeter::takeHead(bool startTimer)
{
    suspended = false;
    // Settings refused while another meter held the head reach it now.
    QStringList paths{QStringLiteral("/RANG_AUTO")};
    for (int n = 1; n <= wavelengthCount; ++n)
        paths << QStringLiteral("/RANG_VAL_WLEN%1").arg(n) << QStringLiteral("/ENAB_MEAS_WLEN%1").arg(n);
    pushToHardware(paths);
    if (startTimer)
        startMeasTimer();
}

void MeasFiveChannelMeter::releaseHead()
{
    stopMeasuring();
    suspended = true;
}

QString MeasFiveChannelMeter::headHolder()
{
    return driver->getActiveApp();
}

void MeasFiveChannelMeter::headToStandby()
{
    driver->enterStandby();
}

void MeasFiveChannelMeter::headFromStandby()
{
    driver->leaveStandby();
}

// ---------------------------------------------------------------------------------------------
// Result files

void MeasFiveChannelMeter::doDataStoring()
{
    storeTimer.start();
    takeStoringTurn();
    storedDbm.clear();
    storedDb.clear();
    storedWatt.clear();
    storedEval.clear();
    for (int n = 1; n <= wavelengthCount; ++n) {
        storedDbm << powDbm[n]->getStringComp();
        if (powDb[n])
            storedDb << powDb[n]->getStringComp();
        if (powWatt[n])
            storedWatt << powWatt[n]->getStringComp();
        storedEval << thrsEval[n]->getValueComp();
        storedRef[n] = powRef[n] ? powRef[n]->getValue() : 0.0;
        storedOver[n] = thrsOver[n]->getValue();
        storedPass[n] = thrsPass[n]->getValue();
        storedWarn[n] = thrsWarn[n]->getValue();
        storedWlen[n] = sensWlen[n] ? sensWlen[n]->getValue() : 0;
    }
    storedPowCompSize = powDbm[1]->getStringComp().size();
    storedEvalCompSize = thrsEval[1]->getValueComp().size();
    storedThrsName = thrsName->getValue();
    storedPowUnit = powUnit->getString();
    storedMeasMode = measMode->getString();
    takeStorageSnapshot();

    QString stem;
    unsigned int number = 0;
    bool placeOk = true;
    if (m_immediateStore) {
        stem = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName;
    } else {
        placeOk = PonStorageCommands::pathInsideStorage({m_storeDir, m_storeFileName});
        stem = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName;
        number = getNextInternalId(m_storeDir, m_storeFileName);
    }
    QStringList written;
    if (placeOk)
        written = writeStoredResults(stem, number);
    if (!placeOk)
        qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): \"%2\" leaves the storage area")
                                    .arg(m_className, m_storeDir + QLatin1Char('/') + m_storeFileName);
    qDebug().noquote() << QString::asprintf("Time elapsed (for storing) : %d ms", int(storeTimer.elapsed()));
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
}

QList<int> MeasFiveChannelMeter::storedFileParts() const
{
    QList<int> channels;
    for (int n = 1; n <= wavelengthCount; ++n)
        if (enabMeas[n]->getValue())
            channels << n;
    return channels;
}

bool MeasFiveChannelMeter::writeStoredFile(int part, const QString &path)
{
    return writeWavelengthResultFile(part, path);
}

// Every meter's store is one result set, whatever files it holds: a result is there with all
// its files or not at all, in a project and in the immediate area alike, and one stored in a
// project is announced (endResultSet()).
QStringList MeasFiveChannelMeter::writeStoredResults(const QString &stem, unsigned int number)
{
    const QList<int> parts = storedFileParts();
    QStringList paths;
    for (int i = 0; i < parts.size(); ++i) {
        QString text = QString::number(++number);
        prependLeadingZeros(text);
        paths << stem + QLatin1Char('.') + text + storSuffix;
    }
    return storeResultSet(m_storeDir, paths, [&](int n, const QString &path) { return writeStoredFile(parts.at(n - 1), path); });
}

bool MeasFiveChannelMeter::writeWavelengthResultFile(int n, QString fileName)
{
    // Written under a temporary name and renamed into place: a file that could not be written
    // completely never appears as a stored result.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Unable to open file: \"%1\"").arg(fileName);
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // A meter that gives no overall verdict writes the channel's own evaluation as the header's
    // verdict (a power within the limits, PASS or WARN, passes), not its idle test result.
    if (!judgesOverall())
        m_testResultComp = testResultOf(storedEval.mid((n - 1) * storedEvalCompSize, storedEvalCompSize),
                                        {PonVerdictPass, PonVerdictWarn});
    writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
    writeResultBody(out, n);
    auto line = [&out](const char *key, const QString &value) { out << key << '\n' << value << '\n'; };
    line("/POW_DBM_WLEN", PonResultRows::compositeLine(storedDbm, n, storedPowCompSize));
    line("/POW_DB_WLEN", PonResultRows::compositeLine(storedDb, n, storedPowCompSize));
    line("/POW_WATT_WLEN", PonResultRows::compositeLine(storedWatt, n, storedPowCompSize));
    line("/POW_THRS_EVAL_WLEN", PonResultRows::compositeLine(storedEval, n, storedEvalCompSize));
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\"").arg(fileName);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Factory threshold sets

namespace {
const char *const stickMarker = "/var/tmp/sticks/usbflash2";

// Plain files (no links, no folders) of a directory whose names match `pattern`.
QFileInfoList plainFiles(const QString &instrumentDir, const QString &pattern, Qt::CaseSensitivity cs)
{
    QFileInfoList files;
    QDir dir(InstrumentRoot::path(instrumentDir));
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : dir.entryInfoList()) {
        if (pattern.isEmpty() || QRegExp(pattern, cs, QRegExp::Wildcard).exactMatch(info.fileName()))
            files << info;
    }
    return files;
}
} // namespace

QString MeasFiveChannelMeter::factoryDirectory() const
{
    return QStringLiteral("/norv/data/factorysettings/") + m_appName + QStringLiteral("/ThresholdSets");
}

QString MeasFiveChannelMeter::stickSetDirectory() const
{
    return QStringLiteral("/mnt/usbflash2/") + m_appName + QStringLiteral("/ThresholdSets");
}

// The copies of the last run go (a case-sensitive match on the set-file names, through a
// directory listing); other files stay.
void MeasFiveChannelMeter::removeSetCopies()
{
    qDebug().noquote() << QStringLiteral("Remove \"%1/ThrsSet_*.xml\"").arg(settingsDirectory());
    for (const QFileInfo &info : plainFiles(settingsDirectory(), QStringLiteral("ThrsSet_*.xml"), Qt::CaseSensitive))
        QFile::remove(info.filePath());
}

// The factory sets become the sets of this run (an existing file is not overwritten).
void MeasFiveChannelMeter::copyFactorySets()
{
    const QString settings = InstrumentRoot::path(settingsDirectory());
    QDir().mkpath(settings);
    for (const QFileInfo &info : plainFiles(factoryDirectory(), QStringLiteral("ThrsSet_*.xml"), Qt::CaseInsensitive)) {
        const QString target = settings + QLatin1Char('/') + info.fileName();
        if (!QFile::exists(target) && !QFile::copy(info.filePath(), target))
            qDebug().noquote() << QStringLiteral("(ERR) %1::createThresholdSettings(): \"%2\" not copied")
                                      .arg(m_className, info.fileName());
    }
}

void MeasFiveChannelMeter::populateThrsNamesList(QMap<QString, QVariant> &names)
{
    for (const QFileInfo &info : plainFiles(settingsDirectory(), QStringLiteral("ThrsSet_*.xml"), Qt::CaseInsensitive)) {
        const QString file = info.fileName();
        names.insert(file.mid(8, file.size() - 12), QStringLiteral("-"));
    }
}

bool MeasFiveChannelMeter::loadFactorySet(const QString &thrsSetName)
{
    if (!thrsNames->getMap().contains(thrsSetName)) {
        qDebug().noquote() << QStringLiteral("Unavailable Threshold Set: \"%1\"").arg(thrsSetName);
        return false;
    }
    ThresholdSetPolicy policy;
    policy.wavelengthCount = wavelengthCount;
    policy.idAsWritten = true;
    DevDataMgrNgpon2 *data = devDataMgr;
    policy.fallback = [data](int n) {
        return data->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
    };
    const QString path = InstrumentRoot::path(settingsDirectory()) + QStringLiteral("/ThrsSet_") + thrsSetName
                         + QStringLiteral(".xml");
    const bool opened = readThresholdSet(path, policy, [this](int n, const PonThresholds &t, bool fellBack) {
        const QList<QPair<SetupDouble *, double>> values{{thrsOver[n], t.over}, {thrsPass[n], t.pass}, {thrsWarn[n], t.warn}};
        for (const auto &v : values) {
            qDebug().noquote() << QStringLiteral("\"%1\" : %2").arg(v.first->getName()).arg(v.second);
            v.first->forceSetValue(v.second);
        }
        if (fellBack)
            qDebug().noquote() << QStringLiteral("Invalid threshold value detected for wavelength: \"%1\"").arg(n);
    });
    if (!opened) {
        qDebug().noquote() << QStringLiteral("Unable to open: \"%1\"").arg(path);
        return false;
    }
    thrsName->forceSetValue(thrsSetName);
    return true;
}

// ---------------------------------------------------------------------------------------------
// USB stick

// Copies the factory sets to the stick. Empty when every file went, else the failures.
QString MeasFiveChannelMeter::exportThresholdSets(QString &error)
{
    const QString stick = InstrumentRoot::path(stickSetDirectory());
    if (!QDir().mkpath(stick))
        return error = QStringLiteral("cannot create \"%1\"").arg(stickSetDirectory());
    QStringList failed;
    for (const QFileInfo &old : plainFiles(stickSetDirectory(), QString(), Qt::CaseSensitive))
        if (!QFile::remove(old.filePath()))
            failed << old.fileName();
    for (const QFileInfo &info : plainFiles(factoryDirectory(), QString(), Qt::CaseSensitive))
        if (!QFile::copy(info.filePath(), stick + QLatin1Char('/') + info.fileName()))
            failed << info.fileName();
    if (!failed.isEmpty())
        error = QStringLiteral("not exported: ") + failed.join(QStringLiteral(", "));
    return error;
}

// Replaces the factory sets by the stick's: the files are copied into a staging folder beside
// the factory folder, which takes the factory folder's place only once every file is there.
QString MeasFiveChannelMeter::importThresholdSets(QString &error)
{
    const QString factory = InstrumentRoot::path(factoryDirectory());
    const QString staging = factory + QStringLiteral(".import");
    const QString previous = factory + QStringLiteral(".previous");
    QDir(staging).removeRecursively();
    QDir(previous).removeRecursively();
    if (!QDir().mkpath(staging))
        return error = QStringLiteral("cannot create \"%1\"").arg(staging);
    for (const QFileInfo &info : plainFiles(stickSetDirectory(), QString(), Qt::CaseSensitive)) {
        // Only plain files whose names are file names of the instrument.
        if (!RemoteCommandParser::evaluateFileName(info.fileName(), RemoteCommandParser::fileNameMaxCharacters)) {
            qDebug().noquote() << QStringLiteral("(ERR) %1::usb2ThrsImport(): \"%2\" skipped").arg(m_className, info.fileName());
            continue;
        }
        if (!QFile::copy(info.filePath(), staging + QLatin1Char('/') + info.fileName())) {
            QDir(staging).removeRecursively();
            return error = QStringLiteral("\"%1\" not copied; the factory sets are unchanged").arg(info.fileName());
        }
    }
    if (QFileInfo::exists(factory) && !QDir().rename(factory, previous)) {
        QDir(staging).removeRecursively();
        return error = QStringLiteral("the factory sets cannot be replaced");
    }
    if (!QDir().rename(staging, factory)) {
        QDir().rename(previous, factory);
        QDir(staging).removeRecursively();
        return error = QStringLiteral("the factory sets cannot be replaced");
    }
    QDir(previous).removeRecursively();
    qDebug().noquote() << QStringLiteral("Cleaned up destination directory: \"%1\"").arg(factoryDirectory());
    return error;
}

void MeasFiveChannelMeter::usb2ThrsExport()
{
    QString reply;
    if (!QFileInfo::exists(InstrumentRoot::path(QString::fromLatin1(stickMarker)))) {
        createCommandError(reply);
    } else {
        QString error;
        if (!instance->exportThresholdSets(error).isEmpty()) {
            qWarning().noquote() << QStringLiteral("(ERR) %1::usb2ThrsExport(): ").arg(instance->m_className) + error;
            createCommandError(reply);
        }
    }
    instance->getParser()->reply = reply;
}

void MeasFiveChannelMeter::usb2ThrsImport()
{
    QString reply;
    if (!QFileInfo::exists(InstrumentRoot::path(QString::fromLatin1(stickMarker)))) {
        createCommandError(reply);
        instance->getParser()->reply = reply;
        return;
    }
    if (!QFileInfo(InstrumentRoot::path(instance->stickSetDirectory())).isDir()) {
        createMemoryUseError(reply);
    } else {
        QString error;
        if (!instance->importThresholdSets(error).isEmpty()) {
            qWarning().noquote() << QStringLiteral("(ERR) %1::usb2ThrsImport(): ").arg(instance->m_className) + error;
            createCommandError(reply);
        }
    }
    syncData();
    instance->getParser()->reply = reply;
}

