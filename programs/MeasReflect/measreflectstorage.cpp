// The return-loss result files (.krv): one file per selected source wavelength, written at the
// end of the next complete measurement cycle after a store command.
#include "measreflect.h"

#include "resultdbreturnloss.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultpower.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QTextStream>

namespace {
QString joined(const QList<QVariant> &items, int count)
{
    QStringList parts;
    for (int i = 0; i < count && i < items.size(); ++i)
        parts << items.at(i).toString();
    return parts.join(QLatin1Char(','));
}
}

bool MeasReflect::prepareDataStoring()
{
    if (m_storingInProgress) {
        qDebug() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    m_storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasReflect::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasReflect::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasReflect::doDataStoring);

    const QList<QVariant> wavelengths = m_sourWlen->getValue();
    for (int c = 0; c < Channels; ++c) {
        m_snapshot.wavelengths[c] = wavelengths.value(c, 0).toInt();
        m_snapshot.references[c] = m_powRef[c]->getValue();
        m_snapshot.thresholds[c] = m_thrsPass[c]->getValue();
        m_storedUserCal[c] = m_userCalEnab->getValue();
        m_snapshot.dbm[c] = m_powDbm[c]->getStringComp();
        m_snapshot.db[c] = m_powDb[c]->getStringComp();
        m_snapshot.watt[c] = m_powWatt[c]->getStringComp();
        m_snapshot.verdict[c] = m_thrsEval[c]->getValueComp();
    }
    m_snapshot.measMode = m_measMode->getString();
    m_snapshot.valueCount = m_snapshot.dbm[0].size();
    m_snapshot.verdictCount = m_snapshot.verdict[0].size();

    QString base;
    unsigned int k = 0;
    if (m_immediateStore) {
        base = m_storeDir + QLatin1Char('/') + m_storeFileName;
    } else {
        base = QStringLiteral("/norv/datafs/external/storage") + QLatin1Char('/') + m_storeDir + QLatin1Char('/')
            + m_storeFileName;
        k = getNextInternalId(m_storeDir, m_storeFileName);
    }
    const QBitArray selected = enabledWavelengthMask();
    QStringList paths;
    QList<int> positions;
    for (int n = 1; n <= Channels && n <= selected.size(); ++n) {
        if (!selected.testBit(n - 1))
            continue;
        ++k;
        QString number = QString::number(k);
        prependLeadingZeros(number);
        paths << base + QLatin1Char('.') + number + storSuffix;
        positions << n;
    }
    // The files of all wavelengths are there or none of them, also after a kill mid-store; the
    // store command has been answered already: a store that failed is reported in the log.
    const QStringList stored = storeResultSet(
        m_storeDir, paths, [this, &positions](int n, const QString &path) { return writeStorageData(positions.at(n - 1), path); });
    if (stored.isEmpty())
        qWarning() << "(ERR) Storing of return-loss results failed:" << paths.size() << "result files not stored.";
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    m_storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
    startMeasTimer();
}

bool MeasReflect::writeStorageData(int n, const QString &fileName)
{
    return saveResultFile(fileName, [this, n, &fileName](QTextStream &out) {
        const int c = n - 1;
        const StorageSnapshot &s = m_snapshot;
        // The header's verdict is the wavelength's own evaluation, not the process's idle test result.
        m_testResultComp = testResultOf(s.verdict[c], {0});
        writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
        out << "WLENSUFFIX" << '\n' << n << '\n';
        out << "/SENS_WLEN" << '\n' << s.wavelengths[c] << '\n';
        out << "/SENS_MEAS_MODE" << '\n' << s.measMode << '\n';
        out << "/SENS_POW_REF_WLEN" << '\n' << s.references[c] << '\n';
        out << "/USER_CAL_ENAB" << '\n' << (m_storedUserCal[c] ? 1 : 0) << '\n';
        out << "/SENS_THRS_PASS_WLEN" << '\n' << s.thresholds[c] << '\n';
        out << "/POW_DBM_WLEN" << '\n' << joined(s.dbm[c], s.valueCount) << '\n';
        out << "/POW_DB_WLEN" << '\n' << joined(s.db[c], s.valueCount) << '\n';
        out << "/POW_WATT_WLEN" << '\n' << joined(s.watt[c], s.valueCount) << '\n';
        out << "/POW_THRS_EVAL_WLEN" << '\n' << joined(s.verdict[c], s.verdictCount) << '\n';
    });
}
