#include "measmultipolsource.h"

#include "devdatamgrcycletime.h"
#include "devdatamgrmposource.h"
#include "hwdriverinterfacemfspol.h"
#include "measappcommands.h"
#include "mpohandover.h"
#include "mposelectionsetups.h"
#include "remotecommandparser.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <cmath>

const MpoSourcePolicy MpoSourcePolicy::polaritySource = {
    "MFSPOL", "MeasMultiPolSource", "MultiPolSource", ".mpspol", true, 1, 150, 50, 1500, 250, 2000};
const MpoSourcePolicy MpoSourcePolicy::plainSource = {
    "MPOSOURCE", "MeasMultiSource", "MultiSource", ".mplsr", false, 0, 1250, 500, 10000, 500, 2000};

MeasMultiPolSource *MeasMultiPolSource::theInstance = nullptr;

namespace {

const EnumStrTable autoLambdaModeTable[] = {{0, "Serial"}, {1, "Multi"}};
const EnumStrTable toneTable[] = {{0, "CW"}, {1, "270Hz"}, {2, "1kHz"}, {3, "2kHz"}};
const EnumStrTable sweepModeTable[] = {{0, "OFF"}, {1, "SWEEP_FORWARD"}, {2, "SWEEP_BACKWARD"}};

template <size_t N>
int rows(const EnumStrTable (&)[N])
{
    return int(N);
}

const char *const HardwareNotAllowed = "Hardware access is not allowed";

} // namespace

// The command table both source programs export: their own rows, then the framework's.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::calDataAct},
    {":CAL:SOUR:SEL:CHAN", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::selectChannel},
    {":CAL:SOUR:ENAB:LSR1", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::enableLaser1},
    {":CAL:SOUR:ENAB:LSR2", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::enableLaser2},
    {":CAL:SOUR:SET:MUX", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::setMux},
    {":CAL:SOUR:LSR:FREQ1", {DOUBLE_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::setFrequency1},
    {":CAL:SOUR:LSR:FREQ2", {DOUBLE_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::setFrequency2},
    {":CAL:SOUR:SET:PORT", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::setPort},
    {":SOUR:FIB:SEL:INCR", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::fiberIncrement},
    {":SOUR:FIB:SEL:DECR", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::fiberDecrement},
    {":RD:I2C:DVC?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPolSource::readI2cDevice},
    {":WR:I2C:DVC", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasMultiPolSource::writeI2cDevice},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasMultiPolSource::MeasMultiPolSource(const QString &appId, const MpoSourcePolicy &policy)
    : MeasApp(appId), m_policy(policy)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QString::fromLatin1(m_policy.suffix);
    const QString appDir = QStringLiteral("/external/") + QString::fromLatin1(m_policy.appId);
    useAppDataFolder(appDir);

    QString path = deviceDataFile(appId);
    const QString revo1Mfs = QStringLiteral("REVO1MFS").toLower();
    const QString mpoSource = QStringLiteral("MPOSOURCE").toLower();
    if (m_policy.polarity) {
        m_devDataMgrOwn = new DevDataMgrMfsPol(path);
        m_devDataMgrOwn->setConfigVersionNumber(1);
        registerDevDataManager(m_devDataMgrOwn);
        qDebug().noquote() << "DevDataMgrMfsPol: ==> configFileName = " << QLatin1Char('"') + path + QLatin1Char('"');
        path.replace(appId, revo1Mfs);
        m_devDataMgrRevo1Mfs = new DevDataMgrRevo1Mfs(path);
        qDebug().noquote() << "DevDataMgrRevo1Mfs: ==> configFileName = " << QLatin1Char('"') + path + QLatin1Char('"');
        path.replace(revo1Mfs, mpoSource);
        m_devDataMgrMpoSource = new DevDataMgrMpoSource(path);
        qDebug().noquote() << "m_devDataMgrMpoSource: ==> configFileName = " << QLatin1Char('"') + path + QLatin1Char('"');
        m_freqIntervalTable[0] = m_freqStart;
        qDebug() << "m_freqIntervalTable[ 0 ] = " << m_freqIntervalTable[0];
        for (int k = 1; k < 12; ++k) {
            m_freqIntervalTable[k] = m_freqIntervalTable[k - 1] + m_freqInterval;
            qDebug() << "m_freqIntervalTable[" << k << "] = " << m_freqIntervalTable[k];
        }
    } else {
        m_devDataMgrMpoSource = new DevDataMgrMpoSource(path);
        m_devDataMgrMpoSource->setConfigVersionNumber(1);
        registerDevDataManager(m_devDataMgrMpoSource);
        path.replace(appId, revo1Mfs);
        m_devDataMgrRevo1Mfs = new DevDataMgrRevo1Mfs(path);
    }
}

MeasMultiPolSource::~MeasMultiPolSource()
{
    // A source that ends leaves nothing lit (also when it is told to end, as on SIGTERM): the
    // optics keep whatever the port says after the program is gone.
    if (m_driver && m_driver->getActiveApp().toLower() == m_appId) {
        qDebug() << "All Laser and LED to OFF at the end of the program";
        setLaserEnable(1, false);
        setLaserEnable(2, false);
        activateLaserLed(false);
    }
    if (theInstance == this)
        theInstance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    delete m_devDataMgrRevo1Mfs;
    if (m_devDataMgrOwn)
        delete m_devDataMgrMpoSource;
    delete m_handOver;
    m_handOver = nullptr;
}

QString MeasMultiPolSource::logPrefix(const char *function) const
{
    return QString::fromLatin1(m_policy.className) + QStringLiteral("::") + QString::fromLatin1(function) +
           QStringLiteral("()");
}

QString MeasMultiPolSource::getGeneralInfo()
{
    return QString::fromLatin1(m_policy.className) + QStringLiteral(" / Version: ") + QStringLiteral("01.00");
}

void MeasMultiPolSource::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

double MeasMultiPolSource::fiberFrequency(int fiber) const
{
    if (!m_policy.polarity || fiber < 1 || fiber > 12)
        return 0.0;
    return m_freqIntervalTable[fiber - 1];
}

bool MeasMultiPolSource::holdsHardware() const
{
    return m_driver && m_driver->getActiveApp().toLower() == m_appId;
}

bool MeasMultiPolSource::mayDriveHardware() const
{
    const QString holder = m_driver ? m_driver->getActiveApp() : QString();
    return holder.isEmpty() || holder.toLower() == m_appId;
}

void MeasMultiPolSource::resetMeasApplication()
{
    MeasApp::resetMeasApplication();
}

void MeasMultiPolSource::enhanceTimeout()
{
    qDebug().noquote() << logPrefix("enhanceTimeout");
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MeasMultiPolSource::initApp()
{
    qDebug().noquote() << logPrefix("initApp");
    if (m_policy.polarity)
        m_driver = new HWDriverInterfaceMfsPol(QStringLiteral("HWDriverInterface.") + m_appId);
    else
        m_driver = new HWDriverInterfaceMpoSource(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);
    m_handOver = new MpoHandOver(m_appId, m_driver);
    connect(m_handOver, &MpoHandOver::suspendTimedOut, this, &MeasMultiPolSource::finishMeasurementDeactivation);

    m_singleAppMode = false;
    m_handOver->waitForReadyHardware([this] { return m_driver->isHardwareReady(); }, 113, "source");
    connect(m_driver, &MpoDriverBase::atomicResultAvailable, this, &MeasMultiPolSource::evaluateMcuResponses);

    createComponents(QString::fromLatin1(m_policy.suffix), 0, false);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/") + QString::fromLatin1(m_policy.appId));

    followCurrentProject();
    printApplInfo();
    createDBusIfcConnections();
    const QString objectPath = QLatin1Char('/') + QString::fromLatin1(m_policy.appId) + QStringLiteral("_OBJECT");
    registerAppObject(objectPath, QDBusConnection::ExportAllSlots);
    theInstance = this;
    m_driver->setAppInitDone();

    if (!m_singleAppMode) {
        m_handOver->connectSystem(this);
        if (m_measAppShared)
            m_measAppShared->forceSetValue(true);
        m_measAct->forceSetValue(false);
    }

    // The stored sweep delay is brought into the range the program starts with.
    const int delay = m_sourFibSelSwpDly->getValue();
    if (m_policy.polarity && delay > 150)
        m_sourFibSelSwpDly->forceSetValue(150);
    else if (!m_policy.polarity && delay < 1250)
        m_sourFibSelSwpDly->forceSetValue(1250);

    m_fibSelSwpTimer = new QTimer(this);
    m_fibSelSwpTimer->setSingleShot(true);
    m_fibSelSwpTimer->setInterval(m_sourFibSelSwpDly->getValue());
    connect(m_fibSelSwpTimer, &QTimer::timeout, this, &MeasMultiPolSource::processFiberSelectSweepDelayTimer,
            Qt::QueuedConnection);
    m_fibSelSwpTimer->stop();

    // All sources off (the port is left alone while another program drives the optics).
    performLaser(false);
    setStatus(QStringLiteral("Running"));
}

void MeasMultiPolSource::measInit()
{
    m_driver->initHardware();
    // The MCU line belongs to the program that holds the optics: the port opens with the
    // hand-over.
    if (!holdsHardware())
        m_driver->suspendMcuCommunication();
    qDebug().noquote() << QString::fromLatin1(m_policy.appId) + QStringLiteral(" measurement interval: ")
                       << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
}

SetupDevData *MeasMultiPolSource::newDevData(const QString &name, const QString &key)
{
    m_devDataKeys << key.toLatin1();
    return new SetupDevData(name, m_devDataKeys.last().constData());
}

unsigned MeasMultiPolSource::currentCalibration(int wavelength, bool fallBack)
{
    const char *key = wavelength == 1 ? "cCalW1" : "cCalW2";
    const unsigned value = m_devDataMgrMpoSource->getValue(key).toUInt();
    if (value != 0 || !fallBack)
        return value;
    return wavelength == 1 ? cCalW1 : cCalW2;
}

unsigned MeasMultiPolSource::dacCalibration(int wavelength, int fiber, bool fallBack)
{
    const QByteArray key = QStringLiteral("dacwlen%1fib%2").arg(wavelength).arg(fiber).toLatin1();
    const unsigned value = m_devDataMgrMpoSource->getValue(key.constData()).toUInt();
    if (value != 0 || !fallBack)
        return value;
    return wavelength == 1 ? dacMaxW1 : dacMaxW2;
}

void MeasMultiPolSource::createSetupComponents()
{
    m_srcOutpName = QStringLiteral("SM");
    if (m_devDataMgrRevo1Mfs->getValue("srcOutpType").toInt() == 1)
        m_srcOutpName = QStringLiteral("MM");
    cCalW1 = m_devDataMgrRevo1Mfs->getValue("cCalW1").toUInt();
    cCalW2 = m_devDataMgrRevo1Mfs->getValue("cCalW2").toUInt();
    dacMaxW1 = m_devDataMgrRevo1Mfs->getValue("dacMaxW1").toUInt();
    dacMaxW2 = m_devDataMgrRevo1Mfs->getValue("dacMaxW2").toUInt();
    vSrcW1 = m_devDataMgrRevo1Mfs->getValue("vSrcW1").toInt();
    vSrcW2 = m_devDataMgrRevo1Mfs->getValue("vSrcW2").toInt();

    SetupDevData *cycle = newDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), QStringLiteral("measUpdTime"));
    m_measInterval = cycle->getValue().toInt();
    qDebug() << "m_measTimerInterval = " << m_measInterval;
    if (m_measInterval < m_policy.cycleMin || m_measInterval > m_policy.cycleMax) {
        qDebug() << "Measurement cycle time out of range: " << (m_policy.polarity ? 550 : m_measInterval);
        m_measInterval = 550;
    }

    if (m_policy.polarity) {
        m_currCalWlen1 = currentCalibration(1, false);
        qDebug() << "m_currCalWlen1 = " << m_currCalWlen1;
        if (m_currCalWlen1 == 0) {
            m_currCalWlen1 = cCalW1;
            qDebug() << "m_currCalWlen1 out of range: " << m_currCalWlen1;
        }
        m_currCalWlen2 = currentCalibration(2, false);
        qDebug() << "m_currCalWlen2 = " << m_currCalWlen2;
        if (m_currCalWlen2 == 0) {
            m_currCalWlen2 = cCalW2;
            qDebug() << "m_currCalWlen2 out of range: " << m_currCalWlen2;
        }
    } else {
        for (int w = 1; w <= 2; ++w) {
            SetupDevData *current = newDevData(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN%1").arg(w),
                                               QStringLiteral("cCalW%1").arg(w));
            unsigned value = current->getValue().toUInt();
            if (value == 0)
                value = w == 1 ? cCalW1 : cCalW2;
            (w == 1 ? m_currCalWlen1 : m_currCalWlen2) = value;
            qDebug().noquote() << QStringLiteral("m_currCalWlen%1 = ").arg(w) << value;
        }
    }

    // The DAC value of every wavelength and fiber, in the order of the device data's table.
    const QHash<QString, QString> &table = m_devDataMgrMpoSource->wlenFibTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QString id = it.key();
        QString rest = id.mid(id.indexOf(QStringLiteral("_WLEN")) + 1).remove(QStringLiteral("WLEN"));
        const int w = rest.section(QLatin1Char('_'), 0, 0).toInt() - 1;
        const int f = rest.mid(rest.indexOf(QStringLiteral("_FIB")) + 1).remove(QStringLiteral("FIB")).toInt() - 1;
        if (w < 0 || w > 1 || f < 0 || f > 11)
            continue;
        unsigned value = 0;
        if (m_policy.polarity) {
            value = m_devDataMgrMpoSource->getValue(it.value().toLatin1().constData()).toUInt();
            qDebug().noquote() << "devDataName = " << id << " itWlenFib.value = " << it.value() << " wlenIdx = " << w
                               << " fibIdx = " << f << " devDataValue = " << value;
        } else {
            value = newDevData(id, it.value())->getValue().toUInt();
        }
        m_dacCalWlenFibArray[w][f] = value != 0 ? value : (w == 0 ? dacMaxW1 : dacMaxW2);
        qDebug().noquote() << QStringLiteral("m_dacCalWlenFibArray[%1][%2] = %3").arg(w).arg(f).arg(m_dacCalWlenFibArray[w][f]);
    }
    if (m_policy.polarity) {
        m_powValMaxW1 = m_devDataMgrMpoSource->getValue("powValMaxW1").toDouble();
        m_powValMaxW2 = m_devDataMgrMpoSource->getValue("powValMaxW2").toDouble();
    } else {
        m_powValMaxW1 = newDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MAX_WLEN1"), QStringLiteral("powValMaxW1"))->getValue().toDouble();
        m_powValMaxW2 = newDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MAX_WLEN2"), QStringLiteral("powValMaxW2"))->getValue().toDouble();
    }
    qDebug() << "SOUR_POW_MAX_WLEN1 = " << m_powValMaxW1;
    qDebug() << "SOUR_POW_MAX_WLEN2 = " << m_powValMaxW2;

    m_autoLambda = new SetupBool(QStringLiteral("/AUTO_LMBD"), false, false, false);
    m_autoLambdaMode = new SetupEnum(QStringLiteral("/AUTO_LMBD_MODE"), 1, autoLambdaModeTable, rows(autoLambdaModeTable),
                                     false, false);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), m_singleAppMode);
    m_serModeActLsr = new SetupInt(QStringLiteral("/SER_MODE_ACT_LSR"), 0, 0, 2, 0, false, false);
    m_serModeActWlen = new SetupInt(QStringLiteral("/SER_MODE_ACT_WLEN"), 0, 0, 1700, 0, false, false);
    m_sourEnabLsr = new SetupBool(QStringLiteral("/SOUR_ENAB_LSR"), false, true, false);
    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(performLaser(bool)));
    new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), 1, 0, 1, 0, false, false);
    QVector<QVariant> wavelengthDefaults{true, false};
    m_sourEnabWlen = new SetupArrayMpoWlenSel(QStringLiteral("/SOUR_ENAB_WLEN"), 2, wavelengthDefaults, m_autoLambda);
    connect(m_sourEnabWlen, SIGNAL(setupChanged()), this, SLOT(processWlenChange()));
    connect(m_autoLambda, SIGNAL(setupChanged(bool)), m_sourEnabWlen, SLOT(processAutoLambdaChange(bool)));
    m_sourEnabWlenNumb = new SetupInt(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), 1, 0, 2, 0, false, false);
    new SetupString(QStringLiteral("/SOUR_OUTP_NAME"), m_srcOutpName, false, false);
    new SetupInt(QStringLiteral("/SOUR_OUTP_NUMB"), 1, 1, 1, 0, false, false);
    m_sourPowWlen1 = new SetupDouble(QStringLiteral("/SOUR_POW_WLEN1"), -6.0, -35.0, 0.0, 0, false, false);
    m_sourPowWlen1->setInhibitDefault(true);
    m_sourPowWlen2 = new SetupDouble(QStringLiteral("/SOUR_POW_WLEN2"), -6.0, -35.0, 0.0, 0, false, false);
    m_sourPowWlen2->setInhibitDefault(true);
    m_sourTone = new SetupEnum(QStringLiteral("/SOUR_TONE"), 0, toneTable, rows(toneTable), false, false);
    QVector<QVariant> wavelengths{vSrcW1, vSrcW2};
    new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(vSrcW1), 2, wavelengths, false, false);
    new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), 2, 2, 2, 0, false, false);
    m_toneEnab = new SetupBool(QStringLiteral("/TONE_ENAB"), true, true, true);
    m_sourWlen1 = new SetupInt(QStringLiteral("/SOUR_WLEN1"), vSrcW1, vSrcW1, vSrcW1, 0, false, false);
    m_sourWlen2 = new SetupInt(QStringLiteral("/SOUR_WLEN2"), vSrcW2, 850, vSrcW2, 0, false, false);
    m_sourFibSelList = new SetupArrayMpoFibSelList(QStringLiteral("/SOUR_FIB_SEL_LIST"), QVariant(true), 12);
    connect(m_sourFibSelList, SIGNAL(setupChanged()), this, SLOT(processFiberSelectListChanged()));
    m_sourFibSel = new SetupIntMpoFibSel(QStringLiteral("/SOUR_FIB_SEL"), 1, 1, 12, 0, true, true, m_sourFibSelList);
    connect(m_sourFibSel, SIGNAL(setupChanged(int)), this, SLOT(processFiberSelectChanged(int)));
    m_sourFibSelSwpMode = new SetupEnum(QStringLiteral("/SOUR_FIB_SEL_SWP_MODE"), m_policy.sweepModeDefault,
                                        sweepModeTable, rows(sweepModeTable), true, true);
    connect(m_sourFibSelSwpMode, SIGNAL(setupChanged(int,QString)), this, SLOT(setFiberSelectSweepMode(int)),
            Qt::QueuedConnection);
    m_sourFibSelSwpDly = new SetupInt(QStringLiteral("/SOUR_FIB_SEL_SWP_DLY"), m_policy.sweepDelayDefault,
                                      m_policy.sweepDelayMin, m_policy.sweepDelayMax, 0, true, true);
    connect(m_sourFibSelSwpDly, SIGNAL(setupChanged(int)), this, SLOT(setFiberSelectSweepDelay(int)),
            Qt::QueuedConnection);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);

    const double zeroPower = m_srcOutpName == QLatin1String("SM") ? -6.0 : -26.0;
    m_sourPowWlen1->forceSetValue(m_powValMaxW1 != 0.0 ? m_powValMaxW1 : zeroPower);
    m_sourPowWlen2->forceSetValue(m_powValMaxW2 != 0.0 ? m_powValMaxW2 : zeroPower);
}

// ---------------------------------------------------------------------------------------------
// Calibration

void MeasMultiPolSource::actCalibrationData()
{
    qDebug().noquote() << "Actualize the calibration data for " + QString::fromLatin1(m_policy.appId) + " application.";
    stopMeasTimer();
    const int source = m_activeSrcNumb == 1 ? 1 : 2;
    const int fiber = m_sourFibSel->getValue();
    if (m_policy.polarity) {
        // This program exports no calibration settings: the values come from the device data,
        // with the fall-backs of the start.
        (source == 1 ? m_currCalWlen1 : m_currCalWlen2) = currentCalibration(source, true);
        if (fiber >= 1 && fiber <= 12)
            m_dacCalWlenFibArray[source - 1][fiber - 1] = dacCalibration(source, fiber, true);
    } else {
        SetupComponentManager *setups = SetupComponentManager::getInstance();
        auto *current = qobject_cast<SetupDevData *>(
            setups->getSetupItemPtr(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN%1").arg(source)));
        if (current)
            (source == 1 ? m_currCalWlen1 : m_currCalWlen2) = current->getValue().toUInt();
        auto *dac = qobject_cast<SetupDevData *>(
            setups->getSetupItemPtr(QStringLiteral("/DEV_DATA_SOUR_DAC_CAL_WLEN%1_FIB%2").arg(source).arg(fiber)));
        if (dac && fiber >= 1 && fiber <= 12)
            m_dacCalWlenFibArray[source - 1][fiber - 1] = dac->getValue().toUInt();
    }
    processFiberSelectChanged(fiber);
    startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Fiber selection and sweep

void MeasMultiPolSource::processFiberSelectChanged(int numb)
{
    // While another program holds the optics the selection is only kept: the activation
    // programs it.
    if (!m_sourFibSelList->isFiberEnabled(numb) || !mayDriveHardware())
        return;
    m_driver->selectSourceFiber(numb);
    m_driver->setOperationPoint(int(m_currCalWlen1), 1);
    m_driver->setOperationPoint(int(m_currCalWlen2), 2);
    m_driver->setOutputPower(m_dacCalWlenFibArray[0][numb - 1], 1);
    m_driver->setOutputPower(m_dacCalWlenFibArray[1][numb - 1], 2);
    qDebug() << "Selected Fiber: numb = " << numb;
    if (m_policy.polarity) {
        m_driver->setModulationFrequency(1, m_freqIntervalTable[numb - 1]);
        qDebug() << "Modulation Frequency for selected fiber = " << m_freqIntervalTable[numb - 1];
    }
    qDebug() << "OperationPoint (current) for WLEN1: m_currCalWlen1 = " << m_currCalWlen1;
    qDebug() << "OperationPoint (current) for WLEN2: m_currCalWlen2 = " << m_currCalWlen2;
    qDebug().noquote() << QStringLiteral("OutputPower (DAC) for WLEN1: m_dacCalWlenFibArray[0][%1] = %2")
                              .arg(numb - 1)
                              .arg(m_dacCalWlenFibArray[0][numb - 1]);
    qDebug().noquote() << QStringLiteral("OutputPower (DAC) for WLEN2: m_dacCalWlenFibArray[1][%1] = %2")
                              .arg(numb - 1)
                              .arg(m_dacCalWlenFibArray[1][numb - 1]);
}

void MeasMultiPolSource::processFiberSelectListChanged()
{
    const int selected = m_sourFibSel->getValue();
    if (m_sourFibSelList->isFiberEnabled(selected))
        return;
    int fiber = 1;
    while (fiber <= 12 && !m_sourFibSelList->isFiberEnabled(fiber))
        ++fiber;
    if (fiber <= 12)
        m_sourFibSel->forceSetValue(fiber);
    performLaser(false);
}

bool MeasMultiPolSource::fibSelIncr()
{
    const int selected = m_sourFibSel->getValue();
    m_fibSelSwpPos = selected + 1;
    qDebug() << "INCREMENT FIBER : to the next valid position : m_fibSelSwpPos = " << m_fibSelSwpPos;
    // At most once round the connector: the list keeps one fiber enabled, and a search that
    // comes back to the selected fiber ends there.
    for (int tries = 0; tries < 12; ++tries) {
        if (m_fibSelSwpPos > 12)
            m_fibSelSwpPos = 1;
        qDebug() << "INCREMENT FIBER : searching for Position: m_fibSelSwpPos = " << m_fibSelSwpPos;
        if (m_fibSelSwpPos == selected || m_sourFibSel->forceSetValue(m_fibSelSwpPos))
            return true;
        ++m_fibSelSwpPos;
    }
    return true;
}

bool MeasMultiPolSource::fibSelDecr()
{
    const int selected = m_sourFibSel->getValue();
    m_fibSelSwpPos = selected - 1;
    qDebug() << "DECREMENT FIBER : to the next valid position : m_fibSelSwpPos = " << m_fibSelSwpPos;
    for (int tries = 0; tries < 12; ++tries) {
        if (m_fibSelSwpPos < 1)
            m_fibSelSwpPos = 12;
        qDebug() << "DECREMENT FIBER : searching for Position: m_fibSelSwpPos = " << m_fibSelSwpPos;
        if (m_fibSelSwpPos == selected || m_sourFibSel->forceSetValue(m_fibSelSwpPos))
            return true;
        --m_fibSelSwpPos;
    }
    return true;
}

void MeasMultiPolSource::setFiberSelectSweepMode(int mode)
{
    const QString name = QString::fromLatin1(m_policy.sweepLogName);
    if (mode == Off) {
        m_fibSelSwpTimer->stop();
        qDebug().noquote() << "MultiSource::OFF  ==>  Timer stopped";
        return;
    }
    if (!m_sourEnabLsr->getValue())
        return;
    m_fibSelSwpTimer->stop();
    m_fibSelSwpPos = m_sourFibSel->getValue();
    const int delay = m_sourFibSelSwpDly->getValue();
    qDebug().noquote() << name + (mode == SweepForward ? QStringLiteral("::SWEEP_FORWARD  ==>  Timer started with: ")
                                                        : QStringLiteral("::SWEEP_BACKWARD  ==>  Timer started with: "))
                       << delay << "ms";
    m_fibSelSwpTimer->setInterval(delay);
    m_fibSelSwpTimer->start();
}

void MeasMultiPolSource::setFiberSelectSweepDelay(int ms)
{
    if (m_fibSelSwpTimer->isActive()) {
        m_fibSelSwpTimer->stop();
        m_fibSelSwpTimer->setInterval(ms);
        m_fibSelSwpTimer->start();
    } else {
        m_fibSelSwpTimer->setInterval(ms);
    }
}

void MeasMultiPolSource::processFiberSelectSweepDelayTimer()
{
    m_fibSelSwpTimer->stop();
    const int mode = m_sourFibSelSwpMode->getValue();
    if (mode == Off) {
        qDebug() << "Timer laeuft ab obwohl ==> m_sourFibSelSwpMode->getValue() == MultiSource::OFF <== ";
        return;
    }
    if (mode == SweepForward)
        fibSelIncr();
    else
        fibSelDecr();
    m_fibSelSwpTimer->start();
}

// ---------------------------------------------------------------------------------------------
// Output control and MCU responses

bool MeasMultiPolSource::setLaserEnable(int source, bool on)
{
    if (on)
        m_activeSrcNumb = source;
    if (!mayDriveHardware())
        return true;
    m_driver->setLaserOutput(source, on, m_devDataMgrRevo1Mfs->getValue("srcOutpType").toInt() == 1);
    activateLaserLed(on);
    return true;
}

void MeasMultiPolSource::activateLaserLed(bool on)
{
    if (!mayDriveHardware())
        return;
    setLaserLed(m_appId, on ? 1 : 0);
}

void MeasMultiPolSource::performLaser(bool enable)
{
    if (m_policy.polarity)
        qDebug() << "enabDisab = " << (enable ? "true" : "false");
    if (!enable) {
        if (m_policy.polarity)
            qDebug() << "All Laser and LED to OFF";
        setLaserEnable(1, false);
        setLaserEnable(2, false);
        activateLaserLed(false);
        m_sourFibSelList->setChangable(true);
        if (m_fibSelSwpTimer)
            setFiberSelectSweepMode(Off);
        return;
    }
    const QVariantList selection = m_sourEnabWlen->getValue();
    for (int i = 0; i < selection.size(); ++i) {
        qDebug() << "srcNumb = " << i + 1 << "  enabWlen.toBool() = " << selection.at(i).toBool();
        setLaserEnable(i + 1, selection.at(i).toBool());
        if (m_fibSelSwpTimer)
            setFiberSelectSweepMode(m_sourFibSelSwpMode->getValue());
    }
    if (!m_policy.polarity && mayDriveHardware())
        m_driver->selectSourceFiber(m_sourFibSel->getValue());
    activateLaserLed(true);
    m_sourFibSelList->setChangable(false);
}

void MeasMultiPolSource::processWlenChange()
{
    if (m_sourEnabLsr->getValue())
        performLaser(true);
}

bool MeasMultiPolSource::setSourceMux(int selection)
{
    int port = m_driver->readPcf8574() & ~0x30;
    bool valid = true;
    if (selection == 0)
        port |= 0x10;
    else if (selection == 1)
        port |= 0x20;
    else if (selection != 2)
        valid = false;
    m_driver->writePcf8574(port & 0xff);
    return valid;
}

void MeasMultiPolSource::evaluateMcuResponses(QList<QVariant> response)
{
    const QString prefix = logPrefix("evaluateMcuResponses");
    if (response.isEmpty()) {
        qDebug().noquote() << prefix + QStringLiteral(" error: MCU response is empty!");
        return;
    }
    const QString key = response.first().toString();
    const bool known = key == QLatin1String("NACK") || key == QLatin1String("S01T000") || key == QLatin1String("S01E001");
    if (!known) {
        qDebug().noquote() << "No evaluation available / necessary for: " << QLatin1Char('"') + key + QLatin1Char('"')
                           << " with " << response.size() - 1 << " result values.";
        return;
    }
    if (response.size() != 2) {
        qDebug().noquote() << "Size mismatch for: " << key << " expected: " << 2 << " / available: " << response.size();
        return;
    }
    if (key == QLatin1String("NACK")) {
        qDebug() << "-> MCU Error code: " << response.at(1).toInt();
    } else if (key == QLatin1String("S01T000")) {
        bool ok = false;
        response.at(1).toString().toDouble(&ok);
        if (!ok)
            qDebug().noquote() << "Conversion error for: " << QLatin1Char('"') + key + QLatin1Char('"');
    } else {
        const int id = response.at(1).toInt();
        qDebug().noquote() << "REFLECT_CMD_ID [" << id << "] received.";
        if (id == 1) {
            qDebug() << "MCU initialization done";
            startMeasTimer();
        } else if (id == 2) {
            finishMeasurementDeactivation();
        } else {
            qDebug() << "Don't know how to handle unknown reflected id: " << id;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ownership and standby

double MeasMultiPolSource::outputModulation() const
{
    return m_srcOutpName == QLatin1String("SM") ? 30000.0 : 0.0;
}

void MeasMultiPolSource::setModulation(double source1, double source2)
{
    m_driver->setModulationFrequency(1, source1);
    m_driver->setModulationFrequency(2, source2);
}

void MeasMultiPolSource::instStartupComplete()
{
    qDebug().noquote() << "Instrument startup complete; Single Application Mode: "
                       << (m_singleAppMode ? "true" : "false");
    if (!m_singleAppMode)
        visibleAppHasChanged(m_handOver->visibleApp());
}

void MeasMultiPolSource::visibleAppHasChanged(QString appId)
{
    m_handOver->claimIfVisible(appId);
}

void MeasMultiPolSource::actDeactMeasurement()
{
    const QString owner = m_handOver->owner();
    if (owner.toLower() == m_appId) {
        qDebug() << "**** START NOW!";
        // (still holding them while the MCU has not answered the suspend: that release is off)
        if (!m_handOver->callOffRelease() && holdsHardware())
            return;
        if (!m_handOver->waitForFreeHolder())
            return;
        m_driver->setActiveApp(m_appId);
        m_measDeactivated = false;
        if (!m_handOver->reopenMcuPort()) {
            // Without the MCU the optics cannot be driven: stay without them until the port opens.
            m_measDeactivated = true;
            m_handOver->releaseHolder();
            m_measAct->forceSetValue(false);
            m_handOver->awaitMcuLine();
            return;
        }
        m_sourEnabLsr->setChangable(true);
        setSourceMux(1);
        setModulation(m_policy.polarity ? 0.0 : outputModulation(), m_policy.polarity ? 0.0 : outputModulation());
        if (m_sourEnabLsr->getValue())
            performLaser(true);
        processFiberSelectChanged(m_sourFibSel->getValue());
        startMeasApp();
        return;
    }
    if (m_measDeactivated) {
        qDebug() << "Application is already deactivated.";
        return;
    }
    m_measDeactivated = true;
    m_deactStartTime = QDateTime::currentMSecsSinceEpoch();
    m_sourEnabLsr->setChangable(false);
    stopMeasTimer();
    m_fibSelSwpTimer->stop();
    if (!holdsHardware()) {
        // Never held (or already given up): the optics and the MCU belong to another program.
        qDebug() << "Hardware not held by this application: nothing to release.";
        m_driver->suspendMcuCommunication();
        m_measAct->forceSetValue(false);
        return;
    }
    qDebug() << "SUSPEND NOW";
    performLaser(false);
    m_driver->requestMcuSuspend();
    m_handOver->suspendRequested();
}

void MeasMultiPolSource::finishMeasurementDeactivation()
{
    // Once per deactivation: the MCU's answer, or the end of the wait for it.
    if (!m_handOver->suspendAnswered())
        return;
    m_handOver->clearLinkCountSync();
    m_driver->suspendMcuCommunication();
    m_measAct->forceSetValue(false);
    m_handOver->releaseHolder();
    qDebug() << "Deactivation ready after: " << (QDateTime::currentMSecsSinceEpoch() - m_deactStartTime) << " ms.";
}

void MeasMultiPolSource::startMeasApp()
{
    qDebug().noquote() << logPrefix("startMeasApp");
    startMeasTimer();
    m_measAct->forceSetValue(true);
}

void MeasMultiPolSource::prepareToStandby()
{
    qDebug().noquote() << logPrefix("prepareToStandby");
    if (!m_measDeactivated) {
        stopMeasTimer();
        m_fibSelSwpTimer->stop();
        if (!m_policy.polarity) {
            setModulation(0.0, 0.0);
            performLaser(false);
            QThread::msleep(100);
        }
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    setStatus(QStringLiteral("ReadyForStandby"));
}

void MeasMultiPolSource::resumeFromStandby()
{
    qDebug().noquote() << logPrefix("resumeFromStandby");
    if (m_driver->hwResumeFromStandby()) {
        if (m_policy.polarity) {
            m_driver->requestMcuInit();
            qDebug() << "Try to set up fiber / laser / sweep mode after resume from standby";
            processFiberSelectChanged(m_sourFibSel->getValue());
            setSourceMux(1);
            setModulation(0.0, 0.0);
            if (m_sourFibSelSwpMode->getValue() != Off)
                m_fibSelSwpTimer->start();
            if (m_sourEnabLsr->getValue())
                performLaser(true);
            processFiberSelectChanged(m_sourFibSel->getValue());
            startMeasApp();
        } else {
            qDebug() << "Try to set up fiber / laser / sweep mode after resume from standby";
            setSourceMux(2);
            setSourceMux(1);
            setModulation(outputModulation(), outputModulation());
            QThread::msleep(100);
            processFiberSelectChanged(m_sourFibSel->getValue());
            if (m_sourFibSelSwpMode->getValue() != Off)
                m_fibSelSwpTimer->start();
            if (m_sourEnabLsr->getValue())
                performLaser(true);
            m_driver->requestMcuInit();
            startMeasApp();
        }
    }
    setStatus(QStringLiteral("Running"));
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasMultiPolSource::setReply(const QString &reply)
{
    appInstance->getParser()->reply = reply;
}

MeasMultiPolSource *MeasMultiPolSource::hardwareOwner(QString &reply)
{
    if (theInstance && theInstance->holdsHardware())
        return theInstance;
    qWarning().noquote() << HardwareNotAllowed;
    createCommandError(reply);
    return nullptr;
}

void MeasMultiPolSource::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    setReply(QString());
}

void MeasMultiPolSource::calDataAct()
{
    QString reply;
    if (MeasMultiPolSource *self = hardwareOwner(reply)) {
        syncData();
        self->actCalibrationData();
    }
    setReply(reply);
}

void MeasMultiPolSource::selectChannel()
{
    QString reply;
    bool ok = false;
    const int fiber = appInstance->getParser()->GetParameter(0).toInt(&ok);
    // A fiber outside 1..12, or one the list does not enable, is refused.
    if (!theInstance || !ok || fiber < 1 || fiber > 12 || !theInstance->m_sourFibSel->forceSetValue(fiber))
        createCommandError(reply);
    setReply(reply);
}

namespace {
void enableLaser(int source)
{
    QString reply;
    const QVariant value = MeasApp::appInstance->getParser()->GetParameter(0);
    if (MeasMultiPolSource *self = MeasMultiPolSource::theInstance) {
        if (self->holdsHardware())
            self->setLaserEnable(source, value.toBool());
        else
            MeasApp::createCommandError(reply);
    } else {
        MeasApp::createCommandError(reply);
    }
    MeasApp::appInstance->getParser()->reply = reply;
}

void setFrequency(uchar source)
{
    QString reply;
    bool ok = false;
    const double hz = MeasApp::appInstance->getParser()->GetParameter(0).toDouble(&ok);
    MeasMultiPolSource *self = MeasMultiPolSource::theInstance;
    if (!self || !self->holdsHardware()) {
        MeasApp::createCommandError(reply);
    } else if (!ok || !std::isfinite(hz) || hz < 0.0 || hz * 10.0 > 2147483647.0) {
        // The MCU takes tenths of a hertz as a 32-bit number.
        MeasApp::createIllegalParamValueError(reply);
    } else {
        self->driver()->setModulationFrequency(source, hz);
    }
    MeasApp::appInstance->getParser()->reply = reply;
}
} // namespace

void MeasMultiPolSource::enableLaser1()
{
    enableLaser(1);
}

void MeasMultiPolSource::enableLaser2()
{
    enableLaser(2);
}

void MeasMultiPolSource::setMux()
{
    QString reply;
    bool ok = false;
    const int selection = appInstance->getParser()->GetParameter(0).toInt(&ok);
    if (MeasMultiPolSource *self = hardwareOwner(reply))
        if (!ok || !self->setSourceMux(selection))
            createCommandError(reply);
    setReply(reply);
}

void MeasMultiPolSource::setFrequency1()
{
    setFrequency(1);
}

void MeasMultiPolSource::setFrequency2()
{
    setFrequency(2);
}

void MeasMultiPolSource::setPort()
{
    QString reply;
    bool ok = false;
    const int value = appInstance->getParser()->GetParameter(0).toInt(&ok);
    if (MeasMultiPolSource *self = hardwareOwner(reply)) {
        if (ok)
            self->m_driver->writePcf8574(value & 0xff);
        else
            createIllegalParamValueError(reply);
    }
    setReply(reply);
}

void MeasMultiPolSource::fiberIncrement()
{
    QString reply;
    if (!theInstance || !theInstance->fibSelIncr())
        createCommandError(reply);
    setReply(reply);
}

void MeasMultiPolSource::fiberDecrement()
{
    QString reply;
    if (!theInstance || !theInstance->fibSelDecr())
        createCommandError(reply);
    setReply(reply);
}

void MeasMultiPolSource::readI2cDevice()
{
    QString reply;
    const QString name = appInstance->getParser()->GetParameter(0).toString();
    if (MeasMultiPolSource *self = hardwareOwner(reply)) {
        int value = 0;
        if (self->m_driver->readI2cDevice(name, value))
            reply = QString::number(value);
        else
            createCommandError(reply);
    }
    setReply(reply);
}

void MeasMultiPolSource::writeI2cDevice()
{
    QString reply;
    const QString name = appInstance->getParser()->GetParameter(0).toString();
    const QString text = appInstance->getParser()->GetParameter(1).toString();
    if (MeasMultiPolSource *self = hardwareOwner(reply)) {
        const HWDriverInterfaceMfsPol::I2cWrite result = self->m_driver->writeI2cDevice(name, text);
        if (result == HWDriverInterfaceMfsPol::UnknownDevice)
            createCommandError(reply);
        else if (result == HWDriverInterfaceMfsPol::BadValue)
            createIllegalParamValueError(reply);
    }
    setReply(reply);
}
