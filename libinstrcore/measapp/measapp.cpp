#include "measapp.h"

#include "commoncmdexec.h"
#include "devdatamgr.h"
#include "hwdriverinterface.h"
#include "instrroot.h"
#include "labelnumber.h"
#include "measappbus_p.h"
#include "remotecommandparser.h"
#include "measappkinds_p.h"
#include "measstamp.h"
#include "setupcomponentmanager.h"
#include "servicename.h"
#include "setupdevdatainterface.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"
#include "systemclock.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QDateTime>
#include <QHash>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

MeasApp *MeasApp::appInstance = nullptr;
QDateTime &MeasApp::measTimestamp = MeasStamp::measTimestamp;
qint64 MeasApp::measFrameCounter = 0;
QString &MeasApp::theSoftwareVersion = MeasStamp::theSoftwareVersion;
QString MeasApp::remoteLockOwner = QStringLiteral("NONE");
QString MeasApp::storSuffix;
DevDataMgr *MeasApp::deviceDataMgr = nullptr;

namespace {

const char *const storageRoot = "/norv/datafs/external/storage";
const char *const accessSettingsFile = "/norv/datafs/settings/remote_access.conf";

const EnumStrTable testResultTable[] = {{0, "PASS"}, {1, "FAIL"}};

// A bus name that another process holds belongs to a second instance of this program: the first
// one drives the devices (serial lines, kernel driver nodes, the optics a partner unit talks to).
// This one says so and ends at once, before the derived class opens anything. A name refused for
// another reason (no bus) leaves the process running without it, as before.
void endIfAnotherInstanceHolds(QDBusConnection bus, const QString &service)
{
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return;
    const QDBusReply<QString> owner = names->serviceOwner(service);
    if (!owner.isValid() || owner.value().isEmpty() || owner.value() == bus.baseService())
        return;
    const QDBusReply<uint> pid = names->servicePid(service);
    qCritical().noquote() << QStringLiteral("Another instance is running: the bus name \"%1\" is held by process %2. "
                                            "This one ends without opening any device.")
                                 .arg(service, pid.isValid() ? QString::number(pid.value()) : owner.value());
    std::fflush(stderr);
    // Nothing of this process is worth tearing down (no device is open, the tick never ran); an
    // exit that runs the library's destructors could meet Qt's bus thread halfway.
    std::_Exit(EXIT_FAILURE);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, tick, lifecycle

MeasApp::MeasApp(QString appId)
    : QObject(nullptr)
    , m_appId(appId)
    , m_status(QStringLiteral("Initializing"))
    , m_bufferedNames(2)
{
    m_serviceName = QStringLiteral("com.norv.wyx.app.") + m_appId;
    m_setupFilePath = QStringLiteral("/norv/datafs/WYX-AppDir/settings/SetupStoreFile_.txt");
    m_setupFilePath.replace(QStringLiteral(".txt"), m_appId + QStringLiteral(".txt"));

    QDir().mkpath(InstrumentRoot::path(QString::fromLatin1(storageRoot) + QStringLiteral("/default")));

    // (registered so that no later call of this process meets Qt's bus thread taking the name in)
    if (!registerServiceName(QDBusConnection::sessionBus(), m_serviceName)) {
        qWarning() << "D-Bus Service Name registration failed for: " << m_serviceName;
        endIfAnotherInstanceHolds(QDBusConnection::sessionBus(), m_serviceName);
    }

    m_parser = new RemoteCommandParser(m_appId);

    m_measTimer = new QTimer(this);
    m_measTimer->setSingleShot(false);
    // Precise: a coarse timer may fire up to 5 % early, and the tick stamps every result.
    m_measTimer->setTimerType(Qt::PreciseTimer);
    m_measTimer->setInterval(200);
    connect(m_measTimer, &QTimer::timeout, this, &MeasApp::processTimerTick);

    appInstance = this;
}

MeasApp::~MeasApp()
{
    delete m_parser;
    m_parser = nullptr;
    MeasApp::storeSetups(m_setupFilePath);
    SetupComponentManager::releaseInstance();
    ResultComponentManager::releaseInstance();
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/MEAS_APPL_OBJ"));
    QDBusConnection::sessionBus().unregisterService(m_serviceName);
    if (appInstance == this)
        appInstance = nullptr;
}

void MeasApp::startMeasTimer()
{
    m_measTimer->start();
}

void MeasApp::stopMeasTimer()
{
    m_measTimer->stop();
}

void MeasApp::setMeasTimerInterval(int intervalMs)
{
    m_measTimer->stop();
    m_measTimer->setInterval(intervalMs);
}

void MeasApp::processTimerTick()
{
    measTimestamp = SystemClock::now();
    ++measFrameCounter;
    updateResults();
}

QString MeasApp::getMeasApplicationStatus() const
{
    return m_status;
}

void MeasApp::terminateMeasApplication()
{
    qDebug() << "Terminating application: " << m_appId;
    m_status = QStringLiteral("Terminating");
    QCoreApplication::quit();
}

void MeasApp::prepareToStandby()
{
    qDebug() << m_appId << " : prepareToStandby()";
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasApp::resumeFromStandby()
{
    qDebug() << m_appId << " :resumeFromStandby()";
    m_status = QStringLiteral("Running");
}

void MeasApp::instStartupComplete()
{
    qDebug() << "MeasApp::instStartupComplete()";
}

void MeasApp::activateMeasApplication(bool)
{
}

// ---------------------------------------------------------------------------------------------
// Setups

bool MeasApp::isInSettingsDirectory(const QString &fileName) const
{
    // Compared after "." and ".." parts are resolved, so a name cannot climb out of the
    // directory; relative names are refused (they would land wherever the process runs).
    if (!fileName.startsWith(QLatin1Char('/')))
        return false;
    const QFileInfo file(QDir::cleanPath(fileName));
    const QString name = file.fileName();
    return file.path() == QDir::cleanPath(QFileInfo(m_setupFilePath).path()) && !name.isEmpty()
           && name != QLatin1String(".") && name != QLatin1String("..");
}

void MeasApp::storeSetups(QString fileName)
{
    if (fileName.isEmpty())
        fileName = m_setupFilePath;
    qDebug() << "MeasApp::storeSetups():" << m_appId << " storeSetups to file: " << fileName;
    // The bus may name any file: setups are written only into the process's settings directory,
    // never over another file of the instrument.
    if (!isInSettingsDirectory(fileName)) {
        qWarning() << "MeasApp::storeSetups(): refused, not in the settings directory"
                   << QFileInfo(m_setupFilePath).path() << ":" << fileName;
        return;
    }
    const QString path = InstrumentRoot::path(fileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    SetupComponentManager::getInstance()->store(path);
}

void MeasApp::storeSetupsAfterChanges(int delayMs)
{
    m_storeAfterChange = new QTimer(this);
    m_storeAfterChange->setSingleShot(true);
    m_storeAfterChange->setInterval(delayMs);
    connect(m_storeAfterChange, &QTimer::timeout, this, [this] { storeSetups(m_setupFilePath); });
    // Started by the first change only: a setting that changes all the time is still stored.
    auto startOnce = [this] {
        if (!m_storeAfterChange->isActive())
            m_storeAfterChange->start();
    };
    SetupComponentManager *setups = SetupComponentManager::getInstance();
    for (const QString &name : setups->getUserDataInfo()) {
        SetupComponent *setup = setups->getSetupItemPtr(name);
        if (setup && setup->isSaveable())
            connect(setup, &SetupComponent::signalNotify, m_storeAfterChange, startOnce);
    }
}

void MeasApp::restoreSetups(QString fileName)
{
    if (!fileName.isEmpty()) {
        qDebug() << m_appId << " restoreSetups from file: " << fileName;
        SetupComponentManager::getInstance()->restore(InstrumentRoot::path(fileName));
    }
    updateLinkCountMap();
    // At start the program opens the project's storage directory right after this; that
    // first reading of the directory needs no second count (see storageNamesChanged()).
    m_linkCountedAtStart = m_status == QLatin1String("Initializing");
}

void MeasApp::storageNamesChanged()
{
    // The count depends on the project, its label and the files in the project's directory.
    // While the program is still starting, nothing stores or removes results, and the project
    // and the label were read for the count just before: the first list read here (the
    // directory opened at start) would give the same count with four more bus round trips.
    // Later changes of the project or the label count again through their own signals.
    const bool countedJustNow = m_linkCountedAtStart && m_status == QLatin1String("Initializing");
    m_linkCountedAtStart = false;
    if (!countedJustNow)
        updateLinkCountMap();
}

QString MeasApp::currentProjectName()
{
    // An empty answer (no project, or no answer) is asked again, as it always was.
    if (m_status == QLatin1String("Initializing") && !m_projectReadAtStart.isEmpty())
        return m_projectReadAtStart;
    return m_projNameIf->getValue().value();
}

void MeasApp::setToDefault()
{
    SetupComponentManager::getInstance()->setToDefault();
}

void MeasApp::restoreHardwareSettings(QVector<SetupComponent *> &components)
{
    for (SetupComponent *component : components) {
        if (!component)
            continue;
        qDebug() << "Restore: " << component->getName();
        component->updateHardware();
    }
}

void MeasApp::addChildMapName(QString name)
{
    qDebug() << "Add " << name << " to child map names list.";
    m_childMapNames << name;
}

void MeasApp::synchronizeChildMaps()
{
    for (const QString &name : qAsConst(m_childMapNames)) {
        auto *map = qobject_cast<SetupMapMapItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(name));
        if (map)
            map->mergeFromDefaultMap();
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

void MeasApp::registerDriver(HWDriverInterface *driver)
{
    qDebug() << QStringLiteral("MeasApp::registerDriver(): ") + (driver ? driver->driverName() : QString()) + '\n';
    SetupComponentManager::getInstance()->setHWDriverInterface(driver);
    ResultComponentManager::getInstance()->setHWDriverInterface(driver);
}

void MeasApp::registerDevDataManager(DevDataMgr *manager)
{
    deviceDataMgr = manager;
    SetupComponentManager::getInstance()->setDeviceDataInterface(manager);
}

void MeasApp::reloadRegisterDevDataManager(DevDataMgr *manager)
{
    SetupComponentManager::getInstance()->reloadDevDataManager(manager);
}

void MeasApp::checkAppDirectories(QString appDir)
{
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/datafs") + appDir + QStringLiteral("/settings")));
}

void MeasApp::checkDeviceDriver(const QFileInfo &node)
{
    if (QFileInfo::exists(InstrumentRoot::path(node.filePath())))
        return;
    const QString frame(68, QLatin1Char('!'));
    qDebug().noquote() << frame;
    qCritical() << "PANIC: Linux device driver " << node.filePath() << "doesn't exist!";
    qDebug().noquote() << frame;
}

void MeasApp::printApplInfo()
{
}

void MeasApp::useAppDataFolder(const QString &folder)
{
    checkAppDirectories(folder);
    m_appDataDir = QStringLiteral("/norv/datafs") + folder;
}

QString MeasApp::deviceDataFile(const QString &name)
{
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    return QStringLiteral("/norv/calibfs/ConfigFile_") + name.toLower() + QStringLiteral(".dat");
}

void MeasApp::restoreAppSetups(const QString &folder)
{
    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), folder);
    restoreSetups(m_setupFilePath);
}

void MeasApp::followCurrentProject(const QString &whenNone)
{
    if (!m_storNames)
        return;
    const QString project = currentProjectName();
    m_storNames->changeActDir(project.isEmpty() && !whenNone.isEmpty() ? whenNone : project);
    if (m_projNameIf)
        connect(m_projNameIf, SIGNAL(setupChanged(QString)), m_storNames, SLOT(changeActDir(QString)));
}

bool MeasApp::registerAppObject(const QString &path, int exportOptions)
{
    if (QDBusConnection::sessionBus().registerObject(path, this, QDBusConnection::RegisterOptions(exportOptions)))
        return true;
    qDebug().noquote() << "D-Bus registration of" << path << "failed";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Numbers

double MeasApp::roundDblValue(double value, unsigned int decimals)
{
    const double s = std::pow(10.0, double(decimals));
    const double y = value * s;
    return y > 0 ? std::floor(y + 0.5) / s : std::ceil(y - 0.5) / s;
}

double MeasApp::convertDbmToMilliWatt(double dbm)
{
    return std::pow(10.0, dbm / 10.0);
}

double MeasApp::convertMilliWattToDbm(double milliWatt)
{
    return 10.0 * std::log10(milliWatt);
}

// ---------------------------------------------------------------------------------------------
// Standard components and system links

void MeasApp::createComponents(QString suffix, int resultSizeKb, bool storageEnabled)
{
    // The link count reads the project first when the setups are restored: asked now, the
    // answer comes while the components are made instead of being waited for then.
    if (storageEnabled)
        m_projectNameAsked.reset(new QDBusPendingCall(MeasAppBus::startSystem(QStringLiteral("/PROJ_NAME"), QStringLiteral("getValue"))));
    m_appIdSetup = new SetupString(QStringLiteral("/APP_ID"), m_appId.toUpper(), false, false);
    m_testResult = new ResultEnum(QStringLiteral("/TEST_RSLT"), testResultTable, 2);
    m_testResultComp = m_testResult->getValueComp();
    m_settUi = new SetupMapMapItem(QStringLiteral("/SETT_UI"), true, true);
    m_settUiTmp = new SetupMapMapItem(QStringLiteral("/SETT_UI_TMP"), true, false);
    const QString idn = deviceDataMgr ? deviceDataMgr->getIdnString(',') : QString();
    m_locIdnInfo = new SetupString(QStringLiteral("/LOC_IDN_INFO"), idn, false, false);

    createProjectComponents();
    m_devTypeIf.setMaker(this, QStringLiteral("/DEV_TYPE"), &MeasAppBus::makeSystemProxy<SetupEnumInterface>);
    createStorageComponents(suffix, resultSizeKb, storageEnabled);
    createSetupComponents();
    createResultComponents();
}

// The proxies to the system process's objects are children of this object. Only the project's
// name is a proxy from the start (programs follow its changes); the others are made the first time
// they are used: the process reads the project list and the label with plain calls for its link
// count and follows their changes, and those of the test configurations, with subscriptions of
// its own. Each proxy made while the program starts costs a wait on Qt's bus thread.
void MeasApp::createProjectComponents()
{
    const QString system = MeasAppBus::systemService();
    const QString iface = MeasAppBus::interfaceName();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString changed = QStringLiteral("setupChanged");
    // The first subscription makes Qt follow the system service, so the proxies after it take
    // the owner Qt holds instead of asking the bus for it.
    bus.connect(system, QStringLiteral("/PROJ_LIST"), iface, changed, QStringList(), QString(), this,
                SLOT(updateLinkCountMap()));
    bus.connect(system, QStringLiteral("/LBL_PROJ"), iface, changed, QStringList(), QStringLiteral("s"), this,
                SLOT(updateLinkCountMap()));
    bus.connect(system, QStringLiteral("/TEST_CFG_LIST_PROJ"), iface, changed, QStringList(), QString(), this,
                SLOT(fetchTestConfig()));
    m_projNameIf = new SetupStringInterface(system, QStringLiteral("/PROJ_NAME"), bus, this);
    m_projListIf.setMaker(this, QStringLiteral("/PROJ_LIST"), &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
    m_labelProjIf.setMaker(this, QStringLiteral("/LBL_PROJ"), &MeasAppBus::makeSystemProxy<SetupStringInterface>);
    m_testCfgListProjIf.setMaker(this, QStringLiteral("/TEST_CFG_LIST_PROJ"),
                                 &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
    m_testIdIf.setMaker(this, QStringLiteral("/TEST_ID"), &MeasAppBus::makeSystemProxy<SetupStringInterface>);
    m_cableSetListsIf.setMaker(this, QStringLiteral("/CBL_SET_LISTS"), &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
    m_labelListsIf.setMaker(this, QStringLiteral("/LBL_LISTS"), &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
    m_testProfileListIf.setMaker(this, QStringLiteral("/TEST_PRF_LIST"), &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
}

void MeasApp::createDBusIfcConnections()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/MEAS_APPL_OBJ"), this,
                            QDBusConnection::ExportAllSlots))
        qDebug() << "D-Bus registration of " << "/MEAS_APPL_OBJ" << " failed";

    const QString system = MeasAppBus::systemService();
    const QString path = QStringLiteral("/MEAS_APPL_OBJ");
    const QString iface = MeasAppBus::interfaceName();
    bus.connect(system, path, iface, QStringLiteral("standbyRequested"), this, SLOT(prepareToStandby()));
    bus.connect(system, path, iface, QStringLiteral("resumeFromStandby"), this, SLOT(resumeFromStandby()));
    bus.connect(system, path, iface, QStringLiteral("updateFirmware"), this, SLOT(updateFirmware()));
    bus.connect(system, path, iface, QStringLiteral("instStartComplete"), this, SLOT(instStartCompleteBroadcast()));
    bus.connect(system, path, iface, QStringLiteral("importPictureACMComplete"), this,
                SLOT(updateStorageElementsMap()));

    m_measAppShared = new SetupBoolMeasStat(QStringLiteral("/MEAS_APP_SHARED"), false);
    m_measAppRstDone = new SetupBoolMeasStat(QStringLiteral("/MEAS_APP_RST_DONE"), true);

    // A store, removal or rename the last run did not end is settled before anything is stored.
    if (m_storageEnabled && m_storNames) {
        settleInterruptedResultSet();
        reconcileStoredResultIndex();
    }
    // The broadcast comes once, at the end of the instrument's start-up: a process started after
    // it (started again after it ended) asks instead of waiting for it.
    askWhetherStartupIsComplete();
}

void MeasApp::instStartCompleteBroadcast()
{
    m_instStartupKnown = true;
    instStartupComplete();
}

void MeasApp::askWhetherStartupIsComplete()
{
    // Complete: /INST_STRT_CMPL set and no software update pending (after an update the broadcast
    // comes once every application has answered it). Asked without blocking; a broadcast that
    // comes first makes the answer moot. The system process receives its own broadcast.
    if (m_appId == QLatin1String("system"))
        return;
    auto ask = [this](const QString &path, std::function<void(bool)> then) {
        QDBusMessage message = QDBusMessage::createMethodCall(MeasAppBus::systemService(), path, MeasAppBus::interfaceName(),
                                                              QStringLiteral("getValue"));
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then] {
            watcher->deleteLater();
            const QDBusMessage reply = watcher->reply();
            then(reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool());
        });
    };
    ask(QStringLiteral("/INST_STRT_CMPL"), [this, ask](bool started) {
        if (!started || m_instStartupKnown)
            return;
        ask(QStringLiteral("/SW_UPDT"), [this](bool updating) {
            if (updating || m_instStartupKnown)
                return;
            m_instStartupKnown = true;
            qDebug() << "(DEV)" << "void MeasApp::askWhetherStartupIsComplete()" << ":"
                     << "The instrument's start-up was complete before this process started";
            instStartupComplete();
        });
    });
}

QString MeasApp::getMeasAppObjPathInfo()
{
    return SetupComponentManager::getInstance()->getSetupComponentInfo() + QLatin1Char(',')
           + ResultComponentManager::getInstance()->getResultComponentInfo();
}

void MeasApp::changeMeasApplicationMode(QString newMode)
{
    emit measModeChanged(newMode);
}

void MeasApp::updateLinkCountMap()
{
    qDebug() << "(DEV)" << "virtual void MeasApp::updateLinkCountMap()" << ":";
    if (!m_storageEnabled)
        return;

    // The name asked while the program made its components, if it is still starting; asked
    // now otherwise.
    const std::unique_ptr<QDBusPendingCall> asked = std::move(m_projectNameAsked);
    const QString project = asked && m_status == QLatin1String("Initializing")
                                ? MeasAppBus::answer(*asked).toString()
                                : MeasAppBus::call(m_projNameIf, QStringLiteral("getValue")).toString();
    m_projectReadAtStart = m_status == QLatin1String("Initializing") ? project : QString();
    // The label comes from the project's id prefix and index for a test tool's project, from
    // /LBL_PROJ for any other. All four are asked together, before the type is known, so the
    // count waits for one round trip after the project's name; the answers it does not need are
    // dropped (the reads change nothing in the system process).
    const QString list = QStringLiteral("/PROJ_LIST");
    const QString get = QStringLiteral("getValue");
    QDBusPendingCall typeAsked = MeasAppBus::startSystem(list, get, {project, QStringLiteral("type")});
    QDBusPendingCall indexAsked = MeasAppBus::startSystem(list, get, {project, QStringLiteral("idIndex")});
    QDBusPendingCall prefixAsked = MeasAppBus::startSystem(list, get, {project, QStringLiteral("idPrefix")});
    QDBusPendingCall labelAsked = MeasAppBus::startSystem(QStringLiteral("/LBL_PROJ"), get);
    QString label;
    if (MeasAppBus::answer(typeAsked).toString() == QLatin1String("TEST_TOOL")) {
        label = MeasAppBus::answer(prefixAsked).toString() + LabelNumber::fromStored(MeasAppBus::answer(indexAsked));
    } else {
        label = MeasAppBus::answer(labelAsked).toString();
    }
    RemoteCommandParser::createEncodedFileName(label, RemoteCommandParser::fileNameMaxCharacters);

    int count = 0;
    // A project name from the system process is a single path component.
    if (!project.isEmpty() && !project.contains(QLatin1Char('/')) && project != QLatin1String("..")) {
        const QDir dir(InstrumentRoot::path(QString::fromLatin1(storageRoot) + QLatin1Char('/') + project));
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (!entry.endsWith(storSuffix))
                continue;
            const QString stem = entry.left(entry.size() - storSuffix.size());
            const int dot = stem.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0 && stem.left(dot) == label)
                ++count;
        }
    }
    // The answer is not needed: the count is sent without waiting for it.
    MeasAppBus::postSystem(QStringLiteral("/STOR_LNK_CNT"), QStringLiteral("setValue"),
                     {m_appId.toUpper(), QVariant::fromValue(QDBusVariant(count))});
}

void MeasApp::resetMeasApplication()
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + m_appId;
    SetupMapItemInterface rstMap(MeasAppBus::systemService(), QStringLiteral("/RST_AVLB_APPS"),
                                 QDBusConnection::sessionBus(), nullptr);
    const int sharing = MeasAppBus::call(&rstMap, QStringLiteral("getValue"), {service}).toInt();
    if (sharing == 1)
        activateMeasApplication(true);
    setToDefault();
    activateMeasApplication(false);
    removeApplicationFromRstMap();
}

void MeasApp::removeApplicationFromRstMap()
{
    const QString service = QStringLiteral("com.norv.wyx.app.") + m_appId;
    qDebug() << "Remove entry " << service << " from :RST:AVLB:APPS";
    SetupMapItemInterface rstMap(MeasAppBus::systemService(), QStringLiteral("/RST_AVLB_APPS"),
                                 QDBusConnection::sessionBus(), nullptr);
    MeasAppBus::call(&rstMap, QStringLiteral("removeItem"), {service});
}

void MeasApp::updateFirmware()
{
    SetupMapItemInterface fwMap(MeasAppBus::systemService(), QStringLiteral("/APP_FW_UPD_MAP"),
                                QDBusConnection::sessionBus(), nullptr);
    MeasAppBus::call(&fwMap, QStringLiteral("removeItem"), {m_appId});
}

QString MeasApp::getFullInstrumentNumber()
{
    SetupDevDataInterface proxy(MeasAppBus::systemService(), QStringLiteral("/DEV_DATA_INST_NUMB"),
                                QDBusConnection::sessionBus(), nullptr);
    return proxy.getString();
}

QString MeasApp::getHardwareVersionNumber()
{
    // A device-data setting answers a variant: read through the device-data proxy.
    SetupDevDataInterface proxy(MeasAppBus::systemService(), QStringLiteral("/DEV_DATA_HW_VER_NUMB"),
                                QDBusConnection::sessionBus(), nullptr);
    return proxy.getString();
}

QString MeasApp::getBaseInstrumentNumber()
{
    const QString full = getFullInstrumentNumber();
    const int slash = full.indexOf(QLatin1Char('/'));
    return slash < 0 ? full : full.left(slash);
}

namespace {
// Errors of a call that the system process has not answered yet: it is not on the bus (or has
// not registered the object) as while it starts, or it did not reply within the call's time-out.
bool notAnsweredYet(const QString &errorName)
{
    static const QStringList names{QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
                                   QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
                                   QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                   QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                   QStringLiteral("org.freedesktop.DBus.Error.Timeout")};
    return names.contains(errorName);
}
} // namespace

int MeasApp::getDeviceHwRevision(QString &revision)
{
    // A read the system process does not answer yet is made again (for up to a minute): a
    // revision not yet told is no incorrect one. Only an answer that names no revision is.
    SetupDevDataInterface proxy(MeasAppBus::systemService(), QStringLiteral("/DEV_DATA_DEV_HW_REV"),
                                QDBusConnection::sessionBus(), nullptr);
    QElapsedTimer waited;
    waited.start();
    revision.clear();
    for (bool first = true;; first = false) {
        const QDBusMessage reply = proxy.call(QStringLiteral("getString"));
        if (reply.type() == QDBusMessage::ReplyMessage) {
            revision = reply.arguments().value(0).toString();
            if (!first)
                qDebug().noquote() << "The system process told the hardware revision after" << waited.elapsed() << "ms";
            break;
        }
        if (!notAnsweredYet(reply.errorName()) || waited.elapsed() > HwRevisionWaitMs) {
            qWarning().noquote() << "The system process did not tell the hardware revision:" << reply.errorMessage();
            break;
        }
        if (first)
            qDebug().noquote() << "The system process does not tell the hardware revision yet (" + reply.errorName()
                                      + "): asked again";
        QThread::msleep(200);
    }
    bool ok = false;
    const uint number = revision.mid(4).toUInt(&ok, 10);
    return ok ? int(number) : -1;
}

QStringList MeasApp::getRegisteredWyxApps()
{
    QStringList apps;
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return apps;
    const QDBusReply<QStringList> names = bus->registeredServiceNames();
    if (!names.isValid())
        return apps;
    for (const QString &name : names.value()) {
        if (name.startsWith(QLatin1String("com.norv.wyx.app.")))
            apps << name;
    }
    return apps;
}

QString MeasApp::getAvailableZelApplications()
{
    QStringList ids;
    for (const QString &service : getRegisteredWyxApps())
        ids << service.mid(int(qstrlen("com.norv.wyx.app."))).toUpper();
    return ids.join(QLatin1Char(','));
}

void MeasApp::setActiveLed(QString appId, int state)
{
    MeasAppBus::broadcast(QStringLiteral("setActiveLed"), {appId, state});
}

void MeasApp::setLaserLed(QString appId, int state)
{
    MeasAppBus::broadcast(QStringLiteral("setLaserLed"), {appId, state});
}

void MeasApp::measResultsStored(QString appId, QStringList fileNames, QString project)
{
    if (appInstance && appInstance->m_storeWatch.active && appInstance->m_storeWatch.project == project)
        appInstance->m_storeWatch.announced << fileNames;
    MeasAppBus::broadcast(QStringLiteral("measResultsStored"), {appId, fileNames, project});
}

void MeasApp::measResultsDeleted(QString project, QString appId, QStringList names)
{
    qDebug() << "MeasApp::measResultsDeleted()";
    MeasAppBus::broadcast(QStringLiteral("measResultsDeleted"), {project, appId, names});
}

void MeasApp::sendProjectChangedSignal(int value, QString text)
{
    MeasAppBus::broadcast(QStringLiteral("projDirChanged"), {value, text});
}

// ---------------------------------------------------------------------------------------------
// Common commands that need the process

namespace {
// One word of the remote access settings. The built-in word stands in while the file is missing
// or cannot be read; both are logged (the words themselves never are). A word configured
// empty stays empty: the command it opens is then disabled.
QString accessWord(const QString &key, const QString &builtIn)
{
    const QString path = InstrumentRoot::path(QString::fromLatin1(accessSettingsFile));
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug() << "MeasApp: no remote access settings in" << path << "- built-in words in use";
        return builtIn;
    }
    // QSettings reads a file once per process and tells a format error to the first reader only:
    // a refused file stays refused, as long as it is the same file (its time and size).
    static QHash<QString, QPair<QDateTime, qint64>> refused;
    const QPair<QDateTime, qint64> version(info.lastModified(), info.size());
    QSettings settings(path, QSettings::IniFormat);
    if (!info.isFile() || !info.isReadable() || settings.status() != QSettings::NoError
        || refused.value(path) == version) {
        refused.insert(path, version);
        qWarning() << "MeasApp: remote access settings cannot be read:" << path
                   << "- built-in words in use";
        return builtIn;
    }
    return settings.value(key, builtIn).toString();
}
} // namespace

QString MeasApp::calibrationResetWord()
{
    return accessWord(QStringLiteral("calibrationResetWord"), QStringLiteral("NRV-Cal"));
}

QString MeasApp::lockOverrideWord()
{
    return accessWord(QStringLiteral("lockOverrideWord"), QStringLiteral("UNLCK"));
}

QString MeasApp::saveConfiguration()
{
    if (appInstance)
        appInstance->storeSetups(appInstance->m_setupFilePath);
    return QString();
}

bool MeasApp::deleteCalibrationFile(QString &code, bool *removed)
{
    if (removed)
        *removed = false;
    // An empty configured word disables the reset: it never matches, not even an empty code.
    const QString word = calibrationResetWord();
    if (!appInstance || word.isEmpty() || code != word)
        return false;
    const bool ok = QFile::remove(InstrumentRoot::path(QStringLiteral("/norv/calibfs/ConfigFile_")
                                                       + appInstance->m_appId + QStringLiteral(".dat")));
    if (removed)
        *removed = ok;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Remote-command dispatch

QString MeasApp::executeRemoteCommand(QString pmh, QString par1, QString par2, QString par3, QString par4)
{
    QVector<QString> params{par1, par2, par3, par4};
    if (!m_parser->parseCommand(pmh, params))
        return m_parser->getParserErrorMessage();
    // A reply over the bus's message limit would make the bus drop this process: answer the
    // command error instead.
    if (MeasAppBus::utf8Size(m_parser->reply) > MeasAppBus::maxReplyBytes) {
        qWarning() << "Reply of" << pmh << "too large for the bus:" << m_parser->reply.size() << "characters";
        m_parser->reply.clear();
        QString error;
        createCommandError(error);
        return error;
    }
    return m_parser->reply;
}

RemoteCommandParser *MeasApp::getParser()
{
    return m_parser;
}

void MeasApp::performCommonCommand()
{
    RemoteCommandParser *parser = appInstance->m_parser;
    const QString header = parser->commandHeader;
    QString reply;
    if (header == QLatin1String("*RST")) {
        MeasAppBus::broadcast(QStringLiteral("rstInstrument"), {});
    } else {
        CommonCmdExec *exec = new CommonCmdExec(deviceDataMgr);
        reply = exec->executeCommonCommand(header, parser->GetParameter(0), parser->GetParameter(1),
                                           parser->GetParameter(2), parser->GetParameter(3));
        delete exec;
    }
    parser->reply = reply;
}

void MeasApp::createCommandError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -100");
}

void MeasApp::createSettingsConflictError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -221");
}

void MeasApp::createParameterError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -220");
}

void MeasApp::createMediaFullError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -254");
}

void MeasApp::createMemoryUseError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -290");
}

void MeasApp::createIllegalParamValueError(QString &reply)
{
    reply = QStringLiteral("Parser Error: -224");
}

QString MeasApp::prepareForStringSplit(QString &text)
{
    if (text.contains(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
        return QStringLiteral("\",\"");
    }
    return QStringLiteral(",");
}

// ---------------------------------------------------------------------------------------------
// Test configurations

bool MeasApp::fetchTestConfig()
{
    const QString key = m_appIdSetup ? m_appIdSetup->getValue() : m_appId.toUpper();
    if (!MeasAppBus::call(m_testCfgListProjIf, QStringLiteral("isKeyAvailable"), {key}).toBool())
        return false;
    const QVariantMap config = MeasAppBus::call(m_testCfgListProjIf, QStringLiteral("getValue"), {key}).toMap();
    if (!validateTestConfig(config))
        return false;
    return importTestConfig(config);
}

bool MeasApp::validateTestConfig(QVariantMap)
{
    qDebug() << "MeasApp::validateTestConfig() not implemented for " << m_appId.toUpper();
    return true;
}

QString MeasApp::testConfigRefusal(QVariantMap testConfig)
{
    return validateTestConfig(testConfig) ? QString() : QStringLiteral("Test configuration not valid.");
}

bool MeasApp::importTestConfig(QVariantMap)
{
    qDebug() << "MeasApp::importTestConfig() not implemented for " << m_appId.toUpper();
    return true;
}

void MeasApp::execTestConfigFetch()
{
    QString reply;
    if (!appInstance->fetchTestConfig())
        createSettingsConflictError(reply);
    appInstance->m_parser->reply = reply;
}

void MeasApp::execTestConfigValidation()
{
    RemoteCommandParser *parser = appInstance->m_parser;
    const QJsonDocument doc = QJsonDocument::fromJson(parser->GetParameter(0).toString().toUtf8());
    const QVariantMap config = doc.isObject() ? doc.toVariant().toMap() : QVariantMap();
    parser->reply = appInstance->validateTestConfig(config) ? QStringLiteral("VALID") : QStringLiteral("INVALID");
}
