// The MPO Tier 1 receiver's service facilities: the calibration mode with its measurements and
// light-source controls, the optics board's I2C devices, and the test mode with raw MCU commands.
#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "hwdriverinterfacerevo1mfr.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"

#include <QDebug>
#include <QStateMachine>
#include <QTimer>

#include <cmath>

using namespace CertMultiItems;

namespace {
// How long a calibration measurement may wait for the MCU's values.
const int CalibrationAnswerMs = 10000;

bool calibrationBusy()
{
    auto *busy = dynamic_cast<SetupBoolMeasStat *>(setupItem(QStringLiteral("/CAL_MEAS_BUSY")));
    return busy && busy->getValue();
}

void forceBusy(bool on)
{
    if (auto *busy = dynamic_cast<SetupBoolMeasStat *>(setupItem(QStringLiteral("/CAL_MEAS_BUSY"))))
        busy->forceSetValue(on);
}

void illegalValue()
{
    QString reply;
    MeasApp::createIllegalParamValueError(reply);
    parser()->reply = reply;
}

struct I2cDevice {
    const char *name;
    unsigned maximum;
};
const I2cDevice i2cDevices[] = {{"PCF8574", 255},  {"AD5258_1", 63},   {"AD5258_2", 63},
                                {"MCP4728_1", 4095}, {"MCP4728_2", 4095}, {"DAC7571", 4095}};

const I2cDevice *i2cDevice(const QString &name)
{
    for (const I2cDevice &d : i2cDevices)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}
} // namespace

bool MeasCertMulti::hasHardwareAccess() const
{
    return hwDriver->getActiveApp() == m_appId;
}

bool MeasCertMulti::calibrationGuard() const
{
    return calibrationMode && !calibrationBusy() && hasHardwareAccess();
}

void MeasCertMulti::setLaserLed(bool on)
{
    MeasApp::setLaserLed(m_appId, on ? 1 : 0);
}

bool MeasCertMulti::setCalibrationMode(bool enable)
{
    if (calibrationBusy() || !hasHardwareAccess()) {
        qDebug().noquote() << Dev << "Unable to set calibration mode!";
        return false;
    }
    adapterCableTimer->stop();
    hwDriver->writePcf8574(0);
    setLaserLed(false);
    if (enable) {
        measAwaitingLink = false;
        m_stateMachine->stop();
        // The test mode ends; its end does not start the link while the calibration mode comes.
        enteringCalibration = true;
        testModeSetup->setValue(false);
        enteringCalibration = false;
        forceText("/CAL_MEAS_RSLT", QString());
        hwDriver->setMcuSwitches(false, false, true);
        hwDriver->setAdapterCableType(adapterCableType);
    } else {
        hwDriver->setMcuSwitches(true, true, false);
        forceText("/CAL_MEAS_RSLT", QString());
        restartMeasurement();
    }
    calibrationMode = enable;
    return true;
}

void MeasCertMulti::restartMeasurement()
{
    startMeasTimer();
    if (!m_stateMachine->isRunning()) {
        m_stateMachine->setInitialState(initialState);
        m_stateMachine->start();
    }
    measActSetup->forceSetValue(true);
}

void MeasCertMulti::setTestMode(bool on)
{
    auto *response = qobject_cast<SetupString *>(setupItem(QStringLiteral("/TEST_MCU_RESP")));
    const auto show = [response](const char *text) {
        if (response)
            response->setValue(QString::fromLatin1(text));
    };
    if (!hasHardwareAccess()) {
        show("No hardware access!");
        testModeSetup->setValue(false);
        return;
    }
    if (on) {
        m_stateMachine->stop();
        adapterCableTimer->stop();
        show("Test Mode activated!");
    } else {
        if (!enteringCalibration && !calibrationMode && !m_stateMachine->isRunning()) {
            m_stateMachine->setInitialState(initialState);
            m_stateMachine->start();
        }
        show("Test Mode deactivated!");
    }
}

bool MeasCertMulti::setCalibrationSwitches(bool a, bool b, bool c)
{
    if (!calibrationGuard())
        return false;
    hwDriver->setMcuSwitches(a, b, c);
    return true;
}

void MeasCertMulti::startCalibrationBusy()
{
    forceBusy(true);
    // An MCU answer that never comes would keep every calibration command refused: the wait
    // is bounded.
    if (!calibrationTimeout) {
        calibrationTimeout = new QTimer(this);
        calibrationTimeout->setSingleShot(true);
        calibrationTimeout->setInterval(CalibrationAnswerMs);
        connect(calibrationTimeout, &QTimer::timeout, this, &MeasCertMulti::calibrationAnswerLost);
    }
    calibrationTimeout->start();
}

void MeasCertMulti::calibrationAnswerLost()
{
    if (!calibrationBusy())
        return;
    disconnect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults);
    disconnect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getOffsetRangeValues);
    qWarning().noquote() << "Calibration measurement: no answer of the MCU within" << CalibrationAnswerMs << "ms.";
    forceText("/CAL_MEAS_RSLT", QString());
    forceBusy(false);
}

bool MeasCertMulti::startOffsetRangeMeasurement()
{
    if (!calibrationGuard())
        return false;
    startCalibrationBusy();
    forceText("/CAL_MEAS_RSLT", QString());
    forceText("/CAL_MEAS_RSLT_INFO", QString());
    connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getOffsetRangeValues,
            Qt::UniqueConnection);
    hwDriver->sendOffsetRangeTrigger();
    return true;
}

bool MeasCertMulti::startAdcCalibration(int fiber, int range)
{
    if (!calibrationGuard() || fiber < 1 || fiber > 12 || range < 1 || range > 4)
        return false;
    startCalibrationBusy();
    forceText("/CAL_MEAS_RSLT", QString());
    forceText("/CAL_MEAS_RSLT_INFO", QString());
    calibrationFiber = fiber;
    evaluationKind = 1;
    connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults,
            Qt::UniqueConnection);
    hwDriver->sendMcuCommand13(range);
    hwDriver->sendChannelFreeTrigger(uchar(fiber));
    return true;
}

bool MeasCertMulti::startPowerCalibration(int wavelength, int fiber)
{
    forceText("/CAL_MEAS_RSLT", QStringLiteral("-99.9"));
    forceText("/CAL_MEAS_RSLT_INFO", QString());
    if (!calibrationGuard())
        return false;
    calibrationWavelength = wavelength;
    calibrationFiber = fiber;
    // The wavelength must be one of the calibrated ones, as a whole item ("85" is not 850).
    auto *calibrated = qobject_cast<SetupString *>(setupItem(QStringLiteral("/SENS_CAL_WLEN")));
    const QStringList wavelengths =
        calibrated ? calibrated->getValue().split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    if (!wavelengths.contains(QString::number(wavelength)) || fiber < 1 || fiber > 12)
        return false;
    startCalibrationBusy();
    evaluationKind = 2;
    connect(hwDriver, &MpoDriverBase::triggerCommandFinished, this, &MeasCertMulti::getChannelFreeResults,
            Qt::UniqueConnection);
    hwDriver->sendChannelResultTrigger(uchar(fiber));
    return true;
}

bool MeasCertMulti::enableCalibrationLaser(bool on)
{
    if (!calibrationGuard())
        return false;
    hwDriver->setPcf8574Bit0(on);
    setLaserLed(on);
    return true;
}

bool MeasCertMulti::selectCalibrationSource(int selection)
{
    if (!calibrationGuard())
        return false;
    hwDriver->selectLaserLedSource1(selection);
    return true;
}

bool MeasCertMulti::enableCalibrationUartReceiver(bool on)
{
    if (!calibrationGuard())
        return false;
    hwDriver->setFiberCommLineEnabled(on);
    return true;
}

bool MeasCertMulti::setCalibrationFrequency(double hz)
{
    // A frequency that is no finite number or does not fit the MCU's parameter is no frequency.
    if (!calibrationGuard() || !std::isfinite(hz) || hz < 0.0 || hz * 10.0 > 2147483647.0)
        return false;
    hwDriver->setModulationFrequency(hz);
    return true;
}

bool MeasCertMulti::setCalibrationPort(int value)
{
    if (!calibrationGuard())
        return false;
    hwDriver->writePcf8574(value & 0xff);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Command handlers

void MeasCertMulti::calDataAct()
{
    MeasCertMulti *self = theInstance;
    if (!self->calibrationGuard()) {
        answer(false);
        return;
    }
    MeasApp::syncData();
    self->actCalibrationData();
    answer(true);
}

void MeasCertMulti::testMcuCmd()
{
    MeasCertMulti *self = theInstance;
    // Raw MCU commands only while this program still holds the optics.
    if (!self->testModeSetup->getValue() || !self->hasHardwareAccess()) {
        answer(false);
        return;
    }
    self->hwDriver->processMcuTestCommand(parameter(0));
    self->mcuTestResponseShown = false;
    answer(true);
}

void MeasCertMulti::calModeEnab() { answer(theInstance->setCalibrationMode(parser()->GetParameter(0).toBool())); }

void MeasCertMulti::calModeEnabQuery()
{
    parser()->reply = theInstance->calibrationMode ? QStringLiteral("ON") : QStringLiteral("OFF");
}

void MeasCertMulti::calMeasCfg()
{
    answer(theInstance->setCalibrationSwitches(parser()->GetParameter(0).toBool(), parser()->GetParameter(1).toBool(),
                                               parser()->GetParameter(2).toBool()));
}

void MeasCertMulti::calMeasOffsRang() { answer(theInstance->startOffsetRangeMeasurement()); }

void MeasCertMulti::calMeasAdcFib()
{
    const int fiber = parser()->GetParameter(0).toInt();
    const int range = parser()->GetParameter(1).toInt();
    if (fiber < 1 || fiber > 12 || range < 1 || range > 4) {
        illegalValue();
        return;
    }
    answer(theInstance->startAdcCalibration(fiber, range));
}

void MeasCertMulti::calMeasPow()
{
    answer(theInstance->startPowerCalibration(parser()->GetParameter(0).toInt(), parser()->GetParameter(1).toInt()));
}

void MeasCertMulti::calSourEnabLsr1() { answer(theInstance->enableCalibrationLaser(parser()->GetParameter(0).toBool())); }
void MeasCertMulti::calSourSetMux() { answer(theInstance->selectCalibrationSource(parser()->GetParameter(0).toInt())); }
void MeasCertMulti::calSourUartRxEnab()
{
    answer(theInstance->enableCalibrationUartReceiver(parser()->GetParameter(0).toBool()));
}
void MeasCertMulti::calSourLsrFreq1() { answer(theInstance->setCalibrationFrequency(parser()->GetParameter(0).toDouble())); }
void MeasCertMulti::calSourSetPort() { answer(theInstance->setCalibrationPort(parser()->GetParameter(0).toInt())); }

void MeasCertMulti::rdI2cDvc()
{
    MeasCertMulti *self = theInstance;
    const QString name = parameter(0);
    const I2cDevice *device = i2cDevice(name);
    if (!device || name == QLatin1String("DAC7571")) {
        answer(false);
        return;
    }
    int value = 0;
    if (name == QLatin1String("PCF8574"))
        value = self->hwDriver->readPcf8574();
    else if (name.startsWith(QLatin1String("AD5258_")))
        value = self->hwDriver->getOperationPoint(name.endsWith(QLatin1Char('1')) ? 1 : 2);
    else
        value = self->hwDriver->getOutputPower(name.endsWith(QLatin1Char('1')) ? 1 : 2);
    parser()->reply = QString::number(value);
}

void MeasCertMulti::wrI2cDvc()
{
    MeasCertMulti *self = theInstance;
    const QString name = parameter(0);
    const I2cDevice *device = i2cDevice(name);
    // The writes drive lasers and the optics' switches: only the program that holds the optics.
    if (!device || !self->hasHardwareAccess()) {
        answer(false);
        return;
    }
    bool ok = false;
    const int value = parameter(1).toInt(&ok, 10);
    if (!ok || unsigned(value) > device->maximum) {
        illegalValue();
        return;
    }
    const int source = name.endsWith(QLatin1Char('1')) ? 1 : 2;
    if (name == QLatin1String("PCF8574"))
        self->hwDriver->writePcf8574(value);
    else if (name.startsWith(QLatin1String("AD5258_")))
        self->hwDriver->setOperationPoint(value, source);
    else if (name.startsWith(QLatin1String("MCP4728_")))
        self->hwDriver->setOutputPower(unsigned(value), source);
    else
        self->hwDriver->writeDac7571(value);
    answer(true);
}
