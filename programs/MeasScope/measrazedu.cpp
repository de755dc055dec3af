#include "measrazedu.h"

#include "hwdriverinterfacerazedu.h"
#include "instrroot.h"
#include "liveimagesegment.h"
#include "remotecommandparser.h"
#include "resultbool.h"
#include "resultcomponentmanager.h"
#include "resultint.h"
#include "resultverdict.h"
#include "scopethreads.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setuprazeduopermode.h"
#include "setupprobeoffset.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"

MeasRAzedu *MeasRAzedu::instance = nullptr;

namespace {
const char *const usbPlatformDir = "/sys/bus/platform/devices/wyx-usb/";
const char *const hubDeviceDir = "/sys/devices/platform/mxc-ehci.1/usb1/1-1/1-1.";
const EnumStrTable captBttnTable[] = {{0, "Freeze"}, {1, "Test"}};
const EnumStrTable inspErrTable[] = {{0, "NO_ERROR"},
                                     {-1, "UNKNOWN_ERROR"},
                                     {-2, "FIBER_POSITION_NOT_FOUND"},
                                     {-3, "PASS_FAIL_NOT_SUPPORTED"},
                                     {-4, "USB_VIDEO_NOT_SUPPORTED"},
                                     {-5, "CENTRATION_EXCEEDED"},
                                     {-6, "FOCUS_TOO_LOW"},
                                     {-20, "UNDEFINED"},
                                     {-21, "TIMEOUT"},
                                     {-22, "NO_STILL_IMAGES_BEFORE_FEATURE_MAP"},
                                     {-23, "NO_STILL_IMAGES_BEFORE_INSP_REPORT"}};

// The probe library's traces follow the process's debug flags.
bool libraryTraceFilter(quint64 mask)
{
    return CFilterQDebug::isMsgActivated(quint32(mask & 0x7FFFFFFFu));
}

QString fileText(const QString &instrumentPath)
{
    QFile file(InstrumentRoot::path(instrumentPath));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.read(4096));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

MeasRAzedu::MeasRAzedu(QString appId)
    : MeasApp(appId)
{
    instance = this;
    CSondeOrbisk::SetFiltreTraces(libraryTraceFilter);
    m_isZOV = appId.contains(QLatin1String("zov"), Qt::CaseInsensitive);
    m_udevDevRaw = m_isZOV ? QStringLiteral("/dev/ttyACM_ZOV") : QStringLiteral("/dev/ttyACM_RAZEDU");
    m_q7200DevFile = QStringLiteral("/dev/ttyACM_Q7200");
    m_logPrefix = m_isZOV ? QStringLiteral("P") : QStringLiteral("M");

    if (!m_isZOV)
        copyProfilesReadyMarker(MarkerRemove);
    m_imgSharedMem = std::make_unique<LiveImageSegment>(LiveImageSegment::keyFor(appId));
    m_imgSharedMem->setLockLog([this](const QString &line) { logFlag(30, line); });
    APISetMicZOV(m_isZOV ? 1 : 0, m_udevDevRaw.toLatin1().constData());
    log(QStringLiteral("Build %1: probe device %2_<port>").arg(m_isZOV ? "ZOV" : "RAZEDU", m_udevDevRaw));

    theSoftwareVersion = QStringLiteral("00.01");
    const QString appDir = m_isZOV ? QStringLiteral("/external/ZOV") : QStringLiteral("/external/RAZEDU");
    checkAppDirectories(appDir);
    m_appDataDir = QStringLiteral("/norv/datafs") + appDir;

    QString devDataFile = QStringLiteral("ConfigFile_.dat");
    devDataFile.replace(QStringLiteral(".dat"), m_appId + QStringLiteral(".dat"));
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    m_devDataMgr = new DevDataMgrRAzedu(QStringLiteral("/norv/calibfs/") + devDataFile);
    m_devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgr);
    storSuffix = m_isZOV ? QStringLiteral(".zov") : QStringLiteral(".razedu");

    createSharedMemory();
    initSharedMemory();

    m_frameBuf = new unsigned char[FrameBytes]();
    m_initThread = new CInitMicrThread(this, m_frameBuf, InitWaitMs);
    m_captThread = new CCaptureTestThread(this, CaptureWaitMs);
    m_fwUpdThread = new CFirmwareUpdThread(this, m_frameBuf, FirmwareWaitMs);

    m_greyColorTable.reserve(256);
    for (int i = 0; i < 256; ++i)
        m_greyColorTable << qRgba(i, i, i, 255);

    m_tmpDir = QStringLiteral("%1/").arg(QStringLiteral("/var/tmp")) + appId + QLatin1Char('/');
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/var/tmp")));
    securePrivateDir(m_tmpDir);
    // The program starts in Live: a set left by a run that ended in Snapshot or Test (killed,
    // restarted) belongs to no capture on show.
    deleteVolatilePictures();
}

MeasRAzedu::~MeasRAzedu()
{
    storeSetups(m_setupFilePath);
    // The workers use the probe, the frame buffer and this object: they end first.
    for (QThread **thread : {reinterpret_cast<QThread **>(&m_initThread), reinterpret_cast<QThread **>(&m_captThread),
                             reinterpret_cast<QThread **>(&m_fwUpdThread)}) {
        if (!*thread)
            continue;
        const int limit = *thread == m_initThread ? InitWaitMs : *thread == m_captThread ? CaptureWaitMs : FirmwareWaitMs;
        if (*thread == m_captThread)
            m_captThread->requestAbort();
        if (!waitUntilFinished(*thread, limit, true)) {
            qCritical().noquote() << m_logPrefix << "Thread" << (*thread)->objectName()
                                  << "did not end within its wait limit; waiting for it";
            (*thread)->wait();
        }
        delete *thread;
        *thread = nullptr;
    }
    m_pActSnapshot = nullptr;
    StopMicroscope();
    delete m_hwDriver;
    m_hwDriver = nullptr;
    if (MeasApp::deviceDataMgr == m_devDataMgr)
        MeasApp::deviceDataMgr = nullptr;
    delete m_devDataMgr;
    m_devDataMgr = nullptr;
    delete m_imageTimer;
    m_imageTimer = nullptr;
    delete m_idleTimer;
    m_idleTimer = nullptr;
    if (m_imgSharedMem && m_imgSharedMem->isAttached() && !m_imgSharedMem->detach())
        qWarning().noquote() << m_logPrefix << "Detaching the shared memory failed: it is still attached (locked by another process)";
    m_imgSharedMem.reset();
    delete[] m_frameBuf;
    m_frameBuf = nullptr;
    copyProfilesReadyMarker(MarkerRemove);
    if (instance == this)
        instance = nullptr;
    CSondeOrbisk::SetFiltreTraces(nullptr);
}

void MeasRAzedu::log(const QString &line) const
{
    qDebug().noquote() << m_logPrefix + QLatin1Char(' ') + line;
}

void MeasRAzedu::logFlag(int flag, const QString &line) const
{
    if (CFilterQDebug::flag(flag))
        log(QStringLiteral("Flag%1: ").arg(flag, 2, 10, QLatin1Char('0')) + line);
}

QString MeasRAzedu::getGeneralInfo()
{
    return QStringLiteral("MeasRAzedu / Version: ") + theSoftwareVersion;
}

bool MeasRAzedu::isMPOZEL() const
{
    // The MPO models' names start with "MPO"; the identification begins with the model name.
    return m_locIdnInfo && m_locIdnInfo->getValue().contains(QLatin1String("MPO"), Qt::CaseSensitive);
}

QString MeasRAzedu::udevDevSuff() const
{
    QMutexLocker lock(&m_devSuffLock);
    return m_udevDevSuff;
}

void MeasRAzedu::setUdevDevSuff(const QString &name)
{
    QMutexLocker lock(&m_devSuffLock);
    m_udevDevSuff = name;
}

int MeasRAzedu::operMode() const
{
    return m_micrOperMode ? m_micrOperMode->getValue() : 0;
}

// ---------------------------------------------------------------------------------------------
// Start

void MeasRAzedu::initApp()
{
    m_hwDriver = new HWDriverInterfaceRAzedu(QStringLiteral("HWDriverInterface.") + m_appId);
    registerDriver(m_hwDriver);
    createComponents(storSuffix, 2000, true);
    restoreAppSetups(m_isZOV ? QStringLiteral("/external/ZOV") : QStringLiteral("/external/RAZEDU"));
    m_usbPortSnapshot = m_usbPortNum->getValue();

    followCurrentProject(QStringLiteral("default"));

    const QString system = QStringLiteral("com.norv.wyx.app.system");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Both microscope processes announce changes of the common profile directory.
    for (const char *app : {"razedu", "zov"})
        bus.connect(QStringLiteral("com.norv.wyx.app.") + QLatin1String(app), QStringLiteral("/MEAS_APPL_OBJ"),
                    QStringLiteral("com.norv.wyx.MeasApplInterface"), QStringLiteral("refreshProfileList"), this,
                    SLOT(refreshProfileList()));
    createCommonProfileDir();
    refreshProfileList();
    m_instDscrIfc = new SetupStringInterface(system, QStringLiteral("/INST_DSCR"), bus, this);
    // The current project's test configuration (a workflow task's profile and tip), once the
    // profiles are known.
    fetchTestConfig();
    m_visibleAppIfc = new SetupStringInterface(system, QStringLiteral("/APP_ID_VSBL"), bus, this);
    m_imageTimer = new QTimer;
    m_imageTimer->setInterval(10);
    connect(m_imageTimer, &QTimer::timeout, this, &MeasRAzedu::checkForNewImage);
    connect(m_micrCon, SIGNAL(setupChanged(bool)), this, SLOT(updateFramePoll()));
    connect(m_micrIdle, SIGNAL(setupChanged(bool)), this, SLOT(updateFramePoll()));
    connect(m_usbPwrOff, SIGNAL(setupChanged(bool)), this, SLOT(updateFramePoll()));
    updateFramePoll();
    m_idleTimer = new QTimer;
    m_idleTimer->setInterval(10000);
    connect(m_idleTimer, &QTimer::timeout, this, &MeasRAzedu::checkIdleTime);
    bus.connect(system, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("com.norv.wyx.MeasApplInterface"),
                QStringLiteral("visibleAppChanged"), this, SLOT(visibleAppChanged(QString)));

    printApplInfo();
    createDBusIfcConnections();
    // After the store journal is settled (createDBusIfcConnections).
    settleStrayPictures();
    m_hwDriver->setAppInitDone();
    m_status = QStringLiteral("Running");
    // The filter starts anew with every flag off: /MICR_QDBG_FILT is not kept across a start.
    CFilterQDebug startFilter;
    Q_UNUSED(startFilter)
    log(QStringLiteral("Mostly done. Now waiting for SIGNAL_INST_START_COMPLETE .."));
}

void MeasRAzedu::measInit()
{
    auto *cycle = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    int interval = cycle ? cycle->getValue().toInt() : 0;
    if (interval < 500 || interval > 1000) {
        log(QStringLiteral("Measurement cycle time %1 ms out of range: 750 ms used").arg(interval));
        interval = 750;
    }
    m_measInterval = interval;
    setMeasTimerInterval(interval);
    startMeasTimer();
}

void MeasRAzedu::createSetupComponents()
{
    new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_usbPortNum = new SetupInt(QStringLiteral("/USB_PORT_NUM"), -1, -2, 3, 1, false, false);
    m_idleTimeMax = new SetupInt(QStringLiteral("/IDLE_TIME_MAX"), 300, 1, 3600, 1, true, true);
    m_micrIdle = new SetupBool(QStringLiteral("/MICR_IDLE"), false, true, false);
    m_usbPwrOff = new SetupBoolMeasStat(QStringLiteral("/USB_PWR_OFF"), false);
    m_micrDet = new SetupBoolMeasStat(QStringLiteral("/MICR_DET"), false);
    m_micrCon = new SetupBoolMeasStat(QStringLiteral("/MICR_CON"), false);
    m_micrBad = new SetupBoolMeasStat(QStringLiteral("/MICR_BAD"), false);
    m_micrDetBram = new SetupBoolMeasStat(QStringLiteral("/MICR_DET_BRAM"), false);
    m_frzeBusy = new SetupBoolMeasStat(QStringLiteral("/FRZE_BUSY"), false);
    m_inspBusy = new SetupBoolMeasStat(QStringLiteral("/INSP_BUSY"), false);
    m_inspErr = new SetupBoolMeasStat(QStringLiteral("/INSP_ERR"), false);
    m_micrOperMode = new SetupRAzeduOperMode(QStringLiteral("/MICR_OPER_MODE"));
    m_captBttnMode = new SetupEnum(QStringLiteral("/CAPT_BTTN_MODE"), 1, captBttnTable, 2, true, true);
    m_inspErrCode = new SetupEnum(QStringLiteral("/INSP_ERR_CODE"), 0, inspErrTable, 11, false, false);
    m_framSeqNumb = new SetupInt(QStringLiteral("/FRAM_SEQ_NUMB"), 0, 0, 2147483647, 1, false, false);
    m_ledBrgh = new SetupInt(QStringLiteral("/LED_BRGH"), 50, 0, 100, 1, true, true);
    m_offsX = new SetupProbeOffset(QStringLiteral("/OFFS_X"), -160, 160);
    m_offsY = new SetupProbeOffset(QStringLiteral("/OFFS_Y"), -120, 120);
    m_fqmEnab = new SetupBool(QStringLiteral("/FQM_ENAB"), true, true, true);
    for (const char *path : {"/INSP_TBL_SHOW", "/OVRL_SHOW"})
        new SetupBool(QString::fromLatin1(path), true, true, true);
    m_magnHigh = new SetupBool(QStringLiteral("/MAGN_HIGH"), false, true, true);
    m_autoCntr = new SetupBool(QStringLiteral("/AUTO_CNTR"), !ribbonDefaults(), true, true);
    // The profile and the tip are names of their lists: a text is taken as the listed name it
    // matches best, and refused when it matches none (or is empty while the list is not).
    QMap<QString, QVariant> empty;
    m_inspPrfNames = new SetupMapItem(QStringLiteral("/INSP_PRF_NAMES"), empty, QVariant(QString()), false, false);
    m_inspTipNames = new SetupMapItem(QStringLiteral("/INSP_TIP_NAMES"), empty, QVariant(0), false, false);
    populateProfileNamesList();
    m_inspPrfNames->forceSetMap(m_profileNames);
    const QString defaultProfile = getDefaultProfileName(ribbonDefaults());
    log(QStringLiteral("Default profile: \"%1\"").arg(defaultProfile));
    m_inspPrfName = new SetupListedString(QStringLiteral("/INSP_PRF_NAME"), defaultProfile, m_inspPrfNames, true, true);
    // The centring's default is that of the default profile's kind.
    m_autoCntrProfile = m_inspPrfName->getString();
    m_inspTipName = new SetupListedString(QStringLiteral("/INSP_TIP_NAME"), QString(), m_inspTipNames, true, true);
    m_inspTipNameLast = new SetupString(QStringLiteral("/INSP_TIP_NAME_LAST"), QString(), true, true);
    m_fwupRslt = new SetupString(QStringLiteral("/FWUP_RSLT"), QString(), false, false);
    for (const char *path : {"/STOR_HIDE_TIME", "/STOR_HIDE_INSP_PRF_NAME", "/STOR_HIDE_INSP_TIP_NAME",
                             "/STOR_HIDE_PIC_EVAL", "/STOR_HIDE_LNK"})
        new SetupBool(QString::fromLatin1(path), false, true, true);
    // Not saved: every start begins with all debug flags off.
    m_qdbgFilt = new SetupInt(QStringLiteral("/MICR_QDBG_FILT"), 0, -420, 2147483647, 1, true, false);

    connect(m_micrCon, SIGNAL(setupChanged(bool)), this, SLOT(ensureMicrOperMode(bool)));
    connect(m_micrCon, SIGNAL(setupChanged(bool)), this, SLOT(updateConnectDisconnect(bool)));
    connect(m_micrOperMode, SIGNAL(setupChanged(int, QString)), this, SLOT(gotoMicrOperMode(int, QString)));
    connect(m_micrIdle, SIGNAL(setupChanged(bool)), this, SLOT(setMicrIdle(bool)));
    connect(m_qdbgFilt, SIGNAL(setupChanged(int)), this, SLOT(setQDebugFilter(int)));
    connect(m_offsX, SIGNAL(setupChanged(int)), this, SLOT(setOffsX(int)));
    connect(m_offsY, SIGNAL(setupChanged(int)), this, SLOT(setOffsY(int)));
    connect(m_magnHigh, SIGNAL(setupChanged(bool)), this, SLOT(setMagnHigh(bool)));
    connect(m_autoCntr, SIGNAL(setupChanged(bool)), this, SLOT(setAutoCntr(bool)));
    connect(m_ledBrgh, SIGNAL(setupChanged(int)), this, SLOT(setLedBrightness(int)));
    connect(m_captBttnMode, SIGNAL(setupChanged(int, QString)), this, SLOT(setCaptBttnMode(int, QString)));
    connect(m_inspPrfName, SIGNAL(setupChanged(QString)), this, SLOT(updateAutoCntr(QString)));
    connect(m_inspPrfName, SIGNAL(setupChanged(QString)), this, SLOT(updateMicrPrf(QString)));
    connect(m_inspPrfName, SIGNAL(setupChanged(QString)), this, SLOT(updateInspTipNames(QString)));
    connect(m_inspTipNames, SIGNAL(setupChanged()), this, SLOT(updateInspTipName()));
    connect(m_inspTipName, SIGNAL(setupChanged(QString)), this, SLOT(updateMicrCal(QString)));
    connect(m_inspTipName, SIGNAL(setupChanged(QString)), this, SLOT(updateInspTipNameLast(QString)));
}

void MeasRAzedu::createResultComponents()
{
    m_fqmPerc = new ResultInt(QStringLiteral("/FQM_PERC"), 0, 100);
    m_fqmPercMax = new ResultInt(QStringLiteral("/FQM_PERC_MAX"), 0, 100);
    m_inspZoneNumb = new ResultInt(QStringLiteral("/INSP_ZONE_NUMB"), 1, 6);
    m_inspPass = new ResultVerdict(QStringLiteral("/INSP_PASS"));
    for (int i = 0; i < 6; ++i)
        m_inspPassZone[i] = new ResultVerdict(QStringLiteral("/INSP_PASS_ZONE_") + QChar('A' + i));
}

void MeasRAzedu::setQDebugFilter(int filter)
{
    CFilterQDebug::setFilterValue(m_isZOV, filter);
}

void MeasRAzedu::resetMeasApplication()
{
    takeCareOfProfilesEtc(false);
    takeCareOfDefaultValues();
    MeasApp::resetMeasApplication();
}

void MeasRAzedu::instStartupComplete()
{
    const QString visible = visibleApp();
    const QString own = m_isZOV ? QStringLiteral("ZOV") : QStringLiteral("RAZEDU");
    m_appVisible = visible == own;
    if (m_isZOV) {
        m_usbPwrOff->forceSetValue(!m_appVisible);
        setUsbPower(3, false);
        QThread::msleep(100);
        if (m_appVisible)
            setUsbPower(3, true);
        m_usbPortNum->forceSetValue(m_appVisible ? -1 : 3);
        m_usbPortSnapshot = m_usbPortNum->getValue();
        if (m_usbPortNum->getValue() == 3)
            setUdevDevSuff(m_udevDevRaw + QStringLiteral("_3"));
        log(QStringLiteral("Visible application \"%1\": USB 1-1.3 %2").arg(visible, m_appVisible ? "on" : "off"));
    } else {
        m_usbPortNum->forceSetValue(-1);
        m_usbPortSnapshot = -1;
        m_usbPwrOff->forceSetValue(false);
        setUsbPower(1, true);
        setUsbPower(2, true);
        log(QStringLiteral("USB 1-1.1 and 1-1.2 switched on"));
    }
    m_startupComplete = true;
}

QString MeasRAzedu::instrumentDescription()
{
    // Called from worker threads too: a proxy of their own.
    SetupStringInterface ifc(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/INST_DSCR"),
                             QDBusConnection::sessionBus());
    const QDBusReply<QString> reply = ifc.getValue();
    return reply.isValid() ? reply.value() : QString();
}

QString MeasRAzedu::visibleApp()
{
    SetupStringInterface ifc(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/APP_ID_VSBL"),
                             QDBusConnection::sessionBus());
    const QDBusReply<QString> reply = ifc.getValue();
    return reply.isValid() ? reply.value() : QString();
}

// ---------------------------------------------------------------------------------------------
// The tick

void MeasRAzedu::updateResults()
{
    if (m_fwUpdRunning)
        return;
    if (!m_startupComplete) {
        logFlag(30, QStringLiteral("Start-up not complete yet: tick skipped"));
        return;
    }
    if (CFilterQDebug::flag(30))
        qDebugThreadStatus();
    if (CFilterQDebug::flag(25))
        listHubPortDevices();
    HandleFwCrashAssumed();
    if (ensureCameraIsReady()) {
        if (m_firstReadyTick) {
            m_firstReadyTick = false;
            log(QStringLiteral("Probe: ") + micrInfoString());
        }
        syncMag();
        syncVid();
    }
    handleAnyBramwickQ7200();
    handleUpdatingXY();
}

// What the worker threads are doing, the probe's state, its device file and the mode; nothing
// changes.
void MeasRAzedu::qDebugThreadStatus()
{
    for (QThread *thread : {static_cast<QThread *>(m_initThread), static_cast<QThread *>(m_captThread),
                            static_cast<QThread *>(m_fwUpdThread)})
        if (thread && thread->isRunning())
            logFlag(30, QStringLiteral("Still performing \"%1\" ..").arg(thread->objectName()));
    const QString file = udevDevSuff();
    const QString fileState = file.isEmpty()
        ? QStringLiteral("none known")
        : QStringLiteral("\"%1\" %2").arg(file, QFileInfo::exists(InstrumentRoot::path(file)) ? "exists" : "missing");
    logFlag(30, QStringLiteral("Probe state %1, device file %2, mode %3")
                    .arg(int(m_EtatMicroscope))
                    .arg(fileState, m_micrOperMode ? m_micrOperMode->getString() : QString()));
}

void MeasRAzedu::HandleFwCrashAssumed()
{
    if (APIIsFwCrashAssumed()) {
        qWarning().noquote() << m_logPrefix << "The probe library assumes a crashed probe firmware";
        APIClearFlagFwCrashAssumed();
    }
}

void MeasRAzedu::handleAnyBramwickQ7200()
{
    if (m_isZOV)
        return;
    const bool exists = QFileInfo::exists(InstrumentRoot::path(m_q7200DevFile));
    if (exists != m_micrDetBram->getValue())
        m_micrDetBram->forceSetValue(exists);
}

bool MeasRAzedu::updateOffsetCamera(bool isX)
{
    // The probe's answers are unreliable while a worker talks to it: checked before and after.
    auto busyThread = [this]() -> QString {
        if (m_initThread->isRunning())
            return m_initThread->objectName();
        if (m_captThread->isRunning())
            return m_captThread->objectName();
        return QString();
    };
    const QString axis = isX ? QStringLiteral("X") : QStringLiteral("Y");
    QString busy = busyThread();
    if (busy.isEmpty()) {
        const int value = GetOffsetCameraXY(isX ? 1 : 0);
        busy = busyThread();
        if (busy.isEmpty()) {
            SetupInt *offset = isX ? m_offsX : m_offsY;
            const int old = offset->getValue();
            m_probeOffset[isX ? 0 : 1] = value;
            offset->forceSetValue(value);
            const bool changed = offset->getValue() != old;
            logFlag(24, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" Offset %1: Just updated: %2 -> %3 px").arg(axis).arg(old).arg(offset->getValue()));
            return changed;
        }
    }
    logFlag(24, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" Offset %1: Didn't update: %2 is running").arg(axis, busy));
    return false;
}

void MeasRAzedu::handleUpdatingXY()
{
    // The probe moves the picture itself only while it centres the fiber at high magnification:
    // then its offsets are read back, one axis every fourth tick of a new frame.
    ++m_xyCalls;
    if (m_micrOperMode->getValue() != SetupRAzeduOperMode::Live || !m_micrCon->getValue() || m_usbPwrOff->getValue()
        || m_micrIdle->getValue() || !m_autoCntr->getValue() || !m_magnHigh->getValue()) {
        m_xyCalls = 0;
        return;
    }
    if ((m_xyCalls - 2) % 4 != 0)
        return;
    const int frame = m_framSeqNumb->getValue();
    if (frame == m_xyLastFrame)
        return;
    m_xyLastFrame = frame;
    const bool x = m_xyAxis == 0;
    m_xyAxis = 1 - m_xyAxis;
    if (updateOffsetCamera(x))
        updateOffsetCamera(!x);
}

void MeasRAzedu::syncMag()
{
    // A press of the probe's zoom button changed the probe's magnification: its state is read
    // again. The probe's wide view is its low magnification.
    if (APIIsAppuiBoutonZoom())
        m_EtatMicroscope = GetEtatMicroscope();
    const bool app = m_magnHigh->getValue();
    const bool probeHigh = !IsModeLarge();
    if (app == probeHigh) {
        logFlag(8, QStringLiteral("syncMag: magnification %1 on both sides").arg(app ? "high" : "low"));
        m_agreedMagnHigh = app;
        return;
    }
    // One side changed since the last agreement (the setting or the zoom button): the other
    // follows. Both changed within one tick: they agree already.
    m_agreedMagnHigh = !m_agreedMagnHigh;
    logFlag(9, QStringLiteral("syncMag: setting %1, probe %2 => %3 on both sides")
                   .arg(app ? "high" : "low", probeHigh ? "high" : "low", m_agreedMagnHigh ? "high" : "low"));
    m_magnHigh->setValue(m_agreedMagnHigh);
    SetModeLarge(m_agreedMagnHigh ? 0 : 1);
}

void MeasRAzedu::handleCaptureButton()
{
    // In Live the button captures (and tests, as its setting says); anywhere else it goes back
    // to Live. Forced: the button is the user's own choice, whatever the mode guard says.
    const int mode = m_micrOperMode->getValue();
    const bool test = m_captBttnMode->getValue() == 1;
    const int next = mode != SetupRAzeduOperMode::Live ? int(SetupRAzeduOperMode::Live)
                     : test                            ? int(SetupRAzeduOperMode::Test)
                                                       : int(SetupRAzeduOperMode::Snapshot);
    logFlag(30, QStringLiteral("Capture button pressed: %1, probe state %2, zoom %3, mode %4 => %5")
                    .arg(test ? QStringLiteral("Capture and Test") : QStringLiteral("Capture only"))
                    .arg(int(m_EtatMicroscope))
                    .arg(m_magnHigh->getValue() ? QStringLiteral("high") : QStringLiteral("low"))
                    .arg(m_micrOperMode->getStringRepresentation(mode), m_micrOperMode->getStringRepresentation(next)));
    m_micrOperMode->forceSetValue(next);
}

void MeasRAzedu::syncVid()
{
    auto modeText = [this] { return m_micrOperMode->getString(); };
    logFlag(8, QStringLiteral("syncVid: mode %1, video %2, probe state %3").arg(modeText()).arg(m_videoLive).arg(int(m_EtatMicroscope)));
    const bool pushed = APIIsAppuiBoutonCamera() != 0;
    int mode = m_micrOperMode->getValue();
    if (mode == SetupRAzeduOperMode::Snapshot || mode == SetupRAzeduOperMode::Test) {
        logFlag(8, QStringLiteral("No change because MicrOperMode is ") + modeText());
        if (!pushed)
            return;
    }
    if (m_micrIdle->getValue()) {
        logFlag(8, QStringLiteral("No change because Orbisk is IDLE."));
        if (m_EtatMicroscope & 4)
            ArreteVisu();
        return;
    }
    bool live = m_videoLive;
    if (pushed) {
        handleCaptureButton();
        m_EtatMicroscope = GetEtatMicroscope();
        live = (m_EtatMicroscope & 4) != 0;
        logFlag(9, QStringLiteral("Live is now: %1").arg(live));
        mode = m_micrOperMode->getValue();
        // A capture the button started has the probe's video to itself until it has ended.
        if (m_captThread->isRunning())
            return;
    }
    const bool modeLive = mode == SetupRAzeduOperMode::Live;
    if (modeLive == live) {
        m_videoLive = modeLive;
        return;
    }
    m_videoLive = !m_videoLive;
    logFlag(9, m_videoLive ? QStringLiteral("FREEZE ==> LIVE") : QStringLiteral("LIVE ==> FREEZE"));
    if (m_videoLive) {
        m_micrOperMode->setValue(int(SetupRAzeduOperMode::Live));
        // Not started: tried again on a later tick.
        if (startLiveView(false) != 0)
            m_videoLive = false;
    } else if (mode == SetupRAzeduOperMode::Freeze) {
        ArreteVisu();
    } else if (mode == SetupRAzeduOperMode::Snapshot || mode == SetupRAzeduOperMode::Test) {
        m_micrOperMode->setValue(int(SetupRAzeduOperMode::Freeze));
        ArreteVisu();
        log(QStringLiteral("Camera is kept frozen"));
    } else {
        log(QStringLiteral("Setting Camera back to \"Live\""));
        if (GetEtatMicroscope() & 1) {
            if (startLiveView(false) == 0)
                m_videoLive = true;
        }
    }
    logFlag(9, QStringLiteral("syncVid done: mode %1, video %2").arg(modeText()).arg(m_videoLive));
}

// ---------------------------------------------------------------------------------------------
// Readiness supervision

bool MeasRAzedu::cameraFileFound(bool anySuffix) const
{
    if (anySuffix) {
        const QStringList suffixes = m_isZOV ? QStringList{"_3", "_2", "_1"} : QStringList{"_1", "_2", "_0"};
        for (const QString &s : suffixes) {
            if (QFileInfo::exists(InstrumentRoot::path(m_udevDevRaw + s)))
                return true;
        }
        return false;
    }
    const int port = m_usbPortNum->getValue();
    const QString name = m_udevDevRaw + QLatin1Char('_') + QString::number(port);
    if (port < 0 || name != udevDevSuff())
        qWarning().noquote() << m_logPrefix << "Probe port" << port << "and device file" << udevDevSuff() << "do not match";
    return QFileInfo::exists(InstrumentRoot::path(name));
}

bool MeasRAzedu::cameraIsDisconnected(bool clearConnected, bool logIt)
{
    m_EtatMicroscope = GetEtatMicroscope();
    if (m_EtatMicroscope & 1)
        return false;
    if (logIt)
        logFlag(30, QStringLiteral("Probe disconnected"));
    if (clearConnected)
        m_micrCon->forceSetValue(false);
    return true;
}

bool MeasRAzedu::repowerEmptyUsbPort(int port)
{
    if (port < 1 || port > 3)
        return false;
    if (readCommandOutput(QStringLiteral("cat"), usbStateFile(port)) == QLatin1String("enabled"))
        return false;
    if (readCommandOutput(QStringLiteral("cat"), usbDetectedFile(port)) == QLatin1String("true"))
        return false;
    return setUsbPower(port, true);
}

bool MeasRAzedu::ensureCameraIsReady()
{
    // A. A port the process switched off.
    int upn = m_usbPortNum->getValue();
    if (m_usbPwrOff->getValue()) {
        if (m_isZOV)
            return false;
        if (upn < 1) {
            qWarning().noquote() << m_logPrefix << "The probe's USB port was lost while it was switched off";
            const bool one = setUsbPower(1, true);
            const bool two = setUsbPower(2, true);
            qWarning().noquote() << m_logPrefix << "USB 1-1.1" << (one ? "on" : "still off") << ", USB 1-1.2"
                                 << (two ? "on" : "still off");
            if (one && two) {
                m_usbPwrOff->forceSetValue(false);
                qWarning().noquote() << m_logPrefix << "Please unplug the probe and plug it in again";
            } else {
                qWarning().noquote() << m_logPrefix << "Please switch the instrument off and on again";
            }
            return false;
        }
        if (!repowerEmptyUsbPort(upn))
            return false;
        m_usbPwrOff->forceSetValue(false);
        log(QStringLiteral("Probe unplugged from the switched-off USB 1-1.%1: port on again").arg(upn));
        finishThreadsAndStopCamera();
        m_usbPortNum->forceSetValue(-1);
        m_usbPortSnapshot = -1;
    }

    // B. The device file.
    upn = m_usbPortNum->getValue();
    if (!cameraFileFound(upn < 0)) {
        if (m_micrDet->getValue() || m_micrCon->getValue()) {
            if (m_initThread->isRunning())
                return false;
            m_micrDet->forceSetValue(false);
            m_micrBad->forceSetValue(false);
            m_usbPortNum->forceSetValue(-1);
            m_usbPortSnapshot = -1;
            m_micrIdle->setValue(false);
            finishThreadsAndStopCamera();
        }
        m_EtatMicroscope = 0;
        return false;
    }
    m_micrDet->forceSetValue(true);
    if (m_initThread->isRunning() || m_captThread->isRunning())
        return false;

    // C. The probe's state.
    if (!m_fwUploadRunning && !APIIsRespondingMicroscope())
        m_EtatMicroscope = 0;
    if (m_readyPassCounter <= 15) {
        ++m_readyPassCounter;
    } else {
        m_readyPassCounter = 0;
        const int etat = GetEtatMicroscope();
        if (etat != m_EtatMicroscope)
            logFlag(30, QStringLiteral("Probe state %1 -> %2").arg(int(m_EtatMicroscope)).arg(etat));
        m_EtatMicroscope = etat;
    }
    if (m_EtatMicroscope & 1) {
        if (!m_shmHeaderValid) {
            log(QStringLiteral("Shared memory initialised again"));
            initSharedMemory();
            if (!m_shmHeaderValid) {
                qCritical().noquote() << m_logPrefix << "Initializing Shared Memory FAILED.";
                return false;
            }
        }
        if (m_micrCon->getValue())
            return true;
        SetModePleinEcran(1);
        m_micrOperMode->setAcceptChanges(true);
        m_micrCon->forceSetValue(true);
        log(QStringLiteral("Probe connected at USB port %1").arg(m_usbPortNum->getValue()));
        return true;
    }
    if (m_isZOV && APIIsFwCrashAssumed()) {
        qWarning().noquote() << m_logPrefix << "Probe firmware crash: USB 1-1.3 supply interrupted";
        setUsbPower(3, false);
        QThread::usleep(200);
        setUsbPower(3, true);
        log(QStringLiteral("USB 1-1.3: 5V on again"));
    } else if (m_micrCon->getValue()) {
        m_micrCon->forceSetValue(false);
        log(QStringLiteral("Connected probe not ready"));
    }
    m_usbPortSnapshot = m_usbPortNum->getValue();
    m_initThread->start();
    return false;
}

bool MeasRAzedu::waitUntilFinished(QThread *thread, int ms, bool force)
{
    if (!thread || thread->wait(ulong(qMax(0, ms))))
        return true;
    if (!force)
        return false;
    // The library's own bounded waits end a blocked capture or frame wait.
    APIDoEmergencyBreak();
    APIUnlockWaitImageCamera();
    return thread->wait(10000);
}

// Waits for a worker with its own time limit, then for ForcedWaitMs with force; logs how it
// ended. True when it has finished.
bool MeasRAzedu::finishWorker(QThread *thread, int ms)
{
    const QString name = thread->objectName();
    if (waitUntilFinished(thread, ms, false)) {
        log(QStringLiteral("Thread %1 finished.").arg(name));
        return true;
    }
    if (waitUntilFinished(thread, ForcedWaitMs, true)) {
        log(QStringLiteral("Thread %1 finished by force.").arg(name));
        return true;
    }
    qCritical().noquote() << m_logPrefix << "Thread" << name << "is still running.";
    return false;
}

void MeasRAzedu::finishThreadsAndStopCamera()
{
    bool running = !finishWorker(m_initThread, InitWaitMs);
    if (m_captThread->isRunning()) {
        m_captThread->requestAbort();
        APIDoEmergencyBreak();
        running = !finishWorker(m_captThread, CaptureWaitMs) || running;
    }
    if (running) {
        // Stopping the probe under a worker would pull the link from under it.
        qCritical().noquote() << m_logPrefix << "A worker thread is still running: the probe is not stopped";
    } else {
        StopMicroscope();
    }
    clearIdentificationTexts();
    resetProbeState();
}

void MeasRAzedu::clearIdentificationTexts()
{
    m_micrInfo.clear();
    m_micrModel.clear();
    m_micrSerial.clear();
    m_micrVersion.clear();
}

void MeasRAzedu::resetProbeState()
{
    // The connection goes first: a capture that ends here ends without its probe, and a client
    // sees it dropped, not finished.
    m_micrCon->forceSetValue(false);
    m_micrDet->forceSetValue(false);
    m_frzeBusy->forceSetValue(false);
    m_inspBusy->forceSetValue(false);
    m_inspErr->forceSetValue(false);
    m_micrOperMode->forceSetValue(int(SetupRAzeduOperMode::Live));
    m_micrOperMode->setAcceptChanges(false);
    m_fqmPerc->setResultStatus(ResultComponent::INVALID);
    m_fqmPercMax->setResultStatus(ResultComponent::INVALID);
    updateActLED();
}

void MeasRAzedu::updateConnectDisconnect(bool connected)
{
    if (!connected) {
        // A new probe starts its focus maximum afresh.
        m_prevWaterMark = -1;
        m_fqmPerc->setValue(0);
        m_fqmPercMax->setValue(0);
        m_fqmPerc->setResultStatus(ResultComponent::INVALID);
        m_fqmPercMax->setResultStatus(ResultComponent::INVALID);
    }
    logFlag(30, QStringLiteral("Probe %1: m_micrDet %2, m_micrCon %3, m_micrBad %4, m_micrIdle %5")
                    .arg(connected ? "connected" : "disconnected")
                    .arg(m_micrDet->getValue())
                    .arg(m_micrCon->getValue())
                    .arg(m_micrBad->getValue())
                    .arg(m_micrIdle->getValue()));
}

// ---------------------------------------------------------------------------------------------
// USB ports

QString MeasRAzedu::usbStateFile(int port)
{
    return QString::fromLatin1(usbPlatformDir) + QStringLiteral("host%1_state").arg(port);
}

QString MeasRAzedu::usbDetectedFile(int port)
{
    return QString::fromLatin1(usbPlatformDir) + QStringLiteral("host%1").arg(port) + QStringLiteral("_dev_detected");
}

bool MeasRAzedu::setUsbPower(int port, bool on)
{
    const QString label = port == 0 ? QStringLiteral("USB hub") : QStringLiteral("USB 1-1.%1").arg(port);
    const QString volt = on ? QStringLiteral("5V") : QStringLiteral("0V");
    bool ok = false;
    if (port == 0) {
        ok = true;
    } else if (port < 0 || port > 3) {
        qDebug().noquote() << QStringLiteral("MeasRAzedu::setUsbPower (%1,%2): Illegal usb port number.").arg(label, volt);
        return false;
    } else {
        // The word goes into the attribute file as the platform's echo would write it.
        QFile file(InstrumentRoot::path(usbStateFile(port)));
        ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
             && file.write(on ? "enable\n" : "disable\n") > 0;
        file.close();
    }
    if (CFilterQDebug::flag(16))
        qDebug().noquote() << QStringLiteral("Flag16: %1 %2 %3").arg(label, volt)
                                  .arg(port == 0 ? QStringLiteral("Ignored (USB hub).") : ok ? QStringLiteral("OK.") : QStringLiteral("FAILED."));
    return ok;
}

QString MeasRAzedu::readCommandOutput(QString program, QString argument)
{
    // Only attribute files are read ("cat"): read directly, without a child process.
    Q_UNUSED(program)
    QString text = fileText(argument);
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

void MeasRAzedu::listHubPortDevices()
{
    for (int n = 1; n <= 9; ++n) {
        const QString dir = QString::fromLatin1(hubDeviceDir) + QString::number(n);
        QFile vid(InstrumentRoot::path(dir + QStringLiteral("/idVendor")));
        QFile pid(InstrumentRoot::path(dir + QStringLiteral("/idProduct")));
        if (!vid.open(QIODevice::ReadOnly) || !pid.open(QIODevice::ReadOnly))
            continue;
        qDebug().noquote() << QStringLiteral("Flag25: Device USB%1: VID / PID = \"%2\" / \"%3\"")
                                  .arg(n).arg(QString::fromLatin1(vid.readAll().trimmed()), QString::fromLatin1(pid.readAll().trimmed()));
    }
    qDebug().noquote() << "";
}

void MeasRAzedu::checkIdleTime()
{
    m_idleSeconds += 10;
    logFlag(16, QStringLiteral("Idle %1 s of %2 s").arg(m_idleSeconds).arg(m_idleTimeMax->getValue()));
    if (m_idleSeconds < m_idleTimeMax->getValue())
        return;
    m_idleTimer->stop();
    const int p = m_usbPortNum->getValue();
    if (p < 0) {
        qWarning().noquote() << m_logPrefix << "Idle time over, but no USB port is known to switch off";
        return;
    }
    if (p == 0)
        return;
    if (m_initThread->isRunning() || m_captThread->isRunning()) {
        // A worker uses the probe: check again on the next tick.
        m_idleSeconds -= 10;
        m_idleTimer->start();
        return;
    }
    StopMicroscope();
    setUsbPower(p, false);
    m_usbPwrOff->forceSetValue(true);
    m_micrIdle->setValue(false);
    m_storAvailable->forceSetValue(false);
    // A probe without its supply is not connected (as one unplugged: no capture is taken, the
    // mode goes back to Live, its texts are gone); it is connected again once its port is on.
    clearIdentificationTexts();
    m_micrCon->forceSetValue(false);
    m_micrDet->forceSetValue(false);
    updateActLED();
    logFlag(15, QStringLiteral("Storage %1").arg(m_storAvailable->getValue() ? "available" : "NOT available"));
}

void MeasRAzedu::forgetOrbisk()
{
    if (m_isZOV)
        return;
    m_usbPwrOff->forceSetValue(true);
    m_micrIdle->setValue(false);
    m_usbPortNum->forceSetValue(-1);
    m_usbPortSnapshot = -1;
    m_usbPwrOff->forceSetValue(false);
    setUsbPower(1, true);
    setUsbPower(2, true);
    logFlag(16, QStringLiteral("USB 1-1 and USB 1-2 repowered to 5V"));
}

// ---------------------------------------------------------------------------------------------
// Live view and the segment

bool MeasRAzedu::createSharedMemory()
{
    QString text;
    const bool ok = m_imgSharedMem->create(&text);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (ok)
            log(line);
        else
            qCritical().noquote() << m_logPrefix << line;
    }
    return ok;
}

bool MeasRAzedu::initSharedMemory()
{
    m_shmHeaderValid = m_imgSharedMem && m_imgSharedMem->initialise();
    return m_shmHeaderValid;
}

void MeasRAzedu::updateFramePoll()
{
    if (!m_imageTimer)
        return;
    const bool wanted = m_micrCon->getValue() && !m_micrIdle->getValue() && !m_usbPwrOff->getValue();
    if (wanted && !m_imageTimer->isActive()) {
        restartPollStatistics();
        m_imageTimer->start();
    }
    else if (!wanted && m_imageTimer->isActive())
        m_imageTimer->stop();
}

void MeasRAzedu::checkForNewImage()
{
    if (m_fwUpdRunning || !m_micrCon || !m_micrCon->getValue() || m_micrIdle->getValue() || m_usbPwrOff->getValue()) {
        // The poll runs only while frames can come (updateFramePoll): this is its last call.
        if (++m_pollSkipped % 1000 == 0)
            logFlag(21, QStringLiteral("MicrCon %1, MicrIdle %2, UsbPwrOff %3. Therefore NOT checking for New image...")
                            .arg(m_micrCon && m_micrCon->getValue())
                            .arg(m_micrIdle && m_micrIdle->getValue())
                            .arg(m_usbPwrOff && m_usbPwrOff->getValue()));
        return;
    }
    if (++m_pollChecks % 1000 == 0)
        logFlag(21, QStringLiteral("%1: Checking for New image...").arg(m_pollChecks));
    if (CFilterQDebug::flag(21) || CFilterQDebug::flag(22))
        qDebugPollStatistics(QDateTime::currentMSecsSinceEpoch());
    else
        restartPollStatistics();
    if (APIIsImageCameraDisponible())
        getNewImage();
}

void MeasRAzedu::restartPollStatistics()
{
    m_pollLastMs = -1;
    m_pollSecondStartMs = -1;
}

void MeasRAzedu::qDebugPollStatistics(qint64 nowMs)
{
    // The first second counts from now: what came while the statistics were off (or the poll
    // stood still) is no part of it.
    if (m_pollSecondStartMs < 0)
        m_pollFast = m_pollSlow = m_pollTooSlow = m_pollFrames = 0;
    if (m_pollLastMs >= 0) {
        const qint64 interval = nowMs - m_pollLastMs;
        (interval <= 11 ? m_pollFast : interval <= 18 ? m_pollSlow : m_pollTooSlow)++;
    }
    m_pollLastMs = nowMs;
    if (m_pollSecondStartMs < 0)
        m_pollSecondStartMs = nowMs;
    if (nowMs - m_pollSecondStartMs < 1000)
        return;
    logFlag(22, QStringLiteral("Checks in %1 ms: Fast %2, Slow %3, Too slow %4; %5 frames per second")
                    .arg(nowMs - m_pollSecondStartMs)
                    .arg(m_pollFast)
                    .arg(m_pollSlow)
                    .arg(m_pollTooSlow)
                    .arg(m_pollFrames));
    logFlag(22, QStringLiteral("Step 5: Update SharedMemory. %1 fps").arg(m_pollFrames));
    m_pollSecondStartMs = nowMs;
    m_pollFast = m_pollSlow = m_pollTooSlow = m_pollFrames = 0;
}

void MeasRAzedu::getNewImage()
{
    // The probe's state is read on every sixth call only: each read is an exchange with it.
    if (m_imageCalls <= 4) {
        ++m_imageCalls;
        logFlag(19, QStringLiteral("Skip %1 out of 5").arg(m_imageCalls));
    } else {
        logFlag(19, QStringLiteral("Calling GetEtatMicroscope()"));
        m_imageCalls = 0;
        if (!m_initThread->isRunning() && !m_captThread->isRunning())
            m_EtatMicroscope = GetEtatMicroscope();
    }
    if (m_micrOperMode->getValue() != SetupRAzeduOperMode::Live || !(m_EtatMicroscope & 4))
        return;
    if (!m_shmHeaderValid || !m_imgSharedMem->writeFrame(m_frameBuf)) {
        logFlag(30, QStringLiteral("Live frame not written into the shared memory"));
        return;
    }
    if (m_fqmEnab->getValue())
        updateFocusResults();
    m_framSeqNumb->forceSetValue(m_framSeqNumb->getValue() >= 2147483647 ? 0 : m_framSeqNumb->getValue() + 1);
    ++m_pollFrames;
    if (++m_pollFramesTotal % 100 == 0)
        logFlag(21, QStringLiteral("%1 frames, %2 checks: Fast %3, Slow %4, Too slow %5")
                        .arg(m_pollFramesTotal)
                        .arg(m_pollChecks)
                        .arg(m_pollFast)
                        .arg(m_pollSlow)
                        .arg(m_pollTooSlow));
    emit newImageAvailable();
}

bool MeasRAzedu::focusMaxFollows(int q, int w, int previousWaterMark, int shownMax)
{
    if (q <= 40)
        return w != previousWaterMark;
    return w > shownMax || w < shownMax - 40;
}

void MeasRAzedu::updateFocusResults()
{
    const int q = APIGetQualiteFocus();
    // A live-frame time-out: nothing to judge.
    if (q < 0)
        return;
    m_fqmPerc->setResultStatus(ResultComponent::IN_RANGE);
    m_fqmPerc->setValue(q);
    updateFocusMax(q);
    qDebugFocusUpdate();
}

void MeasRAzedu::updateFocusMax(int q)
{
    const int w = APIGetFocusWaterMark();
    m_fqmPercMax->setResultStatus(ResultComponent::IN_RANGE);
    if (focusMaxFollows(q, w, m_prevWaterMark, m_fqmPercMax->getValue()))
        m_fqmPercMax->setValue(w);
    m_prevWaterMark = w;
}

void MeasRAzedu::qDebugFocusUpdate()
{
    if (!CFilterQDebug::flag(10) && !CFilterQDebug::flag(11))
        return;
    const bool invalid = m_fqmPerc->getStatus() == ResultComponent::INVALID || m_fqmPercMax->getStatus() == ResultComponent::INVALID;
    if (invalid != m_focusLoggedInvalid) {
        m_focusLoggedInvalid = invalid;
        if (invalid)
            logFlag(11, QStringLiteral("Live stream focus quality: results invalid."));
    }
    const int q = m_fqmPerc->getValue();
    const int max = m_fqmPercMax->getValue();
    if (qAbs(q - m_focusLoggedQ) < 2 && qAbs(max - m_focusLoggedMax) < 2 && ++m_focusQuietFrames < 100)
        return;
    m_focusLoggedQ = q;
    m_focusLoggedMax = max;
    m_focusQuietFrames = 0;
    logFlag(10, QStringLiteral("Live stream focus quality = %1 % (max = %2 %).").arg(q).arg(max));
}

int MeasRAzedu::startLiveView(bool withProfile)
{
    // An idle probe (another application is shown) streams nothing: leaving the idle mode starts
    // the live view (setMicrIdle).
    if (m_micrIdle->getValue()) {
        logFlag(16, QStringLiteral("Probe idle: live view not started"));
        return 0;
    }
    m_fqmPerc->setResultStatus(ResultComponent::IN_RANGE);
    m_fqmPercMax->setResultStatus(ResultComponent::IN_RANGE);
    const int r = DemarreVisu();
    if (r != 0 && !(GetEtatMicroscope() & 4))
        return r;
    m_videoLive = true;
    if (withProfile) {
        updateMicrPrf(m_inspPrfName->getString());
        updateMicrCal(m_inspTipName->getString());
    }
    m_storAvailable->forceSetValue(true);
    return 0;
}

void MeasRAzedu::setMicrIdle(bool idle)
{
    if (m_usbPwrOff->getValue())
        return;
    const bool live = m_micrOperMode->getValue() == SetupRAzeduOperMode::Live;
    if (idle) {
        if (live)
            ArreteVisu();
        m_fqmPerc->setResultStatus(ResultComponent::INVALID);
        m_fqmPercMax->setResultStatus(ResultComponent::INVALID);
        SetMicrIdle(1);
    } else {
        SetMicrIdle(0);
        if (live && m_micrCon->getValue())
            startLiveView(false);
    }
}

void MeasRAzedu::unfreezeOrbisk()
{
    if (IsImageGelee())
        DegelImage();
    if (GetNoImageFocus() != 0)
        SetNoImageFocus(0);
    if (IsImageGelee())
        DegelImage();
}

void MeasRAzedu::setCaptBttnMode(int value, QString text)
{
    Q_UNUSED(text)
    SetModeCaptBttn(value == 0 ? 1 : 0);
}

void MeasRAzedu::setAutoCntr(bool on)
{
    if (m_micrCon && m_micrCon->getValue())
        APISetCentrageAuto(on ? 1 : 0);
}

void MeasRAzedu::updateAutoCntr(QString profile)
{
    if (profile.isEmpty()) {
        qWarning().noquote() << m_logPrefix << "No profile name: auto-centering is not changed";
        return;
    }
    // A ribbon is not centred on one fiber: centring follows whether the profile is for ribbons.
    auto isRibbon = [](const QString &name) { return name.contains(QLatin1String("Ribbon"), Qt::CaseInsensitive); };
    const bool ribbon = isRibbon(profile);
    if (ribbon != isRibbon(m_autoCntrProfile)) {
        m_autoCntr->setValue(!ribbon);
        logFlag(14, QStringLiteral("Profile \"%1\": AutoCntr %2").arg(profile, ribbon ? "OFF" : "ON"));
    } else {
        logFlag(14, QStringLiteral("Profile \"%1\": Keep AutoCntr").arg(profile));
    }
    m_autoCntrProfile = profile;
}

void MeasRAzedu::setOffsX(int x)
{
    sendOffset(true, x);
}

void MeasRAzedu::setOffsY(int y)
{
    sendOffset(false, y);
}

void MeasRAzedu::sendOffset(bool isX, int value)
{
    const QString call = QStringLiteral("MeasRAzedu::setOffs%1(%2").arg(isX ? "X" : "Y").arg(value);
    if (!m_micrCon->getValue())
        return;
    const int axis = isX ? 0 : 1;
    // A refused offset does not stay in the setting: it reads what the probe applies.
    auto refuse = [&](const QString &why) {
        logFlag(2, call + why);
        if (value != m_probeOffset[axis])
            (isX ? m_offsX : m_offsY)->forceSetValue(m_probeOffset[axis]);
    };
    if (m_micrOperMode->getValue() != SetupRAzeduOperMode::Live) {
        refuse(QStringLiteral("): Void outside of LIVE image mode."));
        return;
    }
    if (APIGetCentrageAuto() == 1) {
        refuse(QStringLiteral("): Void while Orbisk FiberTracking is Live."));
        return;
    }
    SetOffsetCameraXY(isX ? 1 : 0, value);
    m_probeOffset[axis] = value;
}

void MeasRAzedu::setMagnHigh(bool high)
{
    if (m_micrCon->getValue())
        SetModeLarge(high ? 0 : 1);
}

void MeasRAzedu::setLedBrightness(int level)
{
    if (m_micrCon->getValue())
        SetLuminosite(level);
}

void MeasRAzedu::updateActLED()
{
    setActiveLed(m_appId.toUpper(), (m_inspBusy->getValue() || m_frzeBusy->getValue()) ? 1 : 0);
}

void MeasRAzedu::updateParamTest()
{
    // Instrument paths: the probe library and the analysis library read them below the
    // instrument root, and the result documents name them as the instrument knows them.
    m_paramConfig = QByteArrayLiteral("/norv/datafs/internal/Microscope/settings/configs");
    const QString name = m_inspPrfName->getString();
    const QString profilePath = m_profileDict.value(name);
    m_paramProfile = profilePath.isEmpty() ? QByteArray() : profilePath.toLocal8Bit();
    m_paramLabel = name.toUtf8();
    m_paramForce.clear();
    m_ParamTest = {m_paramConfig.constData(), m_paramProfile.constData(), m_paramLabel.constData(), m_paramForce.constData()};
}

void MeasRAzedu::updateMicrPrf(QString profile)
{
    Q_UNUSED(profile)
    if (!m_micrCon || !m_micrCon->getValue())
        return;
    updateParamTest();
    // The probe judges the capture under way by the profile it was started with: the new one
    // reaches the probe with the next capture (its own configuration) or the live view's start.
    if (m_captThread && captureRunning()) {
        logFlag(14, QStringLiteral("Profile \"%1\" is handed to the probe after the capture under way").arg(m_inspPrfName->getString()));
        return;
    }
    if (!m_paramProfile.isEmpty())
        APISetConfigTest(&m_ParamTest);
}

void MeasRAzedu::updateMicrCal(QString tip)
{
    if (!m_micrCon || !m_micrCon->getValue())
        return;
    applyTipCalibration(tip);
}

void MeasRAzedu::applyTipCalibration(const QString &tip)
{
    if (m_TipPool.contains(tip)) {
        const int index = m_TipPool.value(tip).toInt();
        logFlag(27, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" Before APISetCalibrationActive(%1)").arg(index));
        logFlag(14, QStringLiteral("Selecting CAL %1 (\"%2\")").arg(index).arg(tip));
        APISetCalibrationActive(index, nullptr);
        logFlag(27, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" After APISetCalibrationActive(%1)").arg(index));
        return;
    }
    // Without a calibration of its own the probe lights the end face at a third of its power.
    logFlag(14, QStringLiteral("Tip \"%1\" is not in the tip pool: brightness defaults to 33 percent.").arg(tip));
    // The setting says what the probe lights with; its change sends it to the probe.
    if (m_ledBrgh->getValue() != 33)
        m_ledBrgh->forceSetValue(33);
    else
        SetLuminosite(33);
}

QString MeasRAzedu::micrQModlName()
{
    char name[33] = {0};
    APIGetNomCamera(name, 32);
    return QString::fromLatin1(name);
}

QString MeasRAzedu::micrSerNumLabel()
{
    QString label;
    const int status = APIGetSerNumLabel(label);
    return serNumLabelText(status, label);
}

QString MeasRAzedu::serNumLabelText(int status, const QString &label)
{
    if (status == -6)
        return QStringLiteral("---");
    if (status != 0) {
        qWarning().noquote() << "MeasRAzedu::micrSerNumLabel(): APIGetSerNumLabel() returned status" << status;
        return QStringLiteral("Err ") + QString::number(status);
    }
    if (label.isEmpty())
        return QStringLiteral("--");
    if (label.contains(QLatin1String("N/A")))
        return QStringLiteral("N/A");
    return label;
}

QString MeasRAzedu::micrSwVers()
{
    char version[33] = {0};
    APIGetFirmwareCamera(version, 32);
    return QString::fromLatin1(version);
}

QString MeasRAzedu::micrInfoString()
{
    return QStringList{micrQModlName(), micrSerNumLabel(), micrSwVers()}.join(QStringLiteral(", "));
}

QString MeasRAzedu::micrInfoJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("modelName"), m_micrModel);
    o.insert(QStringLiteral("serialNumber"), m_micrSerial);
    o.insert(QStringLiteral("sofwareVersion"), m_micrVersion);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// ---------------------------------------------------------------------------------------------
// Operating modes

void MeasRAzedu::setZoneResultsInvalid()
{
    m_inspZoneNumb->setResultStatus(ResultComponent::INVALID);
    m_inspPass->setResultStatus(ResultComponent::INVALID);
    for (ResultBool *zone : m_inspPassZone)
        zone->setResultStatus(ResultComponent::INVALID);
}

void MeasRAzedu::gotoMicrOperMode(int mode, QString modeText)
{
    const int cur = m_actMicrOperMode;
    if (mode == cur)
        return;
    auto text = [this](int m) { return m < 0 ? QStringLiteral("Init") : m_micrOperMode->getStringRepresentation(m); };
    if (cur == SetupRAzeduOperMode::Live && (mode == SetupRAzeduOperMode::Snapshot || mode == SetupRAzeduOperMode::Test)
        && !m_micrCon->getValue()) {
        // Without a probe there is no capture: the pictures and verdict of the one before must not
        // come back as a new result.
        log(QStringLiteral("Transition Live => %1 refused: the probe is not connected.").arg(modeText));
        m_micrOperMode->forceSetValue(int(SetupRAzeduOperMode::Live));
        return;
    }
    if (cur == SetupRAzeduOperMode::Live) {
        if (mode == SetupRAzeduOperMode::Freeze) {
            ArreteVisu();
            // A frozen live image is no capture: nothing can be stored until the live view runs
            // again (its start makes the storage available).
            m_storAvailable->forceSetValue(false);
        } else if (mode == SetupRAzeduOperMode::Snapshot || mode == SetupRAzeduOperMode::Test) {
            // The run's busy flag and its refusal of outside mode changes hold from its start.
            m_micrOperMode->setAcceptChanges(false);
            m_inspErr->forceSetValue(false);
            m_inspErrCode->forceSetValue(-20);
            m_inspBusy->forceSetValue(mode == SetupRAzeduOperMode::Test);
            m_frzeBusy->forceSetValue(mode == SetupRAzeduOperMode::Snapshot);
            updateActLED();
            setZoneResultsInvalid();
            updateParamTest();
            m_capturedPrfName = m_inspPrfName->getString();
            m_capturedParamConfig = m_paramConfig;
            m_capturedParamProfile = m_paramProfile;
            m_capturedParamLabel = m_paramLabel;
            m_capturedParamForce = m_paramForce;
            m_capturedParamTest = {m_capturedParamConfig.constData(), m_capturedParamProfile.constData(),
                                   m_capturedParamLabel.constData(), m_capturedParamForce.constData()};
            m_capturedTipName = m_inspTipName->getString();
            m_capturedAutoCntr = m_autoCntr->getValue();
            m_captThread->start();
        }
        m_fqmPerc->setResultStatus(ResultComponent::INVALID);
        m_fqmPercMax->setResultStatus(ResultComponent::INVALID);
    } else if (mode != SetupRAzeduOperMode::Live) {
        log(QStringLiteral("Transition %1 => %2 is not supported.").arg(text(cur), modeText));
    } else {
        if (cur == SetupRAzeduOperMode::Snapshot || cur == SetupRAzeduOperMode::Test)
            deleteVolatilePictures();
        if (startLiveView(true) != 0)
            log(QStringLiteral("Transition %1 => Live: starting the live view Failed.").arg(text(cur)));
        setZoneResultsInvalid();
        m_fqmPerc->setResultStatus(ResultComponent::IN_RANGE);
        m_fqmPercMax->setResultStatus(ResultComponent::IN_RANGE);
        unfreezeOrbisk();
    }
    m_actMicrOperMode = mode;
}

void MeasRAzedu::ensureMicrOperMode(bool connected)
{
    // A probe that dropped out takes no capture or test requests until it is connected again,
    // and there is no capture to store (the GUI's save key would show the one before).
    if (!connected) {
        m_micrOperMode->setAcceptChanges(false);
        m_storAvailable->forceSetValue(false);
    }
    if (m_micrOperMode->getValue() != SetupRAzeduOperMode::Live) {
        logFlag(2, QStringLiteral("Probe %1: mode back to Live").arg(connected ? "connected" : "disconnected"));
        m_micrOperMode->forceSetValue(int(SetupRAzeduOperMode::Live));
    } else if (connected) {
        logFlag(2, QStringLiteral("Probe connected: mode stays Live"));
        gotoMicrOperMode(0, QStringLiteral("Live"));
    } else {
        logFlag(2, QStringLiteral("Probe disconnected: mode stays Live"));
    }
}


// ---------------------------------------------------------------------------------------------
// Worker outcomes

void MeasRAzedu::postInitOutcome(const MicrInitOutcome &outcome)
{
    QMetaObject::invokeMethod(this, "applyInitOutcome", Qt::QueuedConnection, Q_ARG(int, outcome.ok ? 1 : 0),
                              Q_ARG(int, outcome.port), Q_ARG(int, outcome.etat), Q_ARG(bool, outcome.visible));
}

void MeasRAzedu::applyInitOutcome(int ok, int port, int etat, bool visible)
{
    if (!ok) {
        m_micrBad->forceSetValue(true);
        // A probe that does not answer stays the chosen one while it is plugged in: its port is
        // tried again, and no other probe is taken in its place. Unplugged, any port is searched.
        const int chosen = m_usbPortNum->getValue();
        if (chosen >= 0 && cameraFileFound(false)) {
            log(QStringLiteral("The probe at USB port %1 does not answer: it stays the chosen probe").arg(chosen));
            return;
        }
        m_usbPortNum->forceSetValue(-1);
        m_usbPortSnapshot = -1;
        return;
    }
    m_usbPortNum->forceSetValue(port);
    m_usbPortSnapshot = port;
    setUdevDevSuff(m_udevDevRaw + QLatin1Char('_') + QString::number(port));
    m_EtatMicroscope = etat;
    m_micrBad->forceSetValue(false);
    // The probe's settings, as the process holds them.
    updateParamTest();
    if (!m_paramProfile.isEmpty())
        APISetConfigTest(&m_ParamTest);
    fillTipPool();
    updateInspTipNames(m_inspPrfName->getString());
    updateInspTipName();
    // Before the light is sent: without a calibration of the tip the probe lights at a third.
    applyTipCalibration(m_inspTipName->getString());
    m_videoLive = false;
    APISetCentrageAuto(m_autoCntr->getValue() ? 1 : 0);
    SetModeCaptBttn(m_captBttnMode->getValue() == 0 ? 1 : 0);
    SetLuminosite(m_ledBrgh->getValue());
    SetModeLarge(m_magnHigh->getValue() ? 0 : 1);
    m_agreedMagnHigh = m_magnHigh->getValue();
    m_appVisible = visible;
    m_micrModel = micrQModlName();
    m_micrSerial = micrSerNumLabel();
    m_micrVersion = micrSwVers();
    m_micrInfo = QStringList{m_micrModel, m_micrSerial, m_micrVersion}.join(QStringLiteral(", "));
    logFlag(30, QStringLiteral("Init OK. Found: %1 at USB Port %2").arg(udevDevSuff()).arg(port));
    if (!m_appVisible) {
        m_idleSeconds = 0;
        m_idleTimer->start();
        m_micrIdle->setValue(true);
        setMicrIdle(true);
    }
}

void MeasRAzedu::postCaptureOutcome(int errCode, bool error, bool disconnected, int zoneCount, QVector<int> zonePass,
                                    bool haveRecord)
{
    QVariantList passes;
    for (int p : zonePass)
        passes << p;
    QMetaObject::invokeMethod(this, "applyCaptureOutcome", Qt::QueuedConnection, Q_ARG(int, errCode), Q_ARG(bool, error),
                              Q_ARG(bool, disconnected), Q_ARG(int, zoneCount), Q_ARG(QVariantList, passes),
                              Q_ARG(bool, haveRecord));
}

void MeasRAzedu::applyCaptureOutcome(int errCode, bool error, bool disconnected, int zoneCount, QVariantList zonePass,
                                     bool haveRecord)
{
    // The probe was let go while the run ended (unplugged, stopped answering, standby): its
    // outcome belongs to no capture on show. The run was dropped, it did not fail.
    if (!disconnected && (!m_micrCon->getValue() || m_micrOperMode->getValue() == SetupRAzeduOperMode::Live)) {
        log(QStringLiteral("Capture ended after its probe was let go: dropped"));
        disconnected = true;
        haveRecord = false;
    }
    if (disconnected)
        error = false;
    m_inspErrCode->forceSetValue(errCode);
    if (disconnected)
        m_micrCon->forceSetValue(false);
    m_inspErr->forceSetValue(error);
    if (errCode == -3)
        qWarning().noquote() << m_logPrefix << "Test refused: the profile" << m_inspPrfName->getString()
                             << "did not load (no verdict, nothing to store)";
    m_pActSnapshot = haveRecord ? m_captThread->snapshot() : nullptr;
    m_captThread->releasePrevious();
    if (!error && haveRecord && zoneCount > 0 && !zonePass.isEmpty()) {
        // A zone the inspection did not look into has no verdict: it stays invalid ("--"), and
        // the test's verdict is that of the zones judged.
        bool all = true, judged = false;
        for (int i = 0; i < zonePass.size(); ++i) {
            const int verdict = zonePass.at(i).toInt();
            if (verdict < 0)
                continue;
            judged = true;
            all = all && verdict > 0;
            if (i < 6)
                m_inspPassZone[i]->setValue(verdict > 0);
        }
        m_inspZoneNumb->setValue(zoneCount);
        if (judged)
            m_inspPass->setValue(all);
        logFlag(30, QStringLiteral("%1 zones: %2").arg(zoneCount).arg(!judged ? "none judged" : all ? "PASS" : "FAIL"));
    }
    m_frzeBusy->forceSetValue(false);
    m_inspBusy->forceSetValue(false);
    updateActLED();
    m_micrOperMode->setAcceptChanges(m_micrCon->getValue());
    if (m_storeWritePending)
        storeWrite(m_pendingStoreDir, m_pendingStoreName, true);
    if (m_storeImmRenPending)
        storeImmediateUnder(m_pendingStoreDir, m_pendingStoreName, true);
    if (!disconnected && cameraFileFound(false))
        m_EtatMicroscope = GetEtatMicroscope();
    else if (disconnected)
        m_EtatMicroscope = 0;
    if (m_inspErr->getValue()) {
        m_storAvailable->forceSetValue(false);
        logFlag(30, QStringLiteral("Test failed: no valid results to store; mode stays, storage NOT available"));
    }
}

// ---------------------------------------------------------------------------------------------
// Standby and the visible application

void MeasRAzedu::visibleAppChanged(QString app)
{
    const QString own = m_isZOV ? QStringLiteral("ZOV") : QStringLiteral("RAZEDU");
    const bool becomingVisible = app == own;
    if ((!m_appVisible && !becomingVisible) || m_fwUpdRunning)
        return;
    logFlag(16, QStringLiteral("%1 the idle mode: idle %2, port %3, port off %4")
                    .arg(becomingVisible ? "Leave" : "Enter")
                    .arg(m_micrIdle->getValue())
                    .arg(m_usbPortNum->getValue())
                    .arg(m_usbPwrOff->getValue()));
    if (m_usbPwrOff->getValue()) {
        if (!becomingVisible)
            return;
        if (m_isZOV) {
            setUdevDevSuff(m_udevDevRaw + QStringLiteral("_3"));
            m_usbPortNum->forceSetValue(3);
            m_micrDet->forceSetValue(true);
        }
        const int p = m_usbPortNum->getValue();
        m_usbPortSnapshot = p;
        if (!setUsbPower(p, true)) {
            qWarning().noquote() << QStringLiteral("MeasRAzedu::visibleAppChanged (%1): Repowering at USB %2 FAILED").arg(app).arg(p);
            return;
        }
        m_appVisible = true;
        m_usbPwrOff->forceSetValue(false);
        m_micrDet->forceSetValue(true);
        m_initThread->start();
        return;
    }
    // The workers use the probe: its idle mode changes once they have ended.
    if (!waitUntilFinished(m_initThread, InitWaitMs, false) || !waitUntilFinished(m_captThread, CaptureWaitMs, false)) {
        qWarning().noquote() << m_logPrefix << "The probe cannot enter or leave the idle mode: a worker still runs";
        return;
    }
    if (m_micrIdle->getValue()) {
        if (becomingVisible) {
            m_appVisible = true;
            m_idleTimer->stop();
            m_micrIdle->setValue(false);
            m_idleSeconds = 0;
        }
        return;
    }
    if (m_usbPortNum->getValue() < 0 || becomingVisible)
        return;
    m_appVisible = false;
    m_idleSeconds = 0;
    m_idleTimer->start();
    m_micrIdle->setValue(true);
}

void MeasRAzedu::prepareToStandby()
{
    stopMeasTimer();
    if (m_idleTimer)
        m_idleTimer->stop();
    handlePrepareToStandby();
}

void MeasRAzedu::handlePrepareToStandby()
{
    if (workerRunning()) {
        if (++m_standbyRetries <= 4) {
            QTimer::singleShot(1000, this, &MeasRAzedu::handlePrepareToStandby);
            return;
        }
        // The probe is not taken from under a worker: the workers are ended through the probe
        // library's own bounded waits first.
        logFlag(30, QStringLiteral("Timeout (%1 s)! The running workers are ended.").arg(5));
        if (m_captThread->isRunning())
            m_captThread->requestAbort();
        waitUntilFinished(m_captThread, CaptureWaitMs, true);
        waitUntilFinished(m_initThread, InitWaitMs, true);
        waitUntilFinished(m_fwUpdThread, FirmwareWaitMs, true);
    }
    m_standbyRetries = 0;
    if (workerRunning())
        qCritical().noquote() << m_logPrefix << "A worker thread is still running: the probe is not stopped";
    else
        StopMicroscope();
    clearIdentificationTexts();
    resetProbeState();
    forgetOrbisk();
    log(m_isZOV ? QStringLiteral("ZOV stopped for standby") : QStringLiteral("External probe stopped for standby"));
    MeasApp::prepareToStandby();
}

void MeasRAzedu::resumeFromStandby()
{
    startMeasTimer();
    log(QStringLiteral("Resumed from standby"));
    MeasApp::resumeFromStandby();
}


// ---------------------------------------------------------------------------------------------
// Commands

bool MeasRAzedu::workerRunning() const
{
    return m_initThread->isRunning() || m_captThread->isRunning() || m_fwUpdThread->isRunning();
}


void MeasRAzedu::ExecFwupRun()
{
    instance->updateFirmware();
    instance->getParser()->reply = QString();
}

void MeasRAzedu::ExecFwupRst()
{
    APIUpdateFW_Reset();
    instance->getParser()->reply = QString();
}
