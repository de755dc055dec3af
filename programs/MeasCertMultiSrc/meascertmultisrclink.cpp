// The partner link of the MPO Tier 1 source side: the state machine, the messages, the
// partner's payloads and the optics that the messages drive.
#include "meascertmultisrc.h"

#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1mfs.h"
#include "jsonformatter.h"
#include "remotecommandinterface.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdevdatainterface.h"
#include "setupint.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QState>
#include <QStateMachine>
#include <QTimer>

#include <cmath>

namespace {
const char *const Trace = "(DEV)";
const QString MsgAck = QStringLiteral("MSG_ACK");
} // namespace

// ---------------------------------------------------------------------------------------------
// State machine

QState *MeasCertMultiSrc::addState(const char *name)
{
    auto *state = new QState(m_stateMachine);
    state->setObjectName(QString::fromLatin1(name));
    return state;
}

void MeasCertMultiSrc::initStateMachine()
{
    qDebug().noquote() << Trace << "Initialize state machine.";
    QState *initial = addState("InitialState");
    QState *config = addState("ConfigInstrument");
    QState *sync = addState("SyncInstrument");
    QState *idle = addState("MeasIdle");
    QState *loss = addState("LossMeasurement");
    QState *length = addState("LengthMeasurement");
    QState *transfer = addState("ResultTransfer");
    QState *error = addState("ErrorState");
    m_initialState = initial;
    m_stateMachine->setInitialState(initial);

    initial->addTransition(this, &MeasCertMultiSrc::qsmSignalReceived, config);
    config->addTransition(this, &MeasCertMultiSrc::qsmConfigDone, sync);
    config->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    sync->addTransition(this, &MeasCertMultiSrc::qsmSyncDone, idle);
    sync->addTransition(this, &MeasCertMultiSrc::qsmConnectionLost, error);
    sync->addTransition(this, &MeasCertMultiSrc::qsmIdnNACK, error);
    sync->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    idle->addTransition(this, &MeasCertMultiSrc::qsmExecMeas, loss);
    idle->addTransition(this, &MeasCertMultiSrc::qsmConnectionLost, error);
    idle->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    loss->addTransition(this, &MeasCertMultiSrc::qsmExecLengthMeas, length);
    loss->addTransition(this, &MeasCertMultiSrc::qsmConnectionLost, error);
    loss->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    length->addTransition(this, &MeasCertMultiSrc::qsmTransferResults, transfer);
    length->addTransition(this, &MeasCertMultiSrc::qsmConnectionLost, error);
    length->addTransition(this, &MeasCertMultiSrc::qsmLengthNAK, error);
    length->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    transfer->addTransition(this, &MeasCertMultiSrc::qsmTransferDone, idle);
    transfer->addTransition(this, &MeasCertMultiSrc::qsmTimeout, error);
    error->addTransition(this, &MeasCertMultiSrc::qsmRestart, initial);

    connect(initial, &QState::entered, this, &MeasCertMultiSrc::InitialStateEntered);
    connect(config, &QState::entered, this, &MeasCertMultiSrc::ConfigInstrumentEntered);
    connect(sync, &QState::entered, this, &MeasCertMultiSrc::SyncInstrumentEntered);
    connect(sync, &QState::exited, this, &MeasCertMultiSrc::SyncInstrumentExited);
    connect(idle, &QState::entered, this, &MeasCertMultiSrc::MeasIdleEntered);
    connect(idle, &QState::exited, this, &MeasCertMultiSrc::MeasIdleExited);
    connect(loss, &QState::entered, this, &MeasCertMultiSrc::LossMeasurementEntered);
    connect(length, &QState::entered, this, &MeasCertMultiSrc::LengthMeasurementEntered);
    connect(transfer, &QState::entered, this, &MeasCertMultiSrc::ResultTransferEntered);
    connect(transfer, &QState::exited, this, &MeasCertMultiSrc::ResultTransferExited);
    connect(error, &QState::entered, this, &MeasCertMultiSrc::ErrorStateEntered);

    m_qsmTimer = new QTimer(this);
    m_qsmTimer->setSingleShot(true);
    m_qsmTimer->setInterval(10000);
    m_qsmTimeoutTimer = m_qsmTimer;
    connect(m_qsmTimer, &QTimer::timeout, this, &MeasCertMultiSrc::processQsmTimeout);
    m_instConTimer = new QTimer(this);
    m_instConTimer->setInterval(587);
    connect(m_instConTimer, &QTimer::timeout, this, &MeasCertMultiSrc::processInstConTimeout);
    m_adapterCableAckTimer = new QTimer(this);
    m_adapterCableAckTimer->setInterval(500);
    connect(m_adapterCableAckTimer, &QTimer::timeout, this, &MeasCertMultiSrc::sendAdapterCableMsgAck);
}

void MeasCertMultiSrc::printStateBanner(const QString &text)
{
    qDebug().noquote() << QString(45, QLatin1Char('*'));
    qDebug().noquote() << QLatin1Char('"') + text + QLatin1Char('"');
    qDebug().noquote() << QString(45, QLatin1Char('*'));
}

void MeasCertMultiSrc::writeStateInfo(const QString &name)
{
    printStateBanner(QStringLiteral("State - ") + name + QStringLiteral("Entered"));
    m_statMachInfo->forceSetValue(name);
}

void MeasCertMultiSrc::restartStateTimer()
{
    if (m_qsmTimer->isActive())
        m_qsmTimer->start();
}

void MeasCertMultiSrc::startStateTimer(int ms)
{
    m_qsmTimer->start(ms);
}

void MeasCertMultiSrc::connectDispatcher(bool on)
{
    if (on == m_dispatcherConnected)
        return;
    if (on)
        connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &MeasCertMultiSrc::evaluateFiberComMessage);
    else
        disconnect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &MeasCertMultiSrc::evaluateFiberComMessage);
    m_dispatcherConnected = on;
}

void MeasCertMultiSrc::InitialStateEntered()
{
    writeStateInfo(QStringLiteral("InitialState"));
    m_qsmTimer->stop();
    m_instConTimer->stop();
    m_adapterCableAckTimer->stop();
    m_tiaChannel = -1;
    m_observeTiaInputs = true;
    m_autoTestStat->forceSetValue(0);
    m_autoTestErrCode->forceSetValue(0);
    m_instSyncErr->forceSetValue(false);
    m_instSyncErrCode->forceSetValue(0);
    m_sensAbsToRefBusy->forceSetValue(false);
    m_expectedMessageType.clear();
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(false);
    setLaserEnable(1, false);
    setLaserEnable(2, false);
    setLaserLed(m_appId, 0);
    connectDispatcher(false);
    m_hWDriverIf->closeCommunicationPath();
    clearFiberComMessages(true, true);
    m_handOver->clearLinkCountSync();
}

void MeasCertMultiSrc::ConfigInstrumentEntered()
{
    printStateBanner(QStringLiteral("State - ConfigInstrumentEntered"));
    m_statMachInfo->forceSetValue(QStringLiteral("ConfigInstrument"));
    const int channel = m_currTiaChan->getValue();
    qDebug().noquote() << Trace << "m_hWDriverIf->selectTiaInputChannel(m_currTiaChan->getValue()) = "
                       << m_hWDriverIf->selectTiaInputChannel(channel);
    m_hWDriverIf->setComparatorThreshold(m_dacThrsValue);
    qDebug().noquote() << Trace << "m_hWDriverIf->setComparatorThreshold(m_dacThrsValue) = " << m_dacThrsValue;
    m_hWDriverIf->sendMcuCommand33(0);
    connectDispatcher(true);
    startStateTimer(1492);
    m_hWDriverIf->openCommunicationPath();
    m_statMachInfo->forceSetValue(QStringLiteral("ConfigInstrument"));
}

void MeasCertMultiSrc::SyncInstrumentEntered()
{
    writeStateInfo(QStringLiteral("SyncInstrument"));
    startStateTimer(1492);
    m_stateInfoText = QStringLiteral("Wait for *IDN? request");
}

void MeasCertMultiSrc::SyncInstrumentExited()
{
    printStateBanner(QStringLiteral("State - SyncInstrumentExited"));
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(true);
}

void MeasCertMultiSrc::MeasIdleEntered()
{
    writeStateInfo(QStringLiteral("MeasIdle"));
    m_stateInfoText = QStringLiteral("Wait for IDLE message");
    m_pendingRequest.clear();
    // A request the link was lost with goes out now that the pair is back, unless what it needs
    // no longer holds (its answer, "", was given when it was asked for).
    if (!m_requestAwaitingLink.isEmpty()) {
        const QString command = JsonFormatter::getSettingsMap(m_requestAwaitingLink).value(QStringLiteral("Command")).toString();
        if (requestAllowed(command)) {
            qWarning().noquote() << "(WRN) The request the link was lost with goes out now:" << m_requestAwaitingLink;
            m_pendingRequest = m_requestAwaitingLink;
        } else {
            qWarning().noquote() << "(WRN) The request the link was lost with is dropped, its conditions no longer hold:"
                                 << m_requestAwaitingLink;
        }
        m_requestAwaitingLink.clear();
    }
    // While the partner's longer time-out holds, the idle state keeps it rather than the
    // shorter interval the result transfer started.
    startStateTimer(m_enhIdleTmoActive ? EnhancedTimeoutMs : IdleTimeoutMs);
}

void MeasCertMultiSrc::MeasIdleExited()
{
    printStateBanner(QStringLiteral("State - MeasIdleExited"));
    // Left with a request not yet sent: the link was lost (a measurement the partner starts takes
    // it back below).
    if (!m_pendingRequest.isEmpty())
        m_requestAwaitingLink = m_pendingRequest;
    // A store not asked of the partner yet is not made: its command says so now.
    const QString store = awaitedPartnerStore();
    if (!store.isEmpty() && JsonFormatter::getSettingsMap(m_pendingRequest).value(QStringLiteral("Command")).toString() == store)
        answerPartnerStore(store, false);
}

void MeasCertMultiSrc::LossMeasurementEntered()
{
    writeStateInfo(QStringLiteral("LossMeasurement"));
    m_requestAwaitingLink.clear();
    startStateTimer(MeasurementTimeoutMs);
}

void MeasCertMultiSrc::LengthMeasurementEntered()
{
    writeStateInfo(QStringLiteral("LengthMeasurement"));
    m_lengthResult.clear();
    m_hWDriverIf->selectLaserLedSource1(1);
    m_hWDriverIf->setModulationFrequency(1, 10000.0);
    m_hWDriverIf->enableLengthMeasurement(1);
    m_hWDriverIf->sendMcuCommand33(1);
    QTimer::singleShot(150, this, &MeasCertMultiSrc::delayedLengthMeasStart);
    startStateTimer(MeasurementTimeoutMs);
}

void MeasCertMultiSrc::ResultTransferEntered()
{
    writeStateInfo(QStringLiteral("ResultTransfer"));
    startStateTimer(ResultTransferTimeoutMs);
}

void MeasCertMultiSrc::ResultTransferExited()
{
    printStateBanner(QStringLiteral("State - ResultTransferExited"));
    m_statMachInfo->forceSetValue(QStringLiteral("ResultTransfer"));
    m_autoTestStat->forceSetValue(0);
    if (m_storAvailable)
        m_storAvailable->forceSetValue(true);
    m_sensAbsToRefBusy->forceSetValue(false);
    int sound = 8;
    if (m_testResult && m_testResult->getStatus() != ResultComponent::INVALID)
        sound = m_testResult->getValue() == 0 ? 9 : 10;
    m_hWDriverIf->playSound(sound);
}

void MeasCertMultiSrc::ErrorStateEntered()
{
    writeStateInfo(QStringLiteral("ErrorState"));
    m_expectedMessageType.clear();
    const QStringList parts = m_stateInfoText.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() > 3 && parts.at(0) == QLatin1String("MSG_NACK") && parts.at(1) == QLatin1String("IDN_RESPONSE_ACK")
        && parts.at(2) == QLatin1String("TRUE")) {
        qDebug().noquote() << Trace << "QSM Error message: " << QLatin1Char('"') + m_stateInfoText + QLatin1Char('"');
        m_instSyncErr->forceSetValue(true);
        m_instSyncErrCode->forceSetValue(parts.at(3));
        return;
    }
    m_qsmTimer->stop();
    m_qsmTimer->setInterval(10000);
    m_sensAbsToRefBusy->forceSetValue(false);
    if (m_autoTestRsltSvdSetup)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    m_testCfgErr->forceSetValue(0);
    m_hWDriverIf->playSound(3);
}

void MeasCertMultiSrc::processQsmTimeout()
{
    qDebug().noquote() << Trace << "Timeout reached after " << m_qsmTimer->interval();
    emit qsmTimeout();
}

void MeasCertMultiSrc::processInstConTimeout()
{
    qDebug().noquote() << Trace << "Connection observation timeout: " << 587 << " ms.";
    m_instConTimer->stop();
    m_hWDriverIf->playSound(3);
    emit qsmRestart();
}

void MeasCertMultiSrc::syncStatusChanged(bool synced)
{
    if (!m_storAvailable)
        return;
    if (synced && m_autoTestRsltAvlbSetup && m_autoTestRsltAvlbSetup->getValue())
        m_storAvailable->forceSetValue(true);
    else if (!synced)
        m_storAvailable->forceSetValue(false);
    // The partner's store that this flag showed is not seen to its end once the link is gone.
    if (!synced && m_storWriteBusy && m_storWriteBusy->getValue())
        m_storWriteBusy->forceSetValue(false);
}

void MeasCertMultiSrc::restartFromErrorState()
{
    if (getStateMachineStatus() == QLatin1String("ErrorState") && !m_instSyncErr->getValue())
        emit qsmRestart();
}

void MeasCertMultiSrc::delayedTransitionToLengthMeasurement()
{
    emit qsmExecLengthMeas();
}

void MeasCertMultiSrc::delayedUartRxEnab()
{
    m_hWDriverIf->setFiberCommLineEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Link messages

void MeasCertMultiSrc::getFiberCommMessage()
{
    const FiberCommInterface::fiberMessage_t message = m_hWDriverIf->fiberComm()->getReceivedMessage();
    m_receivedMessage.payload = message.message;
    m_receivedMessage.type = message.msgId;
    m_receivedMessage.id = unsigned(message.msgSerialNumb);
    emit fiberComMsgAvlb();
}

void MeasCertMultiSrc::clearFiberComMessages(bool sent, bool received)
{
    if (sent) {
        m_lastSentMessage.type.clear();
        m_lastSentMessage.payload.clear();
    }
    if (received) {
        m_receivedMessage.type.clear();
        m_receivedMessage.payload.clear();
        m_receivedMessage.id = 0;
    }
}

void MeasCertMultiSrc::sendFiberComMessage(QString type, QString payload)
{
    const auto unallowed = [](const QString &text) {
        return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'));
    };
    if (unallowed(type) || unallowed(payload)) {
        qDebug().noquote() << Trace << "ID " << QLatin1Char('"') + type + QLatin1Char('"') << " or Message "
                           << QLatin1Char('"') + payload + QLatin1Char('"') << " contains unallowed character '<'' or '>'";
        return;
    }
    FiberCommInterface *link = m_hWDriverIf->fiberComm();
    if (!link)
        return;
    m_lastSentMessage.type = type;
    m_lastSentMessage.payload = payload;
    link->sendMessage(payload, type, 0);
}

void MeasCertMultiSrc::sendAdapterCableMsgAck()
{
    sendFiberComMessage(QStringLiteral("ADAPTER_CABLE_MSG_ACK"), MsgAck);
}

void MeasCertMultiSrc::sendConnectionObserveMsgAck()
{
    sendFiberComMessage(QStringLiteral("INST_CONNECTED_ACK"), QString());
}

void MeasCertMultiSrc::delayFibcomLossMeasAckId()
{
    sendFiberComMessage(QStringLiteral("LOSS_MEAS_STOP_ACK"), MsgAck);
    startStateTimer(MeasurementTimeoutMs);
}

int MeasCertMultiSrc::mappedFiber(int polarity, int n)
{
    switch (polarity) {
    case 2:
        return 13 - n;
    case 3:
        return (n % 2 != 0) ? n + 1 : n - 1;
    default:
        return n;
    }
}

QString MeasCertMultiSrc::identification()
{
    static const char *const polarityNames[] = {"N/A", "A", "B", "C"};
    const auto setupText = [](const char *path) {
        SetupComponent *item = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
        if (auto *devData = qobject_cast<SetupDevData *>(item))
            return devData->getValue().toString();
        if (auto *number = qobject_cast<SetupInt *>(item))
            return QString::number(number->getValue());
        return QString();
    };
    QString text = m_devDataMgr->getIdnString(',');
    text += QStringLiteral(",OUTP_TYPE,") + setupText("/DEV_DATA_SOUR_OUTP_TYPE");
    text += QStringLiteral(",WLEN1,") + setupText("/SOUR_WLEN1");
    text += QStringLiteral(",WLEN2,") + setupText("/SOUR_WLEN2");
    text += QStringLiteral(",POLARITY,") + QString::fromLatin1(polarityNames[qBound(0, m_polarityIndex, 3)]);
    text += QStringLiteral(",CAL_DATE,") + (m_calDateIf ? m_calDateIf->getString() : QString());
    text += QStringLiteral(",TEMP_REF_AVLB,") + QString::fromLatin1(m_mcuTempRef->getValue() >= -40.0 ? "TRUE" : "FALSE");
    return text;
}

void MeasCertMultiSrc::evaluateFiberComMessage()
{
    const QString type = m_receivedMessage.type;
    QString payload = m_receivedMessage.payload;
    const QString state = getStateMachineStatus();

    if (state == QLatin1String("ErrorState") && type == QLatin1String("INST_CONNECTED")) {
        m_instConTimer->start();
        sendConnectionObserveMsgAck();
        return;
    }
    if (!m_expectedMessageType.isEmpty() && type != m_expectedMessageType)
        return;

    if (state == QLatin1String("ConfigInstrument") && type == QLatin1String("ADAPTER_CABLE_MSG")) {
        evaluateAdapterCableMessage(payload);
    } else if (type == QLatin1String("*IDN?")) {
        m_adapterCableAckTimer->stop();
        const QString idn = identification();
        performTimeDateSync(payload);
        if (state == QLatin1String("SyncInstrument"))
            restartStateTimer();
        sendFiberComMessage(QStringLiteral("IDN_RESPONSE"), idn);
    } else if (type == QLatin1String("READY_FOR_CFG")) {
        if (state == QLatin1String("SyncInstrument"))
            restartStateTimer();
    } else if (type == QLatin1String("PROJECT")) {
        restartStateTimer();
        importProjectMessage(payload);
        sendFiberComMessage(QStringLiteral("PROJECT_ACK"), MsgAck);
    } else if (type == QLatin1String("CBL_SET")) {
        importCableSetMessage(payload);
    } else if (type == QLatin1String("TEST_SETUP")) {
        restartStateTimer();
        performConfigApplication(payload);
        sendFiberComMessage(QStringLiteral("TEST_SETUP_ACK"), MsgAck);
    } else if (type == QLatin1String("TMO_ENH")) {
        enhanceTimeout();
    } else if (type == QLatin1String("DATA_COUNT")) {
        restartStateTimer();
        importDataCountMessage(payload);
        sendFiberComMessage(QStringLiteral("DATA_COUNT_ACK"), MsgAck);
    } else if (type == QLatin1String("TEST_RSLT_INFO")) {
        importTestResultInfoMessage(uncompressMessage(payload));
    } else if (type == QLatin1String("TEST_RSLT_INFO_PART")) {
        importTestResultInfoPartMessage(payload);
    } else if (type == QLatin1String("TEST_RSLT_INFO_MD5_SUM")) {
        if (payload == calculateMd5Sum(exportTestResultInfoMessage(false))) {
            qDebug().noquote() << Trace << "MD5 sums match!!!";
        } else {
            qDebug().noquote() << Trace << "MD5 sums don't match!!!";
            sendFiberComMessage(QStringLiteral("TEST_RSLT_INFO_REQ"), QString());
        }
    } else if (type == QLatin1String("TEST_RSLT_INFO_REQ")) {
        syncTestResultInfo();
    } else if (type == QLatin1String("IDLE_MSG")) {
        restartStateTimer();
        evaluateIdleMsgContent(payload);
    } else if (type == QLatin1String("LOSS_MEAS_START")) {
        restartStateTimer();
        evaluateStartMsgContent(payload);
    } else if (type == QLatin1String("SELECT_WLEN")) {
        selectWavelength(payload == QLatin1String("1") ? 1 : 2);
    } else if (type == QLatin1String("SELECT_FIBER")) {
        bool ok = false;
        const int requested = payload.trimmed().toInt(&ok);
        const int fiber = ok ? mappedFiber(m_polarityIndex, requested) : 0;
        static const char *const names[] = {"POLARITY_A", "POLARITY_A", "POLARITY_B", "POLARITY_C"};
        qDebug().noquote() << Trace << "Polarity = " + QString::fromLatin1(names[qBound(0, m_polarityIndex, 3)])
                           << "  Selected Fiber Channel = " << fiber;
        // A number that names no fiber of the connector would index past the output-power
        // table: it is ignored.
        if (fiber >= 1 && fiber <= 12) {
            applySourceFiber(fiber);
            startStateTimer(MeasurementTimeoutMs);
        } else {
            qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > MeasCertMultiSrc: SELECT_FIBER ignored: "
                                 << QLatin1Char('"') + payload.left(40) + QLatin1Char('"');
        }
    } else if (type == QLatin1String("LOSS_MEAS_STOP")) {
        returnToLinkFiber();
        m_expectedMessageType.clear();
        QTimer::singleShot(m_lossMeasStopDelayTime, this, &MeasCertMultiSrc::delayFibcomLossMeasAckId);
    } else if (type == QLatin1String("LENGTH_MEAS_START")) {
        m_hWDriverIf->setFiberCommLineEnabled(false);
        QTimer::singleShot(10, this, &MeasCertMultiSrc::delayedTransitionToLengthMeasurement);
        sendFiberComMessage(QStringLiteral("LENGTH_MEAS_START_ACK"), MsgAck);
    } else if (type == QLatin1String("LENGTH_MEAS_STOP")) {
        m_expectedMessageType.clear();
        sendFiberComMessage(QStringLiteral("LENGTH_MEAS_STOP_ACK"), MsgAck);
        emit qsmTransferResults();
    } else if (type == QLatin1String("LENGTH_RESULT_REQ")) {
        sendFiberComMessage(QStringLiteral("LENGTH_RESULT_REQ_ACK"), m_lengthResult);
    } else if (type == QLatin1String("RESULT_TRANSFER")) {
        performResultTranferContent(payload);
        sendFiberComMessage(QStringLiteral("RESULT_TRANSFER_ACK"), MsgAck);
        emit qsmTransferDone();
    } else if (type == QLatin1String("DATA_COUNT_ACK")) {
        // handled below in SyncInstrument
    } else if (type == QLatin1String("STORE_IMMEDIATE_ACK") || type == QLatin1String("STORE_IMM_RENAME_ACK")) {
        // the partner's word on a store asked of it
        answerPartnerStore(type.left(type.size() - 4), payload == MsgAck);
    } else {
        qDebug().noquote() << Trace << "No evaluation available for received message: " << type.left(64);
    }

    if (getStateMachineStatus() != QLatin1String("SyncInstrument"))
        return;
    if (type == QLatin1String("IDN_RESPONSE_ACK")) {
        if (payload.contains(MsgAck)) {
            sendFiberComMessage(QStringLiteral("READY_FOR_CFG"), MsgAck);
        } else {
            m_qsmTimer->stop();
            m_stateInfoText = payload;
            m_hWDriverIf->playSound(8);
            emit qsmIdnNACK();
        }
    } else if (type == QLatin1String("TEST_SETUP")) {
        syncDataCount();
        syncTestResultInfoMd5Sum();
    } else if (type == QLatin1String("DATA_COUNT_ACK") && payload == MsgAck) {
        m_hWDriverIf->playSound(2);
        emit qsmSyncDone();
    }
}

void MeasCertMultiSrc::evaluateStartMsgContent(QString &content)
{
    if (content.isEmpty()) {
        sendFiberComMessage(QStringLiteral("LOSS_MEAS_START_ACK"), QStringLiteral("MSG_NACK"));
        return;
    }
    if (content == QLatin1String("LOSS_LENGTH_MEAS")) {
        m_autoTestStat->forceSetValue(1);
        makeResultsInvalid();
        const QString answer = MsgAck + getTempCorrectionText();
        emit qsmExecMeas();
        sendFiberComMessage(QStringLiteral("LOSS_MEAS_START_ACK"), answer);
    } else if (content == QLatin1String("REFERENCE_MEAS")) {
        m_sensAbsToRefBusy->forceSetValue(true);
        makeResultsInvalid();
        m_mcuTempRef->forceSetValue(m_mcuTemp->getValue());
        emit qsmExecMeas();
        sendFiberComMessage(QStringLiteral("LOSS_MEAS_START_ACK"), MsgAck);
    } else {
        sendFiberComMessage(QStringLiteral("LOSS_MEAS_START_ACK"), MsgAck);
    }
}

void MeasCertMultiSrc::evaluateAdapterCableMessage(QString &content)
{
    if (content.isEmpty())
        return;
    qDebug().noquote() << Trace << "Message content: " << QLatin1Char('"') + content.left(64) + QLatin1Char('"');
    if (content == QLatin1String("Straight") || content == QLatin1String("Crossed59")) {
        m_hWDriverIf->closeCommunicationPath();
        clearFiberComMessages(true, true);
        updateFiberCommChannel(content == QLatin1String("Straight"));
    }
    m_hWDriverIf->selectTiaInputChannel(m_currTiaChan->getValue());
    m_hWDriverIf->setComparatorThreshold(m_dacThrsValue);
    m_hWDriverIf->sendMcuCommand33(0);
    m_hWDriverIf->setModulationFrequency(1, 0.0);
    m_hWDriverIf->setModulationFrequency(2, 0.0);
    m_hWDriverIf->selectLaserLedSource1(2);
    m_hWDriverIf->openCommunicationPath();
    setLaserEnable(1, true);
    m_adapterCableAckTimer->start();
    emit qsmConfigDone();
}

void MeasCertMultiSrc::updateFiberCommChannel(bool straight)
{
    const unsigned position = (m_tiaChannel >= 0 && m_tiaChannel <= 2) ? m_tiaFiberPosition[m_tiaChannel] : 0;
    int polarity = 0;
    int fiber = -1;
    if (position == 3) {
        polarity = 1;
        fiber = straight ? 5 : 9;
    } else if (position == 4) {
        polarity = 3;
        fiber = straight ? 6 : 10;
    } else if (position == 10) {
        polarity = 2;
        fiber = straight ? 8 : 4;
    }
    qDebug().noquote() << Trace << (straight ? "Straight-cable => Sending on txFiberNumb = " : "Crossed 59-cable => Sending on txFiberNumb = ")
                       << fiber << "   Polarity = " << polarity;
    if (fiber < 0)
        return;
    m_polarityIndex = polarity;
    m_fibPolType->forceSetValue(polarity);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[0][fiber - 1]), -1);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[1][fiber - 1]), -2);
    m_hWDriverIf->m_linkFiber = fiber;
}

// ---------------------------------------------------------------------------------------------
// Optics and MCU answers

void MeasCertMultiSrc::selectWavelength(int wavelength)
{
    const int other = wavelength == 1 ? 2 : 1;
    if (m_srcOutpName == QLatin1String("SM")) {
        m_hWDriverIf->setModulationFrequency(uchar(wavelength), 30000.0);
        m_hWDriverIf->setModulationFrequency(uchar(other), 0.0);
        m_hWDriverIf->selectLaserLedSource1(1);
    } else {
        m_hWDriverIf->setModulationFrequency(1, 0.0);
        m_hWDriverIf->setModulationFrequency(2, 0.0);
    }
    setLaserEnable(other, false);
    setLaserEnable(wavelength, true);
}

void MeasCertMultiSrc::applySourceFiber(int fiber)
{
    if (fiber < 1 || fiber > 12)
        return;
    m_hWDriverIf->setOperationPoint(m_currCalWlen[0], -1);
    m_hWDriverIf->setOperationPoint(m_currCalWlen[1], -2);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[0][fiber - 1]), -1);
    m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[1][fiber - 1]), -2);
    m_hWDriverIf->selectSourceFiber(fiber);
}

void MeasCertMultiSrc::returnToLinkFiber()
{
    const int fiber = m_hWDriverIf->m_linkFiber;
    if (fiber >= 1 && fiber <= 12) {
        m_hWDriverIf->setOperationPoint(m_currCalWlen[0], -1);
        m_hWDriverIf->setOperationPoint(m_currCalWlen[1], -2);
        m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[0][fiber - 1]), -1);
        m_hWDriverIf->setOutputPower(unsigned(m_dacCalWlenFibArray[1][fiber - 1]), -2);
    }
    m_hWDriverIf->selectLaserLedSource1(2);
    m_hWDriverIf->selectSourceFiber(fiber);
    m_hWDriverIf->setModulationFrequency(2, 0.0);
    setLaserEnable(2, false);
    setLaserEnable(1, true);
}

bool MeasCertMultiSrc::setSourceMux(int selection)
{
    if (selection < 0 || selection > 2)
        return false;
    int port = m_hWDriverIf->readPcf8574() & ~0x30;
    if (selection == 0)
        port |= 0x10;
    else if (selection == 1)
        port |= 0x20;
    m_hWDriverIf->writePcf8574(port & 0xff);
    return true;
}

void MeasCertMultiSrc::evaluateMcuResponses(QList<QVariant> response)
{
    if (response.isEmpty()) {
        qDebug().noquote() << Trace << "MeasCertMultiSrc::evaluateMcuResponses() error: MCU response is empty!";
        return;
    }
    static const QMap<QString, int> sizes = {{QStringLiteral("NACK"), 2},    {QStringLiteral("S01T000"), 2},
                                             {QStringLiteral("S01E001"), 2}, {QStringLiteral("L00A000"), 4},
                                             {QStringLiteral("G01M000"), 5}, {QStringLiteral("G01t000"), 2}};
    const QString key = response.first().toString();
    if (!sizes.contains(key))
        return;
    if (response.size() != sizes.value(key)) {
        qDebug().noquote() << Trace << "Size mismatch for: " << QLatin1Char('"') + key + QLatin1Char('"') << " expected: "
                           << sizes.value(key) << " / available: " << response.size();
        return;
    }
    if (key == QLatin1String("NACK")) {
        qDebug().noquote() << Trace << "-> MCU Error code: " << response.at(1).toInt();
    } else if (key == QLatin1String("S01T000")) {
        bool ok = false;
        const double raw = response.at(1).toString().toDouble(&ok);
        if (!ok)
            qDebug().noquote() << Trace << "Conversion error for: " << QLatin1Char('"') + key + QLatin1Char('"');
        m_mcuTemp->setValue(ok ? raw / 10.0 : 0.0);
    } else if (key == QLatin1String("S01E001")) {
        const int id = response.at(1).toInt();
        qDebug().noquote() << Trace << "REFLECT_CMD_ID [" << id << "] received.";
        if (id == 1) {
            if (m_status == QLatin1String("Initializing")) {
                // The optics go back to the system's hand-over, unless this program took them
                // meanwhile (restarted while the system names it).
                if (!m_measAct->getValue())
                    m_hWDriverIf->setActiveApp(QString());
                m_hWDriverIf->setHardwareReady();
                // The MCU line belongs to the program that holds the optics: unless the system
                // already names this one, another MPO program opens it next (the activation
                // opens it again).
                if (m_handOver->owner().toLower() != m_appId)
                    m_hWDriverIf->suspendMcuCommunication();
                setStatus(QStringLiteral("Running"));
            }
            qDebug().noquote() << Trace << "Initialisation ready after: " << QDateTime::currentMSecsSinceEpoch() - m_timingStart
                               << " ms.";
        } else if (id == 2) {
            finishMeasurementDeactivation();
        } else {
            qDebug().noquote() << Trace << "Don't know how to handle unknown reflected id: " << id;
        }
    } else if (key == QLatin1String("L00A000")) {
        if (m_calibrationMode)
            calGetTiaInputValues(response);
        else
            observeTiaInputChannels(response);
    } else if (key == QLatin1String("G01M000")) {
        calculateLengthResult(response);
    } else if (key == QLatin1String("G01t000")) {
        m_lengthResult = response.at(1).toString();
        m_hWDriverIf->enableLengthMeasurement(0);
        m_hWDriverIf->setModulationFrequency(1, 0.0);
        m_hWDriverIf->sendMcuCommand33(0);
        QTimer::singleShot(10, this, &MeasCertMultiSrc::prepareLengthMeasurementEnd);
    }
}

bool MeasCertMultiSrc::observeTiaInputChannels(QList<QVariant> &response)
{
    const int threshold = m_srcOutpName == QLatin1String("MM") ? 250 : 192;
    for (int i = 0; i < 3; ++i)
        m_tiaInputValues[i] = response.value(i + 1).toInt();
    int peakIndex = 0;
    for (int i = 1; i < 3; ++i)
        if (m_tiaInputValues[i] > m_tiaInputValues[peakIndex])
            peakIndex = i;
    const int peak = m_tiaInputValues[peakIndex];
    if (peak < threshold)
        return false;
    int below = 0;
    for (int i = 0; i < 3; ++i)
        if (m_tiaInputValues[i] + 20 < peak)
            ++below;
    bool valid = below == 2;
    if (valid) {
        const int candidate = (threshold + peak) / 2;
        if (m_tiaChannel == -1) {
            m_tiaChannel = peakIndex;
            m_dacThrsValue = candidate;
            m_tiaStableCount = 1;
        } else if (m_tiaChannel != peakIndex) {
            qDebug().noquote() << Trace << "Unexpected change in detected signal: " << m_tiaChannel << " / " << peakIndex;
            valid = false;
        } else {
            ++m_tiaStableCount;
            if (std::abs(m_dacThrsValue - candidate) > m_dacThrsValue / 20) {
                qDebug().noquote() << Trace << "Readjust comparator / detected deviation: "
                                   << 100.0 * std::abs(m_dacThrsValue - candidate) / double(m_dacThrsValue);
                m_dacThrsValue = candidate;
            }
        }
    }
    if (!valid) {
        m_currTiaChan->setResultStatus(ResultComponent::INVALID);
        m_instCnct->forceSetValue(false);
        if (m_instSyncSetup)
            m_instSyncSetup->forceSetValue(false);
        m_tiaChannel = -1;
        m_dacThrsValue = -1;
        m_tiaStableCount = 0;
        return false;
    }
    if (m_tiaStableCount > 4) {
        m_currTiaChan->setValue(m_tiaChannel + 1);
        m_instCnct->forceSetValue(true);
        m_observeTiaInputs = false;
        m_tiaStableCount = 0;
        emit qsmSignalReceived();
    }
    qDebug().noquote() << Trace << "Current channel: " << peakIndex << " has input value: " << peak;
    return true;
}

void MeasCertMultiSrc::delayedLengthMeasStart()
{
    connect(m_hWDriverIf, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMultiSrc::getAveragedLengthMeasResult,
            Qt::UniqueConnection);
    m_hWDriverIf->performLengthMeasurement(10);
    startStateTimer(MeasurementTimeoutMs);
}

void MeasCertMultiSrc::getAveragedLengthMeasResult()
{
    disconnect(m_hWDriverIf, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMultiSrc::getAveragedLengthMeasResult);
    m_hWDriverIf->requestLengthResult();
}

void MeasCertMultiSrc::prepareLengthMeasurementEnd()
{
    m_hWDriverIf->selectLaserLedSource1(2);
    m_hWDriverIf->setFiberCommLineEnabled(true);
    // Only LENGTH_MEAS_STOP may follow now. When the partner has stopped the length measurement
    // before this unit's own reading ended, the cycle has moved on: a filter set then would drop
    // every later message (the idle exchange too) until the state timer ends the link.
    if (getStateMachineStatus() == QLatin1String("LengthMeasurement"))
        m_expectedMessageType = QStringLiteral("LENGTH_MEAS_STOP");
}

// ---------------------------------------------------------------------------------------------
// Payloads of the partner

const QMap<QString, QVariant::Type> &MeasCertMultiSrc::testSetupKeys()
{
    // What the receiver puts into its test setup; /TEST_MODE and every other setting stay out
    // of the partner's reach.
    static const QMap<QString, QVariant::Type> keys = {
        {QStringLiteral("/AUTO_TEST_RSLT_AVLB"), QVariant::Bool}, {QStringLiteral("/AUTO_TEST_RSLT_SVD"), QVariant::Bool},
        {QStringLiteral("/STOR_WR_BUSY"), QVariant::Bool},        {QStringLiteral("/TEST_CFG"), QVariant::Map},
        {QStringLiteral("/TEST_CFG_NAME"), QVariant::String},     {QStringLiteral("/TEST_CFG_ERR"), QVariant::Int},
        {QStringLiteral("/LNGT_UNIT"), QVariant::Int},            {QStringLiteral("/SENS_REF_INVL"), QVariant::Bool},
        {QStringLiteral("/SENS_REF_LIST"), QVariant::Map},        {QStringLiteral("/SENS_REF_INFO"), QVariant::Map},
        {QStringLiteral("/SENS_REF_STAT"), QVariant::Int},        {QStringLiteral("/TRC_LNGT"), QVariant::Double},
        {QStringLiteral("/AUTO_TEST_STAT"), QVariant::Int}};
    return keys;
}

namespace {
bool isNumber(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Int:
    case QVariant::LongLong:
    case QVariant::UInt:
    case QVariant::ULongLong:
    case QVariant::Double:
        return true;
    default:
        return false;
    }
}

bool kindMatches(QVariant::Type kind, const QVariant &value)
{
    switch (kind) {
    case QVariant::Int:
        return isNumber(value) && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble())
               && std::fabs(value.toDouble()) < 1e9;
    case QVariant::Double:
        return isNumber(value) && std::isfinite(value.toDouble());
    default:
        return value.type() == kind;
    }
}

void logSkipped(const QString &key, const QVariant &value)
{
    qDebug().noquote() << "(DBG)  Unknown Parameter Type: " << key.left(64) << " / " << value.toString().left(64);
}
} // namespace

void MeasCertMultiSrc::performConfigApplication(QString &payload)
{
    const QMap<QString, QVariant> map = JsonFormatter::getSettingsMap(payload);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        const auto kind = testSetupKeys().find(key);
        if (kind == testSetupKeys().constEnd() || !kindMatches(kind.value(), value)) {
            logSkipped(key, value);
            continue;
        }
        SetupComponent *item = SetupComponentManager::getInstance()->getSetupItemPtr(key);
        if (key == QLatin1String("/AUTO_TEST_STAT")) {
            m_autoTestStat->forceSetValue(value.toInt());
        } else if (key == QLatin1String("/TEST_CFG_ERR")) {
            m_testCfgErr->forceSetValue(value.toInt());
        } else if (key == QLatin1String("/SENS_REF_STAT")) {
            m_sensRefStat->forceSetValue(value.toInt());
        } else if (key == QLatin1String("/LNGT_UNIT")) {
            m_lngtUnit->forceSetValue(value.toInt());
        } else if (key == QLatin1String("/TRC_LNGT")) {
            m_trcLngt->forceSetValue(value.toDouble());
        } else if (key == QLatin1String("/AUTO_TEST_RSLT_AVLB")) {
            if (m_autoTestRsltAvlbSetup) {
                m_autoTestRsltAvlbSetup->forceSetValue(value.toBool());
                if (!m_autoTestRsltAvlbSetup->getValue())
                    makeResultsInvalid();
            }
        } else if (auto *mapItem = qobject_cast<SetupMapItem *>(item); mapItem && value.type() == QVariant::Map) {
            QMap<QString, QVariant> newMap = value.toMap();
            mapItem->forceSetMap(newMap);
        } else if (auto *text = qobject_cast<SetupString *>(item); text && value.type() == QVariant::String) {
            text->forceSetValue(value.toString());
        } else if (auto *flag = dynamic_cast<SetupBoolMeasStat *>(item); flag && value.type() == QVariant::Bool) {
            flag->forceSetValue(value.toBool());
        } else {
            logSkipped(key, value);
        }
    }
    if (map.isEmpty())
        return;
    m_lossMrgnUppWlen[0]->setUpperLimit(m_testCfg->getValue(QStringLiteral("lossLimitWlen1")).toDouble());
    m_lossMrgnUppWlen[1]->setUpperLimit(m_testCfg->getValue(QStringLiteral("lossLimitWlen2")).toDouble());
    m_testCfgAvlb->forceSetValue(true);
}

void MeasCertMultiSrc::performResultTranferContent(QString &payload)
{
    const QMap<QString, QVariant> map = JsonFormatter::getSettingsMap(payload);
    const auto listOf = [](const QVariant &value, bool integers, bool &ok) {
        QVector<QVariant> out;
        ok = value.type() == QVariant::List && value.toList().size() == 12;
        if (!ok)
            return out;
        for (const QVariant &element : value.toList())
            out << (integers ? QVariant(element.toInt()) : element);
        return out;
    };
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QString &key = it.key();
        const QVariant &value = it.value();
        const bool number = isNumber(value) && std::isfinite(value.toDouble());
        const bool flag = value.type() == QVariant::Bool || number;
        const int wavelength = key.endsWith(QLatin1Char('1')) ? 0 : 1;
        bool ok = false;
        if (key == QLatin1String("/SENS_REF_LIST") && value.type() == QVariant::Map) {
            QMap<QString, QVariant> m = value.toMap();
            m_sensRefList->forceSetMap(m);
        } else if (key == QLatin1String("/SENS_REF_INFO") && value.type() == QVariant::Map) {
            QMap<QString, QVariant> m = value.toMap();
            m_sensRefInfo->forceSetMap(m);
        } else if (key == QLatin1String("/SENS_REF_STAT") && number) {
            m_sensRefStat->forceSetValue(value.toInt());
        } else if (key == QLatin1String("/FIB_LNGT") && number) {
            m_fibLngt->setValue(value.toDouble());
        } else if (key == QLatin1String("/FIB_LNGT_SET_STATUS") && number) {
            m_fibLngt->setResultStatus(value.toInt());
        } else if (key == QLatin1String("/FIB_LNGT_MRGN") && number) {
            m_fibLngtMrgn->setValue(value.toDouble());
        } else if (key == QLatin1String("/FIB_LNGT_EVAL") && number) {
            m_fibLngtEval->setValue(value.toInt());
        } else if (key == QLatin1String("/FIB_POL") && number) {
            m_fibPol->setValue(value.toInt());
        } else if (key == QLatin1String("/FIB_POL_EVAL") && flag) {
            m_fibPolEval->setValue(value.toBool() ? 1 : 0);
        } else if (key == QLatin1String("/REF_EVAL") && flag) {
            m_refEval->setValue(value.toBool() ? 1 : 0);
        } else if (key == QLatin1String("/TEST_RSLT") && number) {
            if (m_testResult)
                m_testResult->setValue(value.toInt());
        } else if ((key == QLatin1String("/LOSS_EVAL_WLEN1") || key == QLatin1String("/LOSS_EVAL_WLEN2"))) {
            QVector<QVariant> values = listOf(value, true, ok);
            if (ok)
                m_lossEvalWlen[wavelength]->setValues(values);
            else
                logSkipped(key, value);
        } else if (key == QLatin1String("/LOSS_MRGN_UPP_WLEN1") || key == QLatin1String("/LOSS_MRGN_UPP_WLEN2")
                   || key == QLatin1String("/POW_WLEN1") || key == QLatin1String("/POW_WLEN2")
                   || key == QLatin1String("/LOSS_WLEN1") || key == QLatin1String("/LOSS_WLEN2")) {
            QVector<QVariant> values = listOf(value, false, ok);
            if (!ok) {
                logSkipped(key, value);
                continue;
            }
            ResultVarArray *array = key.startsWith(QLatin1String("/POW")) ? m_powWlen[wavelength]
                                    : key.startsWith(QLatin1String("/LOSS_MRGN")) ? m_lossMrgnUppWlen[wavelength]
                                                                                   : m_lossWlen[wavelength];
            array->setValues(values);
            if (array == m_lossWlen[wavelength] && array->hasNegativeValues())
                m_autoTestErrCode->forceSetValue(1);
        } else {
            logSkipped(key, value);
        }
    }
    if (m_autoTestRsltAvlbSetup)
        m_autoTestRsltAvlbSetup->forceSetValue(true);
}

void MeasCertMultiSrc::performTimeDateSync(QString &payload)
{
    const QMap<QString, QVariant> map = JsonFormatter::getSettingsMap(payload);
    RemoteCommandInterface system(QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower(),
                                  QStringLiteral("/MEAS_APPL_OBJ"), QDBusConnection::sessionBus());
    // The system process takes at most four parameters; longer lists are not sent.
    if (map.contains(QStringLiteral("SYST_TIME")))
        system.executeCommand(QStringLiteral(":SYST:TIME"), map.value(QStringLiteral("SYST_TIME")).toString().split(QLatin1Char(',')));
    if (map.contains(QStringLiteral("SYST_DATE")))
        system.executeCommand(QStringLiteral(":SYST:DATE"), map.value(QStringLiteral("SYST_DATE")).toString().split(QLatin1Char(',')));
}

void MeasCertMultiSrc::evaluateIdleMsgContent(QString &content)
{
    if (content.isEmpty() && !m_pendingRequest.isEmpty()) {
        const QString request = m_pendingRequest;
        m_pendingRequest.clear();
        sendFiberComMessage(QStringLiteral("IDLE_MSG_ACK"), request);
        return;
    }
    sendFiberComMessage(QStringLiteral("IDLE_MSG_ACK"), plainAckJson());
}

QString MeasCertMultiSrc::getTempCorrectionText()
{
    const double reference = m_mcuTempRef->getValue();
    double corrections[3] = {0.0, 0.0, 0.0};
    QString flag = QStringLiteral("FALSE");
    if (reference >= -40.0) {
        const double dT = reference - m_mcuTemp->getValue();
        for (int i = 0; i < 3; ++i)
            corrections[i] = dT * m_tempCoefMm[i];
        flag = QStringLiteral("TRUE");
    }
    QStringList parts{m_srcOutpName, flag, m_mcuTempRef->getString(), m_mcuTemp->getString()};
    for (double c : corrections)
        parts << QString::number(c, 'g', 6);
    return QLatin1Char(':') + parts.join(QLatin1Char(','));
}

void MeasCertMultiSrc::prepareLossMeasurement(const QString &command)
{
    m_autoTestErrCode->forceSetValue(0);
    QMap<QString, QVariant> request;
    request.insert(QStringLiteral("Command"), command);
    m_pendingRequest = JsonFormatter::getJson(request);
}
