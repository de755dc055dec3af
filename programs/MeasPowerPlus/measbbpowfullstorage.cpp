// The broadband meter's result files (.pmf, one per measured channel), the test mode and the
// calibration data.
#include "measbbpowfull.h"

#include "devdatamgrbbpowfull.h"
#include "hwdriverinterfacebbpowfull.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "mcuinterface.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

namespace {
QString joined(const QList<QVariant> &values, int count)
{
    QStringList parts;
    for (int i = 0; i < count && i < values.size(); ++i)
        parts << values.at(i).toString();
    return parts.join(QLatin1Char(','));
}

QVariant deviceValue(const QString &path)
{
    SetupComponent *setup = SetupComponentManager::getInstance()->getSetupItemPtr(path);
    QVariant value;
    if (setup)
        QMetaObject::invokeMethod(setup, "getValue", Qt::DirectConnection, Q_RETURN_ARG(QVariant, value));
    return value;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Result files

bool MeasBbpowFull::prepareDataStoring()
{
    qDebug() << "MeasBbpowFull::prepareDataStoring()";
    if (m_storingInProgress) {
        qDebug() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    m_storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasBbpowFull::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasBbpowFull::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasBbpowFull::doDataStoring);

    for (int c = 0; c < Channels; ++c) {
        m_snapshot.wavelengths[c] = m_sensWlen[c]->getValue();
        m_snapshot.references[c] = m_powRef[c]->getValue();
        m_snapshot.thresholds[c] = m_thrsPass[c]->getValue();
        m_snapshot.dbm[c] = m_powDbm[c]->getStringComp();
        m_snapshot.db[c] = m_powDb[c]->getStringComp();
        m_snapshot.watt[c] = m_powWatt[c]->getStringComp();
        m_snapshot.verdict[c] = m_thrsEval[c]->getValueComp();
    }
    m_snapshot.powUnit = m_powUnit->getString();
    m_snapshot.measMode = m_measMode->getString();
    m_snapshot.autoLambdaDetected = m_autoLambdaDtct->getValue();
    m_snapshot.autoLambda = m_autoLambda->getValue();
    m_snapshot.inService = m_inServiceMeas->getValue();
    m_snapshot.valueCount = m_snapshot.dbm[0].size();
    m_snapshot.verdictCount = m_snapshot.verdict[0].size();
    m_snapshot.tone = m_tone->getResultDataAsString();

    QString path;
    unsigned int first = 0;
    if (!m_immediateStore) {
        path = QStringLiteral("/norv/datafs/external/storage") + QLatin1Char('/') + m_storeDir + QLatin1Char('/')
            + m_storeFileName;
        first = getNextInternalId(m_storeDir, m_storeFileName);
    } else {
        path = m_storeDir + QLatin1Char('/') + m_storeFileName;
    }
    QStringList paths;
    const int used = m_wlenNumb->getValue();
    for (int n = 1; n <= used && n <= Channels; ++n) {
        QString digits = QString::number(first + unsigned(n));
        prependLeadingZeros(digits);
        paths << path + QLatin1Char('.') + digits + storSuffix;
    }
    // The files of all channels are there or none of them, also after a kill mid-store, and a
    // store into a project is announced to the system process, which books it.
    const QStringList stored = storeResultSet(
        m_storeDir, paths, [this](int n, const QString &file) { return writeWavelengthResultFile(n, file); });
    if (stored.isEmpty())
        qWarning() << "(ERR) Storing of broadband results failed:" << paths.size() << "result files not stored.";
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    m_storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
    startMeasTimer();
}

bool MeasBbpowFull::writeWavelengthResultFile(int channel, const QString &path)
{
    if (channel < 1 || channel > Channels)
        return false;
    // written under a temporary name and renamed into place: a failed write leaves no half file
    QSaveFile file(InstrumentRoot::path(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Unable to open file: " << path;
        return false;
    }
    const int c = channel - 1;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The header's verdict is the channel's own evaluation, not the process's idle test result.
    m_testResultComp = testResultOf(m_snapshot.verdict[c], {0});
    writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
    out << "WLENSUFFIX" << '\n' << channel << '\n';
    out << "/SENS_WLEN" << '\n' << m_snapshot.wavelengths[c] << '\n';
    out << "/SENS_POW_UNIT" << '\n' << m_snapshot.powUnit << '\n';
    out << "/SENS_MEAS_MODE" << '\n' << m_snapshot.measMode << '\n';
    out << "/SENS_POW_REF_WLEN" << '\n' << m_snapshot.references[c] << '\n';
    out << "/SENS_THRS_PASS_WLEN" << '\n' << m_snapshot.thresholds[c] << '\n';
    out << "/AUTO_LMBD" << '\n' << (m_snapshot.autoLambda ? 1 : 0) << '\n';
    out << "/AUTO_LMBD_DTCT" << '\n' << (m_snapshot.autoLambdaDetected ? 1 : 0) << '\n';
    out << "/INSR_SEL_MEAS_ENAB" << '\n' << (m_snapshot.inService ? 1 : 0) << '\n';
    out << "/POW_DBM_WLEN" << '\n' << joined(m_snapshot.dbm[c], m_snapshot.valueCount) << '\n';
    out << "/POW_DB_WLEN" << '\n' << joined(m_snapshot.db[c], m_snapshot.valueCount) << '\n';
    out << "/POW_WATT_WLEN" << '\n' << joined(m_snapshot.watt[c], m_snapshot.valueCount) << '\n';
    out << "/POW_THRS_EVAL_WLEN" << '\n' << joined(m_snapshot.verdict[c], m_snapshot.verdictCount) << '\n';
    out << "/TONE" << '\n' << m_snapshot.tone << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qDebug() << "Unable to write file: " << path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Test mode

void MeasBbpowFull::changeOperMode(bool on)
{
    qDebug() << "Test Mode has changed to: " << (on ? "true" : "false");
    if (on)
        stopTicking();
    else
        startTicking();
}

void MeasBbpowFull::triggerSingleMeas(bool on)
{
    if (!on)
        return;
    if (!m_testMode->getValue()) {
        m_testMeasSng->setValue(false);
        return;
    }
    m_testBusy->forceSetValue(true);
    m_driver->startSampling();
}

void MeasBbpowFull::finishSingleMeas()
{
    m_testMeasSng->setValue(false);
    m_testBusy->forceSetValue(false);
}

bool MeasBbpowFull::sendTestMcuCommand(const QString &command, int timeoutMs)
{
    if (!m_testMode->getValue())
        return false;
    QString reply;
    if (!m_driver->sendCmdString(command, reply, timeoutMs))
        return false;
    m_testMcuResp->setValue(reply);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Calibration data

void MeasBbpowFull::actCalibrationData()
{
    qDebug() << "Actualize the calibration data for BBPOWFULL application.";
    m_autoZeroTimer->stop();
    stopMeasTimer();

    m_calibrationMap.clear();
    for (int n = 1; n <= 20; ++n) {
        const int w = deviceValue(QStringLiteral("/DEV_DATA_CAL_WLEN%1").arg(n)).toInt();
        const double f = deviceValue(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(n)).toDouble();
        if (w > 0)
            m_calibrationMap.insert(w, f);
    }
    m_isp->setCalibrationMap(m_calibrationMap);
    m_isp->currentWavelength = m_sensWlenUser->getValue();

    QVector<double> gains(5, 0.0);
    for (int n = 1; n <= 5; ++n)
        gains[n - 1] = deviceValue(QStringLiteral("/DEV_DATA_GR%1").arg(n)).toDouble();
    m_isp->rangeOffsets = gains;
    const int adcMax = deviceValue(QStringLiteral("/DEV_DATA_ADC_MAX")).toInt();
    const int adcMin = deviceValue(QStringLiteral("/DEV_DATA_ADC_MIN")).toInt();
    QVector<int> offsets(5, 0);
    for (int n = 1; n <= 5; ++n)
        offsets[n - 1] = deviceValue(QStringLiteral("/DEV_DATA_OR%1").arg(n)).toInt();
    for (int range : {4, 5}) {
        QVector<double> mlf(8, 1.0);
        for (int n = 1; n <= 8; ++n) {
            const double v = deviceValue(QStringLiteral("/DEV_DATA_MLF_CORR_R%1_VAL%2").arg(range).arg(n)).toDouble();
            if (v != 0.0)
                mlf[n - 1] = v;
        }
        m_isp->setMlfCorrValues(range, mlf);
    }
    m_autoLambdaLimit = deviceValue(QStringLiteral("/DEV_DATA_AUTO_LMBD_POW_MIN")).toDouble();
    m_isp->lowerPowerLimit = m_autoLambdaLimit;
    const int zeroDac = deviceValue(QStringLiteral("/DEV_DATA_ZERO_DAC")).toInt();
    m_isp->setVariableLineWavelength(deviceValue(QStringLiteral("/DEV_DATA_K48_WLEN")).toInt());
    m_driver->setCalibrationParameters(offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], adcMin, adcMax,
                                       zeroDac);
    m_driver->sendCalibrationToMcu();

    // the start-up rule holds here too: an interval outside 200..1000 ms would stall or flood
    // the MCU
    const int interval = deviceValue(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")).toInt();
    if (interval < 200 || interval > 1000) {
        qDebug() << "Measurement cycle time out of range: " << interval;
        m_measInterval = 350;
    } else {
        m_measInterval = interval;
    }
    setMeasTimerInterval(m_measInterval);

    if (m_driver->isMcuBusy() && m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::mcuIsReady, this, &MeasBbpowFull::writeCalibrationData,
                Qt::UniqueConnection);
    else
        writeCalibrationData();
}

void MeasBbpowFull::writeCalibrationData()
{
    if (m_driver->mcuInterface())
        disconnect(m_driver->mcuInterface(), &McuInterface::mcuIsReady, this, &MeasBbpowFull::writeCalibrationData);
    m_driver->sendCalibrationToMcu();
    qDebug() << m_appId << " restarts measurement timer.";
    startMeasTimer();
    m_autoZeroTimer->start();
}
