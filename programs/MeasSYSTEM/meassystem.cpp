#include "meassystem.h"
#include "meassystem_p.h"

#include "acmcomminterface.h"
#include "commandrunner.h"
#include "devdatamgrsystem.h"
#include "hwdriverinterfacesystem.h"
#include "instrroot.h"
#include "meassystemnetwork.h"
#include "resultintinterface.h"
#include "setupbool.h"
#include "setupboolinterface.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringvalidator.h"
#include "systemmonitorthread.h"
#include "systemtime.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

const char *const MeasSystem::softwareVersion = "01.00";
const char *const MeasSystem::systemVersionText = "V02.18.00";
MeasSystem *MeasSystem::instance = nullptr;

namespace {
const char *const interfaceName = "com.norv.wyx.MeasApplInterface";
const char *const pmgntService = "com.norv.wyx.app.pmgnt";
const QString stars41(41, QLatin1Char('*'));
const QString stars37(37, QLatin1Char('*'));

void starBlock(const char *text)
{
    qDebug().noquote() << stars41;
    qDebug().noquote() << stars41;
    qDebug().noquote() << text;
    qDebug().noquote() << stars41;
    qDebug().noquote() << stars41;
}
} // namespace

using MeasSystemPrivate::appPrefix;

// ---------------------------------------------------------------------------------------------
// Construction and destruction

MeasSystem::MeasSystem(QString appId)
    : MeasApp(appId)
    , m_usbModeFile(QStringLiteral("/sys/bus/platform/devices/wyx-usb/mode"))
    , m_gpioNumbers{QStringLiteral("97"), QStringLiteral("98"), QStringLiteral("99")}
{
    if (checkForNewBareboxEnv()) {
        callPmgnt(QStringLiteral("setRebootMode"), {1});
        qDebug() << "New barebox environment available, system will reboot now.";
        const CommandResult reboot = CommandRunner::run(QStringLiteral("reboot"), {});
        qDebug() << "reboot exit status:" << reboot.exitCode;
    }

    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMetaType::registerNormalizedTypedef("NMStringMap", qMetaTypeId<QMap<QString, QString>>());

    theSoftwareVersion = QString::fromLatin1(softwareVersion);

    m_appStoragePath = QStringLiteral("/external/SYSTEM");
    checkAppDirectories(m_appStoragePath);
    m_appStoragePath.prepend(QStringLiteral("/norv/datafs"));
    m_appDataDir = m_appStoragePath;

    const QString configFile = getConfigFileName(m_appId);
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/plwk/storage")));
    QDir().mkpath(QFileInfo(InstrumentRoot::path(configFile)).absolutePath());

    m_devData = new DevDataMgrSystem(configFile);
    m_devData->setConfigVersionNumber(1);
    registerDevDataManager(m_devData);

    qDebug().noquote() << "\nRegistered ZEL D-Bus services on session bus:";
    for (const QString &name : getRegisteredWyxApps())
        qDebug().noquote() << QStringLiteral(" +++ \"%1\"").arg(name);

    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected() && system.interface()) {
        const QDBusReply<QStringList> names = system.interface()->registeredServiceNames();
        if (names.isValid()) {
            qDebug().noquote() << "\nRegistered D-Bus services on system bus:";
            for (const QString &name : names.value())
                if (!name.startsWith(QLatin1Char(':')))
                    qDebug().noquote() << QStringLiteral(" +++ \"%1\"").arg(name);
        }
    }

    exportPowerGpios();
    writeHwVersionInfoFile();
}

MeasSystem::~MeasSystem()
{
    deleteProjectComponents();
    if (m_monitor) {
        m_monitor->stopObservation();
        m_monitor->wait(2000);
    }
    delete m_driver;
    m_driver = nullptr;
    delete m_acm;
    m_acm = nullptr;
    SetupComponentManager::getInstance()->setHWDriverInterface(nullptr);
    delete m_powerSupply;
    m_powerSupply = nullptr;
    delete m_mainVoltageLow;
    m_mainVoltageLow = nullptr;
    if (instance == this)
        instance = nullptr;
    // The framework's destructor stores the setups; the device-data mirrors read through the
    // manager until then, so it goes last.
}

QString MeasSystem::ownService() const
{
    return QString::fromLatin1(appPrefix) + m_appId;
}

QString MeasSystem::getConfigFileName(QString appId)
{
    QString name = QStringLiteral("/norv/calibfs/ConfigFile_.dat");
    name.replace(QStringLiteral(".dat"), appId.toLower() + QStringLiteral(".dat"));
    qDebug() << "Config File Name: " << name;
    return name;
}

QString MeasSystem::getGeneralInfo()
{
    return QStringLiteral("MeasSystem / Version: ") + QString::fromLatin1(softwareVersion);
}

void MeasSystem::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/system_drv")));
}

void MeasSystem::createResultComponents()
{
}

void MeasSystem::measTask()
{
    qDebug() << "MeasSystem::measTask() ...";
}

QDBusMessage MeasSystem::callPmgnt(const QString &method, const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(pmgntService),
                                                       QStringLiteral("/PMGNT_OBJECT"),
                                                       QString::fromLatin1(interfaceName), method);
    call.setArguments(args);
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, MeasSystemPrivate::peerCallTimeoutMs);
}

void MeasSystem::broadcast(const QString &member, const QVariantList &args)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/MEAS_APPL_OBJ"),
                                                     QString::fromLatin1(interfaceName), member);
    signal.setArguments(args);
    QDBusConnection::sessionBus().send(signal);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MeasSystem::initApp()
{
    m_driver = new HWDriverInterfaceSystem(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);

    createComponents(QStringLiteral(".xxx"), 0, false);

    m_driver->setDeviceData();

    restoreAppSetups(QStringLiteral("/external/SYSTEM"));

    const QString uniqueId = getInstrumentName() + QLatin1Char('-') + getDeviceUniqueId();
    m_wifiIbssSsid->setValue(uniqueId);
    m_wifiApSsid->setValue(uniqueId + QStringLiteral("-Ap"));
    m_bluetoothSsid->setValue(uniqueId);
    qDebug() << "Device Unique Id for IBSS = " << m_wifiIbssSsid->getValue();
    qDebug() << "Device Unique Id for Ap = " << m_wifiApSsid->getValue();
    qDebug() << "Bluetooth Unique Id = " << m_bluetoothSsid->getValue();

    starBlock("Here we start syncing projects at startup");
    starBlock("Check if Default Project Exists");
    starBlock("Fill the project management interfaces");
    startProjects();

    printApplInfo();
    createDBusIfcConnections();

    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_mainVoltageLow = new SetupBoolInterface(QString::fromLatin1(pmgntService), QStringLiteral("/MAIN_VLTG_LOW"), bus, nullptr);
    connect(m_mainVoltageLow, SIGNAL(setupChanged(bool)), this, SLOT(mainBoardVoltageLow(bool)));
    m_powerSupply = new ResultIntInterface(QString::fromLatin1(pmgntService), QStringLiteral("/POW_SPLY_CON"), bus, nullptr);
    m_powerSupply->setTimeout(MeasSystemPrivate::peerCallTimeoutMs);

    QDBusConnection session = QDBusConnection::sessionBus();
    const QString path = QStringLiteral("/MEAS_APPL_OBJ");
    const QString iface = QString::fromLatin1(interfaceName);
    session.connect(QString(), path, iface, QStringLiteral("setActiveLed"), this, SLOT(onSetActiveLed(QDBusMessage)));
    session.connect(QString(), path, iface, QStringLiteral("setLaserLed"), this, SLOT(onSetLaserLed(QDBusMessage)));
    session.connect(QString(), path, iface, QStringLiteral("rstInstrument"), this, SLOT(onRstInstrument(QDBusMessage)));
    qDebug().noquote() << stars37;
    qDebug().noquote() << "Connecting Slot";
    qDebug().noquote() << stars37;
    session.connect(QString(), path, iface, QStringLiteral("measResultsStored"), this,
                    SLOT(onMeasResultsStored(QDBusMessage)));
    session.connect(QString(), path, iface, QStringLiteral("measResultsDeleted"), this,
                    SLOT(onMeasResultsDeleted(QDBusMessage)));

    instance = this;

    autoOffTimer = new QTimer(this);
    dispOffTimer = new QTimer(this);
    m_logDirTimer = new QTimer(this);
    m_logDirTimer->setInterval(SystemTime::ms(120000));
    connect(m_logDirTimer, &QTimer::timeout, this, &MeasSystem::checkVarLogDir);
    m_logDirTimer->start();

    m_monitor = new SystemMonitorThread(&m_lastKeyCode, this);
    connect(m_monitor, &SystemMonitorThread::userActivity, this, &MeasSystem::userActivityReceived);
    attachStandbyKey(true);
    attachLongPressKey(true);
    attachScreenshotKey(true);

    bluezEnableDisable(m_bluetoothEnabled->getValue());
    (new SystemNetworkControl(this))->init();

    m_monitor->start(QThread::InheritPriority);

    m_acm = new ACMCommInterface(QStringLiteral("ttyACM_ZEL"), nullptr);

    m_driver->setAppInitDone();
    // The settings are kept across an end without warning (a pulled battery) too, not only
    // across standby, power-off and :SAVE:CFG: stored 3 s after a change.
    storeSetupsAfterChanges(3000);
    m_status = QStringLiteral("Running");
}

void MeasSystem::measInit()
{
    qDebug().noquote() << QStringLiteral("SYSTEM Measurement Interval: %1 ms").arg(m_measInterval);
    // The tick only adds up the charge time and stamps no results: it runs on the input polls'
    // beat (a multiple of 100 ms does) instead of waking the process at a moment of its own.
    measTimer()->setTimerType(SystemMonitorThread::BeatTimerType);
    setMeasTimerInterval(m_measInterval);
    startMeasTimer();
}

void MeasSystem::updateResults()
{
    m_chargeTimerSum += uint(m_measInterval);
    // One hour of ticks (on the process's time base).
    if (m_chargeTimerSum > uint(SystemTime::ms(3600000))) {
        callPmgnt(QStringLiteral("resetPmicChargeTimer"));
        m_chargeTimerSum = 0;
    }
}

void MeasSystem::actCalibrationData()
{
    stopMeasTimer();
    SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"));
    if (c) {
        QVariant value;
        QMetaObject::invokeMethod(c, "getValue", Qt::DirectConnection, Q_RETURN_ARG(QVariant, value));
        m_measInterval = value.toInt();
    }
    setMeasTimerInterval(m_measInterval);
    m_driver->setDeviceData();
    writeHwVersionInfoFile();
    startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Start-up completion

void MeasSystem::startComplete(bool complete)
{
    if (!complete) {
        qWarning() << "MeasSystem::startComplete(): Unexpected change to false!";
        return;
    }
    if (!m_guiReadyMap->isKeyAvailable(m_appIdLastVisible->getValue())) {
        m_appIdLastVisible->setValue(QStringLiteral("SYSTEM"));
        m_appIdVisible->setValue(QStringLiteral("SYSTEM"));
    }
    if (!m_guiReadyMap->isKeyAvailable(m_appIdCurrent->getValue()))
        m_appIdCurrent->setValue(QStringLiteral("SYSTEM"));
    if (!m_refusedCurrentApps.contains(QStringLiteral("SYSTEM")))
        m_refusedCurrentApps << QStringLiteral("SYSTEM");

    connect(dispOffTimer, &QTimer::timeout, this, &MeasSystem::switchDisplayOff, Qt::UniqueConnection);
    changeDispOffInterval(m_displayOff->getValue());
    connect(autoOffTimer, &QTimer::timeout, this, &MeasSystem::checkForAutoOff, Qt::UniqueConnection);
    changeAutoOffInterval(m_autoOff->getValue());

    m_startComplete = true;

    qDebug() << "(DEV)" << "void MeasSystem::startComplete(bool)" << ":" << "!!!!!!!!! ==> Now switch ON USB Power";
    m_driver->setUsbMode(m_usbMode->getString());

    if (m_swUpdate->getValue()) {
        QFile::remove(InstrumentRoot::path(QStringLiteral("/etc/pointercal")));
        QDir().mkpath(InstrumentRoot::path(QStringLiteral("/etc")));
        QFile::copy(InstrumentRoot::path(QStringLiteral("/norv/calibfs/pointercal")),
                    InstrumentRoot::path(QStringLiteral("/etc/pointercal")));
        m_startCounter->forceSetValue(updateStartCounter(true));
        for (const QString &service : getRegisteredWyxApps())
            m_appFwUpdateMap->forceSetValue(service.mid(int(qstrlen(appPrefix))), true);
        connect(m_appFwUpdateMap, SIGNAL(setupChanged()), this, SLOT(checkUpdateStatus()), Qt::UniqueConnection);
        broadcast(QStringLiteral("updateFirmware"));
    } else {
        broadcast(QStringLiteral("instStartComplete"));
    }
}

int MeasSystem::updateStartCounter(bool reset)
{
    const QString dir = InstrumentRoot::path(QStringLiteral("/norv/datafs/internal/SYSTEM"));
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/strtCnt.dat"));
    qint32 count = 1;
    if (file.exists() && !reset) {
        count = 0;
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            in >> count;
            if (in.status() != QDataStream::Ok)
                count = 0;
            file.close();
        }
    }
    ++count;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QDataStream out(&file);
        out << count;
        file.close();
    }
    return count - 1;
}

// ---------------------------------------------------------------------------------------------
// Log directory

void MeasSystem::checkVarLogDir()
{
    const QDir dir(InstrumentRoot::path(QStringLiteral("/var/log")));
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.filePath();
        qint64 limit = -1;
        if (path.contains(QLatin1String("kern.log")))
            limit = 204800;
        else if (path.contains(QLatin1String("output")))
            limit = 102400;
        else if (path.contains(QLatin1String("error")))
            limit = 102400;
        if (limit < 0 || entry.size() <= limit)
            continue;
        // Emptied in place (the writer keeps its descriptor), never through a shell.
        QFile file(path);
        if (!file.resize(0))
            qWarning() << "MeasSystem::checkVarLogDir(): unable to truncate " << path;
    }
}

void MeasSystem::validateProjectName()
{
    qDebug() << "(DEV)" << "void MeasSystem::validateProjectName()" << ":" << "Entered";
    if (!m_projectList->isKeyAvailable(m_projectName->getValue()))
        m_projectName->setValue(QStringLiteral("default"));
}

void MeasSystem::wiredIpV4AddressChanged() {}
void MeasSystem::wifiIpModeChanged(int, QString) {}
void MeasSystem::wifiIpAddrChanged(QString) {}
void MeasSystem::wifiIpGateChanged(QString) {}
void MeasSystem::wifiIpMaskChanged(QString) {}

// ---------------------------------------------------------------------------------------------
// Senders of the bus signals

bool MeasSystem::isInstrumentApplication(const QString &sender) const
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus || sender.isEmpty())
        return false;
    if (sender == QDBusConnection::sessionBus().baseService())
        return true;
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid())
        return false;
    for (const QString &name : names.value()) {
        if (!name.startsWith(QLatin1String(appPrefix)))
            continue;
        const QDBusReply<QString> owner = bus->serviceOwner(name);
        if (owner.isValid() && owner.value() == sender)
            return true;
    }
    qWarning() << "(WRN) signal from " << sender << " ignored: it owns no application service";
    return false;
}

void MeasSystem::onSetActiveLed(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    if (args.size() != 2 || !isInstrumentApplication(message.service()))
        return;
    updateActiveLed(args.at(0).toString(), args.at(1).toInt());
}

void MeasSystem::onSetLaserLed(const QDBusMessage &message)
{
    const QVariantList args = message.arguments();
    if (args.size() != 2 || !isInstrumentApplication(message.service()))
        return;
    setLaserLed(args.at(0).toString(), args.at(1).toInt());
    followLitApplication(args.at(0).toString(), args.at(1).toInt(), message.service());
}

void MeasSystem::onRstInstrument(const QDBusMessage &message)
{
    if (isInstrumentApplication(message.service()))
        performInstrumentReset();
}

void MeasSystem::onMeasResultsStored(const QDBusMessage &message)
{
    if (!isInstrumentApplication(message.service()))
        return;
    const QVariantList args = message.arguments();
    if (args.size() == 2 || args.size() == 3)
        callNewResultsSaved(args.at(0).toString(), args.at(1).toStringList(), args.value(2).toString());
}

void MeasSystem::onMeasResultsDeleted(const QDBusMessage &message)
{
    if (!isInstrumentApplication(message.service()))
        return;
    const QVariantList args = message.arguments();
    if (args.size() == 3)
        callResultsDeleted(args.at(0).toString(), args.at(1).toString(), args.at(2).toStringList());
}
