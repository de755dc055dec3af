// The Tier 1 result files (.t1ktv): one per test wavelength, written from one snapshot of the
// results at the end of the next measurement tick after a store request.
#include "meascert.h"

#include "instrroot.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setuparrayitem.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Keys of the results with a wavelength number, in the order of the result file's body.
const char *const WavelengthLists[] = {
    "/THRS_PASS_WLEN",
    "/POW_DB_LR_FIB1_WLEN",           "/POW_DB_LR_FIB2_WLEN",           "/POW_DB_RL_FIB1_WLEN",
    "/POW_DB_RL_FIB2_WLEN",           "/POW_DB_LR_FIB1_WLEN_EVAL",      "/POW_DB_LR_FIB2_WLEN_EVAL",
    "/POW_DB_RL_FIB1_WLEN_EVAL",      "/POW_DB_RL_FIB2_WLEN_EVAL",      "/POW_DBM_LR_FIB1_WLEN",
    "/POW_DBM_LR_FIB2_WLEN",          "/POW_DBM_RL_FIB1_WLEN",          "/POW_DBM_RL_FIB2_WLEN",
    "/POW_THRS_EVAL_MRGN_WLEN",       "/POW_THRS_EVAL_MRGN_FIB1_WLEN",  "/POW_THRS_EVAL_MRGN_FIB2_WLEN",
    "/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_LR_FIB2_WLEN", "/POW_THRS_EVAL_MRGN_RL_FIB1_WLEN",
    "/POW_THRS_EVAL_MRGN_RL_FIB2_WLEN"};
const char *const EnumLists[] = {"/POW_THRS_EVAL", "/POW_THRS_EVAL_WLEN", "/POW_THRS_EVAL_FIB1_WLEN",
                                 "/POW_THRS_EVAL_FIB2_WLEN", "/THRS_EVAL"};

bool isEnumList(const QString &key)
{
    return key.endsWith(QLatin1String("_EVAL")) || key.startsWith(QLatin1String("/POW_THRS_EVAL_WLEN"))
        || key.startsWith(QLatin1String("/POW_THRS_EVAL_FIB")) || key == QLatin1String("/THRS_EVAL");
}

QString elementText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default:
        return value.toString();
    }
}

QString listText(const QList<QVariant> &values, int count)
{
    QStringList parts;
    for (int i = 0; i < count && i < values.size(); ++i)
        parts << elementText(values.at(i));
    return parts.join(QLatin1Char(','));
}

// A text value takes one line of the file: a line break in it would start a new key line.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

ResultComponent *result(const QString &name)
{
    return ResultComponentManager::getInstance()->getResultItemPtr(name);
}

QString doubleSetupText(const QString &name)
{
    SetupComponent *component = SetupComponentManager::getInstance()->getSetupItemPtr(name);
    QString text;
    if (auto *value = qobject_cast<SetupDouble *>(component))
        text = value->getString();
    return text;
}

} // namespace

QString MeasCert::getCableEntryString(const QString &testSetupName) const
{
    const QVariantMap setup = m_testSetups->getValue(testSetupName);
    const int index = m_cableList->indexOfCable(setup.value(QStringLiteral("CableManufacturer")).toString(),
                                                setup.value(QStringLiteral("CableName")).toString());
    return index < 0 ? QString() : m_cableList->getString(index);
}

void MeasCert::doDataStoring()
{
    stopMeasTimer();
    finishDataStoring();

    m_storeSourWlen = qobject_cast<SetupArrayItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(
                                                         QStringLiteral("/SOUR_WLEN")))
                          ->getValue();
    m_storeSnapshot.clear();
    for (const char *name : {"/FIB_LNGT", "/FIB_LNGT_MRGN", "/FIB_PRPG_DLY", "/FIB_LNGT_THRS_EVAL"})
        m_storeSnapshot.insert(QString::fromLatin1(name), result(QString::fromLatin1(name))->getValueComp());
    for (int n = 1; n <= 2; ++n) {
        for (const char *stem : WavelengthLists) {
            const QString name = QString::fromLatin1(stem);
            // the wavelength number sits before a trailing "_EVAL"
            const QString numbered = name.endsWith(QLatin1String("_EVAL"))
                ? name.left(name.size() - 5) + QString::number(n) + QStringLiteral("_EVAL")
                : name + QString::number(n);
            ResultComponent *component = result(numbered);
            QList<QVariant> values;
            if (name == QLatin1String("/THRS_PASS_WLEN"))
                values = static_cast<ResultDouble *>(component)->getStringComp();
            else
                values = component->getValueComp();
            m_storeSnapshot.insert(name + QLatin1Char('#') + QString::number(n), values);
        }
        for (const char *stem : EnumLists) {
            const QString name = QString::fromLatin1(stem);
            const bool numberedName = name != QLatin1String("/POW_THRS_EVAL") && name != QLatin1String("/THRS_EVAL");
            m_storeSnapshot.insert(name + QLatin1Char('#') + QString::number(n),
                                   result(numberedName ? name + QString::number(n) : name)->getValueComp());
        }
    }
    m_testResultComp = m_testResult->getValueComp();
    m_storeDoubleCount = m_storeSnapshot.value(QStringLiteral("/FIB_LNGT")).size();
    m_storeEnumCount = result(QStringLiteral("/POW_THRS_EVAL"))->getValueComp().size();

    QString base;
    unsigned int number = 0;
    if (m_immediateStore) {
        base = m_storeDir + QLatin1Char('/') + m_storeFileName;
    } else {
        base = QStringLiteral("/norv/datafs/external/storage") + QLatin1Char('/') + m_storeDir + QLatin1Char('/')
            + m_storeFileName;
        number = getNextInternalId(m_storeDir, m_storeFileName);
    }
    m_headerTimestamp = SystemClock::now().toString(Qt::ISODate);
    // half a test is no result: the pair is there whole or not at all, also when the process
    // ends while it is written, and is not reported as saved otherwise
    const bool complete = storeResultPair(base, number, [this](int k, const QString &path) { return writeStorageData(k, path); });
    if (!complete)
        qWarning() << "(ERR)" << Q_FUNC_INFO << ":" << "result files of" << base << "could not be written, nothing stored";
    if (!m_immediateStore)
        m_storNames->updateStorageElemsMap();
    m_storWriteBusy->forceSetValue(false);
    // an immediate store only parks the pair in /var/tmp: the test is saved once the rename has
    // moved it into a project (immediateResultsMoved)
    if (!complete)
        m_autoTestRsltSvdSetup->forceSetValue(false);
    else if (!m_immediateStore)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    startMeasTimer();
}

bool MeasCert::writeStorageData(int k, const QString &path)
{
    // written under a temporary name and renamed into place when complete
    QSaveFile file(InstrumentRoot::path(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Unable to open file: " << path;
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    writeResultFileHeader(out, QStringLiteral("1.00"), path, true);
    const auto line = [&out](const QString &key, const QString &value) { out << key << '\n' << value << '\n'; };
    const QString wlen = QString::number(k);
    const QString setupName = m_testSetupName->getValue();
    line(QStringLiteral("WLENSUFFIX"), wlen);
    line(QStringLiteral("/SENS_WLEN"), m_storeSourWlen.value(k - 1).toString());
    line(QStringLiteral("/DEV_TYPE"), m_devTypeSetup->getString());
    line(QStringLiteral("/LNGT_UNIT"), m_lengthUnit->getString());
    line(QStringLiteral("/TEST_STP_NAME"), oneLine(setupName));
    line(QStringLiteral("/TEST_STP_LIST_DATA"), m_testSetups->isKeyAvailable(setupName)
                                                     ? oneLine(m_testSetups->getString(setupName))
                                                     : QString());
    line(QStringLiteral("/CBL_LIST"), oneLine(getCableEntryString(setupName)));
    line(QStringLiteral("/SENS_REF_LIST"), oneLine(m_refList->getString()));
    line(QStringLiteral("/TRC_LNGT"), m_trcLength->getString());
    line(QStringLiteral("/REM_CAL_DATE"), oneLine(m_partnerCalDate));
    line(QStringLiteral("/REM_IDN_INFO"), oneLine(m_partnerIdn));
    line(QStringLiteral("/SENS_THRS_PASS_FIB1_WLEN"), doubleSetupText(QStringLiteral("/SENS_THRS_PASS_FIB1_WLEN") + wlen));
    line(QStringLiteral("/SENS_THRS_PASS_FIB2_WLEN"), doubleSetupText(QStringLiteral("/SENS_THRS_PASS_FIB2_WLEN") + wlen));
    for (const char *name : {"/FIB_LNGT", "/FIB_LNGT_MRGN", "/FIB_PRPG_DLY"})
        line(QString::fromLatin1(name), listText(m_storeSnapshot.value(QString::fromLatin1(name)), m_storeDoubleCount));
    line(QStringLiteral("/FIB_LNGT_THRS_EVAL"),
         listText(m_storeSnapshot.value(QStringLiteral("/FIB_LNGT_THRS_EVAL")), m_storeEnumCount));
    for (const char *stem : WavelengthLists) {
        const QString key = QString::fromLatin1(stem);
        line(key, listText(m_storeSnapshot.value(key + QLatin1Char('#') + wlen),
                           isEnumList(key) ? m_storeEnumCount : m_storeDoubleCount));
    }
    for (const char *stem : EnumLists) {
        const QString key = QString::fromLatin1(stem);
        line(key, listText(m_storeSnapshot.value(key + QLatin1Char('#') + wlen), m_storeEnumCount));
    }
    out.flush();
    const bool ok = out.status() == QTextStream::Ok && file.commit();
    if (!ok)
        qDebug() << "Unable to write file: " << path;
    return ok;
}
