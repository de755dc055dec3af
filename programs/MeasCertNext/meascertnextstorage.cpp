// The stored test: two result files, one per wavelength, written to /var/tmp by an immediate
// store and moved into a project by the rename; a Remote unit has its partner store the pair.
#include "meascertnext.h"

#include "configfields.h"
#include "instrroot.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "setuparrayitem.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "testsetupconfigmapmap.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

QString recordText(const QList<QVariant> &record)
{
    QStringList fields;
    for (const QVariant &v : record) {
        if (v.userType() == QMetaType::Double)
            fields << QString::number(v.toDouble(), 'g', 15);
        else if (v.userType() == QMetaType::QDateTime)
            fields << v.toDateTime().toString(Qt::ISODate);
        else
            fields << v.toString();
    }
    return fields.join(QLatin1Char(','));
}

const char *const CommonRecords[] = {"/FIB_LNGT", "/FIB_LNGT_MRGN", "/FIB_PRPG_DLY", "/FIB_LNGT_THRS_EVAL"};
const char *const WavelengthRecords[] = {
    "/THRS_PASS_WLEN",
    "/POW_DB_LR_FIB1_WLEN",
    "/POW_DB_LR_FIB2_WLEN",
    "/POW_DB_RL_FIB1_WLEN",
    "/POW_DB_RL_FIB2_WLEN",
    "/POW_DB_LR_FIB1_WLEN_EVAL",
    "/POW_DB_LR_FIB2_WLEN_EVAL",
    "/POW_DB_RL_FIB1_WLEN_EVAL",
    "/POW_DB_RL_FIB2_WLEN_EVAL",
    "/POW_DBM_LR_FIB1_WLEN",
    "/POW_DBM_LR_FIB2_WLEN",
    "/POW_DBM_RL_FIB1_WLEN",
    "/POW_DBM_RL_FIB2_WLEN",
    "/POW_THRS_EVAL_MRGN_WLEN",
    "/POW_THRS_EVAL_MRGN_FIB1_WLEN",
    "/POW_THRS_EVAL_MRGN_FIB2_WLEN",
    "/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN",
    "/POW_THRS_EVAL_MRGN_LR_FIB2_WLEN",
    "/POW_THRS_EVAL_MRGN_RL_FIB1_WLEN",
    "/POW_THRS_EVAL_MRGN_RL_FIB2_WLEN",
};
const char *const TrailingRecords[] = {"/POW_THRS_EVAL", "/POW_THRS_EVAL_WLEN", "/POW_THRS_EVAL_FIB1_WLEN",
                                       "/POW_THRS_EVAL_FIB2_WLEN", "/THRS_EVAL"};

// The path of a per-wavelength record: the number goes before "_EVAL".
QString numberedPath(const char *key, int n)
{
    QString path = QString::fromLatin1(key);
    if (path.endsWith(QLatin1String("_EVAL")) && path.contains(QLatin1String("_WLEN_")))
        return path.left(path.size() - 5) + QString::number(n) + QStringLiteral("_EVAL");
    if (path.endsWith(QLatin1String("_WLEN")))
        return path + QString::number(n);
    return path;
}

QList<QVariant> recordOf(const QString &path, bool stringForm)
{
    ResultComponent *r = ResultComponentManager::getInstance()->getResultItemPtr(path);
    if (auto *d = qobject_cast<ResultDouble *>(r))
        return stringForm ? d->getStringComp() : d->getValueComp();
    return r ? r->getValueComp() : QList<QVariant>();
}

QString setupString(const char *path)
{
    SetupComponent *c = SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
    if (auto *d = dynamic_cast<SetupDouble *>(c))
        return d->getString();
    if (auto *m = dynamic_cast<SetupMapItem *>(c))
        return m->getString();
    return QString();
}

} // namespace

QString MeasCertNext::getCableListEntry(const QString &testSetup)
{
    const int position =
        m_cableList->indexOfCable(m_testSetups->getStringValue(testSetup, QStringLiteral("CableManufacturer")),
                                  m_testSetups->getStringValue(testSetup, QStringLiteral("CableName")));
    return position >= 0 ? m_cableList->getString(position) : QString();
}

void MeasCertNext::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &Tier1Process::doDataStoring);

    m_snapshot.clear();
    if (auto *wavelengths = dynamic_cast<SetupArrayItem *>(
            SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/SOUR_WLEN"))))
        m_snapshotWavelengths = wavelengths->getValue(0, -1);
    for (const char *key : CommonRecords)
        m_snapshot.insert(QString::fromLatin1(key), recordOf(QString::fromLatin1(key), false));
    for (int n = 1; n <= 2; ++n) {
        for (const char *key : WavelengthRecords) {
            const QString path = numberedPath(key, n);
            m_snapshot.insert(path, recordOf(path, path.startsWith(QLatin1String("/THRS_PASS_WLEN"))));
        }
        for (const char *key : TrailingRecords) {
            const QString path = numberedPath(key, n);
            m_snapshot.insert(path, recordOf(path, false));
        }
    }
    // the header's verdict is the one of this test, not the one of the start
    m_testResultComp = m_testResult->getValueComp();

    QString base;
    unsigned int id = 0;
    if (m_immediateStore) {
        base = m_storeDir + QLatin1Char('/') + m_storeFileName;
    } else {
        base = QStringLiteral("/norv/datafs/external/storage/") + m_storeDir + QLatin1Char('/') + m_storeFileName;
        id = getNextInternalId(m_storeDir, m_storeFileName);
    }
    m_headerTimestamp = SystemClock::now().toString(Qt::ISODate);
    // half a pair is no stored test: the pair is there whole or not at all, also when the
    // process ends while it is written
    const bool complete = storeResultPair(base, id, [this](int n, const QString &path) { return writeStorageData(n, path); });
    if (!complete)
        qWarning() << "Storing of the test failed: the result files could not be written to " << base;
    if (!m_immediateStore && m_storNames)
        m_storNames->updateStorageElemsMap();
    finishDataStoring();
    m_storWriteBusy->forceSetValue(false);
    // an immediate store only parks the pair in /var/tmp: the test is saved once the rename has
    // moved it into a project (immediateResultsMoved)
    if (complete && !m_immediateStore)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    startMeasTimer();
}

bool MeasCertNext::writeStorageData(int n, const QString &fileName)
{
    // written under a temporary name and renamed into place when complete
    QSaveFile file(InstrumentRoot::path(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "(DEV)" << "bool MeasCertNext::writeStorageData(int, const QString&)" << ":"
                 << "Unable to open file: " << fileName;
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), fileName, true);
    auto row = [&out](const QString &key, const QString &value) { out << key << '\n' << value << '\n'; };
    const QString setupName = m_testSetupName->getValue();
    row(QStringLiteral("WLENSUFFIX"), QString::number(n));
    row(QStringLiteral("/SENS_WLEN"), m_snapshotWavelengths.value(n - 1).toString());
    row(QStringLiteral("/DEV_TYPE"), m_devTypeSetup->getString());
    row(QStringLiteral("/LNGT_UNIT"), m_lengthUnit->getString());
    row(QStringLiteral("/TEST_STP_NAME"), setupName);
    row(QStringLiteral("/TEST_STP_LIST_DATA"), m_testSetups->getString(setupName));
    row(QStringLiteral("/CBL_LIST"), getCableListEntry(setupName));
    row(QStringLiteral("/SENS_REF_LIST"), setupString("/SENS_REF_LIST"));
    row(QStringLiteral("/REM_CAL_DATE"), m_partnerCalDate);
    row(QStringLiteral("/REM_IDN_INFO"), m_partnerIdn);
    row(QStringLiteral("/SENS_THRS_PASS_FIB1_WLEN"), setupString(qPrintable(QStringLiteral("/SENS_THRS_PASS_FIB1_WLEN%1").arg(n))));
    row(QStringLiteral("/SENS_THRS_PASS_FIB2_WLEN"), setupString(qPrintable(QStringLiteral("/SENS_THRS_PASS_FIB2_WLEN%1").arg(n))));
    for (const char *key : CommonRecords)
        row(QString::fromLatin1(key), recordText(m_snapshot.value(QString::fromLatin1(key))));
    for (const char *key : WavelengthRecords)
        row(QString::fromLatin1(key), recordText(m_snapshot.value(numberedPath(key, n))));
    for (const char *key : TrailingRecords)
        row(QString::fromLatin1(key), recordText(m_snapshot.value(numberedPath(key, n))));
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}
