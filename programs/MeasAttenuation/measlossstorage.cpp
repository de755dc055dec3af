// The loss meter's result files (.ktv): one file per selected source wavelength, written at the
// end of the next complete measurement cycle after a store command.
#include "measloss.h"

#include "resultdouble.h"
#include "resultenum.h"
#include "resultpower.h"
#include "setuparrayitem.h"
#include "setupboolmeasstat.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QTextStream>

namespace {
QString joined(const QList<QVariant> &values, int count)
{
    QStringList parts;
    for (int i = 0; i < count && i < values.size(); ++i)
        parts << values.at(i).toString();
    return parts.join(QLatin1Char(','));
}
}

bool MeasLoss::prepareDataStoring()
{
    if (m_storingInProgress) {
        qDebug() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    // a store without a selected wavelength would write nothing: refuse it so the requester knows
    if (getEnabledWavelengthBits().count(true) == 0) {
        qWarning() << "prepareDataStoring(): no source wavelength selected, nothing to store.";
        return false;
    }
    m_storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasLoss::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasLoss::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasLoss::doDataStoring);

    for (int c = 0; c < Channels; ++c) {
        m_snapshot.dbm[c] = m_powDbm[c]->getStringComp();
        m_snapshot.db[c] = m_powDb[c]->getStringComp();
        m_snapshot.watt[c] = m_powWatt[c]->getStringComp();
        m_snapshot.verdict[c] = m_thrsEval[c]->getValueComp();
    }
    m_snapshot.valueCount = m_snapshot.dbm[0].size();
    m_snapshot.verdictCount = m_snapshot.verdict[0].size();
    for (int c = 0; c < Channels; ++c) {
        m_snapshot.references[c] = m_powRef[c]->getValue();
        m_snapshot.thresholds[c] = m_thrsPass[c]->getValue();
    }
    m_snapshot.measMode = m_measMode->getString();
    const QList<QVariant> wavelengths = m_sourWlen->getValue();
    for (int c = 0; c < Channels; ++c)
        m_snapshot.wavelengths[c] = c < m_sourWlenNumb->getValue() ? wavelengths.value(c).toInt() : 0;

    QString directory;
    unsigned int number = 0;
    if (!m_immediateStore) {
        directory = QStringLiteral("/norv/datafs/external/storage") + QLatin1Char('/') + m_storeDir + QLatin1Char('/')
            + m_storeFileName;
        number = getNextInternalId(m_storeDir, m_storeFileName);
    } else {
        directory = m_storeDir + QLatin1Char('/') + m_storeFileName;
    }
    const QBitArray selected = getEnabledWavelengthBits();
    QStringList paths;
    QList<int> positions;
    for (int k = 1; k <= selected.size(); ++k) {
        if (!selected.testBit(k - 1))
            continue;
        ++number;
        QString digits = QString::number(number);
        prependLeadingZeros(digits);
        paths << directory + QLatin1Char('.') + digits + storSuffix;
        positions << k;
    }
    // The files of all wavelengths are there or none of them, also after a kill mid-store; the
    // store command has been answered already: a store that failed is reported in the log.
    const QStringList stored = storeResultSet(
        m_storeDir, paths, [this, &positions](int n, const QString &path) { return writeResultFile(positions.at(n - 1), path); });
    if (stored.isEmpty())
        qWarning() << "(ERR) Storing of loss results failed:" << paths.size() << "result files not stored.";
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    m_storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
    startMeasTimer();
}

bool MeasLoss::writeResultFile(int wavelength, const QString &fileName)
{
    return saveResultFile(fileName, [this, wavelength, &fileName](QTextStream &out) {
        const int c = wavelength - 1;
        // The header's verdict is the wavelength's own evaluation, not the process's idle test result.
        m_testResultComp = testResultOf(m_snapshot.verdict[c], {0});
        writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
        out << "WLENSUFFIX" << '\n' << wavelength << '\n';
        out << "/SENS_WLEN" << '\n' << m_snapshot.wavelengths[c] << '\n';
        out << "/SENS_MEAS_MODE" << '\n' << m_snapshot.measMode << '\n';
        out << "/SENS_POW_REF_WLEN" << '\n' << m_snapshot.references[c] << '\n';
        out << "/SENS_THRS_PASS_WLEN" << '\n' << m_snapshot.thresholds[c] << '\n';
        out << "/POW_DBM_WLEN" << '\n' << joined(m_snapshot.dbm[c], m_snapshot.valueCount) << '\n';
        out << "/POW_DB_WLEN" << '\n' << joined(m_snapshot.db[c], m_snapshot.valueCount) << '\n';
        out << "/POW_WATT_WLEN" << '\n' << joined(m_snapshot.watt[c], m_snapshot.valueCount) << '\n';
        out << "/POW_THRS_EVAL_WLEN" << '\n' << joined(m_snapshot.verdict[c], m_snapshot.verdictCount) << '\n';
    });
}
