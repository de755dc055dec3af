#include "measmultipolmeter.h"

#include "devdatamgrcycletime.h"
#include "devdatamgrrevo1mfr.h"
#include "hwdriverinterfacempopow.h"
#include "instrroot.h"
#include "measappcommands.h"
#include "mpohandover.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultenum.h"
#include "resultintarray.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

#include <cmath>

const char *const MeasMultiPolMeter::OverrideMarker = "POLOVRD:";
MeasMultiPolMeter *MeasMultiPolMeter::theInstance = nullptr;

namespace {

const EnumStrTable testStatTable[] = {{0, "TEST_NOT_BUSY"}, {1, "TEST_BUSY"}};
const EnumStrTable errCodeTable[] = {{0, "NO_RESULTS_AVLB"}, {1, "NO_ERROR"},       {2, "NO_SIGNAL"},
                                     {3, "NO_MODULATION"},   {4, "STATIC_SIGNAL"},  {5, "MULTIPLE_SIGNAL"},
                                     {6, "NO_SYNC"},         {7, "NO_SEQUENCE"}};
const EnumStrTable polarityTable[] = {{0, "N/A"}, {1, "A"}, {2, "B"}, {3, "C"}};

// Frequencies that mark a fault of the source instead of a source fiber (code 6); the table
// ends with 0.0.
const double noSyncFrequencies[] = {1098.63, 1220.7, 1342.77, 1464.84, 1586.91, 1708.98, 1831.05, 1953.13, 0.0};

template <size_t N>
int rows(const EnumStrTable (&)[N])
{
    return int(N);
}

bool within(double f, double low, double high)
{
    return f >= low && f <= high;
}

QString joined(const QList<QVariant> &values)
{
    QStringList texts;
    for (const QVariant &v : values)
        texts << v.toString();
    return texts.join(QLatin1Char(','));
}

} // namespace

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolMeter::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolMeter::calDataAct},
    {":POL:DTCT:RES:OVRD", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolMeter::polDtctResOvrd},
    {":POL:DTCT:RES:OVRD?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolMeter::polDtctResOvrdQuery},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasMultiPolMeter::MeasMultiPolMeter(const QString &appId)
    : MeasApp(appId), m_fiberData(12)
{
    m_measDeactivated = true;
    theSoftwareVersion = QStringLiteral("1.00");
    storSuffix = QStringLiteral(".mfrpol");
    useAppDataFolder(QStringLiteral("/external/MFRPOL"));

    QString path = deviceDataFile(appId);
    m_devDataMgr = new DevDataMgrMfrPol(path);
    m_devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgr);
    path.replace(appId, QStringLiteral("REVO1MFR").toLower());
    m_revo1DevDataMgr = new DevDataMgrRevo1Mfr(path);
}

MeasMultiPolMeter::~MeasMultiPolMeter()
{
    if (theInstance == this)
        theInstance = nullptr;
    delete m_hwDriver;
    m_hwDriver = nullptr;
    delete m_revo1DevDataMgr;
    delete m_handOver;
}

QString MeasMultiPolMeter::getGeneralInfo()
{
    return QStringLiteral("MeasMultiPolMeter / Version: ") + QStringLiteral("1.00");
}

void MeasMultiPolMeter::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

bool MeasMultiPolMeter::isHardwareOwner() const
{
    return m_hwDriver && m_hwDriver->getActiveApp().toLower() == m_appId;
}

int MeasMultiPolMeter::checkedCycleTime(int value) const
{
    if (value < 750 || value > 2000) {
        qDebug() << "Measurement cycle time out of range: " << value;
        return 950;
    }
    return value;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MeasMultiPolMeter::initApp()
{
    m_hwDriver = new HWDriverInterfaceMfrPol(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_hwDriver);
    m_handOver = new MpoHandOver(m_appId, m_hwDriver);
    connect(m_handOver, &MpoHandOver::suspendTimedOut, this, &MeasMultiPolMeter::finishMeasurementDeactivation);
    m_singleAppMode = false;
    m_handOver->waitForReadyHardware([this] { return m_hwDriver->isHardwareReady(); }, 149, "receiver");
    connect(m_hwDriver, &MpoDriverBase::atomicResultAvailable, this, &MeasMultiPolMeter::evaluateMcuResponses);

    createComponents(QStringLiteral(".mfrpol"), 3, true);
    m_hwDriver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/MFRPOL"));

    followCurrentProject();
    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/MFRPOL_OBJECT"), QDBusConnection::ExportAllSlots);
    theInstance = this;
    m_hwDriver->setAppInitDone();

    m_handOver->connectSystem(this);
    if (m_measAppShared)
        m_measAppShared->forceSetValue(true);
    m_measActive->forceSetValue(false);

    m_testTimeout = new QTimer(this);
    m_testTimeout->setSingleShot(true);
    m_testTimeout->setInterval(PolarityTestTimeoutMs);
    connect(m_testTimeout, &QTimer::timeout, this, &MeasMultiPolMeter::polarityTestTimedOut);
    setStatus(QStringLiteral("Running"));
}

void MeasMultiPolMeter::measInit()
{
    m_hwDriver->initHardware();
    if (m_hwDriver->mcu())
        connect(m_hwDriver->mcu(), &MpoMcuInterface::lineRestored, this, &MeasMultiPolMeter::mcuLineRestored,
                Qt::QueuedConnection);
    m_hwDriver->setAdapterCableType(m_cableType);
    qDebug().noquote() << "MFRPOL measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
}

void MeasMultiPolMeter::createSetupComponents()
{
    auto *cycle = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_measInterval = checkedCycleTime(cycle->getValue().toInt());

    calibrationParams_t block;
    block.words[1] = qint32(m_revo1DevDataMgr->getValue("adcMax").toUInt());
    block.words[0] = qint32(m_revo1DevDataMgr->getValue("adcMin").toUInt());
    const QHash<QString, QString> &offsets = m_revo1DevDataMgr->orIdMap();
    for (auto it = offsets.constBegin(); it != offsets.constEnd(); ++it) {
        QString name = it.value();
        const QByteArray key = name.toLatin1();
        uint fiber = 0, range = 0;
        if (!m_revo1DevDataMgr->getParameterIndices(name, QStringLiteral("OR"), fiber, range) || fiber < 1 ||
            fiber > 12 || range < 1 || range > 4)
            continue;
        block.words[2 + 4 * (fiber - 1) + (range - 1)] = m_revo1DevDataMgr->getValue(key.constData()).toInt();
    }
    m_hwDriver->setCalibrationParams(block);

    m_cableType = QStringLiteral("Straight");
    QString revision;
    const int number = getDeviceHwRevision(revision);
    if (number > 4)
        m_cableType = QStringLiteral("Crossed59");
    else if (number < 0)
        qWarning().noquote() << "Incorrect :DEV:DATA:DEV:HW:REV " << QLatin1Char('"') + revision + QLatin1Char('"');

    m_polTestStat = new SetupEnum(QStringLiteral("/POL_TEST_STAT"), 0, testStatTable, rows(testStatTable), false, false);
    m_polTestErrCode = new SetupEnum(QStringLiteral("/POL_TEST_ERR_CODE"), 1, errCodeTable, rows(errCodeTable), false, false);
    m_polDtctInfo = new SetupString(QStringLiteral("/POL_DTCT_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_measActive = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
}

void MeasMultiPolMeter::createResultComponents()
{
    m_fibPol = new ResultEnum(QStringLiteral("/FIB_POL"), polarityTable, rows(polarityTable));
    m_fibMap = new ResultIntArray(QStringLiteral("/FIB_MAP"), 12);
    m_fibMapInfo = new ResultIntArray(QStringLiteral("/FIB_MAP_INFO"), 12);
}

// ---------------------------------------------------------------------------------------------
// Hand-over and standby

void MeasMultiPolMeter::startMeasApp()
{
    startMeasTimer();
    m_measActive->forceSetValue(true);
}

void MeasMultiPolMeter::makeResultsInvalid()
{
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

void MeasMultiPolMeter::instStartupComplete()
{
    qDebug().noquote() << "Instrument startup complete; Single Application Mode: "
                       << (m_singleAppMode ? "true" : "false");
}

void MeasMultiPolMeter::visibleAppHasChanged(QString appId)
{
    m_handOver->claimIfVisible(appId);
}

void MeasMultiPolMeter::actDeactMeasurement()
{
    const QString owner = m_handOver->owner();
    if (owner.toLower() == m_appId) {
        // (still holding them while the MCU has not answered the suspend: that release is off)
        if (!m_handOver->callOffRelease() && isHardwareOwner())
            return;
        qDebug() << "Activation sequence is started ...";
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        if (!m_handOver->waitForFreeHolder())
            return;
        if (!m_handOver->reopenMcuPort()) {
            // Without the MCU the receiver cannot measure: it stays deactivated until the port opens.
            m_measActive->forceSetValue(false);
            m_handOver->awaitMcuLine();
            return;
        }
        m_measDeactivated = false;
        m_hwDriver->setActiveApp(m_appId);
        m_hwDriver->transferCalibrationDataToMcu();
        startMeasApp();
        qDebug() << "... done after: " << (QDateTime::currentMSecsSinceEpoch() - start) << " ms.";
        return;
    }
    if (m_measDeactivated) {
        qDebug() << "Application is already deactivated.";
        return;
    }
    m_measDeactivated = true;
    m_measStartTime = QDateTime::currentMSecsSinceEpoch();
    stopMeasTimer();
    m_handOver->suspendRequested();
    if (!isHardwareOwner()) {
        // The registration went elsewhere (or never was this program's): nothing to suspend.
        finishMeasurementDeactivation();
        return;
    }
    m_hwDriver->requestMcuSuspend();
}

void MeasMultiPolMeter::finishMeasurementDeactivation()
{
    // Once per deactivation: the MCU's answer, or the end of the wait for it.
    if (!m_handOver->suspendAnswered())
        return;
    makeResultsInvalid();
    m_storAvailable->forceSetValue(false);
    m_handOver->clearLinkCountSync();
    m_hwDriver->suspendMcuCommunication();
    m_measActive->forceSetValue(false);
    endPolarityTest();
    m_handOver->releaseHolder();
    qDebug() << "Deactivation ready after: " << (QDateTime::currentMSecsSinceEpoch() - m_measStartTime) << " ms.";
}

void MeasMultiPolMeter::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_measDeactivated) {
        stopMeasTimer();
        m_hwDriver->hwPrepareToStandby();
        endPolarityTest();
    }
    storeSetups(m_setupFilePath);
    setStatus(QStringLiteral("ReadyForStandby"));
}

void MeasMultiPolMeter::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_hwDriver->hwResumeFromStandby()) {
        m_hwDriver->setAdapterCableType(m_cableType);
        m_hwDriver->transferCalibrationDataToMcu();
        startMeasApp();
    }
    setStatus(QStringLiteral("Running"));
}

void MeasMultiPolMeter::actCalibrationData()
{
    stopMeasTimer();
    auto *cycle = qobject_cast<SetupDevData *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    if (cycle)
        m_measInterval = checkedCycleTime(cycle->getValue().toInt());
    setMeasTimerInterval(m_measInterval);
    m_overrideData.clear();
    startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Polarity test

void MeasMultiPolMeter::updateResults()
{
    if (m_measDeactivated)
        return;
    if (m_polTestStat->getValue() == 1 || (m_hwDriver->mcu() && m_hwDriver->mcu()->isMcuBusy())) {
        qDebug() << "Polarity measuremnt in progress  ---> skip updateResults()";
        return;
    }
    disconnect(m_triggerConnection);
    m_triggerConnection = connect(m_hwDriver, &MpoDriverBase::triggerCommandFinished, this,
                                  &MeasMultiPolMeter::getPolarityResults);
    m_measStartTime = QDateTime::currentMSecsSinceEpoch();
    m_polTestStat->forceSetValue(1);
    m_testTimeout->start();
    if (!m_hwDriver->sendPolarityTrigger()) {
        qDebug() << "Polarity trigger not accepted by the MCU";
        mcuDisturbed("refused the polarity trigger");
        // the line to the MCU is gone: nothing of this test will come
        if (!m_hwDriver->mcu() || !m_hwDriver->mcu()->isMcuPortOpen())
            endTestWithoutResults();
    }
}

void MeasMultiPolMeter::getPolarityResults()
{
    disconnect(m_triggerConnection);
    m_hwDriver->requestPolarityResult();
    m_hwDriver->requestChannelFreeResults();
}

void MeasMultiPolMeter::polarityTestTimedOut()
{
    qWarning().noquote() << "(WRN) Polarity test without results after" << PolarityTestTimeoutMs
                         << "ms: test ended, no result.";
    endTestWithoutResults();
}

void MeasMultiPolMeter::endTestWithoutResults()
{
    // The MCU did not answer: the results shown are no longer what the link carries, and none is
    // there to store until a test ends with its results again.
    mcuDisturbed("did not answer a polarity test");
    m_storAvailable->forceSetValue(false);
    makeResultsInvalid();
    endPolarityTest();
}

void MeasMultiPolMeter::mcuDisturbed(const char *what)
{
    if (m_settlingTests < 0)
        qWarning().noquote() << "(WRN) The MPO MCU" << what << ": fiber maps are offered for storing again once"
                             << SettledMapTests << "tests in a row give the same.";
    m_settlingTests = 0;
    m_settlingMap.clear();
}

bool MeasMultiPolMeter::mapSettled(const QVector<int> &map)
{
    if (m_settlingTests < 0)
        return true;
    m_settlingTests = map == m_settlingMap ? m_settlingTests + 1 : 1;
    m_settlingMap = map;
    if (m_settlingTests < SettledMapTests)
        return false;
    qDebug() << "Fiber map settled after the MCU's fault:" << map;
    m_settlingTests = -1;
    m_settlingMap.clear();
    return true;
}

void MeasMultiPolMeter::mcuLineRestored()
{
    // An MCU that started afresh has lost the calibration and the start-up switches.
    if (m_measDeactivated)
        return;
    qWarning().noquote() << "(WRN) MPO MCU reached again: calibration and start-up commands sent again.";
    mcuDisturbed("was reached again");
    m_hwDriver->setAdapterCableType(m_cableType);
    m_hwDriver->transferCalibrationDataToMcu();
}

void MeasMultiPolMeter::endPolarityTest()
{
    disconnect(m_triggerConnection);
    if (m_testTimeout)
        m_testTimeout->stop();
    m_polTestStat->forceSetValue(0);
}

void MeasMultiPolMeter::evaluateMcuResponses(QList<QVariant> list)
{
    if (list.isEmpty()) {
        qWarning() << "MCU response is empty!";
        return;
    }
    const QString key = list.first().toString();
    // a refused or lost answer of a test: the test's map is not what the link carried
    if (key == QLatin1String("NACK") && m_polTestStat->getValue() == 1)
        mcuDisturbed("refused or lost an answer of a polarity test");
    int expected = -1;
    if (key == QLatin1String("NACK") || key == QLatin1String("S01E001") || key == QLatin1String("P00q000"))
        expected = 2;
    else if (key == QLatin1String("P00V000"))
        expected = 37;
    if (expected < 0) {
        qDebug().noquote() << "No evaluation available / necessary for: " << key << " with " << list.size() - 1
                           << " result values.";
        return;
    }
    if (list.size() != expected) {
        qWarning().noquote() << "Size mismatch for: " << QLatin1Char('"') + key + QLatin1Char('"')
                             << " expected: " << expected << " / available: " << list.size();
        return;
    }
    if (key == QLatin1String("NACK")) {
        qDebug() << "-> MCU Error code: " << list.at(1).toInt();
    } else if (key == QLatin1String("S01E001")) {
        const int id = list.at(1).toInt();
        QString text;
        if (id == 1) {
            text = QStringLiteral("MCU Init done");
            startMeasApp();
        } else if (id == 2) {
            text = QStringLiteral("MCU Suspend done");
            finishMeasurementDeactivation();
        } else {
            text = QStringLiteral("Don't know how to handle unknown reflected id: ") + QString::number(id);
        }
        qDebug().noquote() << "REFLECT_CMD_ID [" + text + "] received.";
    } else if (key == QLatin1String("P00V000")) {
        int count = 0;
        QStringList info;
        for (int i = 0; i < 12; ++i) {
            PolarityFiberRecord &r = m_fiberData[i];
            r.status = list.at(3 * i + 1).toInt();
            r.auxiliary = list.at(3 * i + 2).toInt();
            r.frequency = list.at(3 * i + 3).toDouble();
            if (r.status != 0)
                ++count;
            info << QString::number(r.status) << QString::number(r.auxiliary) << QString::number(r.frequency, 'g', 6);
        }
        m_polDtctInfo->forceSetValue(info.join(QLatin1Char(',')));
        if (m_overrideData.size() == 12) {
            qDebug() << "Test Data Vector: " << m_overrideData;
            for (int i = 0; i < 12; ++i) {
                const double f = m_overrideData.at(i);
                m_fiberData[i].status = f >= 0.0 ? 1 : 0;
                m_fiberData[i].frequency = f >= 0.0 ? f : 0.0;
            }
        }
        createPolarityResults(count);
    } else {
        m_polTestErrCode->forceSetValue(list.at(1).toInt());
    }
}

int MeasMultiPolMeter::getSourceFiberNumber(double f) const
{
    if (!(f >= m_freqMin && f <= m_freqMax))
        return 0;
    for (int n = 1; n <= 12; ++n) {
        const double centre = m_freqBase + (n - 1) * m_freqStep;
        if (within(f, centre - m_freqTolerance, centre + m_freqTolerance))
            return n;
    }
    return 0;
}

int MeasMultiPolMeter::getPolarityType(const QVector<int> &map, bool allMapped)
{
    if (map.size() != 12)
        return PolarityNA;
    for (int m : map) {
        if ((allMapped && m == 0) || m < 1 || m > 12)
            return PolarityNA;
    }
    bool a = true, b = true, c = true;
    for (int n = 1; n <= 12; ++n) {
        const int m = map.at(n - 1);
        a = a && m == n;
        b = b && m == 13 - n;
        c = c && m == (n % 2 == 1 ? n + 1 : n - 1);
    }
    return a ? PolarityA : b ? PolarityB : c ? PolarityC : PolarityNA;
}

int MeasMultiPolMeter::diagnosis(const PolarityFiberRecord &record, int mapped) const
{
    if (mapped >= 1 && mapped <= 12)
        return Identified;
    if (record.status == 0)
        return NotMeasured;
    const double f = record.frequency;
    if (f == 0.0)
        return NoSignal;
    if (within(f, 263.0, 277.0))
        return NoModulation;
    if (within(f, 993.0, 1007.0))
        return StaticSignal;
    if (within(f, 1993.0, 2007.0))
        return MultipleSignal;
    for (const double *sync = noSyncFrequencies; *sync != 0.0; ++sync)
        if (within(f, *sync - m_freqTolerance, *sync + m_freqTolerance))
            return NoSync;
    return NoSequence;
}

void MeasMultiPolMeter::createFiberMapInfo(const QVector<int> &map)
{
    QVector<int> codes(12);
    for (int i = 0; i < 12; ++i)
        codes[i] = diagnosis(m_fiberData.at(i), map.value(i));
    m_fibMapInfo->setValues(codes);
    m_fibMapInfo->terminateWrite();
    qDebug() << "->  FIB_MAP_INFO Vector = " << codes;
}

void MeasMultiPolMeter::createPolarityResults(int count)
{
    if (count == 0) {
        qDebug() << "No available fiber data";
        m_storAvailable->forceSetValue(false);
        makeResultsInvalid();
        if (m_settlingTests >= 0) {
            m_settlingTests = 0;
            m_settlingMap.clear();
        }
    } else {
        QVector<int> map(12);
        for (int i = 0; i < 12; ++i)
            map[i] = m_fiberData.at(i).status != 0 ? getSourceFiberNumber(m_fiberData.at(i).frequency) : 0;
        m_fibMap->setValues(map);
        m_fibMap->terminateWrite();
        createFiberMapInfo(map);
        m_fibPol->setValue(getPolarityType(map, true));
        m_testResult->setValue(m_fibPol->getValue() != PolarityNA ? 0 : 1);
        m_storAvailable->forceSetValue(mapSettled(map));
    }
    emit updateResultsFinished();
    endPolarityTest();
    qDebug() << "Fiber Map ready after: " << (QDateTime::currentMSecsSinceEpoch() - m_measStartTime) << " ms.";
}

bool MeasMultiPolMeter::overrideMcuResultData(const QString &text)
{
    qDebug().noquote() << "Override data: " << QLatin1Char('"') + text + QLatin1Char('"');
    if (text.isEmpty()) {
        m_overrideData.clear();
        return true;
    }
    // A refused text changes nothing: an override set before stays.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 13 || parts.first() != QLatin1String(OverrideMarker))
        return false;
    QVector<double> values;
    for (int i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const double v = parts.at(i).toDouble(&ok);
        // A frequency has to be a number and nothing else: NaN and infinity are no measurement
        // to stand in for, and blanks or line breaks around it are refused too.
        if (!ok || !std::isfinite(v) || parts.at(i).trimmed() != parts.at(i))
            return false;
        values << v;
    }
    m_overrideData = values;
    qDebug() << "Override data set: " << m_overrideData;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Storage

bool MeasMultiPolMeter::prepareDataStoring()
{
    if (m_storing) {
        qWarning() << "Storing of data is already running!";
        return false;
    }
    // The result stored is the one shown when the store was asked for, written at once: the
    // next test may already show another one (a changed link, a test without an answer).
    m_storing = true;
    doDataStoring();
    // a result that could not be written is answered as a failed store
    return m_stored;
}

void MeasMultiPolMeter::doDataStoring()
{
    m_testResultComp = m_testResult->getValueComp();
    m_fibPolComp = m_fibPol->getValueComp();
    m_fibMapComp = m_fibMap->getValueComp();
    m_fibMapInfoComp = m_fibMapInfo->getValueComp();
    m_polDtctInfoText = m_polDtctInfo->getValue();
    m_measActText = m_measActive->getValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");

    QString path;
    bool written = false;
    if (m_immediateStore) {
        path = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName + QStringLiteral(".000001") + storSuffix;
        written = writeStorageData(path);
    } else {
        // The project folder has to lie in the storage area, also through links.
        const QString root = QDir(getStoragePath()).canonicalPath();
        const QString dir = QFileInfo(getStoragePath() + m_storeDir).canonicalFilePath();
        if (!root.isEmpty() && !dir.isEmpty() && dir != root && dir.startsWith(root + QLatin1Char('/')) &&
            RemoteCommandParser::evaluateFileName(m_storeFileName, RemoteCommandParser::fileNameMaxCharacters)) {
            QString number = QString::number(getNextInternalId(m_storeDir, m_storeFileName) + 1);
            prependLeadingZeros(number);
            path = dir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
            written = writeStorageData(path);
        } else {
            qWarning().noquote() << "(ERR) MeasMultiPolMeter::doDataStoring(): refused names"
                                 << m_storeDir + QLatin1Char('/') + m_storeFileName;
        }
    }
    if (!m_immediateStore) {
        m_storNames->updateStorageElemsMap();
        if (written)
            measResultsStored(m_appId, {QFileInfo(path).fileName()}, m_storeDir);
    }
    if (!written)
        qWarning().noquote() << "(ERR) MeasMultiPolMeter::doDataStoring(): result not stored:" << path;
    m_stored = written;
    m_storing = false;
    m_storWriteBusy->forceSetValue(false);
}

bool MeasMultiPolMeter::writeStorageData(const QString &path)
{
    // Written under a temporary name and renamed into place: a file that could not be written
    // completely never appears as a stored result.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << "Unable to open file: " << QLatin1Char('"') + path + QLatin1Char('"');
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
    out << "/POL_DTCT_INFO\n" << m_polDtctInfoText << '\n';
    out << "/MEAS_ACT\n" << m_measActText << '\n';
    out << "/FIB_POL\n" << joined(m_fibPolComp) << '\n';
    out << "/FIB_MAP\n" << joined(m_fibMapComp) << '\n';
    out << "/FIB_MAP_INFO\n" << joined(m_fibMapInfoComp) << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << "Unable to write file: " << QLatin1Char('"') + path + QLatin1Char('"');
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasMultiPolMeter::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
    if (theInstance)
        theInstance->m_overrideData.clear();
}

void MeasMultiPolMeter::calDataAct()
{
    QString reply;
    if (theInstance && theInstance->isHardwareOwner()) {
        syncData();
        theInstance->actCalibrationData();
    } else {
        qDebug() << "Hardware access is not allowed.";
        createCommandError(reply);
    }
    appInstance->getParser()->reply = reply;
}

void MeasMultiPolMeter::polDtctResOvrd()
{
    QString reply;
    const QString text = appInstance->getParser()->GetParameter(0).toString();
    if (!theInstance || !theInstance->overrideMcuResultData(text))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasMultiPolMeter::polDtctResOvrdQuery()
{
    QStringList texts;
    if (theInstance)
        for (double v : theInstance->m_overrideData)
            texts << QString::number(v, 'g', 6);
    appInstance->getParser()->reply = texts.join(QLatin1Char(','));
}
