#include "measponcommon.h"

#include "devdatamgrpon.h"
#include "hwdriverinterfacepon.h"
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
#include "thresholdsetfile.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>

#include <cmath>

MeasPonCommon *MeasPonCommon::instance = nullptr;
int MeasPonCommon::wavelengthCount = 3;

namespace {

const char *const ponNode = "/dev/pon_drv";

const EnumStrTable unitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable evalTable[] = {{0, "OVER"}, {1, "PASS"}, {2, "WARN"}, {3, "FAIL"}};

// Device-data mirror of each PON parameter.
QString mirrorPath(const QString &key)
{
    static const QList<QPair<QString, QString>> prefixes{
        {"acfW", "/DEV_DATA_ACF_WLEN"},          {"adcMaxW", "/DEV_DATA_ADC_MAX_WLEN"},
        {"adcMinW", "/DEV_DATA_ADC_MIN_WLEN"},   {"powValMaxW", "/DEV_DATA_POW_VAL_MAX_WLEN"},
        {"powValMinW", "/DEV_DATA_POW_VAL_MIN_WLEN"}, {"vW", "/DEV_DATA_SENS_WLEN"},
        {"spltIntCompW", "/DEV_DATA_SPLT_INT_COMP_WLEN"}};
    if (key == QLatin1String("wlNumb"))
        return QStringLiteral("/DEV_DATA_SENS_WLEN_NUMB");
    if (key == QLatin1String("measUpdTime"))
        return QStringLiteral("/DEV_DATA_MEAS_UPD_TIME");
    // gr<r>W<n> and or<r>W<n>
    if ((key.startsWith(QLatin1String("gr")) || key.startsWith(QLatin1String("or"))) && key.size() == 5)
        return QStringLiteral("/DEV_DATA_%1%2_WLEN%3").arg(key.left(2).toUpper(), key.mid(2, 1), key.mid(4, 1));
    for (const auto &p : prefixes)
        if (key.startsWith(p.first) && key.size() == p.first.size() + 1)
            return p.second + key.right(1);
    return QString();
}

double devDataDouble(const QString &path)
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toDouble() : 0.0;
}

} // namespace

MeasPonCommon::MeasPonCommon(QString appId, QString className, QString appDirName)
    : HeadMeterApp(appId, className)
    , m_appDirName(appDirName)
{
    thrsCorrectionBusy = false;
    measDeactivated = false;
    theSoftwareVersion = QStringLiteral("01.00");
    checkAppDirectories(QStringLiteral("/external/") + m_appDirName);
    m_appDataDir = QStringLiteral("/norv/datafs/external/") + m_appDirName;
    const QString devDataFile = QStringLiteral("/norv/calibfs/ConfigFile_") + m_appId.toLower() + QStringLiteral(".dat");
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    devDataMgr = new DevDataMgrPon(devDataFile);
    devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(devDataMgr);
    rangeAdcBuffer.resize(6);
}

MeasPonCommon::~MeasPonCommon()
{
    delete m_handOver;
    m_handOver = nullptr;
    delete hwDriver;
    hwDriver = nullptr;
    if (instance == this)
        instance = nullptr;
    deleteDeviceData(devDataMgr);
    devDataMgr = nullptr;
}

int MeasPonCommon::effectiveWavelengthCount(int wlNumb)
{
    if (wlNumb == 0)
        return 3;
    return qBound(2, wlNumb, 3);
}

void MeasPonCommon::initApp()
{
    // The command handlers reach the process through this pointer; set before the process
    // object is on the bus.
    instance = this;
    hwDriver = new HWDriverInterfacePon(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(hwDriver);

    const int wlNumb = devDataMgr->getValue("wlNumb").toInt();
    wavelengthCount = effectiveWavelengthCount(wlNumb);
    if (wlNumb != 0 && wlNumb != wavelengthCount)
        qWarning().noquote() << QStringLiteral("(ERR) %1::initApp(): device data \"wlNumb\" %2 is not 2 or 3; "
                                               "measuring %3 wavelengths")
                                    .arg(m_className).arg(wlNumb).arg(wavelengthCount);

    createComponents(storSuffix, 10, true);
    hwDriver->setDeviceData();

    restoreAppSetups(QStringLiteral("/external/") + m_appDirName);
    afterSetupsRestored();

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();

    HWDriverInterfacePon *driver = hwDriver;
    m_handOver = new MeterHandOver(
        m_appId, [driver]() { return driver->getActiveApp(); },
        [driver](const QString &holder) { driver->setActiveApp(holder); });
    m_handOver->setLogPrefix(m_className + QStringLiteral("::actDeactMeasurement()"));
    m_handOver->connectSystem(this);
    if (m_handOver->claimAtStart())
        pushHardwareSettings();
    connect(m_handOver, &MeterHandOver::acquired, this, &MeasPonCommon::takeHolder);
    connect(m_handOver, &MeterHandOver::released, this, &MeasPonCommon::releaseHolder);

    hwDriver->setAppInitDone();
    m_status = QStringLiteral("Running");
}

QString MeasPonCommon::measIntervalLogLine() const
{
    return QStringLiteral("\"%1\" measurement interval: %2 ms").arg(m_appId).arg(m_measInterval);
}

void MeasPonCommon::measInit()
{
    hwDriver->notifyMeasInit();
    qDebug().noquote() << measIntervalLogLine();
    setMeasTimerInterval(m_measInterval);
    const QString holder = hwDriver->getActiveApp();
    if (holder == m_appId) {
        qDebug().noquote() << QStringLiteral("\"%1\" starts measurement timer.").arg(holder);
        startMeasTimer();
    }
}

void MeasPonCommon::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QString::fromLatin1(ponNode)));
}

QString MeasPonCommon::getGeneralInfo()
{
    return m_className + QStringLiteral(" / Version: ") + theSoftwareVersion;
}

// ---------------------------------------------------------------------------------------------
// Settings shared by both processes

void MeasPonCommon::createDevDataMirrors()
{
    const char *const *keys = DevDataMgrPon::keys();
    for (int i = 0; i < DevDataMgrPon::keyCount(); ++i)
        new SetupDevData(mirrorPath(QString::fromLatin1(keys[i])), keys[i]);

    for (int n = 1; n <= 3; ++n) {
        acf[n - 1] = devDataMgr->getValue(QStringLiteral("acfW%1").arg(n).toLatin1().constData()).toDouble();
        spltIntComp[n - 1] =
            devDataMgr->getValue(QStringLiteral("spltIntCompW%1").arg(n).toLatin1().constData()).toDouble();
        for (int r = 1; r <= 4; ++r)
            gr[r - 1][n - 1] =
                devDataMgr->getValue(QStringLiteral("gr%1W%2").arg(r).arg(n).toLatin1().constData()).toDouble();
    }
    m_measInterval = qMax(minMeasIntervalMs, devDataMgr->getValue("measUpdTime").toInt());
}

void MeasPonCommon::createRangeSettings()
{
    new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN1"), 2, 1, 4);
    new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN2"), 2, 1, 3);
    new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN3"), 2, 1, 3);
}

void MeasPonCommon::createReferencesAndThresholds(bool thresholdsSaved)
{
    for (int n = 1; n <= 3; ++n) {
        const double lo = devDataMgr->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
        const double hi = devDataMgr->getValue(QStringLiteral("powValMaxW%1").arg(n).toLatin1().constData()).toDouble();
        powRef[n - 1] = new SetupDouble(QStringLiteral("/SENS_POW_REF_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true, true);
        powRef[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    for (int n = 1; n <= 3; ++n) {
        const double lo = devDataMgr->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
        const double hi = devDataMgr->getValue(QStringLiteral("powValMaxW%1").arg(n).toLatin1().constData()).toDouble();
        thrsOver[n - 1] = new SetupDouble(QStringLiteral("/SENS_THRS_OVER_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true,
                                          thresholdsSaved);
        thrsPass[n - 1] = new SetupDouble(QStringLiteral("/SENS_THRS_PASS_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true,
                                          thresholdsSaved);
        thrsWarn[n - 1] = new SetupDouble(QStringLiteral("/SENS_THRS_WARN_WLEN%1").arg(n), 0.0, lo, hi, 0.0, true,
                                          thresholdsSaved);
        for (SetupDouble *t : {thrsOver[n - 1], thrsPass[n - 1], thrsWarn[n - 1]})
            t->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
}

void MeasPonCommon::createWavelengthSettings()
{
    for (int n = 1; n <= 3; ++n) {
        const int nm = (n < 3 || wavelengthCount == 3)
                           ? devDataMgr->getValue(QStringLiteral("vW%1").arg(n).toLatin1().constData()).toInt()
                           : 0;
        new SetupInt(QStringLiteral("/SENS_WLEN%1").arg(n), nm, nm, nm, 0, false, false);
    }
}

void MeasPonCommon::connectThresholdCorrection()
{
    const char *const correctionSlots[] = {SLOT(evaluateThresholdsWlen1(SetupComponent*)),
                                 SLOT(evaluateThresholdsWlen2(SetupComponent*)),
                                 SLOT(evaluateThresholdsWlen3(SetupComponent*))};
    for (int n = 1; n <= wavelengthCount; ++n)
        for (SetupDouble *t : {thrsOver[n - 1], thrsPass[n - 1], thrsWarn[n - 1]})
            connect(t, SIGNAL(signalNotify(SetupComponent*)), this, correctionSlots[n - 1]);
}

void MeasPonCommon::createResultComponents()
{
    double lo[3], hi[3];
    for (int n = 1; n <= 3; ++n) {
        lo[n - 1] = devDataMgr->getValue(QStringLiteral("powValMinW%1").arg(n).toLatin1().constData()).toDouble();
        hi[n - 1] = devDataMgr->getValue(QStringLiteral("powValMaxW%1").arg(n).toLatin1().constData()).toDouble();
    }
    for (int n = 1; n <= 3; ++n)
        powDbm[n - 1] = new ResultDouble(QStringLiteral("/POW_DBM_WLEN%1").arg(n), lo[n - 1], hi[n - 1]);
    for (int n = 1; n <= 3; ++n) {
        pow[n - 1] = new ResultPower(QStringLiteral("/POW_WLEN%1").arg(n), lo[n - 1], hi[n - 1],
                                     ResultPower::RES_BY_SETTINGS, powRef[n - 1], powUnit, measMode);
        pow[n - 1]->formatter = 1;
    }
    for (int n = 1; n <= 3; ++n) {
        powDb[n - 1] = new ResultPower(QStringLiteral("/POW_DB_WLEN%1").arg(n), lo[n - 1], hi[n - 1],
                                       ResultPower::RES_RELATIVE_DB, powRef[n - 1], nullptr, nullptr);
        powDb[n - 1]->formatter = 1;
    }
    for (int n = 1; n <= 3; ++n)
        powWatt[n - 1] = new ResultPower(QStringLiteral("/POW_WATT_WLEN%1").arg(n), lo[n - 1], hi[n - 1],
                                         ResultPower::RES_WATT, nullptr, nullptr, nullptr);
    for (int n = 1; n <= 3; ++n)
        thrsEval[n - 1] = new ResultEnum(QStringLiteral("/POW_THRS_EVAL_WLEN%1").arg(n), evalTable, 4);
    rangeAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 6);
}

// ---------------------------------------------------------------------------------------------
// The tick

void MeasPonCommon::updateResults()
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    if (!measDeactivated) {
        hwDriver->notifyMeasTick();
        calculateDbmWlen1();
        calculateDbmWlen2();
        distributePowerWlen1();
        distributePowerWlen2();
        updateThrsEvalWlen1();
        updateThrsEvalWlen2();
        if (wavelengthCount == 3) {
            calculateDbmWlen3();
            distributePowerWlen3();
            updateThrsEvalWlen3();
        }
        updateRangeAdcValues();
        if (!measDeactivated && measAct && !measAct->getValue())
            measAct->forceSetValue(true);
    }
    m_storAvailable->forceSetValue(true);
    MeasApp::updateResultsFinished();
    if (warnsOnLongTick() && m_measInterval - stopwatch.elapsed() <= 14)
        qDebug().noquote() << QStringLiteral("Warning: Remaining time in %1::updateResults() < 15 ms").arg(m_className);
}

double MeasPonCommon::convertToDbm(double gainOffset, int adcValue, double acfDb, bool splitCompensation,
                                   double splitCompensationDb)
{
    return ponLevelDbm(PonPowerPolicy(), 0, 0, adcValue, gainOffset, acfDb, splitCompensation ? splitCompensationDb : 0.0);
}

void MeasPonCommon::calculateDbm(int n)
{
    const QList<QVariant> raw = hwDriver->getRawResult(QStringLiteral("adcValWlen%1").arg(n));
    const int range = raw.value(0).toInt();
    const int adc = raw.value(1).toInt();
    if (range < 1 || range > rangeCount(n)) {
        // A failed read reports range 0; no gain offset belongs to it.
        qDebug().noquote() << QStringLiteral("(ERR) %1::calculateDbmWlen%2(): range %3 outside 1..%4, reading dropped")
                                  .arg(m_className).arg(n).arg(range).arg(rangeCount(n));
        powDbm[n - 1]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    const double p = convertToDbm(gr[range - 1][n - 1], adc, acf[n - 1], splitCompStat && splitCompStat->getValue(),
                                  spltIntComp[n - 1]);
    powDbm[n - 1]->setValue(p);
}

void MeasPonCommon::distributePower(int n)
{
    if (powDbm[n - 1]->getStatus() == ResultComponent::INVALID) {
        for (ResultComponent *r : {static_cast<ResultComponent *>(pow[n - 1]), static_cast<ResultComponent *>(powWatt[n - 1]),
                                   static_cast<ResultComponent *>(powDb[n - 1])})
            r->setResultStatus(ResultComponent::INVALID);
        return;
    }
    const double dbm = powDbm[n - 1]->getValue();
    pow[n - 1]->setValue(dbm);
    powWatt[n - 1]->setValue(dbm);
    powDb[n - 1]->setValue(dbm);
}

void MeasPonCommon::updateThrsEval(int n)
{
    if (powDbm[n - 1]->getStatus() == ResultComponent::INVALID) {
        thrsEval[n - 1]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    thrsEval[n - 1]->setValue(getThrsEvaluation(powDbm[n - 1]->getValue(), thrsOver[n - 1], thrsPass[n - 1],
                                                thrsWarn[n - 1]));
    if (thresholdsInvalid(n))
        thrsEval[n - 1]->setResultStatus(ResultComponent::INVALID);
}

void MeasPonCommon::updateRangeAdcValues()
{
    hwDriver->getAdcValues(rangeAdcBuffer);
    rangeAdcVal->setValues(rangeAdcBuffer);
    rangeAdcVal->terminateWrite();
}

void MeasPonCommon::recalculateResults()
{
    distributePowerWlen1();
    distributePowerWlen2();
    if (wavelengthCount == 3)
        distributePowerWlen3();
}

// ---------------------------------------------------------------------------------------------
// Thresholds

int MeasPonCommon::getThrsEvaluation(double x, double over, double pass, double warn)
{
    PonThresholds thresholds;
    thresholds.over = over;
    thresholds.pass = pass;
    thresholds.warn = warn;
    return ponThresholdVerdict(x, thresholds);
}

int MeasPonCommon::getThrsEvaluation(double power, SetupDouble *over, SetupDouble *pass, SetupDouble *warn)
{
    return getThrsEvaluation(power, over->getValue(), pass->getValue(), warn->getValue());
}

void MeasPonCommon::evaluateThresholdsWlen1(SetupComponent *component)
{
    correctThrshold(component->getName(), thrsOver[0], thrsPass[0], thrsWarn[0]);
}

void MeasPonCommon::evaluateThresholdsWlen2(SetupComponent *component)
{
    correctThrshold(component->getName(), thrsOver[1], thrsPass[1], thrsWarn[1]);
}

void MeasPonCommon::evaluateThresholdsWlen3(SetupComponent *component)
{
    correctThrshold(component->getName(), thrsOver[2], thrsPass[2], thrsWarn[2]);
}

void MeasPonCommon::correctThrshold(QString path, SetupDouble *over, SetupDouble *pass, SetupDouble *warn)
{
    if (!orderThresholds(path, over, pass, warn, thrsCorrectionBusy))
        qDebug().noquote() << QStringLiteral("%1::correctThrshold(): Unknown setup: \"%2\"").arg(m_className, path);
}

QString MeasPonCommon::thresholdDirectory() const
{
    return QStringLiteral("/norv/datafs/external/") + m_appDirName + QStringLiteral("/settings");
}

QString MeasPonCommon::thresholdFilePath(const QString &setName) const
{
    return InstrumentRoot::path(thresholdDirectory()) + QStringLiteral("/ThrsSet_") + setName + QStringLiteral(".xml");
}

bool MeasPonCommon::writeThrsSetFile(QString thrsSetName)
{
    if (thrsSetName.isEmpty() || thrsSetName.contains(QLatin1Char('/')))
        return false;
    // One file name: the command parameter also lets a quoted list ("a","b") or "" through.
    if (!RemoteCommandParser::evaluateFileName(thrsSetName)) {
        qDebug().noquote() << QStringLiteral("(ERR) %1::writeThrsSetFile(): \"%2\" is no set name").arg(m_className, thrsSetName);
        return false;
    }
    // The set list keeps its keys on one line separated by ",": a name it cannot list is refused
    // before a file is written for it.
    if (thrsSetName.contains(QLatin1Char(','))) {
        qDebug().noquote() << QStringLiteral("(ERR) %1::writeThrsSetFile(): \"%2\" cannot be listed").arg(m_className, thrsSetName);
        return false;
    }
    // Written under a temporary name and renamed into place; the set is listed only once its
    // file is complete.
    QVector<PonThresholds> sets(3);
    for (int n = 1; n <= 3; ++n) {
        sets[n - 1].over = thrsOver[n - 1]->getValue();
        sets[n - 1].pass = thrsPass[n - 1]->getValue();
        sets[n - 1].warn = thrsWarn[n - 1]->getValue();
    }
    if (!writeThresholdSetFile(thresholdFilePath(thrsSetName), thrsSetName, thrsFileComment(), sets)) {
        qDebug().noquote() << QStringLiteral("(ERR) %1::writeThrsSetFile(): set \"%2\" not written").arg(m_className, thrsSetName);
        return false;
    }
    if (!thrsNames->forceSetValue(thrsSetName, QStringLiteral("-"))) {
        QFile::remove(thresholdFilePath(thrsSetName));
        qDebug().noquote() << QStringLiteral("(ERR) %1::writeThrsSetFile(): set \"%2\" not listed").arg(m_className, thrsSetName);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reference

void MeasPonCommon::sensAbsToRef()
{
    QString reply;
    if (PonResultRows::levelsToReferences(wavelengthCount) != 0)
        createSettingsConflictError(reply);
    instance->getParser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// Calibration and the hardware group

void MeasPonCommon::actCalibrationData()
{
    qDebug().noquote() << QStringLiteral("Actualize the calibration data for %1 application.").arg(m_appId.toUpper());
    stopMeasTimer();
    for (int n = 1; n <= 3; ++n)
        acf[n - 1] = devDataDouble(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(n));
    for (int n = 1; n <= 3; ++n)
        for (int r = 1; r <= 4; ++r)
            gr[r - 1][n - 1] = devDataDouble(QStringLiteral("/DEV_DATA_GR%1_WLEN%2").arg(r).arg(n));
    for (int n = 1; n <= 3; ++n)
        spltIntComp[n - 1] = devDataDouble(QStringLiteral("/DEV_DATA_SPLT_INT_COMP_WLEN%1").arg(n));
    hwDriver->setDeviceData();
    const int interval = int(devDataDouble(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    if (interval > 0)
        m_measInterval = interval;
    else
        qDebug().noquote() << QStringLiteral("(ERR) %1::actCalibrationData(): measurement interval %2 ms refused, "
                                             "keeping %3 ms").arg(m_className).arg(interval).arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    if (isHardwareOwner()) {
        qDebug().noquote() << QStringLiteral("\"%1\" restarts measurement timer.").arg(m_appId);
        startMeasTimer();
    }
}

void MeasPonCommon::calDataAct()
{
    instance->calibrationDataCommand();
}

bool MeasPonCommon::isHardwareOwner()
{
    return hwDriver->getActiveApp() == m_appId;
}

void MeasPonCommon::visibleAppHasChanged(QString appId)
{
    m_handOver->requestIfVisible(appId);
}

void MeasPonCommon::actDeactMeasurement()
{
    m_handOver->ownerChanged();
}

void MeasPonCommon::releaseHolder()
{
    stopMeasuring();
    measDeactivated = true;
}

void MeasPonCommon::takeHolder()
{
    pushHardwareSettings();
    startMeasTimer();
    measDeactivated = false;
}

// Settings refused while another process held the head reach the driver now.
void MeasPonCommon::pushHardwareSettings()
{
    pushToHardware({QStringLiteral("/RANG_AUTO"), QStringLiteral("/RANG_VAL_WLEN1"), QStringLiteral("/RANG_VAL_WLEN2"),
                    QStringLiteral("/RANG_VAL_WLEN3"), QStringLiteral("/MUX_PATH_SEL")});
}

// ---------------------------------------------------------------------------------------------
// Standby

QString MeasPonCommon::headHolder()
{
    return hwDriver->getActiveApp();
}

void MeasPonCommon::headToStandby()
{
    hwDriver->notifyStandby();
}

void MeasPonCommon::headFromStandby()
{
    hwDriver->notifyResume();
}

// ---------------------------------------------------------------------------------------------
// Result storage

void MeasPonCommon::doDataStoring()
{
    storeTimer.start();
    takeStoringTurn();

    storedDbm.clear();
    storedDb.clear();
    storedWatt.clear();
    storedEval.clear();
    for (int n = 0; n < 3; ++n) {
        storedDbm << powDbm[n]->getStringComp();
        storedDb << powDb[n]->getStringComp();
        storedWatt << powWatt[n]->getStringComp();
        storedEval << thrsEval[n]->getValueComp();
        storedRef[n] = powRef[n]->getValue();
        storedOver[n] = thrsOver[n]->getValue();
        storedPass[n] = thrsPass[n]->getValue();
        storedWarn[n] = thrsWarn[n]->getValue();
        auto *wlen = qobject_cast<SetupInt *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/SENS_WLEN%1").arg(n + 1)));
        storedWlen[n] = wlen ? wlen->getValue() : 0;
    }
    storedPowCompSize = powDbm[0]->getStringComp().size();
    storedEvalCompSize = thrsEval[0]->getValueComp().size();
    takeSelectionSnapshot();
    storedThrsName = thrsName->getValue();
    storedPowUnit = powUnit->getString();
    storedMeasMode = measMode->getString();

    QString stem;
    unsigned int first = 0;
    bool placeOk = true;
    if (m_immediateStore) {
        stem = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName;
    } else {
        placeOk = PonStorageCommands::pathInsideStorage({m_storeDir, m_storeFileName});
        stem = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName;
        first = getNextInternalId(m_storeDir, m_storeFileName);
    }
    QStringList written;
    if (placeOk) {
        QStringList fileNames;
        for (int n = 1; n <= wavelengthCount; ++n) {
            QString number = QString::number(first + unsigned(n));
            prependLeadingZeros(number);
            fileNames << QFileInfo(stem + QLatin1Char('.') + number + storSuffix).fileName();
        }
        // A result is there with all its wavelengths or not at all, in a project and in the
        // immediate area alike; endResultSet() announces one in a project.
        if (beginResultSet(m_storeDir, fileNames)) {
            for (int n = 1; n <= wavelengthCount; ++n) {
                const QString fileName = QFileInfo(stem).absolutePath() + QLatin1Char('/') + fileNames[n - 1];
                if (writeResultFile(n, fileName))
                    written << fileNames[n - 1];
                storeStepReached(QStringLiteral("set file %1").arg(n));
            }
            if (written.size() < wavelengthCount)
                qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): %2 of %3 result files stored")
                                            .arg(m_className).arg(written.size()).arg(wavelengthCount);
            written = endResultSet(m_storeDir, fileNames, written);
        }
    } else {
        qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): \"%2\" leaves the storage area")
                                    .arg(m_className, m_storeDir + QLatin1Char('/') + m_storeFileName);
    }
    qDebug().noquote() << QString::asprintf("Time elapsed (for storing) : %d ms", int(storeTimer.elapsed()));
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
}

QVariantList MeasPonCommon::storedVerdict(int n) const
{
    // The stored evaluation of wavelength n: [code, text, status, time stamp], code 0 "OVER",
    // 1 "PASS", 2 "WARN", 3 "FAIL". A power within the limits (PASS, WARN) passes, one over the
    // over threshold or under the warn threshold fails; an invalid evaluation gives no verdict.
    const int first = (n - 1) * storedEvalCompSize;
    return testResultOf(storedEval.mid(first, storedEvalCompSize), {1, 2});
}

bool MeasPonCommon::writeResultFile(int n, QString fileName)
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
    // The header's verdict is the file's own evaluation, not the process's idle test result.
    m_testResultComp = storedVerdict(n);
    writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
    const int i = n - 1;
    out << "WLENSUFFIX\n" << n << '\n';
    out << "/SENS_WLEN\n" << storedWlen[i] << '\n';
    writeSelectionRows(out);
    out << "/SENS_THRS_NAME\n" << storedThrsName << '\n';
    out << "/SENS_POW_UNIT\n" << storedPowUnit << '\n';
    out << "/SENS_MEAS_MODE\n" << storedMeasMode << '\n';
    out << "/SENS_POW_REF_WLEN\n" << storedRef[i] << '\n';
    out << "/SENS_THRS_OVER_WLEN\n" << storedOver[i] << '\n';
    out << "/SENS_THRS_PASS_WLEN\n" << storedPass[i] << '\n';
    out << "/SENS_THRS_WARN_WLEN\n" << storedWarn[i] << '\n';
    out << "/SPLT_INT_COMP_STAT\n" << (splitCompStat && splitCompStat->getValue() ? "TRUE" : "FALSE") << '\n';
    out << "/SPLT_INT_COMP_WLEN\n" << QString::number(spltIntComp[i], 'g', 6) << '\n';
    out << "/POW_DBM_WLEN\n" << PonResultRows::compositeLine(storedDbm, n, storedPowCompSize) << '\n';
    out << "/POW_DB_WLEN\n" << PonResultRows::compositeLine(storedDb, n, storedPowCompSize) << '\n';
    out << "/POW_WATT_WLEN\n" << PonResultRows::compositeLine(storedWatt, n, storedPowCompSize) << '\n';
    out << "/POW_THRS_EVAL_WLEN\n" << PonResultRows::compositeLine(storedEval, n, storedEvalCompSize) << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\"").arg(fileName);
        return false;
    }
    return true;
}
