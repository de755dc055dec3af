// The link with the partner unit: the state machine that finds the partner and keeps the pair
// synchronised, the messages over the fiber and their dispatcher, the keep-alive and the
// configuration the Local unit hands to the Remote unit.
#include "tier1process.h"

#include "configfields.h"
#include "devdatamgr.h"
#include "hwdriverinterfacerevo1.h"
#include "instrroot.h"
#include "inputsignalprocessor.h"
#include "jsonformatter.h"
#include "laserauxfunc.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupcablelist.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "setupmapiteminterface.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "testsetupconfigmapmap.h"

#include <cmath>

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>
#include <QTimer>

const char *const Tier1Process::CompatibleModels[4] = {"KPV420", "KPV421", "KPV430", "KPV431"};

namespace {

const char *const StateNames[] = {"InitialState", "LocalRequestLink", "WaitForSignal", "SignalReceived",
                                  "Connected",    "SetupConfig",      "SyncInstrument", "DoMeasurement",
                                  "MeasIdle",     "PrepareMeasIdle",  "ErrorState"};

void banner(const char *text)
{
    qDebug() << "\n***********************************";
    qDebug() << "  " << text;
    qDebug() << "***********************************";
}

QString systemServiceName()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
}

bool isKeepAlive(const QString &id)
{
    return id == QLatin1String("IDLE_MSG") || id == QLatin1String("IDLE_MSG_ACK") || id == QLatin1String("OBSERVE_MSG")
        || id == QLatin1String("OBSERVE_MSG_ACK");
}

} // namespace

template<class T> T *Tier1Process::setup(const char *path) const
{
    return dynamic_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path)));
}

// The text form of a setting of one of the kinds the configuration carries.
QString Tier1Process::setupText(const char *path)
{
    SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
    if (auto *b = dynamic_cast<SetupBool *>(c))
        return b->getString();
    if (auto *d = dynamic_cast<SetupDouble *>(c))
        return d->getString();
    if (auto *e = dynamic_cast<SetupEnum *>(c))
        return e->getString();
    if (auto *i = dynamic_cast<SetupInt *>(c))
        return i->getString();
    if (auto *s = dynamic_cast<SetupString *>(c))
        return s->getValue();
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Construction of the machine

void Tier1Process::createStateMachine()
{
    for (const char *name : StateNames) {
        auto *state = new QState(m_stateMachine);
        state->setObjectName(QString::fromLatin1(name));
        m_states.insert(QString::fromLatin1(name), state);
    }
    auto st = [this](const char *name) { return static_cast<QState *>(m_states.value(QString::fromLatin1(name))); };
    m_stateMachine->setInitialState(st("InitialState"));

    struct Row
    {
        const char *source;
        void (Tier1Process::*signal)();
        const char *target;
    };
    const Row rows[] = {
        {"InitialState", &Tier1Process::qsmLocalDevice, "LocalRequestLink"},
        {"InitialState", &Tier1Process::qsmRemoteDevice, "WaitForSignal"},
        {"LocalRequestLink", &Tier1Process::qsmInputSignalReceived, "SignalReceived"},
        {"LocalRequestLink", &Tier1Process::qsmExecMeas, "DoMeasurement"},
        {"WaitForSignal", &Tier1Process::qsmInputSignalReceived, "SignalReceived"},
        {"SignalReceived", &Tier1Process::qsmExpectedSignal, "Connected"},
        {"SignalReceived", &Tier1Process::qsmUnexpectedSignal, "ErrorState"},
        {"SignalReceived", &Tier1Process::qsmReflectedSignal, "InitialState"},
        {"Connected", &Tier1Process::qsmRejectConnection, "ErrorState"},
        {"Connected", &Tier1Process::qsmUnexpectedMessageReceived, "ErrorState"},
        {"Connected", &Tier1Process::qsmInputSignalDisconnected, "ErrorState"},
        {"Connected", &Tier1Process::qsmLoopbackMode, "SyncInstrument"},
        {"Connected", &Tier1Process::qsmLocalRemoteMode, "SetupConfig"},
        {"Connected", &Tier1Process::qsmIdnMessageReceived, "SetupConfig"},
        {"Connected", &Tier1Process::qsmTimeout, "ErrorState"},
        {"SetupConfig", &Tier1Process::qsmSetupConfigError, "ErrorState"},
        {"SetupConfig", &Tier1Process::qsmSetupConfigDone, "SyncInstrument"},
        {"SetupConfig", &Tier1Process::qsmTimeout, "ErrorState"},
        {"SyncInstrument", &Tier1Process::qsmSignalLost, "ErrorState"},
        {"SyncInstrument", &Tier1Process::qsmExecMeas, "DoMeasurement"},
        {"SyncInstrument", &Tier1Process::qsmSyncDone, "MeasIdle"},
        {"SyncInstrument", &Tier1Process::qsmTimeout, "ErrorState"},
        {"DoMeasurement", &Tier1Process::qsmSelfRefMeasDone, "InitialState"},
        {"DoMeasurement", &Tier1Process::qsmMeasDone, "PrepareMeasIdle"},
        {"DoMeasurement", &Tier1Process::qsmTimeout, "ErrorState"},
        {"PrepareMeasIdle", &Tier1Process::qsmPrepareMeasIdleDone, "MeasIdle"},
        {"MeasIdle", &Tier1Process::qsmExecMeas, "DoMeasurement"},
        {"MeasIdle", &Tier1Process::qsmTimeout, "ErrorState"},
        {"ErrorState", &Tier1Process::qsmRestart, "InitialState"},
    };
    for (const Row &row : rows)
        st(row.source)->addTransition(this, row.signal, st(row.target));
    for (const char *source : {"LocalRequestLink", "WaitForSignal", "SignalReceived", "Connected", "SetupConfig",
                               "SyncInstrument", "MeasIdle", "ErrorState"})
        st(source)->addTransition(this, &Tier1Process::operModeChanged, st("InitialState"));

    connect(st("InitialState"), &QState::entered, this, &Tier1Process::initStateEntered);
    connect(st("LocalRequestLink"), &QState::entered, this, &Tier1Process::LocalRequestLinkEntered);
    connect(st("WaitForSignal"), &QState::entered, this, &Tier1Process::WaitForSignalEntered);
    connect(st("SignalReceived"), &QState::entered, this, &Tier1Process::SignalReceivedEntered);
    connect(st("Connected"), &QState::entered, this, &Tier1Process::ConnectedEntered);
    connect(st("Connected"), &QState::exited, this, &Tier1Process::ConnectedExited);
    connect(st("ErrorState"), &QState::entered, this, &Tier1Process::ErrorStateEntered);
    connect(st("SetupConfig"), &QState::entered, this, &Tier1Process::SetupConfigEntered);
    connect(st("SetupConfig"), &QState::exited, this, &Tier1Process::SetupConfigExited);
    connect(st("SyncInstrument"), &QState::entered, this, &Tier1Process::SyncInstrumentEntered);
    connect(st("SyncInstrument"), &QState::exited, this, &Tier1Process::SyncInstrumentExited);
    connect(st("DoMeasurement"), &QState::entered, this, &Tier1Process::DoMeasurementEntered);
    connect(st("DoMeasurement"), &QState::exited, this, &Tier1Process::DoMeasurementExited);
    connect(st("MeasIdle"), &QState::entered, this, &Tier1Process::MeasIdleEntered);
    connect(st("MeasIdle"), &QState::exited, this, &Tier1Process::MeasIdleExited);
    connect(st("PrepareMeasIdle"), &QState::entered, this, &Tier1Process::PrepareMeasIdleEntered);
    connect(st("PrepareMeasIdle"), &QState::exited, this, &Tier1Process::PrepareMeasIdleExited);

    m_qsmTimeoutTimer = new QTimer(this);
    m_qsmTimeoutTimer->setSingleShot(true);
    m_qsmTimeoutTimer->setInterval(SupervisionMs);
    connect(m_qsmTimeoutTimer, &QTimer::timeout, this, &Tier1Process::processQsmTimeout);
    m_qsmTmoType = QSM_TMO_ERROR;
    auto repeating = [this](int ms, void (Tier1Process::*slot)()) {
        auto *timer = new QTimer(this);
        timer->setInterval(ms);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    m_measDeadlockTimer = repeating(DeadlockMs, &Tier1Process::processMeasDeadlock);
    m_idleTimer = repeating(IdlePeriodMs, &Tier1Process::sendIdleMessage);
    m_observeTimer = repeating(ObservePeriodMs, &Tier1Process::sendObserveMessage);
    m_swapDisconnectTimer = repeating(SwapDisconnectMs, &Tier1Process::setSwapDisconnect);
    m_superVisionStopTimer = repeating(SupervisionStopMs, &Tier1Process::stopSuperVisionMode);

    connect(m_instSyncSetup, &SetupBoolMeasStat::setupChanged, this, &Tier1Process::syncStatusChanged);
    // The Remote unit offers to store only what the Local unit holds: its word on its results
    // (the configuration's field, "AUTO_TEST_RSLT_AVLB") also while the pair stays synchronised.
    connect(m_autoTestRsltAvlbSetup, &SetupBoolMeasStat::setupChanged, this, [this](bool available) {
        if (m_devTypeSetup->getValue() == 1 && m_instSyncSetup->getValue())
            m_storAvailable->forceSetValue(available);
    });
    // A partner's store is answered once its pair is written.
    connect(m_storWriteBusy, &SetupBool::setupChanged, this, [this](bool busy) {
        if (!busy && m_partnerSaveAnswerPending) {
            m_partnerSaveAnswerPending = false;
            const bool written = QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/revo1_imm.000001") + storSuffix))
                                 && QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/revo1_imm.000002") + storSuffix));
            sendFiberComMessage(QStringLiteral("SAVE_ACK"), written ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
    });
}

void Tier1Process::stopLinkTimers()
{
    for (QTimer *timer : {m_qsmTimeoutTimer, m_measDeadlockTimer, m_idleTimer, m_observeTimer, m_swapDisconnectTimer})
        if (timer)
            timer->stop();
}

// ---------------------------------------------------------------------------------------------
// States

void Tier1Process::initStateEntered()
{
    // the supervision off and at rest: no threshold measurements of its stop are left to run
    m_psmPerform = false;
    stopSuperVisionMode();
    m_psmStopCounter = -1;
    m_stepWhenIdle = m_referenceWhenIdle = false;
    banner("State InitialState");
    stopLinkTimers();
    if (m_driver->isMcuBusy()) {
        qDebug() << "initStateEntered(): MCU is still busy, try it later again!";
        QTimer::singleShot(ResumeRetryMs, this, &Tier1Process::initStateEntered);
        return;
    }
    if (secondPowerMeter()) {
        qDebug() << "HW4820_7003 : selectPowerMeter(2)";
        m_driver->selectPowerMeter(2);
    }
    const int keptLine = m_remDconOutpSig->getValue() == 1 ? 25 : -1;
    if (!(m_outputSignalOption && m_detectedLine == keptLine)) {
        m_driver->switchLasersOff();
        m_laserAux->controlActiveLed(false);
    }
    closeFiberComPath();
    m_qsmTimeoutTimer->setInterval(SupervisionMs);
    disconnect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &Tier1Process::evaluateFiberComMessage);

    m_rxQueue.clear();
    clearRxMessage();
    m_lastTxId.clear();
    m_lastTxPayload.clear();
    m_idleInFlight = false;
    m_observeInFlight = false;
    m_retryCounter = 0;
    m_idleContent.clear();

    m_synced = false;
    m_connected = false;
    m_autoTestCancelPending = false;
    m_partnerInRemoteMode = false;
    m_qsmError = QSM_NO_ERROR;

    m_instCnct->forceSetValue(false);
    m_instSyncSetup->forceSetValue(false);
    if (auto *s = setup<SetupBoolMeasStat>("/INST_SYNC_ERR"))
        s->forceSetValue(false);
    if (auto *s = setup<SetupEnum>("/INST_SYNC_ERR_CODE"))
        s->forceSetValue(0);
    if (auto *s = setup<SetupBoolMeasStat>("/SENS_ABS_TO_REF_BUSY"))
        s->forceSetValue(false);
    if (auto *s = setup<SetupEnum>("/SELF_REF_STAT"))
        s->forceSetValue(0);
    if (auto *s = setup<SetupString>("/REM_IDN_INFO"))
        s->forceSetValue(QString());
    if (auto *s = setup<SetupString>("/REM_CAL_DATE"))
        s->forceSetValue(QString());
    m_autoTestStat->forceSetValue(0);
    m_autoTestErrCode->forceSetValue(0);
    m_dacThrsDone = false;
    m_dacThrsRequest = false;

    setActiveOutput(currentMeasType().startsWith(QLatin1String("SM")) ? 1 : 0);

    SetupMapItemInterface linkCountSync(systemServiceName(), QStringLiteral("/STOR_LNK_CNT_SYNC"),
                                        QDBusConnection::sessionBus());
    const QDBusReply<QStringList> keys = linkCountSync.getAllKeys();
    if (keys.isValid())
        for (const QString &key : keys.value())
            linkCountSync.setValue(key, QString());

    m_enhIdleTmoActive = false;
    m_partnerSerial.clear();

    qDebug() << "m_devType->getValue() = " << m_devTypeSetup->getString();
    qDebug() << "getStateMachineStatus() = " << getStateMachineStatus();
    if (m_devTypeSetup->getValue() == 1) {
        qDebug() << "emit qsmRemoteDevice()";
        emit qsmRemoteDevice();
    } else {
        qDebug() << "emit qsmLocalDevice()";
        emit qsmLocalDevice();
    }
}

void Tier1Process::LocalRequestLinkEntered()
{
    banner("State LocalRequestLink");
    sendPilotTone();
    m_dacThrsRequest = true;
}

void Tier1Process::WaitForSignalEntered()
{
    banner("State WaitForSignal");
    m_dacThrsRequest = true;
    if (m_outputSignalOption && m_devTypeSetup->getValue() == 1)
        sendSignal(m_remDconOutpSig->getValue() == 1 ? 1000 : -1);
}

void Tier1Process::SignalReceivedEntered()
{
    banner("State SignalReceived");
    m_syncStart = QDateTime::currentMSecsSinceEpoch();
}

void Tier1Process::ConnectedEntered()
{
    banner("State Connected");
    m_connected = true;
    m_instCnct->forceSetValue(true);
    connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &Tier1Process::evaluateFiberComMessage,
            Qt::UniqueConnection);
    if (m_devTypeSetup->getValue() == 1) {
        sendPilotTone();
        QTimer::singleShot(PilotToneMs, this, &Tier1Process::localDeactivatePilotTone);
        m_qsmTmoType = QSM_TMO_REMOTE_CONNECTION;
        m_qsmTimeoutTimer->setInterval(RemoteConnectMs);
    } else {
        openFiberComPath();
        if (currentMeasType().endsWith(QLatin1String("Remote"))) {
            m_lastTxId = QStringLiteral("IDN_CMD");
            QTimer::singleShot(IdnRemoteDelayMs, this, &Tier1Process::sendIdnMessage);
        } else {
            m_lastTxId = QStringLiteral("IDN_LOOPBACK");
            QTimer::singleShot(IdnLoopbackDelayMs, this, &Tier1Process::sendIdnMessage);
        }
        m_qsmTmoType = QSM_TMO_IDN_MSG;
        m_qsmTimeoutTimer->setInterval(SupervisionMs);
    }
    m_qsmTimeoutTimer->start();
    // messages that arrived before the dispatcher was connected
    takeNextRxMessage();
}

void Tier1Process::ConnectedExited()
{
    qDebug() << "Exited state Connected";
    m_qsmTimeoutTimer->stop();
    m_qsmTimeoutTimer->setInterval(SupervisionMs);
}

void Tier1Process::sendIdnMessage()
{
    // the state may have moved on while the identification waited
    if (!m_connected)
        return;
    sendFiberComMessage(m_lastTxId, QStringLiteral("*IDN?"));
}

void Tier1Process::localDeactivatePilotTone()
{
    qDebug() << "localDeactivatePilotTone() : stop sending pilot tone (2 kHz)";
    if (m_connected)
        openFiberComPath();
}

void Tier1Process::ErrorStateEntered()
{
    qDebug() << "\n******************************";
    qDebug() << "   State ErrorState / QSM Error: " << m_qsmError << " : " << qsmErrorName(m_qsmError);
    qDebug() << "******************************";
    if (m_driver->fiberComm())
        m_driver->fiberComm()->printData();
    if (m_qsmError == QSM_INSTRUMENTS_INCOMPATIBEL) {
        makeResultsInvalid();
        return;
    }
    if (m_qsmError == QSM_AUTO_TEST_CANCEL && m_partnerInRemoteMode)
        sendFiberComMessage(QStringLiteral("AUTO_TEST_CANCEL"), QString());
    emitRestartSignal();
}

void Tier1Process::emitRestartSignal()
{
    qDebug() << qualified("void %1::emitRestartSignal()");
    emit qsmRestart();
}

void Tier1Process::setSyncError(const QString &codeText)
{
    if (auto *s = setup<SetupBoolMeasStat>("/INST_SYNC_ERR"))
        s->forceSetValue(true);
    if (auto *s = setup<SetupEnum>("/INST_SYNC_ERR_CODE"))
        s->forceSetValue(codeText);
}

void Tier1Process::SetupConfigEntered()
{
    banner("State SetupConfig");
    m_qsmTmoType = QSM_TMO_ERROR;
    if (m_devTypeSetup->getValue() == 1) {
        qDebug() << "SetupConfigEntered() : send answer to IDN";
        QString payload = ownIdentification() + QLatin1Char('|')
            + (MeasApp::deviceDataMgr ? MeasApp::deviceDataMgr->getCalibrationDate() : QString());
        for (double coefficient : {m_tempCoefMmWlen1, m_tempCoefMmWlen2, m_tempCoefMmLength, m_tempCoefSmWlen1,
                                   m_tempCoefSmWlen2, m_tempCoefSmLength})
            payload += QLatin1Char(',') + QString::number(coefficient, 'g', 6);
        sendFiberComMessage(identityAnswerId(), payload);
        if (auto *s = setup<SetupBoolMeasStat>("/SELF_REF_REM_CON"))
            s->forceSetValue(true);
    } else {
        m_qsmTimeoutTimer->setInterval(SetupConfigLocalMs);
        if (m_newRxMessageAvailable && m_rxMessage.msgId == identityAnswerId()) {
            const int code = checkPartnerIdentity();
            if (code != 0) {
                auto *codes = setup<SetupEnum>("/INST_SYNC_ERR_CODE");
                const QString text = codes ? codes->getStringRepresentation(code) : QString::number(code);
                qDebug() << "Instruments are not compatibel: " << code;
                if (auto *s = setup<SetupBoolMeasStat>("/INST_SYNC_ERR"))
                    s->forceSetValue(true);
                if (codes)
                    codes->forceSetValue(code);
                sendFiberComMessage(QStringLiteral("INST_NCMP"), text);
                m_qsmError = QSM_INSTRUMENTS_INCOMPATIBEL;
                m_restartPending = false;
                emit qsmSetupConfigError();
                return;
            }
            const QString payload = m_rxMessage.message;
            const QStringList calibration =
                payload.mid(payload.lastIndexOf(QLatin1Char('|')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            qDebug() << "Additional calibration data from REMOTE: " << calibration;
            QVector<double> coefficients;
            if (calibration.size() == 7 && finiteNumbers(calibration.mid(1), 6, coefficients)) {
                if (auto *s = setup<SetupString>("/REM_CAL_DATE")) {
                    s->forceSetValue(calibration.at(0));
                    m_partnerCalDate = s->getValue();
                }
                for (int i = 0; i < 6; ++i)
                    m_partnerTempCoef[i] = coefficients.at(i);
            } else {
                qDebug() << "Unexpected size: " << calibration.size() << " for calDataList response (size 7 expected";
            }
            clearRxMessage();
            updateRemoteConfig(true);
        } else {
            qDebug() << "SetupConfigEntered() : Error!!! Message received that is not IDN => unexpected Response";
            m_qsmError = QSM_UNEXPECTED_RESPONSE;
            emit qsmSetupConfigError();
            return;
        }
    }
    m_qsmTimeoutTimer->start();
}

void Tier1Process::SetupConfigExited()
{
    qDebug() << "Exited state SetupConfig";
    m_connected = false;
    if (!m_enhIdleTmoActive) {
        m_qsmTimeoutTimer->stop();
        m_qsmTimeoutTimer->setInterval(SupervisionMs);
    }
    qDebug() << "SetupConfigExited:  SYNC duration: " << QDateTime::currentMSecsSinceEpoch() - m_syncStart
             << " ms (from signalReceivedEntered to setupConfigExited)";
}

void Tier1Process::SyncInstrumentEntered()
{
    banner("State Synced");
    m_synced = true;
    emit qsmSyncDone();
}

void Tier1Process::SyncInstrumentExited()
{
    qDebug() << "Exited state Sync";
    m_instSyncSetup->forceSetValue(true);
    m_synced = false;
    syncOnLinkUp();
}

void Tier1Process::syncOnLinkUp()
{
    syncDataCount();
    syncTestResultInfo();
    if (m_devTypeSetup->getValue() == 0 && m_autoTestRsltAvlbSetup->getValue())
        sendAllResultsToRemote();
}

void Tier1Process::DoMeasurementEntered()
{
    banner("State DoMeasurement");
    m_synced = false;
    m_measDeadlockTimer->start();
}

void Tier1Process::DoMeasurementExited()
{
    m_measDeadlockTimer->stop();
    QString kind = currentMeasType();
    kind = kind.mid(kind.indexOf(QLatin1Char('/')) + 1);
    if (m_devTypeSetup->getValue() != 0)
        return;
    const int status = m_autoTestStat->getValue();
    if (status == 0 && m_autoTestMeasurement && kind != QLatin1String("Loopback"))
        QTimer::singleShot(100, this, &Tier1Process::sendAllResultsToRemote);
    if (status == 4)
        qDebug() << "Test Error is pending.";
    if (m_autoTestMeasurement && status == 0 && m_qsmTmoType != QSM_TMO_DEADLOCK_ERROR) {
        m_autoTestRsltSvdSetup->forceSetValue(false);
        m_autoTestRsltAvlbSetup->forceSetValue(true);
    }
}

void Tier1Process::PrepareMeasIdleExited()
{
    qDebug() << "Exited state PrepareMeasIdle";
}

void Tier1Process::MeasIdleEntered()
{
    banner("State MeasIdle");
    const bool swapWait = m_autoTestStat->getValue() == 2;
    if (swapWait && m_devTypeSetup->getValue() == 0) {
        m_observeTimer->start();
        m_swapDisconnectTimer->start();
    }
    if (swapWait)
        m_swapPending = true;
    else
        activateIdleMessages();
    qDebug() << "Manually calling getFiberCommMessage() to see if there is a message left.";
    getFiberCommMessage();
    if (m_stepWhenIdle || m_referenceWhenIdle)
        QTimer::singleShot(0, this, &Tier1Process::runKeysTakenWhileSettling);
}

void Tier1Process::MeasIdleExited()
{
    m_instCnctSwap->forceSetValue(false);
    for (QTimer *timer : {m_idleTimer, m_observeTimer, m_swapDisconnectTimer, m_qsmTimeoutTimer})
        timer->stop();
}

// ---------------------------------------------------------------------------------------------
// Timers and the per-tick check

void Tier1Process::processQsmTimeout()
{
    qDebug() << "Timeout reached after " << m_qsmTimeoutTimer->interval() << " ms. / Error: " << m_qsmTmoType << " : "
             << qsmTimeoutName(m_qsmTmoType);
    switch (m_qsmTmoType) {
    case QSM_TMO_REF_ERROR:
        if (auto *s = setup<SetupBoolMeasStat>("/SENS_ABS_TO_REF_BUSY"))
            s->forceSetValue(false);
        if (auto *s = setup<SetupEnum>("/SELF_REF_STAT"))
            s->forceSetValue(0);
        m_qsmError = QSM_MEAS_ERROR;
        break;
    case QSM_TMO_IDLE_ERROR: m_qsmError = QSM_MEAS_ERROR; break;
    case QSM_TMO_REMOTE_CONNECTION: m_qsmError = QSM_REMOTE_CONNECTION_TIMEOUT; break;
    default: m_qsmError = QSM_TIMER_ERROR; break;
    }
    emit qsmTimeout();
}

void Tier1Process::processMeasDeadlock()
{
    qDebug() << "called after " << m_measDeadlockTimer->interval() << " ms.";
    m_qsmTmoType = QSM_TMO_DEADLOCK_ERROR;
    m_autoTestStat->forceSetValue(0);
    makeResultsInvalid();
    emit qsmTimeout();
}

// Whether the link receiver sees the partner's light. Asked only while the MCU is free: a query
// refused because a sample block is on its way says nothing about the light.
bool Tier1Process::rxLevelLost()
{
    return !m_driver->isMcuBusy() && !m_driver->isCommRxLevelAvailable();
}

void Tier1Process::createStateMachineSignals()
{
    const bool remote = m_devTypeSetup->getValue() == 1;
    if (m_autoTestCancelPending) {
        m_qsmError = QSM_AUTO_TEST_CANCEL;
        makeResultsInvalid();
        emit qsmTimeout();
        return;
    }
    if (m_dacThrsDone) {
        m_dacThrsDone = false;
        emit qsmInputSignalReceived();
        if (remote) {
            const int reflected = m_remDconOutpSig->getValue() == 1 ? 25 : -1;
            if (m_detectedLine == 36 || m_detectedLine == 33) {
                emit qsmExpectedSignal();
            } else if (m_outputSignalOption && m_detectedLine == reflected) {
                qDebug() << "Reflected Signal detected: " << m_detectedLine;
                emit qsmReflectedSignal();
            } else {
                qDebug() << "Unexpected signal / Frequency line: " << m_detectedLine;
                m_qsmError = QSM_UNEXPECTED_SIGNAL;
                emit qsmUnexpectedSignal();
            }
        } else {
            const QString type = currentMeasType();
            const bool expected = (type.endsWith(QLatin1String("Remote")) && m_detectedLine == 49)
                || (type.endsWith(QLatin1String("Loopback")) && (m_detectedLine == 36 || m_detectedLine == 33));
            if (expected) {
                emit qsmExpectedSignal();
            } else {
                qDebug() << "Unexpected signal / Frequency line: " << m_detectedLine;
                m_qsmError = QSM_UNEXPECTED_SIGNAL;
                emit qsmUnexpectedSignal();
            }
        }
    }
    if (remote) {
        if (m_connected && rxLevelLost()) {
            m_qsmError = QSM_NO_INPUT_SIGNAL_AVAILABLE;
            emit qsmInputSignalDisconnected();
        }
        if (!m_instSyncSetup->getValue() && m_instCnct->getValue() && m_newRxMessageAvailable) {
            qDebug() << "New Message Available, ID: " << m_rxMessage.msgId;
            if (m_rxMessage.msgId == QLatin1String("INST_NCMP")) {
                qWarning() << "Instruments are not compatibel: " << m_rxMessage.message;
                setSyncError(m_rxMessage.message);
                m_qsmError = QSM_INSTRUMENTS_INCOMPATIBEL;
                m_restartPending = false;
                clearRxMessage();
                emit qsmTimeout();
            } else {
                qDebug() << "Unexpected Message received: " << m_rxMessage.msgId;
                m_qsmError = QSM_UNEXPECTED_MESSAGE_RECEIVED;
                clearRxMessage();
                emit qsmUnexpectedMessageReceived();
            }
            takeNextRxMessage();
        }
    }
    if (m_synced && rxLevelLost()) {
        m_qsmError = QSM_SIGNAL_LOST;
        emit qsmSignalLost();
    }
}

void Tier1Process::syncStatusChanged(bool synced)
{
    if (m_devTypeSetup->getValue() == 1) {
        if (synced) {
            if (m_autoTestRsltAvlbSetup->getValue())
                m_storAvailable->forceSetValue(true);
        } else {
            m_storAvailable->forceSetValue(false);
        }
    }
    m_driver->playSound(synced ? 2 : 3);
    if (m_devTypeSetup->getValue() == 0 && m_outputSignalOption)
        m_remDconOutpSig->setChangable(synced);
}

// ---------------------------------------------------------------------------------------------
// Sending and receiving

void Tier1Process::sendFiberComMessage(QString msgId, QString payload)
{
    if (msgId.contains(QLatin1Char('<')) || msgId.contains(QLatin1Char('>')) || payload.contains(QLatin1Char('<'))
        || payload.contains(QLatin1Char('>'))) {
        qWarning() << "ID " + msgId + " or Message " + payload + " contains unallowed character '<'' or '>'";
        return;
    }
    m_lastTxId = msgId;
    m_lastTxPayload = payload;
    FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr;
    const bool sent = link && link->sendMessage(payload, msgId, 0);
    if (!isKeepAlive(msgId))
        qDebug() << "========> SEND Message ID: " << msgId;
    if (!sent && link && link->isOpen())
        qWarning() << "Fiber link message not sent:" << msgId;
}

void Tier1Process::clearRxMessage()
{
    m_rxMessage = FiberCommInterface::fiberMessage_t();
    m_newRxMessageAvailable = false;
}

void Tier1Process::getFiberCommMessage()
{
    // every frame is taken at once: the link keeps only the last one
    if (FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr) {
        FiberCommInterface::fiberMessage_t message = link->getReceivedMessage();
        if (!message.msgId.isEmpty()) {
            if (m_rxQueue.size() >= MaxQueuedMessages) {
                qWarning() << "Too many link messages waiting; dropped: " << message.msgId;
            } else {
                m_rxQueue.enqueue(message);
            }
        }
    }
    takeNextRxMessage();
}

void Tier1Process::takeNextRxMessage()
{
    // one message at a time: the dispatcher (when connected) empties the slot before the next
    while (!m_newRxMessageAvailable && !m_rxQueue.isEmpty()) {
        m_rxMessage = m_rxQueue.dequeue();
        m_newRxMessageAvailable = true;
        emit fiberComMsgAvlb();
    }
}

void Tier1Process::printRxMessage()
{
    qDebug() << "========> RECEIVE Message ID: " << m_rxMessage.msgId;
}

void Tier1Process::sendAllResultsToRemote()
{
    QString text = m_allResultsMsg;
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    sendFiberComMessage(QStringLiteral("ALL_RESULTS"), compressMessage(text));
}

// ---------------------------------------------------------------------------------------------
// Dispatcher

void Tier1Process::evaluateFiberComMessage()
{
    if (!m_newRxMessageAvailable)
        return;
    const QString type = currentMeasType();
    const QString id = m_rxMessage.msgId;
    const QString payload = m_rxMessage.message;
    if (linkSetupMessagesOnly() && m_devTypeSetup->getValue() == 1 && !m_instSyncSetup->getValue()
        && m_instCnct->getValue() && !(id == QLatin1String("IDN_CMD") && payload == QLatin1String("*IDN?"))
        && id != QLatin1String("CFG_DONE") && id != QLatin1String("INST_NCMP"))
        return; // left waiting for the per-tick check, which reports it as unexpected
    if (!isKeepAlive(id) && id != QLatin1String("IDN_CMD") && id != QLatin1String("IDN_RESPONSE_CMD"))
        printRxMessage();
    if (m_qsmTimeoutTimer->isActive())
        m_qsmTimeoutTimer->start();

    const bool remote = m_devTypeSetup->getValue() == 1;
    auto setBool = [this](const char *path, bool value) {
        if (auto *s = setup<SetupBoolMeasStat>(path))
            s->forceSetValue(value);
    };

    // both roles
    if (id == QLatin1String("DATA_COUNT")) {
        if (remote || !type.endsWith(QLatin1String("Loopback")))
            importDataCountMessage(payload);
    } else if (id == QLatin1String("CFG_DONE_ACK")) {
        clearRxMessage();
        emit qsmSetupConfigDone();
    } else if (id == QLatin1String("REM_DCON_SIG")) {
        // The Remote unit sends no value back that it was given, the Local unit does: changes
        // crossing on the link end equal on both, instead of chasing each other for ever.
        m_applyingPartnerDisconnectSignal = remote;
        m_remDconOutpSig->setValue(payload);
        m_applyingPartnerDisconnectSignal = false;
    } else if (id == QLatin1String("PROJECT") || id == QLatin1String("CBL_SET") || id == QLatin1String("TEST_RSLT_INFO")
               || id == QLatin1String("TEST_RSLT_INFO_PART") || id == QLatin1String("TMO_ENH")) {
        importSyncMessage(id, payload, false);
    } else if (resultInfoByChecksum()
               && (id == QLatin1String("TEST_RSLT_INFO_MD5_SUM") || id == QLatin1String("TEST_RSLT_INFO_REQ"))) {
        importSyncMessage(id, payload, true);
    }

    if (remote) {
        if (id == QLatin1String("REM_MEAS")) {
            m_autoTestMeasurement = true;
            m_autoTestStat->forceSetValue(payload);
            if (m_autoTestStat->getValue() == 1)
                makeResultsInvalid();
            prepareMeasuring();
        } else if (id == QLatin1String("SYNC_UART_MSG")) {
            // accepted, nothing to do
        } else if (id == QLatin1String("REM_REF")) {
            m_autoTestMeasurement = false;
            setBool("/SENS_ABS_TO_REF_BUSY", true);
            makeResultsInvalid();
            prepareMeasuring();
        } else if (id == QLatin1String("REM_PRPG_DLY")) {
            closeFiberComUART();
            m_driver->setRange(lengthRange());
            m_driver->setThresholdSource(0);
            selectLaserMux(2);
            setSingleLaserSource(0);
            m_lengthSignalDetection = true;
        } else if (id == QLatin1String("IDN_CMD") && payload == QLatin1String("*IDN?")) {
            qDebug() << "IDN_CMD received: " << payload;
            clearRxMessage();
            emit qsmIdnMessageReceived();
        } else if (id == QLatin1String("CFG_DONE")) {
            QString config = uncompressMessage(payload);
            // a payload that does not unpack is no configuration, not an empty one
            const bool unpacked = payload.isEmpty() || !config.isEmpty();
            if (m_instSyncSetup->getValue() || !m_instCnct->getValue()) {
                enhanceTimeout();
                processConfigMessage(config);
            } else {
                enhanceTimeout();
                if (auto *s = setup<SetupBoolMeasStat>("/REM_CFG_BUSY"))
                    s->forceSetValue(false);
                const qint64 start = QDateTime::currentMSecsSinceEpoch();
                qDebug() << start - m_syncStart << " ms after start of sync";
                if (!unpacked)
                    qWarning() << "Configuration from the partner does not unpack";
                if (!unpacked || !processConfigMessage(config)) {
                    m_qsmError = QSM_SETUP_CONFIG_ERROR;
                    clearRxMessage();
                    emit qsmSetupConfigError();
                } else if (!m_selfRef) {
                    // without the self-reference the configuration is answered at once
                    qDebug() << "processConfigMessage took " << QDateTime::currentMSecsSinceEpoch() - start << " ms.";
                    clearRxMessage();
                    emit qsmSetupConfigDone();
                    qDebug() << "Sending FIBCOM_CFG_DONE_ACK as answer to CFG_DONE";
                    sendFiberComMessage(QStringLiteral("CFG_DONE_ACK"), QString());
                } else {
                    qDebug() << "processConfigMessage took " << QDateTime::currentMSecsSinceEpoch() - start << " ms.";
                    const QStringList fields{setupText("/SELF_REF_VALID"), setupText("/SENS_POW_REMOTE_SELF_REF_WLEN1"),
                                             setupText("/SENS_POW_REMOTE_SELF_REF_WLEN2")};
                    sendFiberComMessage(QStringLiteral("CFG_SELFREF"), compressMessage(ConfigFields::join(fields)));
                }
            }
        } else if (id == QLatin1String("CFG_SELFREF_ACK") || id == QLatin1String("CFG_SELFREF_NACK")) {
            qDebug() << "Received: " << id << " from LOCAL Device";
            sendFiberComMessage(QStringLiteral("CFG_DONE_ACK"), QString());
            clearRxMessage();
            emit qsmSetupConfigDone();
        } else if (id == QLatin1String("ALL_REF_RES")) {
            setBool("/SENS_ABS_TO_REF_BUSY", false);
            if (processReferenceResults(payload)) {
                clearRxMessage();
                emit qsmMeasDone();
            }
        } else if (id == QLatin1String("ALL_MEAS_RES")) {
            const QStringList parts = payload.split(QLatin1Char(';'));
            if (parts.size() >= 2) {
                m_autoTestStat->forceSetValue(parts.at(parts.size() - 1));
                m_autoTestErrCode->forceSetValue(parts.at(parts.size() - 2));
            }
            if (m_autoTestStat->getValue() != 1) {
                clearRxMessage();
                emit qsmMeasDone();
            }
        } else if (id == QLatin1String("ALL_RESULTS")) {
            updateRemoteDeviceResults(uncompressMessage(payload));
            clearRxMessage();
            emit qsmMeasDone();
        } else if (id == QLatin1String("IDLE_MSG")) {
            evaluateIdleMessageContent(payload);
            if (m_qsmTimeoutTimer->isActive())
                m_qsmTimeoutTimer->start();
            QTimer::singleShot(AnswerDelayMs, this, &Tier1Process::sendIdleMessageAck);
        } else if (id == QLatin1String("OBSERVE_MSG")) {
            const bool connected = payload == QLatin1String("TRUE");
            if (!connected) {
                qDebug() << "FIBCOM_OBSERVE_MSG received: Local isn't yet connected.";
                qDebug() << "m_rxMessage.fiberMsg: " << payload;
            }
            m_instCnctSwap->forceSetValue(connected);
            m_swapDisconnectTimer->start();
            QTimer::singleShot(AnswerDelayMs, this, &Tier1Process::sendObserveMessageAck);
        } else if (id == QLatin1String("SAVE_ACK") || id == QLatin1String("SAVE_RENAME_ACK")) {
            // the Local unit's word on a store asked of it
            answerPartnerStore(id.left(id.size() - 4), payload == QLatin1String("TRUE"));
        } else if (id == QLatin1String("AUTO_TEST_RSLT_SAVED")) {
            m_autoTestRsltSvdSetup->forceSetValue(payload == QLatin1String("TRUE"));
        } else if (id == QLatin1String("AUTO_TEST_RSLT_AVLB")) {
            m_autoTestRsltAvlbSetup->forceSetValue(payload == QLatin1String("TRUE"));
        } else if (id == QLatin1String("INST_NCMP")) {
            qWarning() << "Instruments are not compatibel: " << payload;
            setSyncError(payload);
            m_qsmError = QSM_INSTRUMENTS_INCOMPATIBEL;
            // the wait for the partner's light to go schedules its own restart
            m_restartPending = false;
            clearRxMessage();
            emit qsmTimeout();
        } else if (id == QLatin1String("AUTO_TEST_CANCEL")) {
            qDebug() << "AUTO_TEST_CANCEL" << "received from LOCAL device!";
            m_autoTestCancelPending = true;
        }
    } else {
        if (id == QLatin1String("REM_MEAS_VAL")) {
            processRemoteMeasValues(payload);
        } else if (id == QLatin1String("CFG_SELFREF")) {
            const QString text = uncompressMessage(payload);
            if (!text.isEmpty()) {
                const QStringList parts = ConfigFields::split(text);
                QVector<double> powers;
                if (parts.size() == 3 && finiteNumbers(parts.mid(1), 2, powers)) {
                    qDebug() << "3";
                    m_partnerSelfRefValid = parts.at(0) == QLatin1String("TRUE");
                    if (auto *s = setup<SetupBool>("/SELF_REF_VALID_REM"))
                        s->setValue(m_partnerSelfRefValid);
                    if (auto *s = setup<SetupDouble>("/SENS_POW_REMOTE_SELF_REF_WLEN1"))
                        s->forceSetValue(powers.at(0));
                    if (auto *s = setup<SetupDouble>("/SENS_POW_REMOTE_SELF_REF_WLEN2"))
                        s->forceSetValue(powers.at(1));
                    sendFiberComMessage(QStringLiteral("CFG_SELFREF_ACK"), QString());
                } else {
                    qDebug() << "!3";
                    sendFiberComMessage(QStringLiteral("CFG_SELFREF_NACK"), QString());
                }
            }
        } else if (id == identityAnswerId() && type.endsWith(QLatin1String("Remote"))) {
            if (!m_instSyncSetup->getValue() && m_instCnct->getValue()) {
                setBool("/SELF_REF_REM_CON", true);
                emit qsmLocalRemoteMode();
            }
        } else if (id == QLatin1String("IDN_LOOPBACK")) {
            if (!m_instSyncSetup->getValue() && m_instCnct->getValue()) {
                m_qsmTimeoutTimer->stop();
                if (type.endsWith(QLatin1String("Loopback")) && payload == m_lastTxPayload && id == m_lastTxId) {
                    const QString own = ownIdentification();
                    const QStringList fields = own.split(QLatin1Char(','));
                    auto *remIdn = setup<SetupString>("/REM_IDN_INFO");
                    if (fields.size() == 4) {
                        if (remIdn)
                            remIdn->forceSetValue(own);
                        m_partnerSerial = fields.at(2);
                    } else {
                        if (remIdn)
                            remIdn->forceSetValue(QString());
                        m_partnerSerial.clear();
                        qDebug() << "Unexpected IDN string: " << own;
                    }
                    evaluateReference();
                    setBool("/REM_CFG_BUSY", false);
                    clearRxMessage();
                    emit qsmLoopbackMode();
                } else {
                    qDebug() << QString(62, QLatin1Char('*'));
                    qDebug() << "createStateMachineSignals() : Error message received that is not IDN => rejectConnection";
                    qDebug() << QString(62, QLatin1Char('*'));
                    m_qsmError = QSM_REJECTED_CONNECTION;
                    clearRxMessage();
                    emit qsmRejectConnection();
                }
            }
        } else if (id == QLatin1String("IDLE_MSG") || id == QLatin1String("IDLE_MSG_ACK")) {
            if (id == QLatin1String("IDLE_MSG"))
                evaluateIdleMessageContent(payload);
            if (m_qsmTimeoutTimer->isActive())
                m_qsmTimeoutTimer->start();
            m_qsmError = TMO_IDLE_MSG_ERROR;
            m_retryCounter = 0;
            m_idleInFlight = false;
            if (id == QLatin1String("IDLE_MSG_ACK"))
                testForRemoteAutoTestStepRequest(payload);
        } else if (id == QLatin1String("OBSERVE_MSG") || id == QLatin1String("OBSERVE_MSG_ACK")) {
            m_swapDisconnectTimer->start();
            m_instCnctSwap->forceSetValue(true);
            m_retryCounter = 0;
            m_observeInFlight = false;
            if (id == QLatin1String("OBSERVE_MSG_ACK"))
                testForRemoteAutoTestStepRequest(payload);
        } else if (id == QLatin1String("REM_REF_REQ")) {
            sensAbsToRef();
        } else if (id == QLatin1String("SAVE")) {
            processSaveMessage();
        } else if (id == QLatin1String("SAVE_RENAME")) {
            const QStringList fields = ConfigFields::split(payload);
            if (fields.size() >= 2)
                storeImmediateRenameFromRemote(fields.at(0), fields.at(1));
        } else if (id == QLatin1String("AUTO_TEST_CANCEL")) {
            m_autoTestCancelPending = true;
        } else if (id == QLatin1String("REM_RDY")) {
            QTimer::singleShot(200, this, &Tier1Process::sendMeasValuesToRemote);
        }
    }
    clearRxMessage();
}

// ---------------------------------------------------------------------------------------------
// Keep-alive

void Tier1Process::activateIdleMessages()
{
    if (m_autoTestStat->getValue() == 2)
        return;
    if (m_devTypeSetup->getValue() == 0)
        m_idleTimer->start();
    m_qsmTmoType = QSM_TMO_IDLE_ERROR;
    if (m_enhIdleTmoActive)
        m_qsmTimeoutTimer->start();
    else
        m_qsmTimeoutTimer->start(IdleTimeoutMs);
}

void Tier1Process::sendIdleMessage()
{
    m_idleInFlight = true;
    const QString content = m_idleContent;
    m_idleContent.clear();
    sendFiberComMessage(QStringLiteral("IDLE_MSG"), content);
}

void Tier1Process::sendObserveMessage()
{
    if (m_driver->fiberComm())
        m_driver->fiberComm()->clearUART();
    m_observeInFlight = true;
    sendFiberComMessage(QStringLiteral("OBSERVE_MSG"), m_instCnctSwap->getString());
}

void Tier1Process::setSwapDisconnect()
{
    m_swapDisconnectTimer->stop();
    m_instCnctSwap->forceSetValue(false);
    if (m_driver->fiberComm())
        m_driver->fiberComm()->clearUART();
}

void Tier1Process::evaluateIdleMessageContent(const QString &content)
{
    if (content.isEmpty())
        return;
    qDebug() << "Received Idle message: " << content;
    const QStringList parts = content.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    if (parts.size() != 2) {
        qDebug() << "Don't know how to handle " << content;
        return;
    }
    if (parts.at(0) == QLatin1String("/LNGT_UNIT") && m_devTypeSetup->getValue() == 1) {
        bool ok = false;
        const int unit = parts.at(1).toInt(&ok);
        if (ok)
            m_lengthUnit->setValue(unit);
        return;
    }
    auto *traceLength = setup<SetupLength>("/TRC_LNGT");
    if (parts.at(0) == QLatin1String("/TRC_LNGT") && traceLength && m_devTypeSetup->getValue() == 1) {
        bool ok = false;
        const double length = parts.at(1).toDouble(&ok);
        if (ok && std::isfinite(length))
            traceLength->forceSetValue(length);
        return;
    }
    qDebug() << "Unknown idle message: " << content;
}

void Tier1Process::setLengthUnitMessage(int unit)
{
    m_idleContent = QStringLiteral("/LNGT_UNIT@") + QString::number(unit);
}

void Tier1Process::setTrcLengthMessage(double length)
{
    m_idleContent = QStringLiteral("/TRC_LNGT@") + QString::number(length, 'g', 6);
}

void Tier1Process::resetExtendedIdleTimeout()
{
    --m_enhIdleTmoTimeCounter;
    if (m_enhIdleTmoTimeCounter > 0) {
        qDebug() << "m_enhIdleTmoTimeCounter still bigger 0: " << m_enhIdleTmoTimeCounter;
        return;
    }
    m_enhIdleTmoTimeCounter = 0;
    qDebug() << "m_enhIdleTmoTimeCounter now 0: ";
    qDebug() << "Reset idle message timeout time to " << IdleTimeoutMs << " ms";
    if (auto *s = setup<SetupBoolMeasStat>("/REM_CFG_BUSY"))
        s->forceSetValue(false);
    m_qsmTimeoutTimer->setInterval(IdleTimeoutMs);
    m_enhIdleTmoActive = false;
    if (m_qsmTimeoutTimer->isActive())
        m_qsmTimeoutTimer->start();
}

void Tier1Process::syncRemDconOutpSig()
{
    if (!m_outputSignalOption || !m_instSyncSetup->getValue() || m_applyingPartnerDisconnectSignal)
        return;
    sendFiberComMessage(QStringLiteral("REM_DCON_SIG"), m_remDconOutpSig->getString());
}

void Tier1Process::demoGotoSwap()
{
    m_autoTestStat->forceSetValue(2);
}

void Tier1Process::demoGotoFinished()
{
    m_autoTestStat->forceSetValue(0);
}

void Tier1Process::closeFiberComPath()
{
    qDebug() << "closeFiberComPath() -> enable auto ranging.";
    closeFiberComUART();
    m_driver->setRange(0);
    selectLaserMux(0);
}

void Tier1Process::reopenFiberComPathSkipSetLaser()
{
    m_driver->setThresholdSource(1);
    closeFiberComUART();
    QVector<bool> bits = getActiveOutputs();
    m_driver->setLaserOutputs(bits);
    selectLaserMux(1);
    if (FiberCommInterface *link = m_driver->fiberComm()) {
        link->open();
        link->clearUART();
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration of the pair

QString Tier1Process::ownIdentification()
{
    return MeasApp::deviceDataMgr ? MeasApp::deviceDataMgr->getIdnString(',') : QString();
}

int Tier1Process::checkPartnerIdentity()
{
    const QString payload = m_rxMessage.message;
    const int bar = payload.lastIndexOf(QLatin1Char('|'));
    const QString partner = bar >= 0 ? payload.left(bar) : payload;
    auto *remIdn = setup<SetupString>("/REM_IDN_INFO");
    if (remIdn) {
        remIdn->forceSetValue(partner);
        m_partnerIdn = remIdn->getValue();
    }
    const QStringList p = partner.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList o = ownIdentification().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (p.size() != 4 || o.size() != 4)
        return 4;
    auto compatible = [](const QString &number) {
        for (const char *model : CompatibleModels)
            if (number.startsWith(QLatin1String(model)))
                return true;
        return false;
    };
    if (!compatible(p.at(1)) || !compatible(o.at(1)))
        return 2;
    if (p.at(3) != o.at(3))
        return 3;
    m_partnerSerial = p.at(2);
    evaluateReference();
    const QString identity = p.at(1) + p.at(2);
    if (!m_partnerIdentity.isEmpty() && m_partnerIdentity != identity)
        makeResultsInvalid();
    m_partnerIdentity = identity;
    return 0;
}

void Tier1Process::updateRemoteConfig()
{
    updateRemoteConfig(false);
}

void Tier1Process::updateRemoteConfig(bool init)
{
    if (m_devTypeSetup->getValue() != 0)
        return;
    qDebug() << qualified("void %1::updateRemoteConfig(bool)");
    if (!init && !m_instSyncSetup->getValue())
        return;
    buildRemoteConfig();
    if (init) {
        enhanceTimeout();
        if (auto *s = setup<SetupBoolMeasStat>("/REM_CFG_BUSY"))
            s->forceSetValue(false);
    } else {
        sendFiberComMessage(QStringLiteral("TMO_ENH"), QString());
        enhanceTimeout();
    }
    sendFiberComMessage(QStringLiteral("CFG_DONE"), compressMessage(m_remoteConfig));
}

bool Tier1Process::acceptReceivedTestSetup(const QVariantMap &items)
{
    Q_UNUSED(items)
    return true;
}

bool Tier1Process::clockFields(const QStringList &fields, const QVector<QPair<int, int>> &ranges)
{
    if (fields.size() != ranges.size())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        if (field.isEmpty() || field.size() > 4)
            return false;
        for (const QChar c : field)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const int value = field.toInt();
        if (value < ranges.at(i).first || value > ranges.at(i).second)
            return false;
    }
    return true;
}

QString Tier1Process::systemCommand(const QString &command, const QStringList &params)
{
    QDBusInterface system(systemServiceName(), QStringLiteral("/MEAS_APPL_OBJ"),
                          QStringLiteral("com.norv.wyx.MeasApplInterface"), QDBusConnection::sessionBus());
    QStringList args = params;
    while (args.size() < 4)
        args << QString();
    const QDBusReply<QString> reply =
        system.call(QStringLiteral("executeRemoteCommand"), command, args.at(0), args.at(1), args.at(2), args.at(3));
    return reply.isValid() ? reply.value() : QString();
}

void Tier1Process::buildRemoteConfig()
{
    auto text = [](const char *path) { return setupText(path); };
    const QString name = m_testSetupName->getValue();
    const QVariantMap items = m_testSetups->getValue(name);
    const QString maker = items.value(QStringLiteral("CableManufacturer")).toString();
    const QString cable = items.value(QStringLiteral("CableName")).toString();
    const int cableRow = m_cableList->indexOfCable(maker, cable);
    SetupStringInterface project(systemServiceName(), QStringLiteral("/PROJ_NAME"), QDBusConnection::sessionBus());
    const QDBusReply<QString> projectName = project.getValue();
    SetupMapItemInterface linkCount(systemServiceName(), QStringLiteral("/STOR_LNK_CNT"), QDBusConnection::sessionBus());
    const QDBusReply<QString> linkCountText = linkCount.call(QStringLiteral("getString"));

    QStringList fields;
    fields << name << linkJson(items) << m_testSetups->getTestSetupMd5Sum(name)
           << maker + QStringLiteral("%2C") + cable << (cableRow >= 0 ? m_cableList->getString(cableRow) : QString())
           << m_cableList->getCableMd5Sum(maker, cable) << (projectName.isValid() ? projectName.value() : QString())
           << exportProjectMessage() << m_autoTestRsltSvdSetup->getString() << systemCommand(QStringLiteral(":SYST:TIME?"))
           << systemCommand(QStringLiteral(":SYST:DATE?"))
           << (linkCountText.isValid() ? linkCountText.value() : QString()) << m_lengthUnit->getString()
           << text("/SENS_REF_INVL") << m_autoTestRsltAvlbSetup->getString();
    fields << programConfigFields();
    m_remoteConfig = ConfigFields::join(fields);
}

bool Tier1Process::processConfigMessage(QString &text)
{
    if (m_devTypeSetup->getValue() == 0)
        return false;
    if (text.isEmpty())
        return true;
    const QStringList f = ConfigFields::split(text);
    const int count = CommonConfigFields + programConfigFieldCount();
    if (f.size() != count) {
        qDebug() << QStringLiteral("!%1").arg(count);
        return false;
    }
    qDebug() << QString::number(count);
    QVariantMap setupItems = JsonFormatter::getSettingsMap(f.at(1));
    const QStringList cableKey = f.at(3).split(QStringLiteral("%2C"));
    if (cableKey.size() < 2)
        return false;
    const QString maker = cableKey.at(0);
    const QString cable = cableKey.at(1);
    // names that arrive from the partner are stored as setting keys and file names: same checks
    // as a local entry
    if (!RemoteCommandParser::evaluateFileName(f.at(0)) || setupItems.isEmpty() || !acceptReceivedTestSetup(setupItems)) {
        qWarning() << "Configuration from the partner refused: test setup " << f.at(0);
        return false;
    }

    const SettingsStringMap cableMap = m_testSetups->parseMapString(f.at(4));
    if (m_cableList->containsCable(maker, cable) && m_cableList->getCableMd5Sum(maker, cable) == f.at(5)) {
        qDebug() << "Cable is in sync";
    } else {
        qDebug() << "Cable is not in sync";
        QVariantMap values;
        for (auto it = cableMap.cbegin(); it != cableMap.cend(); ++it)
            values.insert(it.key(), it.value());
        if (!m_cableList->setCable(maker, cable, values))
            qWarning() << "Cable from the partner refused: " << f.at(3);
    }
    if (m_testSetups->getAllKeys().contains(f.at(0)) && m_testSetups->getTestSetupMd5Sum(f.at(0)) == f.at(2)) {
        qDebug() << "Test Setup is in sync";
    } else {
        qDebug() << "Test Setup is not in sync";
        m_testSetups->setConfigFromLocal(f.at(0), setupItems);
        makeResultsInvalid();
    }
    m_testSetupName->forceSetValue(f.at(0));

    importProjectMessage(f.at(7));
    SetupStringInterface project(systemServiceName(), QStringLiteral("/PROJ_NAME"), QDBusConnection::sessionBus());
    if (RemoteCommandParser::evaluateFileName(f.at(6)) || f.at(6).isEmpty())
        project.setValue(f.at(6));
    else
        qWarning() << "Project name from the partner refused: " << f.at(6);
    m_autoTestRsltSvdSetup->forceSetValue(f.at(8) == QLatin1String("TRUE"));
    m_autoTestRsltAvlbSetup->forceSetValue(f.at(14) == QLatin1String("TRUE"));
    // the partner's clock: three numbers in their ranges, nothing else reaches the system process
    const QStringList time = f.at(9).split(QLatin1Char(','));
    const QStringList date = f.at(10).split(QLatin1Char(','));
    if (clockFields(time, {{0, 23}, {0, 59}, {0, 59}}))
        systemCommand(QStringLiteral(":SYST:TIME"), time);
    else
        qWarning() << "Time of the partner refused: " << f.at(9);
    if (clockFields(date, {{1970, 9999}, {1, 12}, {1, 31}}))
        systemCommand(QStringLiteral(":SYST:DATE"), date);
    else
        qWarning() << "Date of the partner refused: " << f.at(10);
    importDataCountMessage(f.at(11));
    m_lengthUnit->setValue(f.at(12));
    // the program's fields (the trace length: before the reference state it may invalidate)
    applyProgramConfigFields(f.mid(CommonConfigFields));
    if (f.at(13) == QLatin1String("TRUE") && m_refList) {
        const QString fiber = m_activeOutput == 2 ? QStringLiteral("MM") : QStringLiteral("SM");
        m_refList->forceSetValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Date"), QString());
        m_refList->forceSetValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Time"), QString());
    }
    if (auto *s = setup<SetupBoolMeasStat>("/SENS_REF_INVL"))
        s->forceSetValue(f.at(13) == QLatin1String("TRUE"));
    setActiveOutput(setupItems.value(QStringLiteral("MeasType")).toString().startsWith(QLatin1String("MM")) ? 0 : 1);
    return true;
}
