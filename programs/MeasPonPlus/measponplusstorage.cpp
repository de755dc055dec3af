// The result file (".pme") of MeasPonPlus.
#include "measponplus.h"

#include "instrroot.h"
#include "ponstoragecommands.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupstring.h"
#include "setupthresholdmanager.h"
#include "storageelemsmap.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

QString MeasPonPlus::snapshotThresholdList() const
{
    const QString &d = SetupThresholdManager::THRESHOLD_SET_KEY_DELIMITER;
    const QString prefix = m_thrsLctn->getValue() + d + m_thrsOdnClas->getString() + d;
    QStringList items;
    for (const QString &element : m_thrsMngr->getThresholdElementNames())
        items << QStringLiteral("{\"%1\",\"%2\"}").arg(element, m_thrsMngr->getString(prefix + element));
    return items.join(QLatin1Char(','));
}

void MeasPonPlus::doDataStoring()
{
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasPonPlus::doDataStoring);
    auto result = [](ResultComponent *r) { return r->getResultDataAsString(); };
    auto setup = [](const char *path) {
        SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
        QString text;
        if (c)
            QMetaObject::invokeMethod(c, "getString", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
        return text;
    };
    QList<QPair<QString, QString>> &rows = m_storedRows;
    rows.clear();
    for (const char *path : {"/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB", "/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB",
                             "/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB", "/SENS_DATA_GPON_PCBD_CAPT_MSG_IDS",
                             "/SENS_IL_WLEN2_EVAL_ENAB", "/SENS_POW_WLEN1_EVAL_ENAB", "/SENS_POW_WLEN2_EVAL_ENAB",
                             "/SENS_POW_WLEN3_EVAL_ENAB", "/SENS_THRS_LCTN"})
        rows << qMakePair(QString::fromLatin1(path), setup(path));
    rows << qMakePair(QStringLiteral("/SENS_THRS_MNGR"), snapshotThresholdList());
    rows << qMakePair(QStringLiteral("/SENS_THRS_ODN_CLAS"), m_thrsOdnClas->getString());
    rows << qMakePair(QStringLiteral("/SENS_THRS_ODN_CLAS_SEL"), m_thrsOdnClasSel->getString());
    rows << qMakePair(QStringLiteral("/THRS_EVAL"), result(m_thrsEval));
    // The header's verdict is the stored evaluation (1 "PASS"), not the process's idle test result.
    m_testResultComp = testResultOf(m_thrsEval->getValueComp(), {1});
    rows << qMakePair(QStringLiteral("/MEAS_MODE_PON_TYPE"), m_measModePonType->getString());
    rows << qMakePair(QStringLiteral("/INST_OPER_MODE"), m_instOperMode->getString());
    const QList<QPair<const char *, ResultComponent *>> data{
        {"/DATA_GPON_OLT_TYPE", m_oltType}, {"/DATA_GPON_OLT_TYPE_EVAL", m_oltTypeEval},
        {"/DATA_GPON_ONU_ACTN_TYPE", m_onuActnType}, {"/DATA_GPON_ONU_STAT", m_onuStat},
        {"/DATA_GPON_ONU_STAT_EVAL", m_onuStatEval}, {"/DATA_GPON_ONU_TYPE", m_onuType},
        {"/DATA_GPON_ONU_TYPE_EVAL", m_onuTypeEval}, {"/DATA_GPON_PCBD_ODN_CLAS", m_odnClas},
        {"/DATA_GPON_PCBD_ONU_ID", m_onuId}, {"/DATA_GPON_PCBD_ONU_SER_NUMB", m_onuSerNumb}};
    for (const auto &d : data)
        rows << qMakePair(QString::fromLatin1(d.first), result(d.second));
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT"), m_onuSerNumbFrmt->getString());
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_PON_ID"), result(m_ponId));
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_PON_ID_FRMT"), m_ponIdFrmt->getString());
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_SYNC"),
                      m_pcbdSync->getValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_TOL"), result(m_tol));
    rows << qMakePair(QStringLiteral("/DATA_GPON_PCBD_TOL_TYPE"), result(m_tolType));
    for (int i = 1; i <= 3; ++i) {
        const int wlen = i == 1 ? m_sensWlen1->getValue() : m_cal.vW[i];
        const QString n = QString::number(i);
        rows << qMakePair(QStringLiteral("/SENS_WLEN") + n, QString::number(wlen));
        rows << qMakePair(QStringLiteral("/POW_DBM_WLEN") + n, result(m_powDbm[i]));
        rows << qMakePair(QStringLiteral("/POW_EVAL_WLEN") + n, result(m_powEval[i]));
        rows << qMakePair(QStringLiteral("/POW_MRGN_LOW_WLEN") + n, result(m_powMrgnLow[i]));
        rows << qMakePair(QStringLiteral("/POW_MRGN_UPP_WLEN") + n, result(m_powMrgnUpp[i]));
        rows << qMakePair(QStringLiteral("/IL_WLEN") + n, result(m_il[i]));
        rows << qMakePair(QStringLiteral("/IL_EVAL_WLEN") + n, result(m_ilEval[i]));
        rows << qMakePair(QStringLiteral("/IL_MRGN_LOW_WLEN") + n, result(m_ilMrgnLow[i]));
        rows << qMakePair(QStringLiteral("/IL_MRGN_UPP_WLEN") + n, result(m_ilMrgnUpp[i]));
    }

    QString path;
    bool placeOk = true;
    if (m_immediateStore) {
        QString number = QString::number(1);
        prependLeadingZeros(number);
        path = InstrumentRoot::path(m_storeDir) + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
    } else {
        placeOk = PonStorageCommands::pathInsideStorage({m_storeDir, m_storeFileName});
        // the framework answers the highest number in use: the new file takes the next one, so a
        // second store never overwrites the first
        QString number = QString::number(getNextInternalId(m_storeDir, m_storeFileName) + 1);
        prependLeadingZeros(number);
        path = getStoragePath() + m_storeDir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
    }
    bool written = false;
    if (placeOk)
        written = writeStorageData(path);
    else
        qWarning().noquote() << "(ERR) void MeasPonPlus::doDataStoring(): \"" + m_storeDir + "/" + m_storeFileName
                                    + "\" leaves the storage area";
    // A file that could not be written is neither booked nor announced.
    if (!m_immediateStore && written) {
        m_storNames->updateStorageElemsMap();
        measResultsStored(m_appId, {QFileInfo(path).fileName()}, m_storeDir);
    }
    m_storingPending = false;
    m_storWriteBusy->forceSetValue(false);
}

bool MeasPonPlus::writeStorageData(const QString &path)
{
    // Written under a temporary name and renamed into place: a file that could not be written
    // completely never appears as a stored result.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug().noquote() << "Unable to open file: \"" + path + "\"";
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), path, false);
    for (const auto &row : qAsConst(m_storedRows))
        out << row.first << '\n' << row.second << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qWarning().noquote() << "(ERR) bool MeasPonPlus::writeStorageData(const QString&): cannot write \"" + path + "\"";
        return false;
    }
    return true;
}
