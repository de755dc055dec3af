// The MPO power meter's measurement: the receiver calibration tables, one cycle per tick (trigger,
// read-out of the 12 fibers, dBm, crosstalk correction), the crosstalk calibration, the relative
// values, the peak hold and the pass/fail verdicts.
#include "measmultipower.h"

#include "devdatamgrrevo1mfr.h"
#include "hwdriverinterfacempopow.h"
#include "jsonformatter.h"
#include "mpomcuinterface.h"
#include "resultenum.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "testconfigmapmap.h"
#include "systemclock.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QTime>
#include <QTimer>

#include <cmath>

namespace {
const double NoPower = -99.99;
const int PassFailMode = 2;
} // namespace

QVariant MeasMultiPower::receiverValue(const char *key) const
{
    return m_receiverCalData->getValue(key);
}

// ---------------------------------------------------------------------------------------------
// Calibration tables

void MeasMultiPower::loadCalibrationTables()
{
    for (int i = 1; i <= 6; ++i) {
        const QByteArray key = "cWl" + QByteArray::number(i);
        const int wavelength = receiverValue(key.constData()).toInt();
        if (wavelength == 0)
            continue;
        m_wavelengthIndexMap.insert(wavelength, i);
        if (!m_calibratedWavelengths.contains(wavelength))
            m_calibratedWavelengths << wavelength;
        // the bounds of the wavelength table's keys: the lowest and the highest, in any order
        m_wlMin = qMin(m_wlMin, wavelength);
        m_wlMax = qMax(m_wlMax, wavelength);
    }
    loadGainAndAcfTables();

    calibrationParams_t block;
    block.words[0] = qint32(receiverValue("adcMin").toUInt());
    block.words[1] = qint32(receiverValue("adcMax").toUInt());
    const QHash<QString, QString> &offsets = m_receiverCalData->orIdMap();
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        QString name = it.value();
        uint fiber = 0, range = 0;
        if (!m_receiverCalData->getParameterIndices(name, QStringLiteral("OR"), fiber, range)) {
            qWarning() << "(WRN) [loadCalibrationTables]  > Unable to handle " << ("\"" + it.key() + "\"");
            continue;
        }
        block.words[2 + (range - 1) + 4 * (fiber - 1)] = receiverValue(it.value().toLatin1().constData()).toInt();
    }
    m_driver->setCalibrationParams(block);
}

void MeasMultiPower::reloadReceiverCalibration()
{
    loadGainAndAcfTables();
}

void MeasMultiPower::loadGainAndAcfTables()
{
    const QHash<QString, QString> &gains = m_receiverCalData->grIdMap();
    for (auto it = gains.cbegin(); it != gains.cend(); ++it) {
        QString name = it.value();
        uint fiber = 0, range = 0;
        if (!m_receiverCalData->getParameterIndices(name, QStringLiteral("GR"), fiber, range)) {
            qWarning() << "(WRN) [loadGainAndAcfTables]  > Unable to handle " << ("\"" + it.key() + "\"");
            continue;
        }
        m_gainTable[fiber - 1][range - 1] = receiverValue(it.value().toLatin1().constData()).toDouble();
    }
    m_acfTable.clear();
    for (int i = 1; i <= m_wavelengthIndexMap.size(); ++i) {
        QVector<double> acf;
        for (int f = 1; f <= Fibers; ++f) {
            const QString key = m_receiverCalData->acfIdMap().value(QStringLiteral("/DEV_DATA_ACF_FIB%1_WLEN%2").arg(f).arg(i));
            acf << (key.isEmpty() ? 0.0 : receiverValue(key.toLatin1().constData()).toDouble());
        }
        m_acfTable.insert(m_wavelengthIndexMap.key(i, 0), acf);
    }
}

void MeasMultiPower::populateCrosstalkMatrix()
{
    const int wavelength = m_sensWlenUser->getValue();
    double factor = 199.52623149688787; // 23 dB
    if (wavelength == 1310 || wavelength == 1550)
        factor = 316.22776601683796; // 25 dB
    else if (wavelength != 850 && wavelength != 1300)
        qWarning() << "(WRN) [populateCrosstalkMatrix]  > Don't know how to handle wavelength: " << wavelength;
    for (int i = 0; i < Fibers; ++i)
        for (int j = 0; j < Fibers; ++j)
            m_crosstalkMatrix[i][j] = i == j ? 1.0 : factor;
}

// ---------------------------------------------------------------------------------------------
// The cycle

void MeasMultiPower::updateResults()
{
    if (m_deactivated)
        return;
    if (m_calMode->getValue()) {
        stopMeasTimer();
        m_calMeasBusy->forceSetValue(false);
        m_calibrationReady = true;
        return;
    }
    if (m_driver->mcu() && m_driver->mcu()->isMcuBusy()) {
        qDebug() << "MCU is busy ---> skip updateResults()";
        return;
    }
    connect(m_driver, &HWDriverInterfaceMpoPow::triggerCommandFinished, this, &MeasMultiPower::getChannelFreeResults,
            Qt::UniqueConnection);
    m_cycleStart = QDateTime::currentMSecsSinceEpoch();
    // a trigger whose answer came late still ends with its busy line, and the read-out behind it
    // lets the MCU link send what it queued meanwhile
    m_driver->sendMeasurementTrigger();
}

void MeasMultiPower::getChannelFreeResults()
{
    disconnect(m_driver, &HWDriverInterfaceMpoPow::triggerCommandFinished, this, &MeasMultiPower::getChannelFreeResults);
    m_driver->requestChannelFreeResults();
}

void MeasMultiPower::evaluateMcuResponses(QList<QVariant> response)
{
    if (response.isEmpty()) {
        qWarning() << "(WRN) [evaluateMcuResponses]  > MCU response is empty!";
        return;
    }
    const QString key = response.first().toString();
    static const QMap<QString, int> sizes = {{QStringLiteral("NACK"), 2}, {QStringLiteral("S01E001"), 2},
                                             {QStringLiteral("P00V000"), 37}, {QStringLiteral("P00S000"), 257}};
    if (!sizes.contains(key))
        return;
    if (response.size() != sizes.value(key)) {
        qWarning() << "(WRN) [evaluateMcuResponses]  > Size mismatch for: " << ("\"" + key + "\"") << " expected: "
                   << sizes.value(key) << " / available: " << response.size();
        return;
    }
    if (key == QLatin1String("NACK")) {
        qDebug() << "-> MCU Error code: " << response.at(1).toInt();
        return;
    }
    if (key == QLatin1String("S01E001")) {
        const int id = response.at(1).toInt();
        qDebug() << "REFLECT_CMD_ID [" << id << "] received.";
        QString text;
        if (id == 1) {
            text = QStringLiteral("MCU Init done");
            startMeasApp();
        } else if (id == 2) {
            text = QStringLiteral("MCU Suspend done");
            finishMeasurementDeactivation();
        } else {
            text = QStringLiteral("Don't know how to handle unknown reflected id: ") + QString::number(id);
        }
        qDebug() << "REFLECT_CMD_ID [" << text << "] received.";
        return;
    }
    if (key != QLatin1String("P00V000"))
        return;

    for (int k = 0; k < Fibers; ++k) {
        McuValue &v = m_mcuValues[k];
        v.range = response.at(1 + 3 * k).toInt();
        v.adc = response.at(2 + 3 * k).toInt();
        v.raw = response.at(3 + 3 * k).toDouble();
        if (v.range == 0)
            v.range = 4;
        if (v.adc == 0)
            v.adc = 1;
        // a range the gain table has no entry for, or a negative ADC value, gives no power
        v.valid = v.range >= 1 && v.range <= 4 && v.adc > 0;
    }
    processPowerValues();
    if (m_calibrationReady) {
        writeCrosstalkCalibration();
        return;
    }
    if (m_measMode->getValue() == PassFailMode) {
        evaluatePassFail();
    } else {
        m_testResult->setResultStatus(ResultComponent::INVALID);
        m_powEval->setResultStatus(ResultComponent::INVALID);
    }
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
    const qint64 reserve = m_measInterval + m_cycleStart - QDateTime::currentMSecsSinceEpoch();
    if (reserve < 45)
        qWarning() << "(WRN) [evaluateMcuResponses]  > Time reserve to next measurement cycle: " << reserve << " ms!";
}

void MeasMultiPower::processPowerValues()
{
    const int wavelength = m_sensWlenUser->getValue();
    QVector<double> acf = m_acfTable.value(wavelength);
    if (acf.size() != Fibers)
        acf = QVector<double>(Fibers, 0.0);
    QVector<double> dbm(Fibers, NoPower);
    QList<int> invalid;
    for (int k = 0; k < Fibers; ++k) {
        const McuValue &v = m_mcuValues[k];
        if (!v.valid) {
            invalid << k;
            continue;
        }
        dbm[k] = m_gainTable[k][v.range - 1] + 10.0 * std::log10(double(v.adc)) - acf.at(k);
    }
    crosstalkCorrection(dbm);
    QVector<QVariant> values;
    for (int k = 0; k < Fibers; ++k)
        values << roundDblValue(dbm.at(k), 2);
    if (invalid.isEmpty())
        m_powDbm->setValues(values);
    else
        m_powDbm->setValues(values, invalid);
    evaluateRelativeAndPeak();
}

void MeasMultiPower::crosstalkCorrection(QVector<double> &dbm)
{
    if (dbm.size() != Fibers) {
        qWarning() << "(WRN) [crosstalkCorrection]  > Unexpected size: " << dbm.size() << " of given dbm Values";
        return;
    }
    if (!m_crosstalkCompensation->getValue())
        return;
    double mw[Fibers];
    for (int i = 0; i < Fibers; ++i)
        mw[i] = std::pow(10.0, dbm.at(i) / 10.0);
    for (int i = 0; i < Fibers; ++i) {
        double x = mw[i];
        for (int j = 0; j < Fibers; ++j)
            if (j != i)
                x -= mw[j] / m_crosstalkMatrix[j][i];
        dbm[i] = x > 0.0 ? 10.0 * std::log10(x) : NoPower;
    }
}

// ---------------------------------------------------------------------------------------------
// Crosstalk calibration

void MeasMultiPower::processCalModeChanged(bool on)
{
    m_storAvailable->forceSetValue(false);
    if (on) {
        m_calMeasBusy->forceSetValue(true);
        // a process that does not hold the hardware has no tick to confirm the mode
        if (m_deactivated)
            m_calMeasBusy->forceSetValue(false);
        return;
    }
    m_calibrationReady = false;
    makeResultsInvalid();
    if (!m_deactivated)
        startMeasTimer();
}

bool MeasMultiPower::startChannelFreeMeasurement(int fiber)
{
    if (!m_calibrationReady || m_calMeasBusy->getValue() || fiber < 1 || fiber > Fibers)
        return false;
    m_calMeasBusy->forceSetValue(true);
    m_calibrationFiber = fiber;
    if (!m_calibrationGuard) {
        m_calibrationGuard = new QTimer(this);
        m_calibrationGuard->setSingleShot(true);
        connect(m_calibrationGuard, &QTimer::timeout, this, [this] {
            qWarning() << "(WRN) [startChannelFreeMeasurement]  > no readings for the crosstalk calibration of fiber"
                       << m_calibrationFiber << "; step given up.";
            disconnect(m_driver, &HWDriverInterfaceMpoPow::triggerCommandFinished, this, &MeasMultiPower::getChannelFreeResults);
            m_calMeasBusy->forceSetValue(false);
        });
    }
    m_calibrationGuard->start(CalibrationStepTimeoutMs);
    connect(m_driver, &HWDriverInterfaceMpoPow::triggerCommandFinished, this, &MeasMultiPower::getChannelFreeResults,
            Qt::UniqueConnection);
    if (!m_driver->sendChannelFreeTrigger(0) && !m_driver->hardwareAccess()) {
        m_calibrationGuard->stop();
        disconnect(m_driver, &HWDriverInterfaceMpoPow::triggerCommandFinished, this, &MeasMultiPower::getChannelFreeResults);
        m_calMeasBusy->forceSetValue(false);
        return false;
    }
    return true;
}

void MeasMultiPower::writeCrosstalkCalibration()
{
    if (m_calibrationGuard)
        m_calibrationGuard->stop();
    const int n = m_calibrationFiber;
    if (n >= 1 && n <= Fibers) {
        const QList<QVariant> p = m_powDbm->getValues();
        for (int j = 1; j <= Fibers; ++j) {
            auto *setting = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(
                QStringLiteral("/DEV_DATA_CRST_FIB%1_FIB%2").arg(n).arg(j)));
            if (setting)
                setting->setValue(j == n ? 0.0 : p.value(n - 1).toDouble() - p.value(j - 1).toDouble());
        }
    }
    m_calMeasBusy->forceSetValue(false);
}

// ---------------------------------------------------------------------------------------------
// Reference, peak hold, pass/fail

void MeasMultiPower::evaluateRelativeAndPeak()
{
    const QList<QVariant> referenceValues = JsonFormatter::getList(m_referenceList->getValue(QStringLiteral("valuesWlen1")).toString());
    const QList<QVariant> referenceStatus = JsonFormatter::getList(m_referenceList->getValue(QStringLiteral("statusWlen1")).toString());
    // a reference changed from outside to another number of values is no reference
    const bool referenceUsable = referenceValues.size() == Fibers && referenceStatus.size() == Fibers;
    const QList<QVariant> dbm = m_powDbm->getValues();
    const QList<ResultComponent::ResultStatus> status = m_powDbm->getValuesStatus();

    QList<QVariant> base = dbm;
    QList<ResultComponent::ResultStatus> baseStatus = status;
    if (m_peakHold->getValue()) {
        if (m_powDbmPeak->getStatus() == ResultComponent::INVALID) {
            QVector<QVariant> start(Fibers, NoPower);
            m_powDbmPeak->setValues(start);
        }
        QList<int> valid;
        for (int k = 0; k < Fibers; ++k)
            if (status.value(k) == ResultComponent::IN_RANGE || status.value(k) == ResultComponent::OVER_RANGE)
                valid << k;
        QVector<QVariant> peaks = m_powDbmPeak->getValues().toVector();
        for (int k : qAsConst(valid)) {
            if (!m_peakValidFibers.contains(k) || dbm.at(k).toDouble() > peaks.at(k).toDouble())
                peaks[k] = dbm.at(k);
        }
        if (!valid.isEmpty())
            m_powDbmPeak->changeValues(peaks, valid);
        base = m_powDbmPeak->getValues();
        baseStatus = m_powDbmPeak->getValuesStatus();
        m_peakValidFibers = valid;
    } else {
        m_powDbmPeak->setResultStatus(ResultComponent::INVALID);
    }

    QVector<QVariant> db(Fibers, NoPower);
    QList<int> invalid;
    for (int k = 0; k < Fibers; ++k) {
        if (referenceUsable && referenceStatus.at(k).toInt() == ResultComponent::IN_RANGE
            && baseStatus.value(k) == ResultComponent::IN_RANGE)
            db[k] = roundDblValue(base.at(k).toDouble() - referenceValues.at(k).toDouble(), 2);
        else
            invalid << k;
    }
    bool wavelengthOk = false;
    const int referenceWavelength = m_referenceList->getValue(QStringLiteral("wavelength")).toString().toInt(&wavelengthOk);
    if (referenceUsable && wavelengthOk && referenceWavelength == m_sensWlenUser->getValue())
        m_powDb->setValues(db, invalid);
    else
        m_powDb->setResultStatus(ResultComponent::INVALID);
}

SettingsMap MeasMultiPower::activeTestConfig()
{
    return m_testConfigList->getValue(m_testConfigName->getValue());
}

void MeasMultiPower::updateFiberSelection()
{
    const QStringList parts = activeTestConfig().value(QStringLiteral("evalSelection")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_fiberSelection = 0xfff;
    if (parts.size() != Fibers)
        return;
    for (int k = 0; k < Fibers; ++k)
        if (parts.at(k) == QLatin1String("FALSE"))
            m_fiberSelection &= quint16(~(1u << k));
}

void MeasMultiPower::evaluatePassFail()
{
    if (m_calibrationReady)
        return;
    const int index = m_wavelengthIndexMap.value(m_sensWlenUser->getValue(), 0);
    const double limit = activeTestConfig().value(QStringLiteral("powLimit") + QString::number(index), 0.0).toDouble();
    const auto judge = [this, limit](const QList<QVariant> &values, const QList<ResultComponent::ResultStatus> &status,
                                     QVector<QVariant> &verdicts, QList<int> &unselected) {
        bool failed = false;
        for (int k = 0; k < Fibers; ++k) {
            if (!(m_fiberSelection & (1u << k))) {
                if (!unselected.contains(k))
                    unselected << k;
                continue;
            }
            const bool fail = status.value(k) != ResultComponent::IN_RANGE || values.value(k).toDouble() < limit;
            verdicts[k] = fail ? 1 : 0;
            failed = failed || fail;
        }
        return failed;
    };
    QVector<QVariant> verdicts(Fibers, 1);
    QList<int> unselected;
    bool failed = judge(m_powDbm->getValues(), m_powDbm->getValuesStatus(), verdicts, unselected);
    if (m_peakHold->getValue())
        failed = judge(m_powDbmPeak->getValues(), m_powDbmPeak->getValuesStatus(), verdicts, unselected);
    m_powEval->setValues(verdicts, unselected);
    m_testResult->setValue(failed ? 1 : 0);
}

void MeasMultiPower::doReferencing()
{
    const QDateTime taken = SystemClock::now();
    m_referenceList->setValue(QStringLiteral("date"), taken.date().toString(Qt::ISODate));
    m_referenceList->setValue(QStringLiteral("time"), taken.time().toString(QStringLiteral("hh:mm:ss")));
    m_referenceList->setValue(QStringLiteral("wavelength"), m_sensWlenUser->getString());
    ResultVarArray *source = m_peakHold->getValue() ? m_powDbmPeak : m_powDbm;
    QList<QVariant> status;
    for (ResultComponent::ResultStatus s : source->getValuesStatus())
        status << int(s);
    m_referenceList->setValue(QStringLiteral("valuesWlen1"), JsonFormatter::getJson(source->getValues()));
    m_referenceList->setValue(QStringLiteral("statusWlen1"), JsonFormatter::getJson(status));
}

void MeasMultiPower::updateReferencingAvailable()
{
    bool available = m_measAct->getValue() && m_powDbm->getStatus() != ResultComponent::INVALID;
    if (available) {
        available = false;
        for (ResultComponent::ResultStatus s : m_powDbm->getValuesStatus())
            available = available || s == ResultComponent::IN_RANGE;
    }
    m_absToRefAvailable->forceSetValue(available);
}

void MeasMultiPower::userWlenChanged(int)
{
    m_powDbmPeak->setResultStatus(ResultComponent::INVALID);
}
