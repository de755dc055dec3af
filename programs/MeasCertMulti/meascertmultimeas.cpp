// The MPO Tier 1 receiver's measurement cycle: the tick, the MCU's answers, the power of each
// fiber, the timed loss run over both wavelengths and twelve fibers, and the length measurement.
#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "hwdriverinterfacerevo1mfr.h"
#include "mpomcuinterface.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <cmath>

using namespace CertMultiItems;

namespace {
const char *const McuSignature = "void MeasCertMulti::evaluateMcuResponses(QList<QVariant>)";

bool setupFlag(const char *path)
{
    auto *item = qobject_cast<SetupBool *>(setupItem(QString::fromLatin1(path)));
    return item && item->getValue();
}

void forceFlag(const char *path, bool on)
{
    if (auto *item = dynamic_cast<SetupBoolMeasStat *>(setupItem(QString::fromLatin1(path))))
        item->forceSetValue(on);
}

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}
} // namespace

void MeasCertMulti::updateResults()
{
    const bool testMode = testModeSetup && testModeSetup->getValue();
    if (testMode || calibrationMode) {
        if (testMode && !mcuTestResponseShown) {
            const QString response = hwDriver->getMcuTestResponse();
            if (!response.isEmpty()) {
                mcuTestResponseShown = true;
                if (auto *item = qobject_cast<SetupString *>(setupItem(QStringLiteral("/TEST_MCU_RESP"))))
                    item->setValue(response);
            }
        }
        return;
    }
    if (deactivated)
        return;
    if (hwDriver->mcu() && hwDriver->mcu()->isMcuBusy()) {
        qDebug().noquote() << Dev << "MCU is busy ---> skip updateResults()";
        return;
    }
    if (channelFreePolling) {
        evaluationKind = 3;
        connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults,
                Qt::UniqueConnection);
        hwDriver->sendChannelResultTrigger(5);
    }
    checkLinkState();
    emit updateResultsFinished();
}

void MeasCertMulti::getChannelFreeResults()
{
    disconnect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults);
    hwDriver->requestChannelFreeResults();
}

void MeasCertMulti::getOffsetRangeValues()
{
    disconnect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getOffsetRangeValues);
    hwDriver->requestOffsetRangeValues();
}

bool MeasCertMulti::fiberReading(int fiber, int &range, int &adc) const
{
    if (fiber < 1 || fiber > 12)
        return false;
    const fiberChannelResult_t &record = fiberChannelResults.at(fiber - 1);
    range = record.range;
    adc = record.adcValue;
    return range >= 1 && range <= 4 && adc >= 1;
}

void MeasCertMulti::evaluateMcuResponses(QList<QVariant> list)
{
    if (list.isEmpty()) {
        qWarning().noquote() << "(WRN) [2840]  > " << McuSignature << ": MCU response is empty!";
        return;
    }
    const QString name = list.first().toString();
    static const QHash<QString, int> sizes{{QStringLiteral("NACK"), 2},     {QStringLiteral("S00T000"), 2},
                                           {QStringLiteral("S01E001"), 2},  {QStringLiteral("P00V000"), 37},
                                           {QStringLiteral("P00S000"), 257}, {QStringLiteral("P00k000"), 49},
                                           {QStringLiteral("P00Y000"), 1},  {QStringLiteral("P00N000"), 17},
                                           {QStringLiteral("P00D000"), 13}, {QStringLiteral("P00L000"), 14},
                                           {QStringLiteral("P00P000"), 3}};
    if (!sizes.contains(name)) {
        qDebug().noquote() << Dev << "No evaluation available / necessary for: " << name << " with " << list.size() - 1
                           << " result values.";
        return;
    }
    const int expected = sizes.value(name);
    const bool sizeOk = list.size() == expected;
    bool converted = true;
    const auto sizeWarning = [&] {
        if (!sizeOk)
            qWarning().noquote() << "(WRN) [2836]  > " << McuSignature << ": Size mismatch for: " << name
                                 << " expected: " << expected << " / available: " << list.size();
    };
    const auto conversionWarning = [&] {
        if (!converted)
            qWarning().noquote() << "(WRN) [2835]  > " << McuSignature << ": Conversion error for: " << name;
    };

    if (name == QLatin1String("P00V000")) {
        sizeWarning();
        for (fiberChannelResult_t &record : fiberChannelResults)
            record = fiberChannelResult_t();
        if (sizeOk) {
            for (int n = 1; n <= 12; ++n) {
                bool okRange = false, okAdc = false, okValue = false;
                const int range = list.at(3 * n - 2).toInt(&okRange);
                const int adc = list.at(3 * n - 1).toInt(&okAdc);
                const double value = list.at(3 * n).toDouble(&okValue);
                // A reading that is no number or names a range without calibration stays unmeasured.
                if (!okRange || !okAdc || !okValue || range < 1 || range > 4)
                    continue;
                fiberChannelResults[n - 1] = {range, std::max(adc, 1), value / 10.0};
            }
        }
        if (calibrationMode) {
            if (evaluationKind == 1)
                evaluateAdcCalibration();
            else if (evaluationKind == 2)
                evaluatePowerCalibration();
            else
                qWarning().noquote() << "(WRN) [2739]  > " << McuSignature
                                     << ": No result evaluation for P00V00 in calibration mode available!";
        } else if (evaluationKind == 3) {
            evaluateLinkFiberInput();
        } else if (evaluationKind == 4) {
            if (lightOnAnotherFiber(currentFiber)) {
                if (fiberRereads < FiberRereadsMax && runRereads < RunRereadsMax) {
                    ++fiberRereads;
                    ++runRereads;
                    qDebug().noquote() << Dev << "Fiber " << currentFiber << " read while the light is on another fiber: read again ("
                                       << fiberRereads << ")";
                    // (only within this run: a run broken off meanwhile has no more readings)
                    const int run = lossRun;
                    QTimer::singleShot(RereadDelayMs, this, [this, run] {
                        if (run == lossRun)
                            measureCurrentFiber();
                    });
                    return;
                }
                qWarning().noquote() << "(WRN) [2841]  > " << McuSignature << ": Fiber " << currentFiber
                                     << " at wavelength number " << currentWavelengthIndex
                                     << ": the light stays on another fiber; its reading is taken as it is.";
            }
            fiberRereads = 0;
            calculatePowerLevel();
            if (setupFlag("/SMPL_LOG_ENAB"))
                hwDriver->sendMcuCommand22();
            QTimer::singleShot(3, this, &MeasCertMulti::performLossMeasurement);
        } else {
            qDebug().noquote() << Dev << "Unknown evaluation: " << evaluationKind;
        }
        return;
    }
    if (name == QLatin1String("P00S000")) {
        sizeWarning();
        if (sizeOk) {
            samples.clear();
            for (int i = 1; i < list.size(); ++i) {
                samples << list.at(i).toInt();
                samplesText += QString::number(samples.last()) + QLatin1Char(';');
            }
        }
        samplesText.chop(1);
        samplesText += QLatin1Char('\n');
        return;
    }
    if (name == QLatin1String("P00k000")) {
        converted = sizeOk && terminateRangeOffsetMeasurement(list);
        conversionWarning();
        sizeWarning();
        return;
    }
    if (name == QLatin1String("S00T000")) {
        const double tenths = list.value(1).toDouble(&converted);
        conversionWarning();
        sizeWarning();
        if (mcuTemp)
            mcuTemp->setValue(converted ? tenths / 10.0 : 0.0);
        return;
    }
    if (name == QLatin1String("P00N000")) {
        const int active = list.value(1).toInt(&converted);
        conversionWarning();
        sizeWarning();
        if (sizeOk)
            qDebug().noquote() << Dev << "Number of active channels: " << list.at(1).toString()
                               << " / first channel: " << (converted ? list.at(2).toInt() : -1) << active * 0;
        return;
    }
    sizeWarning();
    if (!sizeOk)
        return;
    if (name == QLatin1String("NACK")) {
        qDebug().noquote() << Dev << "-> MCU Error code: " << list.at(1).toInt();
    } else if (name == QLatin1String("S01E001")) {
        const int id = list.at(1).toInt();
        qDebug().noquote() << Dev << "REFLECT_CMD_ID [" << id << "] received.";
        if (id == 1) {
            if (m_status == QLatin1String("Initializing")) {
                // The MCU is initialised: the optics go back to the system's hand-over, unless
                // this program took them meanwhile (restarted while the system names it).
                if (!measActSetup->getValue())
                    hwDriver->setActiveApp(QString());
                hwDriver->setHardwareReady();
                setStatus(QStringLiteral("Running"));
            }
            qDebug().noquote() << Dev << "Initialisation ready after: " << QDateTime::currentMSecsSinceEpoch() - startTime
                               << " ms.";
        } else if (id == 2) {
            finishMeasurementDeactivation();
        } else {
            qDebug().noquote() << Dev << "Don't know how to handle unknown reflected id: " << id;
        }
    } else if (name == QLatin1String("P00Y000")) {
        QTimer::singleShot(310, this, &MeasCertMulti::terminateLengthMeasurement);
    }
}

bool MeasCertMulti::lightOnAnotherFiber(int fiber) const
{
    // The power of each fiber's reading, dark (and unmeasured) fibers at the bottom of range 4.
    const auto power = [this](int f) {
        int range = 0, adc = 0;
        if (!fiberReading(f, range, adc))
            return rangeCalibrations[f - 1][3];
        return rangeCalibrations[f - 1][range - 1] + 10.0 * std::log10(double(adc));
    };
    if (fiber < 1 || fiber > 12)
        return false;
    const double selected = power(fiber);
    for (int f = 1; f <= 12; ++f)
        if (f != fiber && power(f) > selected + OtherFiberLitDb)
            return true;
    return false;
}

void MeasCertMulti::measureCurrentFiber()
{
    if (getStateMachineStatus() != QLatin1String("LossMeasurement")) {
        abandonLossRun();
        return;
    }
    evaluationKind = 4;
    connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults,
            Qt::UniqueConnection);
    hwDriver->sendChannelResultTrigger(uchar(currentFiber));
}

double MeasCertMulti::getWavelengthCorrection(int wavelength, int fiber) const
{
    if (fiber < 1 || fiber > 12 || !wavelengthCorrections.contains(wavelength))
        return 0.0;
    return wavelengthCorrections.value(wavelength).value(fiber - 1, 0.0);
}

void MeasCertMulti::calculatePowerLevel()
{
    const int f = currentFiber;
    const int w = currentWavelengthIndex;
    if (f < 1 || f > 12 || w < 1 || w > 2)
        return;
    int range = 0, adc = 0;
    auto *wavelengthSetup = qobject_cast<SetupInt *>(setupItem(QStringLiteral("/SENS_WLEN") + QString::number(w)));
    const int wavelength = wavelengthSetup ? wavelengthSetup->getValue() : 0;
    // A fiber without a valid reading keeps the "not measured" power.
    if (!fiberReading(f, range, adc)) {
        powerLevels[(w - 1) * 12 + (f - 1)] = -99.9;
        return;
    }
    const double power =
        rangeCalibrations[f - 1][range - 1] + 10.0 * std::log10(double(adc)) - getWavelengthCorrection(wavelength, f);
    powerLevels[(w - 1) * 12 + (f - 1)] = power;

    const int linkFiber = adapterCableType == QLatin1String("Straight") ? 5 : 9;
    if (f == linkFiber && (wavelength == 1300 || wavelength == 1310)) {
        linkFiberRangeOk = range == (wavelength == 1300 ? 3 : 1);
        if (!linkFiberRangeOk)
            qWarning().noquote() << "(WRN) [1476]  > void MeasCertMulti::calculatePowerLevel(): "
                                 << " ---> Incorrect Range " << range << " for Fiber " << f << " at wavelength: "
                                 << wavelength << " ----";
    }
}

bool MeasCertMulti::terminateRangeOffsetMeasurement(QList<QVariant> &response)
{
    bool allAccepted = response.size() >= 49;
    QString resultText;
    for (int k = 1; k <= 48 && k < response.size(); ++k) {
        const int fiber = (k - 1) / 4 + 1;
        const int range = (k - 1) % 4 + 1;
        const QString path = QStringLiteral("/DEV_DATA_FIB%1_OR%2").arg(fiber).arg(range);
        auto *item = qobject_cast<SetupDevData *>(setupItem(path));
        if (item && item->setValue(response.at(k))) {
            resultText += QLatin1Char(',') + response.at(k).toString();
        } else {
            qDebug().noquote() << Dev << "Setting failed: " << QLatin1Char('"') + path + QLatin1Char('"') << " / "
                               << response.at(k).toString();
            allAccepted = false;
        }
    }
    syncData();
    forceText("/CAL_MEAS_RSLT", resultText);
    forceFlag("/CAL_MEAS_BUSY", false);
    return allAccepted;
}

void MeasCertMulti::prepareLossMeasurement(MeasCertMulti::measType_t type)
{
    measType = type;
    autoTestErrCode->forceSetValue(0);
    makeResultsInvalid();
    syncApplicationConfig(false);
    if (autoTestStat->getValue() != 0) {
        qWarning().noquote() << "(WRN) [3044]  > void MeasCertMulti::prepareLossMeasurement(MeasCertMulti::measType_t): "
                             << QLatin1Char('"') + autoTestStat->getString() + QLatin1Char('"')
                             << " unable to perform a new measurement.";
        return;
    }
    autoTestStat->forceSetValue(1);
    measRequested = true;
}

void MeasCertMulti::buildLossActionList()
{
    if (!lossActions.isEmpty())
        return;
    for (int w = 1; w <= 2; ++w) {
        lossActions.append({0, w, w == 1 ? 150 : 200});
        for (int f = 1; f <= 12; ++f) {
            lossActions.append({1, f, 40});
            lossActions.append({6, -1, 10});
            lossActions.append({4, f, -1});
            lossActions.append({5, -1, 30});
        }
    }
    lossActions.append({2, 0, -1});
}

void MeasCertMulti::performLossMeasurement()
{
    // The run belongs to its state: once the cycle has broken off (time-out, lost partner) its
    // remaining steps would switch the link laser and send fiber selections into the next cycle.
    if (getStateMachineStatus() != QLatin1String("LossMeasurement")) {
        abandonLossRun();
        return;
    }
    hwDriver->readMcuTemperature();
    if (lossActionIndex == 0)
        startTime = QDateTime::currentMSecsSinceEpoch();
    hwDriver->enableFiberCommPath(false);
    if (lossActionIndex >= lossActions.size()) {
        qDebug().noquote() << Dev << "called with no more elements to process";
        return;
    }
    const lossAction_t action = lossActions.at(lossActionIndex);
    switch (action.kind) {
    case 0:
        currentWavelengthIndex = action.parameter;
        sendFiberComMessage(QStringLiteral("SELECT_WLEN"), QString::number(action.parameter));
        break;
    case 1:
        currentFiber = action.parameter;
        sendFiberComMessage(QStringLiteral("SELECT_FIBER"), QString::number(action.parameter));
        break;
    case 4:
        fiberRereads = 0;
        measureCurrentFiber();
        break;
    case 5:
        hwDriver->setOutputPower(unsigned(std::max(sourceOutputPower, 0)), -1);
        break;
    case 6:
        hwDriver->setOutputPower(0, -1);
        break;
    case 2: {
        QStringList values;
        for (double p : powerLevels)
            values << QString::number(p);
        qDebug().noquote() << Dev << "Measured dBm values: " << QStringLiteral("QVector(") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        qDebug().noquote() << Dev << " =============== Duration of LOSS measurement: "
                           << QDateTime::currentMSecsSinceEpoch() - startTime << " ms";
        connect(hwDriver, &MpoDriverBase::atomicResultAvailable, this, &MeasCertMulti::triggerMeasStopMessage,
                Qt::UniqueConnection);
        hwDriver->sendMcuCommand28(1, -2);
        return;
    }
    default:
        qWarning().noquote() << "(WRN) [3118]  > void MeasCertMulti::performLossMeasurement(): Unknown action: "
                             << action.kind;
        break;
    }
    ++lossActionIndex;
    if (action.delay >= 1)
        QTimer::singleShot(action.delay, this, &MeasCertMulti::performLossMeasurement);
}

void MeasCertMulti::abandonLossRun()
{
    if (lossActionIndex >= lossActions.size())
        return;
    qDebug().noquote() << Dev << "Loss measurement stopped at step " << lossActionIndex << " in state "
                       << getStateMachineStatus();
    lossActionIndex = lossActions.size();
    // the run may have stopped between switching the output off and on again: the partner needs
    // the link laser to find this unit again
    hwDriver->setOutputPower(unsigned(std::max(sourceOutputPower, 0)), -1);
}

void MeasCertMulti::activateLengthMeasurement()
{
    hwDriver->selectLaserLedSource1(2);
    connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::terminateLengthMeasurement,
            Qt::UniqueConnection);
    hwDriver->observeLengthMeasurement(4);
}

void MeasCertMulti::terminateLengthMeasurement()
{
    disconnect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::terminateLengthMeasurement);
    hwDriver->selectLaserLedSource1(0);
    hwDriver->setFiberCommLineEnabled(true);
    QTimer::singleShot(20, this, &MeasCertMulti::delayedLengthMeasStopped);
}

void MeasCertMulti::evaluateAdcCalibration()
{
    const int c = calibrationFiber;
    if (c >= 1 && c <= 12) {
        const fiberChannelResult_t &record = fiberChannelResults.at(c - 1);
        forceText("/CAL_MEAS_RSLT", QString::number(record.range) + QLatin1Char(',') + QString::number(record.adcValue) +
                                        QLatin1Char(',') + g6(record.value));
    }
    forceFlag("/CAL_MEAS_BUSY", false);
}

void MeasCertMulti::evaluatePowerCalibration()
{
    const int c = calibrationFiber;
    int range = 0, adc = 0;
    // A fiber without a valid reading has no calibration entry: no result, but the busy flag ends.
    if (fiberReading(c, range, adc)) {
        const double offset = rangeCalibrations[c - 1][range - 1];
        const double correction = getWavelengthCorrection(calibrationWavelength, c);
        const double power = offset + 10.0 * std::log10(double(adc)) - correction;
        forceText("/CAL_MEAS_RSLT_INFO", QStringList{QString::number(calibrationWavelength), QString::number(c),
                                                     QString::number(range), QString::number(adc), g6(offset),
                                                     g6(correction), g6(power)}
                                             .join(QLatin1Char(',')));
        forceText("/CAL_MEAS_RSLT", QString::number(power, 'f', 2));
    } else {
        qWarning().noquote() << "Power calibration: fiber" << c << "has no valid reading.";
    }
    forceFlag("/CAL_MEAS_BUSY", false);
}
