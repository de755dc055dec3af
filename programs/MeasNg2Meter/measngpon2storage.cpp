#include "measngpon2.h"

#include "instrroot.h"
#include "ponresultrows.h"
#include "ponstoragecommands.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

bool MeasNgpon2::prepareDataStoring()
{
    if (storingInProgress) {
        qDebug().noquote() << "Warning: prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    storingInProgress = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasNgpon2::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasNgpon2::doDataStoring()
{
    storeTimer.start();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasNgpon2::doDataStoring);
    storedDbm.clear();
    storedDb.clear();
    storedWatt.clear();
    storedEval.clear();
    for (int n = 1; n <= wavelengthCount; ++n) {
        storedDbm << powDbm[n]->getStringComp();
        storedDb << powDb[n]->getStringComp();
        storedWatt << powWatt[n]->getStringComp();
        storedEval << thrsEval[n]->getValueComp();
        storedRef[n] = powRef[n]->getValue();
        storedOver[n] = thrsOver[n]->getValue();
        storedPass[n] = thrsPass[n]->getValue();
        storedWarn[n] = thrsWarn[n]->getValue();
        storedWlen[n] = sensWlen[n]->getValue();
    }
    storedPowCompSize = powDbm[1]->getStringComp().size();
    storedEvalCompSize = thrsEval[1]->getValueComp().size();
    storedThrsName = thrsName->getValue();
    storedPowUnit = powUnit->getString();
    storedMeasMode = measMode->getString();
    storedPonType = thrsPonType->getString();
    storedLctn = thrsLctn->getString();
    storedSpltType = thrsSpltType->getString();
    storedVndr = thrsVndr->getString();
    m_testResultComp = testResult()->getValueComp();

    QString stem;
    unsigned int number = 0;
    bool placeOk = true;
    if (m_immediateStore) {
        stem = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName;
    } else {
        placeOk = PonStorageCommands::pathInsideStorage({m_storeDir, m_storeFileName});
        stem = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName;
        number = getNextInternalId(m_storeDir, m_storeFileName);
    }
    QStringList written;
    for (int n = 1; placeOk && n <= wavelengthCount; ++n) {
        if (!enabMeas[n]->getValue())
            continue;
        QString text = QString::number(++number);
        prependLeadingZeros(text);
        const QString fileName = stem + QLatin1Char('.') + text + storSuffix;
        if (writeWavelengthResultFile(n, fileName))
            written << QFileInfo(fileName).fileName();
    }
    if (!placeOk)
        qWarning().noquote() << QStringLiteral("(ERR) MeasNgpon2::doDataStoring(): \"%1\" leaves the storage area")
                                    .arg(m_storeDir + QLatin1Char('/') + m_storeFileName);
    qDebug().noquote() << QString::asprintf("Time elapsed (for storing) : %d ms", int(storeTimer.elapsed()));
    if (!m_immediateStore) {
        m_storNames->updateStorageElemsMap();
        if (!written.isEmpty())
            measResultsStored(m_appId, written);
    }
    storingInProgress = false;
    m_storWriteBusy->forceSetValue(false);
}

bool MeasNgpon2::writeWavelengthResultFile(int n, QString fileName)
{
    // Written under a temporary name and renamed into place: a file that could not be written
    // completely never appears as a stored result.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("Unable to open file: \"%1\"").arg(fileName);
        return false;
    }
    auto number = [](double v) { return QString::number(v, 'g', 6); };
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), fileName, false);
    out << "WLENSUFFIX\n" << wavelengthSuffix(storedWlen[n]) << '\n';
    out << "/SENS_WLEN\n" << storedWlen[n] << '\n';
    out << "/SENS_THRS_NAME\n" << storedThrsName << '\n';
    out << "/SENS_POW_UNIT\n" << storedPowUnit << '\n';
    out << "/SENS_MEAS_MODE\n" << storedMeasMode << '\n';
    out << "/THRS_PON_TYPE\n" << storedPonType << '\n';
    out << "/THRS_LCTN\n" << storedLctn << '\n';
    out << "/THRS_SPLT_TYPE\n" << storedSpltType << '\n';
    out << "/THRS_VNDR\n" << storedVndr << '\n';
    out << "/SENS_POW_REF_WLEN\n" << number(storedRef[n]) << '\n';
    out << "/SENS_THRS_OVER_WLEN\n" << number(storedOver[n]) << '\n';
    out << "/SENS_THRS_PASS_WLEN\n" << number(storedPass[n]) << '\n';
    out << "/SENS_THRS_WARN_WLEN\n" << number(storedWarn[n]) << '\n';
    out << "/SPLT_INT_COMP_WLEN\n" << number(splt[n]) << '\n';
    out << "/POW_DBM_WLEN\n" << PonResultRows::compositeLine(storedDbm, n, storedPowCompSize) << '\n';
    out << "/POW_DB_WLEN\n" << PonResultRows::compositeLine(storedDb, n, storedPowCompSize) << '\n';
    out << "/POW_WATT_WLEN\n" << PonResultRows::compositeLine(storedWatt, n, storedPowCompSize) << '\n';
    out << "/POW_THRS_EVAL_WLEN\n" << PonResultRows::compositeLine(storedEval, n, storedEvalCompSize) << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\"").arg(fileName);
        return false;
    }
    return true;
}
