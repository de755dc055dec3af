#include "tier1process.h"

#include "cablecommands.h"
#include "configfields.h"
#include "devdatamgrbbpowfull.h"
#include "devdatamgrdori1ze.h"
#include "devdatamgrlaser.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410appfiles.h"
#include "laserauxfunc.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "mcuinterface.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupmapmapitem.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"

#include <QDateTime>
#include <QDir>
#include <QDebug>
#include <QStateMachine>
#include <QTimer>

Tier1Process::Tier1Process(QString appId, const QString &suffix, bool secondPowerMeter)
    : MeasFiberComApp(appId)
{
    m_laserAux = new LaserAuxFunc(appId, 4, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = suffix;
    const QString upper = appId.toUpper();
    useAppDataFolder(QStringLiteral("/external/") + upper);

    // both generations' heads keep their calibration in the same layout
    m_devDataMgrHead = new DevDataMgrDori1Ze(Kvx410AppFiles::deviceDataFile(appId), upper == QLatin1String("REVO1") ? "REVO1" : "DORI1ZE");
    m_devDataMgrHead->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgrHead);
    m_devDataMgrLaser = new DevDataMgrLaser(Kvx410AppFiles::deviceDataFile(QStringLiteral("LASER")));
    m_devDataMgrBbpowFull = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));
    if (secondPowerMeter)
        m_devDataMgrBbpowFull2nd =
            new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL") + QStringLiteral("2nd")));

    const QString internalDir = InstrumentRoot::path(QStringLiteral("/norv/datafs/internal/") + upper);
    if (!QDir(internalDir).exists())
        QDir().mkpath(internalDir);

    m_isp = new InputSignalProcessor(&m_samples);
}

Tier1Process::~Tier1Process()
{
    if (s_tier1 == this)
        s_tier1 = nullptr;
    delete m_isp;
    delete m_driver;
    m_driver = nullptr;
    delete m_devDataMgrLaser;
    delete m_devDataMgrBbpowFull;
    delete m_devDataMgrBbpowFull2nd;
    // the optics head's device data stays registered with the framework until the base is gone
}

QString Tier1Process::qsmErrorName(int code)
{
    static const char *const names[] = {"QSM_NO_ERROR",
                                        "QSM_UNEXPECTED_SIGNAL",
                                        "QSM_REJECTED_CONNECTION",
                                        "QSM_INSTRUMENTS_INCOMPATIBEL",
                                        "QSM_UNEXPECTED_RESPONSE",
                                        "QSM_NO_INPUT_SIGNAL_AVAILABLE",
                                        "QSM_UNEXPECTED_MESSAGE_RECEIVED",
                                        "QSM_REMOTE_CONNECTION_TIMEOUT",
                                        "QSM_CONFIG_MESSAGE_ERROR",
                                        "QSM_SETUP_CONFIG_ERROR",
                                        "QSM_SIGNAL_LOST",
                                        "QSM_MEAS_ERROR",
                                        "QSM_REF_ERROR",
                                        "TMO_IDLE_MSG_ERROR",
                                        "QSM_TIMER_ERROR",
                                        "QSM_AUTO_TEST_CANCEL"};
    if (code < 0 || code >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QString::fromLatin1(names[code]);
}

QString Tier1Process::qsmTimeoutName(int kind)
{
    static const char *const names[] = {"QSM_TMO_ERROR",     "QSM_TMO_REMOTE_CONNECTION", "QSM_TMO_IDN_MSG",
                                        "QSM_TMO_REF_ERROR", "QSM_TMO_IDLE_ERROR",        "QSM_TMO_DEADLOCK_ERROR"};
    if (kind < 0 || kind >= int(sizeof(names) / sizeof(names[0])))
        return QStringLiteral("Unknown error)");
    return QString::fromLatin1(names[kind]);
}

Tier1Process *Tier1Process::tier1Instance()
{
    return qobject_cast<Tier1Process *>(appInstance);
}

void Tier1Process::printStateBanner(const char *state)
{
    qDebug() << "\n***********************************";
    qDebug() << "  " << state;
    qDebug() << "***********************************";
}

// ---------------------------------------------------------------------------------------------
// Storing

bool Tier1Process::prepareDataStoring()
{
    if (m_storingData) {
        qDebug() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    m_storingData = true;
    connect(this, &MeasApp::updateResultsFinished, this, &Tier1Process::doDataStoring, Qt::UniqueConnection);
    return true;
}

void Tier1Process::immediateResultsMoved(const QStringList &files)
{
    if (!files.isEmpty() && m_autoTestRsltSvdSetup)
        m_autoTestRsltSvdSetup->forceSetValue(true);
}

void Tier1Process::finishDataStoring()
{
    disconnect(this, &MeasApp::updateResultsFinished, this, &Tier1Process::doDataStoring);
    m_storingData = false;
}

bool Tier1Process::storeResultPair(const QString &base, unsigned int number,
                                   const std::function<bool(int, const QString &)> &write)
{
    QStringList paths;
    for (int n = 1; n <= 2; ++n) {
        QString digits = QString::number(number + unsigned(n));
        prependLeadingZeros(digits);
        paths << base + QLatin1Char('.') + digits + storSuffix;
    }
    return storeResultSet(m_storeDir, paths, write).size() == paths.size();
}

bool Tier1Process::processSaveMessage()
{
    // The Remote unit answers its user by the word that comes back: "SAVE_ACK" "TRUE" once the
    // pair is written, "FALSE" for a store not made.
    if (!m_storAvailable || !m_storAvailable->getValue()) {
        qDebug() << "SAVE from the partner: storage is not available";
        sendFiberComMessage(QStringLiteral("SAVE_ACK"), QStringLiteral("FALSE"));
        return false;
    }
    cleanImmediateStorage(storSuffix);
    m_immediateStore = true;
    m_storWriteBusy->forceSetValue(true);
    m_storeDir = QStringLiteral("/var/tmp");
    m_storeFileName = QStringLiteral("revo1_imm");
    if (!prepareDataStoring()) {
        sendFiberComMessage(QStringLiteral("SAVE_ACK"), QStringLiteral("FALSE"));
        return false;
    }
    m_partnerSaveAnswerPending = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Link states and keep-alive answers

void Tier1Process::PrepareMeasIdleEntered()
{
    printStateBanner("State PrepareMeasIdle");
    QTimer::singleShot(PrepareMeasIdleMs, this, &Tier1Process::qsmPrepareMeasIdleDone);
}

void Tier1Process::processTestSetupNameChanged(QString name)
{
    Q_UNUSED(name)
    if (m_devTypeSetup->getValue() == 0) {
        emit operModeChanged();
        return;
    }
    m_storAvailable->forceSetValue(false);
    m_autoTestRsltSvdSetup->forceSetValue(true);
    m_autoTestRsltAvlbSetup->forceSetValue(false);
    makeResultsInvalid();
}

void Tier1Process::sendIdleMessageAck()
{
    sendFiberComMessage(QStringLiteral("IDLE_MSG_ACK"), createATSMsg());
}

void Tier1Process::sendObserveMessageAck()
{
    if (m_driver && m_driver->fiberComm())
        m_driver->fiberComm()->clearUART();
    sendFiberComMessage(QStringLiteral("OBSERVE_MSG_ACK"), createATSMsg());
}

// ---------------------------------------------------------------------------------------------
// Fiber-link path: the own laser behind multiplexer position 1 transmits, the meter receives.

void Tier1Process::openFiberComPath()
{
    selectLaserMux(1);
    if (FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr) {
        link->open();
        link->clearUART();
    }
}

void Tier1Process::closeFiberComUART()
{
    if (FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr)
        link->close();
}

void Tier1Process::openFiberComUART()
{
    if (FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr) {
        link->close();
        link->open();
    }
}

void Tier1Process::enableFiberComTx()
{
    setSingleLaserSource(0);
    selectLaserMux(1);
}

void Tier1Process::reopenFiberComPath()
{
    enableFiberComTx();
    enableFiberComRx();
    openFiberComUART();
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void Tier1Process::factoryDefaultCommand()
{
    SetupComponentManager::getInstance()->setToDefault();
    // the program's invalidation: a test judged before the reset is no longer available to store
    if (Tier1Process *app = tier1Instance())
        app->makeResultsInvalid();
    else
        ResultComponentManager::getInstance()->makeResultsInvalid();
    appInstance->getParser()->reply.clear();
}

void Tier1Process::actCalibrationDataCommand()
{
    QString reply;
    if (Tier1Process *app = tier1Instance())
        app->actCalibrationData();
    else
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void Tier1Process::cableListCopyCommand()
{
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    Tier1Process *app = tier1Instance();
    QStringList params;
    for (int n = 0; n < 4; ++n)
        params << parser->GetParameter(n).toString();
    if (!app || !app->m_cableList || !CableCommands::addCable(*app->m_cableList, app->m_testSetups, params))
        createCommandError(reply);
    parser->reply = reply;
}

void Tier1Process::storeWriteCommand()
{
    appInstance->getParser()->reply = QStringLiteral("Parser Error: -113");
}

// ---------------------------------------------------------------------------------------------
// *RST and firmware

void Tier1Process::resetMeasApplication()
{
    m_measAppRstDone->forceSetValue(false);
    if (m_devTypeSetup->getValue() != 0) {
        makeResultsInvalid();
        m_toneEnab->setToDefault();
        m_settUi->setToDefault();
        m_autoTestStat->forceSetValue(0);
        m_autoTestErrCode->forceSetValue(0);
        activateMeasApplication(false);
        removeApplicationFromRstMap();
    } else if (m_inactive) {
        qDebug() << "Application is not active, so perform standard *RST";
        makeResultsInvalid();
        MeasApp::resetMeasApplication();
    } else if (m_measAct->getValue() && m_stateMachine->isRunning()) {
        connect(m_stateMachine, &QStateMachine::stopped, this, &Tier1Process::stateMachineReadyForReset,
                Qt::UniqueConnection);
        stopMeasuring();
        makeResultsInvalid();
        return;
    } else {
        // not measuring, or no link running whose stop could be waited for
        MeasApp::resetMeasApplication();
    }
    m_measAppRstDone->forceSetValue(true);
}

void Tier1Process::stateMachineReadyForReset()
{
    disconnect(m_stateMachine, &QStateMachine::stopped, this, &Tier1Process::stateMachineReadyForReset);
    m_instSyncSetup->forceSetValue(false);
    m_instCnct->forceSetValue(false);
    MeasApp::resetMeasApplication();
    m_measAppRstDone->forceSetValue(true);
}

void Tier1Process::rstCommandFinished()
{
    const QString tag = m_appId.toUpper();
    if (m_inactive) {
        qDebug().noquote() << tag << "is inactive, nothing to do at end of *RST";
        return;
    }
    qDebug().noquote() << tag << "is the active application - Restart the state machine.";
    startMeasuring();
}

void Tier1Process::updateFirmware()
{
    const QString version = m_driver->mcuInterface() ? m_driver->mcuInterface()->getSwVersion() : QString();
    qDebug() << "Actual MCU firmware version: " << version;
    MeasApp::updateFirmware();
}

void Tier1Process::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    beforeStandby();
    m_standbyStart = QDateTime::currentMSecsSinceEpoch();
    if (!m_inactive && m_stateMachine->isRunning()) {
        connect(m_stateMachine, &QStateMachine::stopped, this, &Tier1Process::stateMachineReadyForStandby,
                Qt::UniqueConnection);
        if (m_driver->fiberComm())
            m_driver->fiberComm()->close();
        stopMeasuring();
        darkenForStandby();
        m_driver->hwPrepareToStandby();
        return;
    }
    if (!m_inactive) {
        // the head is ours but no link runs: park it all the same
        stopMeasTimer();
        darkenForStandby();
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    qDebug().noquote() << "-> Inactive" << m_appId.toUpper() << "application is ready for standby after: "
                       << QDateTime::currentMSecsSinceEpoch() - m_standbyStart << " ms";
    m_status = QStringLiteral("ReadyForStandby");
}

void Tier1Process::stateMachineReadyForStandby()
{
    disconnect(m_stateMachine, &QStateMachine::stopped, this, &Tier1Process::stateMachineReadyForStandby);
    storeSetups(m_setupFilePath);
    qDebug() << "---> State machine is now stopped, ready for standby after: "
             << QDateTime::currentMSecsSinceEpoch() - m_standbyStart << " ms";
    m_status = QStringLiteral("ReadyForStandby");
}

// A sleeping unit sends no light: a partner that looks for this unit meanwhile (its link timed
// out, its program started again) would take a lit laser for this unit's answer, or for a signal
// it cannot place, and start its link again and again instead of waiting with its own tone on.
void Tier1Process::darkenForStandby()
{
    m_driver->setStandbyDark(true);
    m_driver->switchLasersOff();
    m_laserAux->controlActiveLed(false);
}

void Tier1Process::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    m_driver->setStandbyDark(false);
    if (m_driver->hwResumeFromStandby()) {
        if (m_driver->isMcuBusy()) {
            qDebug() << "resumeFromStandby(): MCU is still busy, try it later again!";
            QTimer::singleShot(ResumeRetryMs, this, &Tier1Process::resumeFromStandby);
            return;
        }
        if (m_driver->mcuInterface())
            m_driver->mcuInterface()->performMcuInitSequence();
        m_driver->switchLaserOff();
        afterResume();
        startMeasuring();
    }
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Immediate store: the Remote unit has the Local unit store the pair's test

void Tier1Process::storeImmediateCommand()
{
    qDebug() << "(DEV)" << (s_tier1 ? s_tier1->qualified("static void %1::storeImmediate()") : QString()) << ":"
             << (s_tier1 ? s_tier1->qualified("%1::storeImmediate()") : QString());
    Tier1Process *app = s_tier1;
    if (!app || app->m_devTypeSetup->getValue() == 0) {
        MeasApp::storeImmediate();
        return;
    }
    QString reply;
    // Answered once the Local unit has said whether it wrote the pair (its "SAVE_ACK").
    if (app->m_storWriteBusy->getValue() || !app->m_instSyncSetup->getValue() || !app->m_storAvailable->getValue()
        || !app->awaitedPartnerStore().isEmpty()) {
        createCommandError(reply);
    } else {
        app->sendFiberComMessage(QStringLiteral("SAVE"), QString());
        app->awaitPartnerStore(QStringLiteral("SAVE"), PartnerStoreTimeoutMs, reply);
    }
    appInstance->getParser()->reply = reply;
}

void Tier1Process::storeImmediateRenameCommand()
{
    Tier1Process *app = s_tier1;
    if (!app || app->m_devTypeSetup->getValue() == 0) {
        MeasApp::storeImmediateRename();
        return;
    }
    RemoteCommandParser *parser = appInstance->getParser();
    QString reply;
    const QString project = parser->GetParameter(0).toString();
    const QString name = parser->GetParameter(1).toString();
    // the partner refuses names that break the file-name rule; so does the command here
    // Answered once the Local unit has said whether it stored the pair under the name.
    if (app->m_storWriteBusy->getValue() || !app->m_instSyncSetup->getValue() || !app->awaitedPartnerStore().isEmpty()
        || !RemoteCommandParser::evaluateFileName(project) || !RemoteCommandParser::evaluateFileName(name)) {
        createCommandError(reply);
    } else {
        app->sendFiberComMessage(QStringLiteral("SAVE_RENAME"), ConfigFields::join({project, name}));
        app->awaitPartnerStore(QStringLiteral("SAVE_RENAME"), PartnerStoreTimeoutMs, reply);
    }
    parser->reply = reply;
}

void Tier1Process::storeImmediateRenameFromRemote(const QString &project, const QString &name)
{
    // the names arrive over the fiber and become a directory and a file name here
    const auto answer = [this](bool stored) {
        sendFiberComMessage(QStringLiteral("SAVE_RENAME_ACK"), stored ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    };
    if (!RemoteCommandParser::evaluateFileName(project) || !RemoteCommandParser::evaluateFileName(name)) {
        qWarning() << "SAVE_RENAME from the partner refused: " << project << name;
        answer(false);
        return;
    }
    if (!m_renamePending)
        bufferProjectAndFileName(project, name);
    if (m_storWriteBusy->getValue()) {
        m_renamePending = true;
        m_remoteRenameProject = project;
        m_remoteRenameName = name;
        connect(m_storWriteBusy, &SetupBool::setupChanged, this, &Tier1Process::retriggerStoreImmediateRenameFromRemote,
                Qt::UniqueConnection);
        return;
    }
    m_renamePending = false;
    const QString reply = storeImmediateFile(m_bufferedNames.value(0), m_bufferedNames.value(1), storSuffix, 30);
    if (!reply.isEmpty())
        qWarning() << "SAVE_RENAME from the partner failed: " << reply;
    answer(reply.isEmpty());
}

void Tier1Process::retriggerStoreImmediateRenameFromRemote()
{
    disconnect(m_storWriteBusy, &SetupBool::setupChanged, this, &Tier1Process::retriggerStoreImmediateRenameFromRemote);
    storeImmediateRenameFromRemote(m_remoteRenameProject, m_remoteRenameName);
}
