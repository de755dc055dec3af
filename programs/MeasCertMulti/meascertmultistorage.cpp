// The MPO Tier 1 receiver's result files (.t1mfr): the immediate storing after a test, its body,
// and the partner's requests to store and to give the stored file a project and a name.
#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "instrroot.h"
#include "jsonformatter.h"
#include "mpocablelist.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "testconfigmapmap.h"
#include "systemclock.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace CertMultiItems;

namespace {
const QString immediateDir = QStringLiteral("/var/tmp");
const QString storageRoot = QStringLiteral("/norv/datafs/external/storage");

QString valueComponents(const char *path)
{
    ResultComponent *r = ResultComponentManager::getInstance()->getResultItemPtr(QString::fromLatin1(path));
    if (!r)
        return QString();
    QStringList parts;
    for (const QVariant &v : r->getValueComp())
        parts << (v.type() == QVariant::DateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
    return parts.join(QLatin1Char(','));
}

int intSetting(const QString &path)
{
    auto *item = qobject_cast<SetupInt *>(setupItem(path));
    return item ? item->getValue() : 0;
}
} // namespace

bool MeasCertMulti::prepareDataStoring()
{
    if (storingRunning) {
        qWarning().noquote() << "(WRN) [2130]  > virtual bool MeasCertMulti::prepareDataStoring(): "
                                "Storing of data is already running!";
        return false;
    }
    storingRunning = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasCertMulti::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasCertMulti::doDataStoring()
{
    stopMeasTimer();
    disconnect(this, &MeasApp::updateResultsFinished, this, &MeasCertMulti::doDataStoring);
    storeWavelength1 = intSetting(QStringLiteral("/SENS_WLEN1"));
    storeWavelength2 = intSetting(QStringLiteral("/SENS_WLEN2"));
    storeLengthUnit = lengthUnit->getString();
    storeConfigName = testCfgName->getValue();
    if (m_testResult)
        m_testResultComp = m_testResult->getValueComp();
    QString number = QStringLiteral("1");
    prependLeadingZeros(number);
    const QString path = m_storeDir + QLatin1Char('/') + m_storeFileName + QLatin1Char('.') + number + storSuffix;
    m_headerTimestamp = SystemClock::now().toString(Qt::ISODate);
    // Whole or absent, also after a kill mid-write. A file that cannot be written is reported;
    // the storing still ends, so the next can start.
    lastStoringOk = !storeResultSet(m_storeDir, {path}, [this](int, const QString &file) { return writeStorageData(file); })
                         .isEmpty();
    storingRunning = false;
    if (m_storWriteBusy)
        m_storWriteBusy->forceSetValue(false);
    startMeasTimer();
}

bool MeasCertMulti::writeStorageData(const QString &path)
{
    return saveResultFile(
        path,
        [this, &path](QTextStream &stream) {
            writeResultFileHeader(stream, QStringLiteral("1.00"), path, false);
            const auto pair = [&stream](const char *key, const QString &value) {
                stream << key << '\n' << value << '\n';
            };
            pair("/REM_FIB_TYPE", remoteFiberTypeText());
            pair("/REM_IDN_INFO", remoteIdnInfo);
            pair("/REM_CAL_DATE", remoteCalDate);
            pair("/LNGT_UNIT", storeLengthUnit);
            pair("/TEST_CFG_NAME", storeConfigName);
            pair("/TEST_CFG_LIST_JSON", testConfigurationJson());
            pair("/SENS_REF_LIST_JSON", referenceListJson());
            pair("/SENS_POW_REF_LIST_JSON", powerReferenceListJson());
            pair("/SENS_REF_INFO_JSON", referenceInfoJson());
            auto *refStat = qobject_cast<SetupEnum *>(setupItem(QStringLiteral("/SENS_REF_STAT")));
            pair("/SENS_REF_STAT", refStat ? refStat->getString() : QString());
            pair("/TRC_LNGT", traceCordLength->getString());
            // The loss verdict over both wavelengths is kept beside the length and polarity verdicts:
            // readers of the file (the workflow's result record) take the test's loss verdict from it.
            for (const char *item : {"/FIB_LNGT", "/FIB_LNGT_MRGN", "/FIB_PRPG_DLY", "/FIB_LNGT_EVAL", "/FIB_POL",
                                     "/FIB_POL_EVAL", "/REF_EVAL", "/LOSS_EVAL"})
                pair(item, valueComponents(item));
            for (int w = 1; w <= 2; ++w) {
                stream << "/SENS_WLEN" << w << '\n' << (w == 1 ? storeWavelength1 : storeWavelength2) << '\n';
                for (const char *prefix : {"/POW_WLEN", "/POW_RAW_WLEN", "/LOSS_WLEN", "/LOSS_MRGN_UPP_WLEN", "/LOSS_EVAL_WLEN"}) {
                    const QByteArray item = QByteArray(prefix) + QByteArray::number(w);
                    pair(item.constData(), valueComponents(item.constData()));
                }
            }
        },
        QStringLiteral("(WRN) [2388]  > bool MeasCertMulti::writeStorageData(const QString&): Unable to open file: "));
}

QString MeasCertMulti::testConfigurationJson()
{
    return JsonFormatter::getJson(testConfigs->getValue(storeConfigName));
}

QString MeasCertMulti::getConfigCableProperties(const QString &configName)
{
    return cableList->getCableProperties(testConfigs->getValue(configName, QStringLiteral("cableManufacturer")).toString(),
                                         testConfigs->getValue(configName, QStringLiteral("cableName")).toString());
}

void MeasCertMulti::storeImmediateFromPartner()
{
    // The partner hears whether its store was taken: it answers its user by that.
    bool taken = false;
    if (m_storAvailable && m_storAvailable->getValue()) {
        cleanImmediateStorage(storSuffix);
        m_immediateStore = true;
        m_storWriteBusy->forceSetValue(true);
        m_storeDir = immediateDir;
        m_storeFileName = m_appId + QStringLiteral("_imm");
        taken = prepareDataStoring();
        if (!taken)
            qWarning().noquote() << "Partner's storing not started: a storing is running.";
    } else {
        qWarning().noquote() << "Partner's storing refused: no result to store.";
    }
    sendFiberComMessage(QStringLiteral("STORE_IMMEDIATE_ACK"), taken ? QStringLiteral("MSG_ACK") : QStringLiteral("MSG_NACK"));
}

bool MeasCertMulti::partnerStorageNamesOk(const QString &project, const QString &fileName) const
{
    // The names come from the link: the file-name rules, an existing project folder, and a
    // folder that resolves inside the storage root. The file name arrives as the partner's
    // command made it from its user's label (percent-encoded), the form a label takes on disk
    // here too: it is checked, not encoded again.
    if (!m_parser || !m_parser->isFileNameDataAllowed(project, RemoteCommandParser::projectNameMaxCharacters) ||
        project.trimmed().isEmpty() || !RemoteCommandParser::evaluateFileName(project) ||
        !m_parser->isFileNameDataAllowed(fileName, RemoteCommandParser::fileNameMaxCharacters) ||
        fileName.trimmed().isEmpty())
        return false;
    const QString root = QFileInfo(InstrumentRoot::path(storageRoot)).canonicalFilePath();
    const QString folder = QFileInfo(InstrumentRoot::path(storageRoot) + QLatin1Char('/') + project).canonicalFilePath();
    return !root.isEmpty() && QFileInfo(folder).isDir() && folder.startsWith(root + QLatin1Char('/'));
}

void MeasCertMulti::storeImmediateRenameFromPartner(const QString &project, const QString &fileName)
{
    const auto answer = [this](bool stored) {
        sendFiberComMessage(QStringLiteral("STORE_IMM_RENAME_ACK"), stored ? QStringLiteral("MSG_ACK") : QStringLiteral("MSG_NACK"));
    };
    if (!m_renamePending) {
        if (!partnerStorageNamesOk(project, fileName)) {
            qWarning().noquote() << "Partner's rename refused: project" << quoted(project) << "file" << quoted(fileName);
            answer(false);
            return;
        }
        bufferProjectAndFileName(project, fileName);
    }
    if (m_storWriteBusy->getValue()) {
        m_renamePending = true;
        pendingRenameProject = project;
        pendingRenameFileName = fileName;
        connect(m_storWriteBusy, SIGNAL(setupChanged(bool)), this, SLOT(retriggerStoreImmediateRenameFromRemote()),
                Qt::UniqueConnection);
        return;
    }
    m_renamePending = false;
    const QString reply = storeImmediateFile(m_bufferedNames.at(0), m_bufferedNames.at(1), storSuffix, 10);
    // Only a result that reached its project counts as saved.
    if (!reply.isEmpty()) {
        qWarning().noquote() << "Partner's rename failed:" << reply;
        answer(false);
        return;
    }
    if (m_autoTestRsltSvdSetup)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    answer(true);
}

void MeasCertMulti::retriggerStoreImmediateRenameFromRemote()
{
    disconnect(m_storWriteBusy, SIGNAL(setupChanged(bool)), this, SLOT(retriggerStoreImmediateRenameFromRemote()));
    storeImmediateRenameFromPartner(pendingRenameProject, pendingRenameFileName);
}
