#include "measfibercomapp.h"

#include "filenamerules.h"
#include "jsonformatter.h"
#include "linkcodec_p.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupenuminterface.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QSet>
#include <QState>
#include <QStateMachine>
#include <QTimer>

namespace {

const EnumStrTable devTypeTable[] = {{0, "Local"}, {1, "Remote"}};

// Longest project name the instrument stores.
const int ProjectNameMaxChars = 60;

#define FC_DEV qDebug().noquote() << "(DEV)" << Q_FUNC_INFO << ":"

QString stars(int count)
{
    return QString(count, QLatin1Char('*'));
}

} // namespace

MeasFiberComApp::MeasFiberComApp(QString appId)
    : MeasApp(appId)
    , m_stateMachine(new QStateMachine)
{
}

MeasFiberComApp::~MeasFiberComApp()
{
    delete m_stateMachine;
}

void MeasFiberComApp::initApp()
{
}

void MeasFiberComApp::createSetupComponents()
{
    m_devTypeSetup = new SetupEnum(QStringLiteral("/DEV_TYPE"), 1, devTypeTable, 2, true, true);
    m_devTypeSetup->setInhibitDefault(true);
    connect(m_devTypeSetup, QOverload<int, QString>::of(&SetupEnum::setupChanged), this,
            &MeasFiberComApp::setSystemDeviceType);
    m_autoTestRsltSvdSetup = new SetupBoolMeasStat(QStringLiteral("/AUTO_TEST_RSLT_SVD"), true);
    m_autoTestRsltAvlbSetup = new SetupBoolMeasStat(QStringLiteral("/AUTO_TEST_RSLT_AVLB"), false);
    m_instSyncSetup = new SetupBoolMeasStat(QStringLiteral("/INST_SYNC"), false);

    connect(m_projListIf.get(), &SetupMapMapItemInterface::setupChanged, this, &MeasFiberComApp::syncProject);
    connect(m_projNameIf, QOverload<const QString &>::of(&SetupStringInterface::setupChanged), this,
            &MeasFiberComApp::syncProject);
    connect(m_cableSetListsIf.get(), &SetupMapMapItemInterface::setupChanged, this, &MeasFiberComApp::syncCableSet);
    connect(m_storLinkCountIf.get(), &SetupMapItemInterface::setupChanged, this, &MeasFiberComApp::syncDataCount);
    connect(m_testResultInfoIf.get(),
            QOverload<const QString &, const QString &, const QVariant &, bool>::of(
                &SetupMapMapItemInterface::setupChangedPart),
            this, &MeasFiberComApp::testRsltInfoChanged);
    connect(m_autoTestRsltSvdSetup, QOverload<bool>::of(&SetupBoolMeasStat::setupChanged), this,
            &MeasFiberComApp::syncAutoTestRsltSaved);
    // A store the partner was asked for is not made once the link is gone.
    connect(m_instSyncSetup, QOverload<bool>::of(&SetupBoolMeasStat::setupChanged), this, [this](bool synced) {
        if (!synced && !m_awaitedStore.isEmpty()) {
            qWarning().noquote() << "(WRN) The link was lost before the partner answered" << m_awaitedStore;
            finishPartnerStore(false);
        }
    });

    setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
}

bool MeasFiberComApp::awaitPartnerStore(const QString &request, int timeoutMs, QString &reply)
{
    if (!m_awaitedStore.isEmpty()) {
        qWarning().noquote() << "(WRN) A store is asked for while" << m_awaitedStore << "waits for the partner's answer";
        createCommandError(reply);
        return false;
    }
    m_awaitedStore = request;
    m_awaitedStoreDone = false;
    m_awaitedStoreTaken = false;
    m_awaitedStoreOverBus = calledFromDBus();
    if (m_awaitedStoreOverBus) {
        setDelayedReply(true);
        m_awaitedStoreCall = message();
    }
    if (!m_awaitedStoreTimer) {
        m_awaitedStoreTimer = new QTimer(this);
        m_awaitedStoreTimer->setSingleShot(true);
        connect(m_awaitedStoreTimer, &QTimer::timeout, this, [this] {
            qWarning().noquote() << "(WRN) The partner did not answer" << m_awaitedStore << "in time";
            finishPartnerStore(false);
        });
    }
    m_awaitedStoreTimer->start(timeoutMs);
    if (!m_awaitedStoreOverBus) {
        QEventLoop loop;
        while (!m_awaitedStoreDone)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        reply.clear();
        if (!m_awaitedStoreTaken)
            createCommandError(reply);
    }
    return true;
}

void MeasFiberComApp::answerPartnerStore(const QString &request, bool taken)
{
    if (m_awaitedStore != request) {
        qDebug().noquote() << "(DEV) The partner's answer to" << request << "comes while no such store waits";
        return;
    }
    finishPartnerStore(taken);
}

void MeasFiberComApp::partnerStoreEnded(const QString &, bool)
{
}

void MeasFiberComApp::finishPartnerStore(bool taken)
{
    if (m_awaitedStoreTimer)
        m_awaitedStoreTimer->stop();
    FC_DEV << m_awaitedStore << (taken ? "taken by the partner" : "not made");
    const QString request = m_awaitedStore;
    m_awaitedStore.clear();
    partnerStoreEnded(request, taken);
    m_awaitedStoreDone = true;
    m_awaitedStoreTaken = taken;
    if (m_awaitedStoreOverBus) {
        QString answer;
        if (!taken)
            createCommandError(answer);
        QDBusConnection::sessionBus().send(m_awaitedStoreCall.createReply(answer));
        m_awaitedStoreCall = QDBusMessage();
        m_awaitedStoreOverBus = false;
    }
}

void MeasFiberComApp::setSystemDeviceType(int value, QString text)
{
    FC_DEV << value << text;
    FC_DEV << "MeasFiberComApp::setSystemDeviceType() : set to " + QString::number(value) + ", " + text;
    m_devTypeIf->setValue(value);
}

QString MeasFiberComApp::getStateMachineStatus()
{
    if (!m_stateMachine->isRunning())
        return QStringLiteral("Stopped");
    const QSet<QAbstractState *> active = m_stateMachine->configuration();
    if (active.size() != 1)
        return QStringLiteral("Unknown");
    return (*active.begin())->objectName();
}

void MeasFiberComApp::enhanceTimeout()
{
    if (m_enhIdleTmoActive) {
        for (int i = 0; i < 4; ++i)
            FC_DEV << stars(65);
        FC_DEV << "MeasFiberComApp::enhanceTimeout() Enhanced idle message time is already active.";
        for (int i = 0; i < 4; ++i)
            FC_DEV << stars(65);
    }
    FC_DEV << "Increase idle message timeout time to " << EnhancedTimeoutMs << "ms";
    m_enhIdleTmoActive = true;
    FC_DEV << "Increment Time Counter";
    ++m_enhIdleTmoTimeCounter;
    if (m_qsmTimeoutTimer) {
        m_qsmTimeoutTimer->setInterval(EnhancedTimeoutMs);
        if (m_qsmTimeoutTimer->isActive())
            m_qsmTimeoutTimer->start();
    }
    QTimer::singleShot(EnhancedResetMs, this, [this] { resetExtendedIdleTimeout(); });
}

void MeasFiberComApp::resetExtendedIdleTimeout()
{
    --m_enhIdleTmoTimeCounter;
    if (m_enhIdleTmoTimeCounter != 0) {
        FC_DEV << "m_enhIdleTmoTimeCounter still bigger 0: " << m_enhIdleTmoTimeCounter;
        return;
    }
    FC_DEV << "m_enhIdleTmoTimeCounter now 0 ";
    const QString status = getStateMachineStatus();
    int interval = IdleTimeoutMs;
    if (status == QLatin1String("LossMeasurement") || status == QLatin1String("LengthMeasurement"))
        interval = MeasurementTimeoutMs;
    else if (status == QLatin1String("ResultTransfer"))
        interval = ResultTransferTimeoutMs;
    FC_DEV << "-> Set timeout time to: " << interval << " ms";
    m_enhIdleTmoActive = false;
    if (m_qsmTimeoutTimer) {
        m_qsmTimeoutTimer->setInterval(interval);
        if (m_qsmTimeoutTimer->isActive())
            m_qsmTimeoutTimer->start();
    }
}

// ---------------------------------------------------------------------------------------------
// Synchronisation

bool MeasFiberComApp::syncAllowed(bool measIdleSuffices)
{
    if (m_instSyncSetup && m_instSyncSetup->getValue())
        return true;
    const QString status = getStateMachineStatus();
    return status == QLatin1String("SyncInstrument") || (measIdleSuffices && status == QLatin1String("MeasIdle"));
}

QVariant MeasFiberComApp::mapValue(const QVariant &value)
{
    if (value.userType() == QMetaType::QString && value.toString() == QLatin1String("Key not in map!"))
        return QVariant();
    return value;
}

QString MeasFiberComApp::linkJson(const QVariantMap &map)
{
    QString json = JsonFormatter::getJson(map);
    json.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    json.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    return json;
}

const QString &MeasFiberComApp::plainAckJson()
{
    static const QString text = JsonFormatter::getJson(QVariantMap{{QStringLiteral("Command"), QStringLiteral("MSG_ACK")}});
    return text;
}

bool MeasFiberComApp::isPlainAck(const QString &json)
{
    return json == plainAckJson()
           || JsonFormatter::getSettingsMap(json).value(QStringLiteral("Command")).toString() == QLatin1String("MSG_ACK");
}

void MeasFiberComApp::syncProject()
{
    FC_DEV << "Entered";
    if (!syncAllowed())
        return;
    FC_DEV << "m_ignoreProjectChange: " << m_ignoreProjectChange;
    if (m_ignoreProjectChange > 0) {
        --m_ignoreProjectChange;
        return;
    }
    const QString message = exportProjectMessage();
    FC_DEV << "projectMessage " << message;
    sendFiberComMessage(QStringLiteral("TMO_ENH"), QString());
    enhanceTimeout();
    sendFiberComMessage(QStringLiteral("PROJECT"), message);
}

void MeasFiberComApp::syncCableSet()
{
    FC_DEV << "Entered";
    if (!syncAllowed())
        return;
    if (m_ignoreCableSetChange > 0) {
        --m_ignoreCableSetChange;
        return;
    }
    sendFiberComMessage(QStringLiteral("CBL_SET"), exportCableSetMessage());
}

void MeasFiberComApp::syncDataCount()
{
    if (!syncAllowed())
        return;
    sendFiberComMessage(QStringLiteral("DATA_COUNT"), exportDataCountMessage());
}

void MeasFiberComApp::testRsltInfoChanged(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted)
{
    FC_DEV << primaryKey + QStringLiteral(", ") + secondaryKey + QStringLiteral(", ") + newValue.toString()
            + QStringLiteral(", ") + (deleted ? QStringLiteral("true") : QStringLiteral("false"));
    const QString project = m_projNameIf->getValue().value();
    if (!secondaryKey.isEmpty() && primaryKey == project)
        syncTestResultInfoPart(primaryKey, secondaryKey, newValue, deleted);
    if (secondaryKey.isEmpty() && (primaryKey.isEmpty() || primaryKey == project))
        syncTestResultInfo();
}

void MeasFiberComApp::syncTestResultInfoPart(QString primaryKey, QString secondaryKey, QVariant newValue, bool deleted)
{
    if (!syncAllowed())
        return;
    sendFiberComMessage(QStringLiteral("TEST_RSLT_INFO_PART"),
                        exportTestResultInfoPartMessage(primaryKey, secondaryKey, newValue, deleted));
}

void MeasFiberComApp::syncTestResultInfo()
{
    if (!syncAllowed(true))
        return;
    sendFiberComMessage(QStringLiteral("TMO_ENH"), QString());
    enhanceTimeout();
    sendFiberComMessage(QStringLiteral("TEST_RSLT_INFO"), compressMessage(exportTestResultInfoMessage(true)));
}

void MeasFiberComApp::syncTestResultInfoMd5Sum()
{
    if (!syncAllowed())
        return;
    sendFiberComMessage(QStringLiteral("TEST_RSLT_INFO_MD5_SUM"), calculateMd5Sum(exportTestResultInfoMessage(true)));
}

void MeasFiberComApp::syncAutoTestRsltSaved()
{
    if (!m_devTypeSetup || m_devTypeSetup->getValue() != 0)
        return;
    if (!syncAllowed())
        return;
    FC_DEV << "syncing now";
    sendFiberComMessage(QStringLiteral("AUTO_TEST_RSLT_SAVED"),
                        m_autoTestRsltSvdSetup->getValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// ---------------------------------------------------------------------------------------------
// Builders

QString MeasFiberComApp::exportProjectMessage()
{
    const QString project = m_projNameIf->getValue().value();
    const SettingsMap details = m_projListIf->getValue(project);
    const QString cableSetName = details.value(QStringLiteral("cableSet")).toString();
    const QString cableSet = mapValue(m_cableSetListsIf->getValue(project, cableSetName)).toString();
    const QVariantMap cableSetMap = JsonFormatter::getSettingsMap(cableSet);
    const QString labelListName = cableSetMap.value(QStringLiteral("labelList")).toString();
    const QString testProfileName = cableSetMap.value(QStringLiteral("testProfile")).toString();
    QVariantMap profile;
    const QStringList keys = m_testProfileListIf->getAllKeys(testProfileName);
    for (const QString &key : keys)
        profile.insert(key, mapValue(m_testProfileListIf->getValue(testProfileName, key)).toString());

    QVariantMap message;
    message.insert(QStringLiteral("projectName"), project);
    message.insert(QStringLiteral("project"), JsonFormatter::getJson(details));
    message.insert(QStringLiteral("cableSetName"), cableSetName);
    message.insert(QStringLiteral("cableSet"), cableSet);
    message.insert(QStringLiteral("labelListName"), labelListName);
    const QVariant labelList = mapValue(m_labelListsIf->getValue(project, labelListName));
    message.insert(QStringLiteral("labelList"), labelList.isValid() ? labelList : QVariant(QString()));
    message.insert(QStringLiteral("testProfileName"), testProfileName);
    message.insert(QStringLiteral("testProfile"), JsonFormatter::getJson(profile));
    return linkJson(message);
}

QString MeasFiberComApp::exportCableSetMessage()
{
    const QString project = m_projNameIf->getValue().value();
    const QString cableSetName = m_projListIf->getValue(project).value(QStringLiteral("cableSet")).toString();
    QVariantMap message;
    message.insert(QStringLiteral("cableSetJson"), mapValue(m_cableSetListsIf->getValue(project, cableSetName)).toString());
    message.insert(QStringLiteral("cableSetName"), cableSetName);
    message.insert(QStringLiteral("projectName"), project);
    return linkJson(message);
}

QString MeasFiberComApp::exportDataCountMessage()
{
    const QDBusReply<QString> reply = m_storLinkCountIf->getString();
    return reply.isValid() ? reply.value() : QString();
}

QString MeasFiberComApp::exportTestResultInfoMessage(bool ownInfo)
{
    const QString project = m_projNameIf->getValue().value();
    SetupMapMapItemInterface *info = ownInfo ? m_testResultInfoIf.get() : m_testResultInfoSyncIf.get();
    return linkJson(info->getValue(project));
}

QString MeasFiberComApp::exportTestResultInfoPartMessage(QString primaryKey, QString secondaryKey, QVariant newValue,
                                                         bool deleted)
{
    QVariantMap message;
    message.insert(QStringLiteral("primaryKey"), primaryKey);
    message.insert(QStringLiteral("secondaryKey"), secondaryKey);
    message.insert(QStringLiteral("newValue"), newValue);
    message.insert(QStringLiteral("deleted"), deleted);
    return linkJson(message);
}

// ---------------------------------------------------------------------------------------------
// Importers

void MeasFiberComApp::importProjectMessage(QString payload)
{
    FC_DEV << "msg = " << payload;
    const QVariantMap message = JsonFormatter::getSettingsMap(payload);
    const QString project = message.value(QStringLiteral("projectName")).toString();
    const QString cableSetName = message.value(QStringLiteral("cableSetName")).toString();
    const QString testProfileName = message.value(QStringLiteral("testProfileName")).toString();
    // The partner's project becomes a directory name here: it must be one.
    if (!FileNameRules::evaluateFileName(project, ProjectNameMaxChars)) {
        FC_DEV << "ERROR!!! Project message with an invalid project name refused: " << project;
        return;
    }
    const bool local = m_devTypeSetup->getValue() == 0;
    const QString ownProject = m_projNameIf->getValue().value();
    if (local && ownProject != project)
        return;

    const SettingsMap ownDetails = m_projListIf->getValue(project);
    if (ownDetails.value(QStringLiteral("cableSet")).toString() == cableSetName || !local) {
        const QString labelListName = message.value(QStringLiteral("labelListName")).toString();
        m_labelListsIf->setValue(project, labelListName, message.value(QStringLiteral("labelList")).toString());
        const QString cableSet = message.value(QStringLiteral("cableSet")).toString();
        const QString ownCableSet = mapValue(m_cableSetListsIf->getValue(project, cableSetName)).toString();
        if (!cableSet.isEmpty() && cableSet != ownCableSet) {
            FC_DEV << " cableSet is different.";
            const QDBusReply<bool> written = m_cableSetListsIf->setValue(project, cableSetName, cableSet);
            if (written.isValid() && written.value()) {
                ++m_ignoreCableSetChange;
                FC_DEV << " m_ignoreCableSetChange++ : " << m_ignoreCableSetChange;
            }
        }
    }
    if (!local) {
        const QVariantMap profile = JsonFormatter::getSettingsMap(message.value(QStringLiteral("testProfile")).toString());
        for (auto it = profile.cbegin(); it != profile.cend(); ++it)
            m_testProfileListIf->setValue(testProfileName, it.key(), it.value().toString());
    }

    QVariantMap received = JsonFormatter::getSettingsMap(message.value(QStringLiteral("project")).toString());
    if (local) {
        for (const QString &own : {QStringLiteral("type"), QStringLiteral("cableSet")})
            received.insert(own, ownDetails.contains(own) ? ownDetails.value(own) : QVariant(QString()));
    }
    FC_DEV << ": project    : " << project;
    FC_DEV << ": projectMap : " << received;
    bool equal = received.size() == ownDetails.size();
    for (auto it = received.cbegin(); equal && it != received.cend(); ++it)
        equal = ownDetails.contains(it.key()) && ownDetails.value(it.key()).toString() == it.value().toString();
    if (!equal) {
        FC_DEV << "Map is different.";
        FC_DEV << "m_projectListIf->setValue()";
        const QDBusReply<bool> written = m_projListIf->setValue(project, received);
        if (written.isValid() && written.value())
            ++m_ignoreProjectChange;
        FC_DEV << "projectList after set: " << m_projListIf->getValue(project);
        FC_DEV << "m_ignoreProjectChange++ : " << m_ignoreProjectChange;
    }
    m_projNameIf->setValue(project);
}

void MeasFiberComApp::importCableSetMessage(QString payload)
{
    FC_DEV << payload;
    const QString project = m_projNameIf->getValue().value();
    const QString cableSetName = m_projListIf->getValue(project).value(QStringLiteral("cableSet")).toString();
    const QVariantMap message = JsonFormatter::getSettingsMap(payload);
    if (message.value(QStringLiteral("projectName")).toString() != project
        || message.value(QStringLiteral("cableSetName")).toString() != cableSetName) {
        FC_DEV << "ERROR!!! Invalid sync of cableset with not matching projectName or cableSetName";
        return;
    }
    const QString cableSet = message.value(QStringLiteral("cableSetJson")).toString();
    if (cableSet != mapValue(m_cableSetListsIf->getValue(project, cableSetName)).toString()) {
        FC_DEV << " cableSet is different.";
        const QDBusReply<bool> written = m_cableSetListsIf->setValue(project, cableSetName, cableSet);
        if (written.isValid() && written.value()) {
            ++m_ignoreCableSetChange;
            FC_DEV << " m_ignoreCableSetChange++ : " << m_ignoreCableSetChange;
        }
    }
}

void MeasFiberComApp::importDataCountMessage(QString payload)
{
    const QStringList parts = payload.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        m_storLinkCountSyncIf->setValue(parts.at(i), parts.at(i + 1).toInt());
}

void MeasFiberComApp::importTestResultInfoMessage(QString json)
{
    // A message that did not decode would wipe the partner copy: only an object is taken.
    if (!QJsonDocument::fromJson(json.toUtf8()).isObject()) {
        FC_DEV << "Test result information that is no JSON object ignored";
        return;
    }
    const QString project = m_projNameIf->getValue().value();
    m_testResultInfoSyncIf->setValue(project, JsonFormatter::getSettingsMap(json));
}

void MeasFiberComApp::importTestResultInfoPartMessage(QString payload)
{
    FC_DEV << "Incoming msg: " << payload;
    const QVariantMap message = JsonFormatter::getSettingsMap(payload);
    const QString primaryKey = message.value(QStringLiteral("primaryKey")).toString();
    const QString secondaryKey = message.value(QStringLiteral("secondaryKey")).toString();
    const bool deleted = message.value(QStringLiteral("deleted")).toBool();
    if (!secondaryKey.isEmpty()) {
        if (deleted)
            m_testResultInfoSyncIf->removeItem(primaryKey, secondaryKey);
        else
            m_testResultInfoSyncIf->setValue(primaryKey, secondaryKey, message.value(QStringLiteral("newValue")));
    } else if (deleted && !primaryKey.isEmpty()) {
        m_testResultInfoSyncIf->removeItem(primaryKey);
    }
}

bool MeasFiberComApp::importSyncMessage(const QString &msgId, const QString &payload, bool checksumExchange)
{
    if (msgId == QLatin1String("TMO_ENH"))
        enhanceTimeout();
    else if (msgId == QLatin1String("PROJECT"))
        importProjectMessage(payload);
    else if (msgId == QLatin1String("CBL_SET"))
        importCableSetMessage(payload);
    else if (msgId == QLatin1String("DATA_COUNT"))
        importDataCountMessage(payload);
    else if (msgId == QLatin1String("TEST_RSLT_INFO"))
        importTestResultInfoMessage(uncompressMessage(payload));
    else if (msgId == QLatin1String("TEST_RSLT_INFO_PART"))
        importTestResultInfoPartMessage(payload);
    else if (checksumExchange && msgId == QLatin1String("TEST_RSLT_INFO_MD5_SUM")) {
        if (payload == calculateMd5Sum(exportTestResultInfoMessage(false))) {
            FC_DEV << "MD5 sums match!!!";
        } else {
            FC_DEV << "MD5 sums don't match!!!";
            sendFiberComMessage(QStringLiteral("TEST_RSLT_INFO_REQ"), QString());
        }
    } else if (checksumExchange && msgId == QLatin1String("TEST_RSLT_INFO_REQ"))
        syncTestResultInfo();
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Codec and checksum

QString MeasFiberComApp::compressMessage(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    const QString encoded = QString::fromLatin1(qCompress(bytes).toBase64());
    FC_DEV << "Compression factor: " << (encoded.isEmpty() ? 0.0 : double(bytes.size()) / double(encoded.size()));
    return encoded;
}

QString MeasFiberComApp::uncompressMessage(const QString &text)
{
    // Nothing larger than any test-result information is unpacked.
    QByteArray plain = LinkCodec::uncompressCapped(LinkCodec::fromBase64(text), MaxUncompressedChars);
    const int nul = plain.indexOf('\0');
    if (nul >= 0)
        plain.truncate(nul);
    return QString::fromLatin1(plain);
}

QString MeasFiberComApp::calculateMd5Sum(QString text)
{
    QElapsedTimer timer;
    timer.start();
    const QString result =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    FC_DEV << "md5sum result: " << result << " / calculation time: " << timer.elapsed();
    return result;
}
