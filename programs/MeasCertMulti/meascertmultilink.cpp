// The MPO Tier 1 receiver's side of the link to the source-side unit: the state machine of a
// measurement cycle, the messages over the fiber link and the configuration sync.
#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "devdatamgrrevo1mfr.h"
#include "hwdriverinterfacerevo1mfr.h"
#include "jsonformatter.h"
#include "mpohandover.h"
#include "resultenum.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "instrroot.h"
#include "testconfigmapmap.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QState>
#include <QStateMachine>
#include <QTextStream>
#include <QTimer>

#include <cmath>

using namespace CertMultiItems;

namespace {

// Silence of the partner each state tolerates (the state timer is restarted by every message).
const int ConfigTimeoutMs = 1492;
const int SyncTimeoutMs = 1492;
const int ErrorStateTimerMs = 10000;
const int InstConnectionMs = 587;
const int AdapterCableMs = 409;
const int IdleRepeatMs = 227;
const int KeepAliveRepeatMs = 233;

// Partner instrument numbers each receiver accepts.
QStringList acceptedPartners(const QString &ownNumber)
{
    if (ownNumber == QLatin1String("4831/01") || ownNumber == QLatin1String("4832/01"))
        return {QStringLiteral("4831/11"), QStringLiteral("4831/14"), QStringLiteral("4832/11"), QStringLiteral("4832/14")};
    qDebug().noquote() << Dev << "Unknown Instrument Number: " << ownNumber;
    return {};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The state machine

void MeasCertMulti::buildStateMachine()
{
    auto state = [this](const char *name) {
        auto *s = new QState(m_stateMachine);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    initialState = state("InitialState");
    QState *config = state("ConfigInstrument");
    QState *sync = state("SyncInstrument");
    QState *idle = state("MeasIdle");
    QState *loss = state("LossMeasurement");
    QState *length = state("LengthMeasurement");
    QState *transfer = state("ResultTransfer");
    QState *error = state("ErrorState");
    m_stateMachine->setInitialState(initialState);

    initialState->addTransition(this, &MeasCertMulti::qsmSignalReceived, config);
    config->addTransition(this, &MeasCertMulti::qsmConfigDone, sync);
    sync->addTransition(this, &MeasCertMulti::qsmSyncDone, idle);
    sync->addTransition(this, &MeasCertMulti::qsmConnectionLost, error);
    sync->addTransition(this, &MeasCertMulti::qsmIdnNACK, error);
    idle->addTransition(this, &MeasCertMulti::qsmExecMeas, loss);
    idle->addTransition(this, &MeasCertMulti::qsmConnectionLost, error);
    loss->addTransition(this, &MeasCertMulti::qsmExecLengthMeas, length);
    loss->addTransition(this, &MeasCertMulti::qsmConnectionLost, error);
    length->addTransition(this, &MeasCertMulti::qsmTransferResults, transfer);
    length->addTransition(this, &MeasCertMulti::qsmConnectionLost, error);
    length->addTransition(this, &MeasCertMulti::qsmLengthNACK, error);
    transfer->addTransition(this, &MeasCertMulti::qsmTransferDone, idle);
    error->addTransition(this, &MeasCertMulti::qsmRestart, initialState);
    for (QState *s : {config, sync, idle, loss, length, transfer})
        s->addTransition(this, &MeasCertMulti::qsmTimeout, error);

    // Entry and exit actions run queued, after the transition has completed.
    const auto queued = Qt::QueuedConnection;
    connect(initialState, &QState::entered, this, &MeasCertMulti::InitialStateEntered, queued);
    connect(initialState, &QState::exited, this, &MeasCertMulti::InitialStateExited, queued);
    connect(config, &QState::entered, this, &MeasCertMulti::ConfigInstrumentEntered, queued);
    connect(sync, &QState::entered, this, &MeasCertMulti::SyncInstrumentEntered, queued);
    connect(sync, &QState::exited, this, &MeasCertMulti::SyncInstrumentExited, queued);
    connect(idle, &QState::entered, this, &MeasCertMulti::MeasIdleEntered, queued);
    connect(idle, &QState::exited, this, &MeasCertMulti::MeasIdleExited, queued);
    connect(loss, &QState::entered, this, &MeasCertMulti::LossMeasurementEntered, queued);
    connect(loss, &QState::exited, this, &MeasCertMulti::LossMeasurementExited, queued);
    connect(length, &QState::entered, this, &MeasCertMulti::LengthMeasurementEntered, queued);
    connect(transfer, &QState::entered, this, &MeasCertMulti::ResultTransferEntered, queued);
    connect(transfer, &QState::exited, this, &MeasCertMulti::ResultTransferExited, queued);
    connect(error, &QState::entered, this, &MeasCertMulti::ErrorStateEntered, queued);

    m_qsmTimeoutTimer = new QTimer(this);
    m_qsmTimeoutTimer->setSingleShot(true);
    m_qsmTimeoutTimer->setInterval(ErrorStateTimerMs);
    instConnectionTimer = new QTimer(this);
    instConnectionTimer->setInterval(InstConnectionMs);
    adapterCableTimer = new QTimer(this);
    adapterCableTimer->setInterval(AdapterCableMs);
    connect(m_qsmTimeoutTimer, &QTimer::timeout, this, &MeasCertMulti::processQsmTimeout);
    connect(instConnectionTimer, &QTimer::timeout, this, &MeasCertMulti::processInstConTimeout);
    connect(adapterCableTimer, &QTimer::timeout, this, &MeasCertMulti::sendAdapterCableMessage);
}

void MeasCertMulti::InitialStateEntered()
{
    printStateBanner(QStringLiteral("State - InitialStateEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("InitialState"));
    measRequested = false;
    partnerAccepted = false;
    remoteSerialNumber.clear();
    remotePolarity.clear();
    remoteFiberType = -1;
    instConnectionTimer->stop();
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(false);
    sensAbsToRefBusy->forceSetValue(false);
    instSyncErr->forceSetValue(false);
    instSyncErrCode->forceSetValue(0);
    forceText("/REM_IDN_INFO", QString());
    forceText("/REM_FIB_TYPE", QString());
    forceText("/REM_CAL_DATE", QString());
    autoTestStat->forceSetValue(0);
    autoTestErrCode->forceSetValue(0);
    testCfgErr->forceSetValue(0);
    forceText("/STAT_MACH_INFO", QStringLiteral("InitialState"));
    sensRefInvl->forceSetValue(false);
    disconnect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &MeasCertMulti::evaluateFiberComMessage);
    hwDriver->closeFiberCommPath();
    clearFiberComMessages(true, true);
    handOver->clearLinkCountSync();
    hwDriver->setModulationFrequency(0);
    hwDriver->selectLaserLedSource1(0);
    hwDriver->setPcf8574Bit0(true);
    hwDriver->openFiberCommPath(-1, false);
    setLaserLed(true);
    hwDriver->setAdapterCableType(QStringLiteral("Straight"));
    lastLinkFiberPower = -99.9;
    channelFreePolling = true;
    inputSignalDetected = false;
    statusText = QStringLiteral("Wait for Input signal on fiber 5");
    adapterCableTimer->start();
}

void MeasCertMulti::InitialStateExited()
{
    instSyncErrCode->forceSetValue(0);
    channelFreePolling = false;
    lastLinkFiberPower = -99.9;
}

void MeasCertMulti::ConfigInstrumentEntered()
{
    printStateBanner(QStringLiteral("State - ConfigInstrumentEntered"));
    hwDriver->openFiberCommPath(-1, true);
    qDebug().noquote() << Dev << "Adapter timer status = " << (adapterCableTimer->isActive() ? "true" : "false");
    connect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &MeasCertMulti::evaluateFiberComMessage, Qt::UniqueConnection);
    forceText("/STAT_MACH_INFO", QStringLiteral("State - ConfigInstrument"));
    m_qsmTimeoutTimer->start(ConfigTimeoutMs);
}

void MeasCertMulti::SyncInstrumentEntered()
{
    printStateBanner(QStringLiteral("State - SyncInstrumentEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("SyncInstrument"));
    m_qsmTimeoutTimer->start(SyncTimeoutMs);
    statusText = QStringLiteral("Wait for IDN? response");
    sendFiberComMessage(QStringLiteral("*IDN?"), createSystemTimeContent());
}

void MeasCertMulti::SyncInstrumentExited()
{
    printStateBanner(QStringLiteral("State - SyncInstrumentExited"));
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(true);
    hwDriver->playSound(instSyncErr->getValue() ? 8 : 2);
}

void MeasCertMulti::MeasIdleEntered()
{
    printStateBanner(QStringLiteral("State - MeasIdleEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("MeasIdle"));
    instSyncErrCode->forceSetValue(0);
    statusText = QStringLiteral("Wait for IDLE message acknowledge");
    m_qsmTimeoutTimer->stop();
    // A longer time-out the partner asked for still holds here; the result transfer before
    // has set its own interval over it.
    m_qsmTimeoutTimer->setInterval(m_enhIdleTmoActive ? EnhancedTimeoutMs : IdleTimeoutMs);
    evaluateReference();
    if (measAwaitingLink) {
        measAwaitingLink = false;
        // the command's conditions (its answer was given when it was asked for)
        const char *what = measTypeAwaitingLink == MEAS_REFERENCE ? "reference" : "test";
        if (measurementAllowed(measTypeAwaitingLink)) {
            qWarning().noquote() << "(WRN) The" << what << "asked for when the link was lost starts now.";
            startRequestedMeasurement(measTypeAwaitingLink);
        } else {
            qWarning().noquote() << "(WRN) The" << what << "asked for when the link was lost is dropped, its conditions no longer hold.";
        }
    }
    sendIdleMessage();
}

void MeasCertMulti::MeasIdleExited()
{
    printStateBanner(QStringLiteral("State - MeasIdleExited"));
    cycleStartTime = QDateTime::currentMSecsSinceEpoch();
    // Left with a test or reference asked for and not started: the link was lost (one that
    // starts takes it back in LossMeasurement).
    if (measRequested) {
        measAwaitingLink = true;
        measTypeAwaitingLink = measType;
    }
}

void MeasCertMulti::LossMeasurementEntered()
{
    samplesText.clear();
    printStateBanner(QStringLiteral("State - LossMeasurementEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("LossMeasurement"));
    statusText = QStringLiteral("Performing Loss Measurement");
    m_qsmTimeoutTimer->start(MeasurementTimeoutMs);
    lossActionIndex = 0;
    fiberRereads = 0;
    runRereads = 0;
    ++lossRun;
    measAwaitingLink = false;
}

void MeasCertMulti::LossMeasurementExited()
{
    // Left before its end action (time-out, lost partner): the run stops here.
    if (lossActionIndex < lossActions.size() - 1)
        abandonLossRun();
}

void MeasCertMulti::LengthMeasurementEntered()
{
    printStateBanner(QStringLiteral("State - LengthMeasurementEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("LengthMeasurement"));
    statusText = QStringLiteral("Performing Length Measurement");
    sendFiberComMessage(QStringLiteral("LENGTH_MEAS_START"), QString());
}

void MeasCertMulti::ResultTransferEntered()
{
    printStateBanner(QStringLiteral("State - ResultTransferEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("ResultTransfer"));
    statusText = QStringLiteral("Performing Result Transfer");
    m_qsmTimeoutTimer->start(ResultTransferTimeoutMs);
    sendFiberComMessage(QStringLiteral("LENGTH_RESULT_REQ"), QString());
}

void MeasCertMulti::ResultTransferExited()
{
    printStateBanner(QStringLiteral("State - ResultTransferExited"));
    measRequested = false;
    if (measType == MEAS_LOSS_LENGTH) {
        if (m_storAvailable)
            m_storAvailable->forceSetValue(true);
        if (m_autoTestRsltAvlbSetup)
            m_autoTestRsltAvlbSetup->forceSetValue(true);
        if (m_autoTestRsltSvdSetup)
            m_autoTestRsltSvdSetup->forceSetValue(false);
    } else if (m_autoTestRsltSvdSetup) {
        m_autoTestRsltSvdSetup->forceSetValue(true);
    }
    autoTestStat->forceSetValue(0);
    if (ResultEnum *result = testResult())
        hwDriver->playSound(result->getStatus() == ResultComponent::INVALID ? 8 : result->getValue() != 0 ? 10 : 9);
    else
        hwDriver->playSound(8);
    syncApplicationConfig(false);

    auto *sampleLog = qobject_cast<SetupBool *>(setupItem(QStringLiteral("/SMPL_LOG_ENAB")));
    if (sampleLog && sampleLog->getValue()) {
        const QString path = QStringLiteral("/var/log/samples.csv");
        QFile file(InstrumentRoot::path(path));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            file.write(samplesText.toUtf8());
            qDebug().noquote() << Dev << "\n --> Samples written to: " << quoted(path);
        } else {
            qWarning().noquote() << "Samples could not be written to" << quoted(path) << ":" << file.errorString();
        }
    }
    qDebug().noquote() << Dev << "\n====================== Time duration for a complete measurement cycle: "
                       << QDateTime::currentMSecsSinceEpoch() - cycleStartTime << " ms ======================\n";
}

void MeasCertMulti::ErrorStateEntered()
{
    printStateBanner(QStringLiteral("State - ErrorStateEntered"));
    forceText("/STAT_MACH_INFO", QStringLiteral("ErrorState"));
    m_qsmTimeoutTimer->stop();
    m_qsmTimeoutTimer->setInterval(ErrorStateTimerMs);
    if (!instSyncErr->getValue())
        hwDriver->playSound(3);
}

void MeasCertMulti::processQsmTimeout()
{
    qDebug().noquote() << Dev << "QSM timeout after: " << m_qsmTimeoutTimer->interval() << " ms";
    emit qsmTimeout();
}

void MeasCertMulti::processInstConTimeout()
{
    qDebug().noquote() << Dev << "Connection observation timeout: " << instConnectionTimer->interval() << " ms.";
    instConnectionTimer->stop();
    hwDriver->playSound(3);
    emit qsmRestart();
}

void MeasCertMulti::checkLinkState()
{
    const QString state = getStateMachineStatus();
    if (state == QLatin1String("InitialState") && inputSignalDetected) {
        adapterCableTimer->stop();
        hwDriver->setAdapterCableType(adapterCableType);
        emit qsmSignalReceived();
    }
    const bool syncError = instSyncErr->getValue();
    if (!(state == QLatin1String("ErrorState") && syncError))
        emit qsmRestart();
    if (state == QLatin1String("ErrorState") && syncError && !instConnectionTimer->isActive()) {
        sendConnectionObserveMessage();
        instConnectionTimer->start();
    }
}

void MeasCertMulti::evaluateLinkFiberInput()
{
    int range = 0, adc = 0;
    // A link-fiber record without a valid range has no calibration: it is no light reading.
    if (!fiberReading(5, range, adc))
        return;
    const double power = rangeCalibrations[4][range - 1] + 10.0 * std::log10(double(adc)) - getWavelengthCorrection(1310, 5);
    if (getStateMachineStatus() != QLatin1String("ErrorState") && range <= 3 &&
        std::abs(power - lastLinkFiberPower) < std::abs(lastLinkFiberPower * 0.05)) {
        channelFreePolling = false;
        inputSignalDetected = true;
    }
    lastLinkFiberPower = power;
}

void MeasCertMulti::syncResultData()
{
    const bool available = m_autoTestRsltAvlbSetup && m_autoTestRsltAvlbSetup->getValue();
    const bool synced = (m_instSyncSetup && m_instSyncSetup->getValue()) ||
                        getStateMachineStatus() == QLatin1String("SyncInstrument");
    if (!available || !synced)
        return;
    resultDataText = createResultTransferData();
    if (measType == MEAS_LOSS_LENGTH)
        sendFiberComMessage(QStringLiteral("RESULT_TRANSFER"), resultDataText);
}

void MeasCertMulti::clearFiberComMessages(bool sent, bool received)
{
    if (sent)
        lastSentMessage = FiberCommInterface::fiberMessage_t();
    if (received)
        lastReceivedMessage = FiberCommInterface::fiberMessage_t();
}

// ---------------------------------------------------------------------------------------------
// Link messages

void MeasCertMulti::sendFiberComMessage(QString msgId, QString payload)
{
    const auto delimiter = [](const QString &text) {
        return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'));
    };
    if (delimiter(msgId) || delimiter(payload)) {
        qWarning().noquote() << "ID " << quoted(msgId) << " or Message " << quoted(payload)
                             << " contains unallowed character '<'' or '>'";
        return;
    }
    lastSentMessage.message = payload;
    lastSentMessage.msgId = msgId;
    lastSentMessage.msgSerialNumb = 0;
    if (hwDriver->fiberComm())
        hwDriver->fiberComm()->sendMessage(payload, msgId, 0);
}

void MeasCertMulti::getFiberCommMessage()
{
    if (!hwDriver->fiberComm())
        return;
    lastReceivedMessage = hwDriver->fiberComm()->getReceivedMessage();
    emit fiberComMsgAvlb();
}

void MeasCertMulti::evaluateFiberComMessage()
{
    const QString name = lastReceivedMessage.msgId;
    QString content = lastReceivedMessage.message;
    if (getStateMachineStatus() == QLatin1String("ErrorState") && name == QLatin1String("INST_CONNECTED_ACK")) {
        instConnectionTimer->start();
        QTimer::singleShot(KeepAliveRepeatMs, this, &MeasCertMulti::sendConnectionObserveMessage);
        return;
    }
    if (m_qsmTimeoutTimer->isActive())
        m_qsmTimeoutTimer->start();
    const bool routineIdle = name == QLatin1String("IDLE_MSG_ACK") && isPlainAck(content);
    if (!routineIdle)
        qDebug().noquote() << Dev << "Evaluate message: " << quoted(name) << " / " << quoted(content);

    const bool ack = content == QLatin1String("MSG_ACK");
    if (name == QLatin1String("ADAPTER_CABLE_MSG_ACK")) {
        adapterCableTimer->stop();
        emit qsmConfigDone();
    } else if (name == QLatin1String("IDN_RESPONSE")) {
        evaluateIdnResponse(content);
    } else if (name == QLatin1String("READY_FOR_CFG") || name == QLatin1String("PROJECT_ACK") ||
               name == QLatin1String("DATA_COUNT_ACK") || name == QLatin1String("TEST_SETUP_ACK")) {
        // Handled by the synchronisation below.
    } else if (name == QLatin1String("PROJECT")) {
        importProjectMessage(content);
        sendFiberComMessage(QStringLiteral("PROJECT_ACK"), QStringLiteral("MSG_ACK"));
    } else if (name == QLatin1String("DATA_COUNT")) {
        importDataCountMessage(content);
        sendFiberComMessage(QStringLiteral("DATA_COUNT_ACK"), QStringLiteral("MSG_ACK"));
    } else if (importSyncMessage(name, content, true)) {
        // "TMO_ENH", "CBL_SET" and the test-result information.
    } else if (name == QLatin1String("IDLE_MSG_ACK")) {
        evaluateIdleMsgAckContent(content);
    } else if (name == QLatin1String("LOSS_MEAS_START_ACK")) {
        if (content.startsWith(QLatin1String("MSG_ACK"))) {
            evaluateTempCorrInfo(content);
            performLossMeasurement();
        }
    } else if (name == QLatin1String("LOSS_MEAS_STOP_ACK")) {
        if (ack)
            emit qsmExecLengthMeas();
    } else if (name == QLatin1String("LENGTH_MEAS_START_ACK")) {
        if (ack) {
            hwDriver->setFiberCommLineEnabled(false);
            QTimer::singleShot(13, this, &MeasCertMulti::activateLengthMeasurement);
        }
    } else if (name == QLatin1String("LENGTH_MEAS_STOP_ACK")) {
        if (ack)
            emit qsmTransferResults();
    } else if (name == QLatin1String("LENGTH_RESULT_REQ_ACK")) {
        resultDataText = createResultData(content);
        sendFiberComMessage(QStringLiteral("RESULT_TRANSFER"), resultDataText);
    } else if (name == QLatin1String("RESULT_TRANSFER_ACK")) {
        if (ack)
            emit qsmTransferDone();
    } else {
        qDebug().noquote() << Dev << "No evaluation available for received message: " << name;
    }

    // The synchronisation of configuration and data while the units synchronise.
    if (getStateMachineStatus() != QLatin1String("SyncInstrument"))
        return;
    if (name == QLatin1String("READY_FOR_CFG") && ack) {
        syncProject();
    } else if (name == QLatin1String("PROJECT_ACK")) {
        if (ack) {
            syncResultData();
            syncApplicationConfig(true);
        }
    } else if (name == QLatin1String("TEST_SETUP_ACK") && ack) {
        syncDataCount();
        syncTestResultInfoMd5Sum();
    } else if (name == QLatin1String("DATA_COUNT_ACK") && ack) {
        emit qsmSyncDone();
    }
}

void MeasCertMulti::evaluateIdnResponse(QString &content)
{
    forceText("/REM_IDN_INFO", content);
    remoteIdnInfo = content;
    QString answer = QStringLiteral("MSG_ACK");
    const QStringList own = devDataMgr->getIdnString(',').split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList partner = content.split(QLatin1Char(','), Qt::SkipEmptyParts);
    instSyncErrCode->forceSetValue(0);
    statusText.clear();
    bool error = false;
    if (own.size() != 4 || partner.size() != 16) {
        statusText = QStringLiteral("*IDN? size mismatch!");
        error = true;
    } else {
        static const char *const names[] = {"OUTP_TYPE", "WLEN1", "WLEN2", "POLARITY", "CAL_DATE", "TEMP_REF_AVLB"};
        for (int i = 0; i < 6 && !error; ++i)
            error = partner.at(4 + 2 * i) != QLatin1String(names[i]);
        if (error)
            statusText = QStringLiteral("Unexpected Data in QSM-410 *IDN? response");
    }
    if (error)
        instSyncErrCode->forceSetValue(4);
    // An answer of under three fields names no serial number: the partner stays unknown.
    remoteSerialNumber = partner.value(2);

    auto *numberEval = qobject_cast<SetupBool *>(setupItem(QStringLiteral("/INST_NUMB_EVAL")));
    auto *versionEval = qobject_cast<SetupBool *>(setupItem(QStringLiteral("/INST_SW_VER_EVAL")));
    if (!error && numberEval && numberEval->getValue() && !acceptedPartners(own.at(1)).contains(partner.at(1))) {
        statusText = QStringLiteral("Incompatibel instrument: ") + partner.at(0) + QStringLiteral(" / ") + partner.at(1);
        instSyncErrCode->forceSetValue(2);
        error = true;
    }
    bool refused = error;
    if (!error && versionEval && versionEval->getValue() && partner.at(3) != own.at(3)) {
        statusText = QStringLiteral("Incompatibel software versions: ") + own.at(3) + QStringLiteral(" / ") + partner.at(3);
        instSyncErrCode->forceSetValue(3);
        refused = true;
    }
    partnerAccepted = !refused;
    if (!refused) {
        const int outputType = partner.at(5).toInt();
        const QString fiberType = outputType == 0 ? QStringLiteral("SMF") : QStringLiteral("MMF");
        forceText("/REM_FIB_TYPE", fiberType);
        remoteFiberType = outputType == 0 ? 0 : 1;
        if (auto *w1 = qobject_cast<SetupInt *>(setupItem(QStringLiteral("/SENS_WLEN1"))))
            w1->forceSetValue(partner.at(7).toInt());
        if (auto *w2 = qobject_cast<SetupInt *>(setupItem(QStringLiteral("/SENS_WLEN2"))))
            w2->forceSetValue(partner.at(9).toInt());
        checkActivatedTestConfig(testCfgName->getValue());
        remotePolarity = partner.at(11);
        forceText("/REM_CAL_DATE", partner.at(13));
        remoteCalDate = partner.at(13);
        remoteTempRefAvailable = partner.at(15) == QLatin1String("TRUE");
        if (testConfigs->getCableFiberType(testCfgName->getValue()) != fiberType)
            testCfgErr->forceSetValue(1);
    } else {
        instSyncErr->forceSetValue(true);
        answer = QStringLiteral("MSG_NACK,IDN_RESPONSE_ACK,") + instSyncErr->getString() + QLatin1Char(',') +
                 instSyncErrCode->getString();
        emit qsmIdnNACK();
    }
    sendFiberComMessage(QStringLiteral("IDN_RESPONSE_ACK"), answer);

    const QString key = partner.value(1) + remoteSerialNumber;
    if (!partnerKey.isEmpty() && partnerKey != key)
        makeResultsInvalid();
    partnerKey = key;
    if (!statusText.isEmpty())
        qDebug().noquote() << Dev << "Error message: " << quoted(statusText);
}

void MeasCertMulti::evaluateIdleMsgAckContent(QString &content)
{
    // Requests to measure or store act only for a partner whose identification was accepted.
    if (!content.isEmpty() && !partnerAccepted) {
        qWarning().noquote() << "Idle request of a partner not identified ignored.";
    } else if (!content.isEmpty() && content != plainAckJson()) {
        const QVariantMap map = JsonFormatter::getSettingsMap(content);
        const QString command = map.value(QStringLiteral("Command")).toString();
        if (command == QLatin1String("LOSS_LENGTH_MEAS")) {
            autoTestStat->forceSetValue(1);
            measType = MEAS_LOSS_LENGTH;
            measRequested = true;
            prepareLossMeasurement(MEAS_LOSS_LENGTH);
        } else if (command == QLatin1String("REFERENCE_MEAS")) {
            sensAbsToRefBusy->forceSetValue(true);
            measType = MEAS_REFERENCE;
            measRequested = true;
            prepareLossMeasurement(MEAS_REFERENCE);
        } else if (command == QLatin1String("STORE_IMMEDIATE")) {
            storeImmediateFromPartner();
        } else if (command == QLatin1String("STORE_IMM_RENAME")) {
            storeImmediateRenameFromPartner(map.value(QStringLiteral("Project")).toString(),
                                            map.value(QStringLiteral("File Name")).toString());
        } else if (command != QLatin1String("MSG_ACK")) {
            qWarning().noquote() << "(WRN) [5038]  > void MeasCertMulti::evaluateIdleMsgAckContent(QString&): "
                                    "Unknown Idle message content: "
                                 << command;
        }
    }
    if (measRequested) {
        sendFiberComMessage(QStringLiteral("LOSS_MEAS_START"), measType == MEAS_LOSS_LENGTH
                                                                   ? QStringLiteral("LOSS_LENGTH_MEAS")
                                                                   : QStringLiteral("REFERENCE_MEAS"));
        emit qsmExecMeas();
    } else {
        QTimer::singleShot(IdleRepeatMs, this, &MeasCertMulti::sendIdleMessage);
    }
}

void MeasCertMulti::evaluateTempCorrInfo(const QString &content)
{
    forceText("/REM_TEMP_CORR_INFO", content);
    tempCorrLossWlen1 = tempCorrLossWlen2 = 0.0;
    if (!tempCompEnab->getValue())
        return;
    const int colon = content.indexOf(QLatin1Char(':'));
    if (colon < 1)
        return;
    const QStringList fields = content.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (fields.size() != 7 || fields.at(0) != QLatin1String("MM") || fields.at(1) != QLatin1String("TRUE"))
        return;
    bool ok1 = false, ok2 = false;
    const double c1 = fields.at(4).toDouble(&ok1);
    const double c2 = fields.at(5).toDouble(&ok2);
    // A correction that is no finite number is no correction.
    tempCorrLossWlen1 = ok1 && std::isfinite(c1) ? c1 : 0.0;
    tempCorrLossWlen2 = ok2 && std::isfinite(c2) ? c2 : 0.0;
}

void MeasCertMulti::sendIdleMessage()
{
    // The repeat is scheduled 227 ms ahead; once the cycle has moved on it sends nothing.
    if (getStateMachineStatus() != QLatin1String("MeasIdle"))
        return;
    m_qsmTimeoutTimer->start();
    statusText = QStringLiteral("Wait for Idle Message ACK");
    sendFiberComMessage(QStringLiteral("IDLE_MSG"), QString());
}

void MeasCertMulti::sendAdapterCableMessage()
{
    sendFiberComMessage(QStringLiteral("ADAPTER_CABLE_MSG"), adapterCableType);
}

void MeasCertMulti::sendConnectionObserveMessage()
{
    sendFiberComMessage(QStringLiteral("INST_CONNECTED"), QString());
}

void MeasCertMulti::triggerMeasStopMessage()
{
    disconnect(hwDriver, &MpoDriverBase::atomicResultAvailable, this, &MeasCertMulti::triggerMeasStopMessage);
    hwDriver->enableFiberCommPath(true);
    QTimer::singleShot(30, this, &MeasCertMulti::sendMeasStopMessage);
}

void MeasCertMulti::sendMeasStopMessage()
{
    sendFiberComMessage(QStringLiteral("LOSS_MEAS_STOP"), QString());
}

void MeasCertMulti::delayedLengthMeasStopped()
{
    sendFiberComMessage(QStringLiteral("LENGTH_MEAS_STOP"), QString());
}

QString MeasCertMulti::createSystemTimeContent()
{
    QDBusInterface system(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/MEAS_APPL_OBJ"),
                          QStringLiteral("com.norv.wyx.MeasApplInterface"), QDBusConnection::sessionBus());
    auto command = [&system](const char *header) {
        const QDBusReply<QString> reply = system.call(QStringLiteral("executeRemoteCommand"), QString::fromLatin1(header),
                                                      QString(), QString(), QString(), QString());
        return reply.isValid() ? reply.value() : QString();
    };
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("SYST_TIME"), command(":SYST:TIME?"));
    map.insert(QStringLiteral("SYST_DATE"), command(":SYST:DATE?"));
    return linkJson(map);
}

// ---------------------------------------------------------------------------------------------
// Configuration sync

void MeasCertMulti::syncApplicationConfig(bool allSetups)
{
    qDebug().noquote() << Dev << "allSetups: " << (allSetups ? "true" : "false");
    if ((m_instSyncSetup && m_instSyncSetup->getValue()) || getStateMachineStatus() == QLatin1String("SyncInstrument"))
        sendFiberComMessage(QStringLiteral("TEST_SETUP"), createTestSetupContent(allSetups));
}

QString MeasCertMulti::createTestSetupContent(bool allSetups)
{
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("/AUTO_TEST_RSLT_AVLB"), m_autoTestRsltAvlbSetup && m_autoTestRsltAvlbSetup->getValue());
    map.insert(QStringLiteral("/AUTO_TEST_RSLT_SVD"), m_autoTestRsltSvdSetup && m_autoTestRsltSvdSetup->getValue());
    map.insert(QStringLiteral("/STOR_WR_BUSY"), storWriteBusy() && storWriteBusy()->getValue());
    if (allSetups) {
        const QString name = testCfgName->getValue();
        map.insert(QStringLiteral("/TEST_CFG"), testConfigs->getValue(name));
        map.insert(QStringLiteral("/TEST_CFG_NAME"), name);
        map.insert(QStringLiteral("/TEST_CFG_ERR"), testCfgErr->getValue());
        map.insert(QStringLiteral("/LNGT_UNIT"), lengthUnit->getValue());
        map.insert(QStringLiteral("/SENS_REF_INVL"), sensRefInvl->getValue());
        map.insert(QStringLiteral("/SENS_REF_LIST"), sensRefList->getMap());
        map.insert(QStringLiteral("/SENS_REF_INFO"), sensRefInfo->getMap());
        auto *refStat = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_STAT")));
        map.insert(QStringLiteral("/SENS_REF_STAT"), refStat ? refStat->getValue() : 0);
        map.insert(QStringLiteral("/TRC_LNGT"), traceCordLength->getValue());
    }
    return linkJson(map);
}
