// PCBd capture, PLOAM decoding, the FPGA record ring with its event list file, and the ONU
// detection state machine of MeasPonPlus.
#include "measponplus.h"

#include "fpgainterface.h"
#include "hwdriverinterfaceponextended.h"
#include "instrroot.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStateMachine>
#include <QTextStream>
#include <QTimer>

namespace {
const qint64 eventFileLimit = 1024000;
const qint64 eventFileTrimSize = 524288;
const int trimLines = 1000;

enum OnuDetState {
    UNKNOWN = 0, ALIEN_ONU = 1, PRE_CHECKING = 2, CHECKING = 3, MULTIPLE_ONU_ACTIVATION = 4,
    ONU_ID_ASSIGNED = 5, ONU_DEACTIVATED = 6, ONU_ACTIVATED = 7, ONU_DISABLED = 8, ONU_HAS_RANGED = 9
};

void trace(const char *function, const QString &text)
{
    qDebug().noquote() << "(DEV)" << function << ":" << text;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Capture control

void MeasPonPlus::startCapturing()
{
    if (m_capturing)
        return;
    m_eventReadPointer = 0;
    m_burstRearmRequest = true;
    if (FpgaInterface *fpga = m_driver->fpga())
        fpga->write(0x110, 1);
    m_capturing = true;
    qDebug().noquote() << ">>> Started data capturing";
}

void MeasPonPlus::stopCapturing()
{
    if (!m_capturing)
        return;
    if (FpgaInterface *fpga = m_driver->fpga())
        fpga->write(0x114, 1);
    m_capturing = false;
    qDebug().noquote() << ">>> Stopped data capturing";
}

void MeasPonPlus::initCapturing()
{
    if (m_capturing) {
        qCritical().noquote() << "(ERR) void MeasPonPlus::initCapturing(): Cannot init capturing while capturing is active.";
        return;
    }
    if (FpgaInterface *fpga = m_driver->fpga())
        fpga->write(0x11C, 1);
    m_burstRearmRequest = true;
}

// ---------------------------------------------------------------------------------------------
// PLOAM decoding

void MeasPonPlus::processAssignOnuIdPloamData(QVector<quint8> payload)
{
    if (payload.size() < 30)
        return;
    m_onuId->setValue(payload.at(10));
    for (int i = 11; i <= 18; ++i)
        m_onuSerNumb->setValue(payload.at(i), i - 11);
    m_onuSerNumb->terminateWrite();
    const bool valid = m_onuSerNumb->getStatus() != ResultComponent::INVALID
                       && m_onuId->getStatus() != ResultComponent::INVALID;
    m_onuType->setValue(valid ? 1 : 0);
}

void MeasPonPlus::processPonIdPloamData(QVector<quint8> payload)
{
    if (payload.size() < 30)
        return;
    lastPonIdPloamTime = QDateTime::currentMSecsSinceEpoch();
    const int code = (payload.at(10) >> 4) & 7;
    const bool known = code >= 1 && code <= 4;
    m_odnClas->setValue(known ? code : 5);
    if (m_thrsOdnClasSel->getValue() == 0)
        m_thrsOdnClas->forceSetValue(known ? code : 0);
    for (int i = 11; i <= 17; ++i)
        m_ponId->setValue(payload.at(i), i - 11);
    m_ponId->terminateWrite();
    m_tolType->setValue((payload.at(10) & 0x80) ? 1 : 0);
    const int t = payload.at(18) * 256 + payload.at(19);
    if (t == 0xFFFF)
        m_tol->setResultStatus(ResultComponent::INVALID);
    else
        m_tol->setValue(-30.0 + 0.1 * t);
}

void MeasPonPlus::invalidateAssignOnuIdPloamDataResults()
{
    QVector<int> zeros(8, 0);
    m_onuSerNumb->setValues(zeros);
    m_onuSerNumb->terminateWrite();
    m_onuSerNumb->setResultStatus(ResultComponent::INVALID);
    m_onuId->setResultStatus(ResultComponent::INVALID);
    m_onuType->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::invalidatePonIdPloamDataResults()
{
    m_odnClas->setResultStatus(ResultComponent::INVALID);
    if (m_thrsOdnClasSel->getValue() == 0)
        m_thrsOdnClas->forceSetValue(0);
    QVector<int> zeros(7, 0);
    m_ponId->setValues(zeros);
    m_ponId->terminateWrite();
    m_ponId->setResultStatus(ResultComponent::INVALID);
    m_tol->setResultStatus(ResultComponent::INVALID);
    m_tolType->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::resetPcbdCapture()
{
    trace("void MeasPonPlus::resetPcbdCapture()", QString());
    m_appStateMachine->setInitialState(m_initialState);
    trace("void MeasPonPlus::resetPcbdCapture()", QStringLiteral("invalidatePonIdPloamDataResults"));
    invalidatePonIdPloamDataResults();
    invalidateAssignOnuIdPloamDataResults();
}

// ---------------------------------------------------------------------------------------------
// Record ring and event list

void MeasPonPlus::updateEventList()
{
    FpgaInterface *fpga = m_driver->fpga();
    if (!fpga || fpga->read(0x08, 1) == 0)
        return;
    const quint32 w = fpga->read(0x0C, 0x7FFF);
    const quint32 r = m_eventReadPointer;
    if (w >= quint32(eventRingWords)) {
        // the FPGA never points past its ring: a broken answer is no new data
        qCritical().noquote() << "(ERR) void MeasPonPlus::updateEventList(): write pointer" << w << "outside the ring";
        return;
    }
    const quint32 n = w >= r ? w - r : quint32(eventRingWords) - r + w;
    QVector<quint16> words;
    quint32 m = 0;
    if (n > 0) {
        m = fpga->readRamBlock16WideCyclic(0x8000, 0xFFF8, 0x8000 + r, int(n), words);
        qDebug().noquote() << "(DBG) void MeasPonPlus::updateEventList(): "
                           << QStringLiteral("NEW FPGA DATA:  READ ADDRESS: %1, COUNT: %2, READ COUNT: %3")
                                  .arg(0x8000 + r).arg(n).arg(m);
    }
    if (w < r)
        qDebug().noquote() << ">>>>>>>>>> FPGA RAM WRAP AROUND\n";
    if (n > 0 || w < r) {
        if (m % 15 != 0)
            qCritical().noquote() << "(ERR) void MeasPonPlus::updateEventList(): "
                                         "FPGA RAM position pointer mismatch. Number of read out words is"
                                      + QString::number(m);
        if (m != n)
            qCritical().noquote() << "(ERR) void MeasPonPlus::updateEventList(): "
                                  << QStringLiteral("Number of bytes actually read unequal to what should be read! "
                                                    "Read: %1, should be read: %2").arg(m).arg(n);
    }
    // The events are stamped by the instrument's clock: the event list file carries the stamps.
    const quint32 used = takeEventRecords(words.mid(0, int(m)), SystemClock::now().toMSecsSinceEpoch());
    // Only the records taken are passed: after a short read the rest is read in the next cycle
    // instead of being skipped.
    m_eventReadPointer = m == n ? w : (r + used) % quint32(eventRingWords);
}

quint32 MeasPonPlus::takeEventRecords(const QVector<quint16> &words, qint64 timeStamp)
{
    quint32 used = 0;
    for (int i = 0; i + 15 <= words.size(); i += 15) {
        const QVector<quint16> record = words.mid(i, 15);
        appendEvent(EventListItem::fromRecord(record, timeStamp));
        if (EventListItem::isOnuActivityRecord(record))
            m_burstRearmRequest = true;
        used = quint32(i + 15);
    }
    return used;
}

void MeasPonPlus::appendEvent(const EventListItem &event)
{
    m_eventQueue->append(event);
    writeEventListItemToFile(event);
}

void MeasPonPlus::writeEventListItemToFile(const EventListItem &event)
{
    QFile file(InstrumentRoot::path(eventListFile()));
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        qCritical().noquote() << "(ERR) void MeasPonPlus::writeEventListItemToFile(const EventListItem&): "
                                 "Cannot open event list log file.";
        return;
    }
    const QString s = event.toString();
    if (file.size() < eventFileLimit - s.length()) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << SystemClock::now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz : ")) << s << Qt::endl;
    }
    file.close();
}

void MeasPonPlus::trimEventListFile()
{
    const QString path = InstrumentRoot::path(eventListFile());
    QFile file(path);
    if (!file.exists() || file.size() <= eventFileTrimSize)
        return;
    // The first lines are dropped in a copy that replaces the file whole, so a failure leaves
    // the old file as it was.
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (int i = 0; i < trimLines && !file.atEnd(); ++i)
        file.readLine();
    const QByteArray rest = file.readAll();
    file.close();
    QSaveFile trimmed(path);
    if (!trimmed.open(QIODevice::WriteOnly) || trimmed.write(rest) != rest.size() || !trimmed.commit())
        qCritical().noquote() << "(ERR) void MeasPonPlus::trimEventListFile(): cannot rewrite" << path;
}

// ---------------------------------------------------------------------------------------------
// ONU detection

void MeasPonPlus::startOnuActivationTimer()
{
    if (onuActivationTimer->isActive())
        return;
    onuActivationTimedOut = false;
    onuActivationTimer->setInterval(8000);
    onuActivationTimer->start();
    qDebug().noquote() << ">>> Started ONU Activation Timer";
}

void MeasPonPlus::stopOnuActivationTimer()
{
    if (!onuActivationTimer->isActive())
        return;
    onuActivationTimer->stop();
    onuActivationTimer->setInterval(8000);
    qDebug().noquote() << ">>> Stopped ONU Activation Timer";
}

void MeasPonPlus::invalidateOnuStateResult()
{
    trace("void MeasPonPlus::invalidateOnuStateResult()", QString());
    m_onuStat->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::setOnuDetectionState(int state)
{
    m_onuDetStat->forceSetValue(state);
}

bool MeasPonPlus::onuIdMatches(const EventListItem &event) const
{
    return m_onuId->getStatus() != ResultComponent::INVALID && m_onuId->getValue() == event.byte(8);
}

bool MeasPonPlus::serialMatches(const EventListItem &event) const
{
    if (m_onuSerNumb->getStatus() == ResultComponent::INVALID)
        return false;
    const QList<QVariant> values = m_onuSerNumb->getValues();
    for (int i = 0; i < 8; ++i)
        if (values.value(i).toInt() != event.byte(11 + i))
            return false;
    return true;
}

void MeasPonPlus::runOnuDetectionEvent(const EventListItem &e, int &s)
{
    const char *fn = "void MeasPonPlus::processEvents()";
    const bool pcbd = e.type() == EventListItem::PcbdCapture;
    const quint8 id = e.byte(9);
    const bool activity = e.type() == EventListItem::OnuActivity;
    const bool assign = pcbd && id == 3;
    const bool ranging = pcbd && id == 4;
    const bool deactivate = pcbd && id == 5;
    const bool disable = pcbd && id == 6;
    const bool reqKeyOrPort = pcbd && (id == 13 || id == 14);
    const bool disableFlag = e.byte(10) == 255;
    const QString disableTrace = QStringLiteral("ONU_DET_STATE_FSM_ONU_ID_ASSIGNED_STATE  ==> (isDisableSerialNumberPloamEvent "
                                                "&& !m_resultDataGponPcbdOnuSerNumb->isInvalid())");
    auto serialDisable = [&]() {
        if (!disable || m_onuSerNumb->getStatus() == ResultComponent::INVALID)
            return false;
        trace(fn, disableTrace);
        return serialMatches(e) && disableFlag;
    };
    switch (s) {
    case UNKNOWN:
        if (activity) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_UNKNOWN_STATE"));
            startOnuActivationTimer();
            s = CHECKING;
        } else if (disable && disableFlag) {
            stopOnuActivationTimer();
            s = ONU_DISABLED;
        } else if (assign) {
            onuActivationTimer->start(20000);
            processAssignOnuIdPloamData(e.payload());
            s = PRE_CHECKING;
        }
        break;
    case PRE_CHECKING:
        if (activity) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_PRE_CHECKING_STATE"));
            startOnuActivationTimer();
            s = ONU_ID_ASSIGNED;
        } else if (deactivate && onuIdMatches(e)) {
            stopOnuActivationTimer();
            s = UNKNOWN;
        } else if (serialDisable()) {
            stopOnuActivationTimer();
            s = ONU_DISABLED;
        }
        break;
    case CHECKING:
        if (assign) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_CHECKING_STATE  ==> isAssignOnuIdPloamEvent"));
            processAssignOnuIdPloamData(e.payload());
            s = ONU_ID_ASSIGNED;
        } else if (disable) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_CHECKING_STATE  ==> isDisableSerialNumberPloamEvent"));
            if (disableFlag) {
                stopOnuActivationTimer();
                s = ONU_DISABLED;
            }
        }
        break;
    case ONU_ID_ASSIGNED:
        if (deactivate) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_ONU_ID_ASSIGNED_STATE  ==> isDeactivateOnuIdPloamEvent"));
            if (onuIdMatches(e)) {
                stopOnuActivationTimer();
                s = UNKNOWN;
            }
        } else if (serialDisable()) {
            stopOnuActivationTimer();
            s = ONU_DISABLED;
        } else if (ranging) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_ONU_ID_ASSIGNED_STATE  ==> isRangingTimePloamEvent"));
            onuActivationTimer->start(1000);
            s = ONU_HAS_RANGED;
        }
        break;
    case ONU_HAS_RANGED:
        if (reqKeyOrPort) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_ONU_HAS_RANGED_STATE  ==> isReqKeyOrConfPortIdEvent"));
            stopOnuActivationTimer();
            s = ONU_ACTIVATED;
        } else if (deactivate) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_ONU_HAS_RANGED_STATE  ==> isDeactivateOnuIdPloamEvent"));
            if (onuIdMatches(e)) {
                stopOnuActivationTimer();
                s = UNKNOWN;
            }
        }
        break;
    case ONU_ACTIVATED:
        if (deactivate) {
            trace(fn, QStringLiteral("ONU_DET_STATE_FSM_ONU_ACTIVATED_STATE  ==> isDeactivateOnuIdPloamEvent"));
            if (onuIdMatches(e))
                s = ONU_DEACTIVATED;
        } else if (disable && serialMatches(e) && disableFlag) {
            s = ONU_DISABLED;
        }
        break;
    default:
        break;
    }
}

void MeasPonPlus::processEvents()
{
    const char *fn = "void MeasPonPlus::processEvents()";
    const bool isGponSynced = m_pcbdSync->getValue();
    const bool upstreamUnderRange = m_powDbm[1]->getStatus() == ResultComponent::UNDER_RANGE;
    int s = m_onuDetStat->getValue();
    while (!m_eventQueue->isEmpty()) {
        const EventListItem event = m_eventQueue->takeFirst();
        if (event.type() == EventListItem::PcbdCapture && event.byte(9) == 21) {
            processPonIdPloamData(event.payload());
            continue;
        }
        runOnuDetectionEvent(event, s);
    }
    switch (m_powDbm[1]->getStatus()) {
    case ResultComponent::INVALID:
        break;
    case ResultComponent::UNDER_RANGE:
        if (!m_upstreamLossResetDone && m_upstreamLossCycles == 0) {
            m_resetOnuDetectionState = true;
        } else {
            m_resetOnuDetectionState = false;
            if (m_upstreamLossCycles > 0)
                --m_upstreamLossCycles;
        }
        break;
    default:
        m_upstreamLossCycles = 6;
        m_upstreamLossResetDone = false;
        m_resetOnuDetectionState = false;
        break;
    }
    if (!isGponSynced) {
        trace(fn, QStringLiteral("if(!isGponSynced)"));
        setOnuDetectionState(UNKNOWN);
        m_upstreamLossResetDone = true;
        stopOnuActivationTimer();
        invalidateAssignOnuIdPloamDataResults();
        onuActivationTimedOut = false;
        m_wasGponSynced = false;
        return;
    }
    if (m_resetOnuDetectionState) {
        trace(fn, QStringLiteral("if(resetOnuDetectionState)"));
        setOnuDetectionState(UNKNOWN);
        m_upstreamLossResetDone = true;
        stopOnuActivationTimer();
        onuActivationTimedOut = false;
    } else if (onuActivationTimedOut && !upstreamUnderRange) {
        setOnuDetectionState(ALIEN_ONU);
        invalidateAssignOnuIdPloamDataResults();
    } else {
        setOnuDetectionState(s);
    }
    if (!m_wasGponSynced && !upstreamUnderRange) {
        setOnuDetectionState(UNKNOWN);
        trace(fn, QStringLiteral("if(!s_wasGponSynced && isGponSynced && !isGponUpstreamSignalUnderRange) : "
                                 "invalidateAssignOnuIdPloamDataResults()"));
        invalidateAssignOnuIdPloamDataResults();
    }
    m_wasGponSynced = true;
}

void MeasPonPlus::onOnuActivationTimout()
{
    const int state = m_onuDetStat->getValue();
    if (state == ONU_HAS_RANGED) {
        m_onuStat->setValue(0);
        trace("void MeasPonPlus::onOnuActivationTimout()",
              QStringLiteral(" --timeout- while in ==> ONU_DET_STATE_FSM_ONU_HAS_RANGED_STATE"));
    } else if (state == PRE_CHECKING) {
        setOnuDetectionState(UNKNOWN);
        stopOnuActivationTimer();
        invalidateAssignOnuIdPloamDataResults();
        onuActivationTimedOut = false;
        trace("void MeasPonPlus::onOnuActivationTimout()",
              QStringLiteral(" --timeout- while in ==> ONU_DET_STATE_FSM_PRE_CHECKING_STATE"));
    } else {
        onuActivationTimedOut = true;
        qDebug().noquote() << ">>> ONU Activation Timer --timeout--";
    }
}

void MeasPonPlus::onOnuDetectionStateFsmCurrStatChanged()
{
    const int state = m_onuDetStat->getValue();
    qDebug().noquote() << "ONU DETECTION STATE:" << "\"" + m_onuDetStat->getString() + "\"";
    // state result, activation type, capture flag; -1: invalid
    static const int table[10][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, -1, 0}, {-1, -1, 1}, {-1, 1, 0},
                                     {-1, -1, 1}, {3, -1, 0}, {2, 0, 0},   {4, -1, 0},  {-1, -1, 0}};
    if (state < 0 || state > 9)
        return;
    const int *row = table[state];
    if (row[0] < 0)
        m_onuStat->setResultStatus(ResultComponent::INVALID);
    else
        m_onuStat->setValue(row[0]);
    if (row[1] < 0)
        m_onuActnType->setResultStatus(ResultComponent::INVALID);
    else
        m_onuActnType->setValue(row[1]);
    m_guiShowOnuCaptAct->forceSetValue(row[2] != 0);
}
