// Evaluation of the active label list against the onboard and the partner's stored-result
// index: per label the expected tests, their newest results, a count and a completion.
#include "projectmanagement.h"

#include "jsonformatter.h"
#include "remotecommandparser.h"
#include "setupcomponentmanager.h"
#include "setupstring.h"

#include <QDebug>
#include <QSet>
#include <QTimer>

namespace {
const QString baseEntry = QStringLiteral("fendrakeFiberInfoEntry");
const QString baseKey = QStringLiteral("defaultLabelDetailMap");
const QString detailKey = QStringLiteral("labelDetailMap");
const QString kAppIds = QStringLiteral("appIds");
const QString kTestIds = QStringLiteral("testIds");
const QString kResult = QStringLiteral("testResult");
const QString kCompletion = QStringLiteral("testCompletion");
const QString kCount = QStringLiteral("testCount");
const QString kTarget = QStringLiteral("testCountTarget");
const QString kTimeStamp = QStringLiteral("timeStamp");
} // namespace

SetupMapMapItem *ProjectManagement::storageIndex(bool partner)
{
    return qobject_cast<SetupMapMapItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(
        partner ? QStringLiteral("/STOR_TEST_RSLT_INFO_SYNC") : QStringLiteral("/STOR_TEST_RSLT_INFO")));
}

QVariantMap ProjectManagement::getTestIdsMap()
{
    qDebug() << "(DEV)" << "QVariantMap ProjectManagement::getTestIdsMap()";
    const QStringList configs = m_testConfigListProject->getAllKeys();
    const SettingsMap cableSet = JsonFormatter::getSettingsMap(
        m_cableSetLists->getValue(m_projectName->getValue(), m_cableSetNameProject->getValue()).toString());
    QVariantMap result = JsonFormatter::getSettingsMap(cableSet.value(kTestIds).toString());
    for (const QString &app : configs)
        if (!result.contains(app))
            result.insert(app, QStringList{QString()});
    return result;
}

QVariantMap ProjectManagement::getDefaultLabelDetailMap()
{
    QVariantMap detail{{kResult, QStringLiteral("INVALID")}, {kCompletion, 0}, {kCount, 0}};
    const QVariantMap testIds = getTestIdsMap();
    QStringList apps;
    int target = 0;
    for (auto it = testIds.constBegin(); it != testIds.constEnd(); ++it) {
        apps << it.key();
        const QStringList ids = it.value().toStringList();
        target += ids.size();
        QVariantMap app{{kTestIds, ids}};
        for (const QString &id : ids)
            app.insert(id, QVariantMap{{QStringLiteral("fileName"), QString()},
                                       {kResult, QStringLiteral("INVALID")},
                                       {kTimeStamp, QStringLiteral("0")}});
        detail.insert(it.key(), app);
    }
    detail.insert(kAppIds, apps);
    detail.insert(kTarget, target);
    return detail;
}

void ProjectManagement::requestLabelListEvalSync()
{
    requestLabelListEvalSync(true, QString());
}

void ProjectManagement::requestLabelListEvalSync(bool syncAll)
{
    requestLabelListEvalSync(syncAll, QString());
}

void ProjectManagement::requestLabelListEvalSync(bool syncAll, QString syncLabel)
{
    qDebug() << "(DEV)" << "void ProjectManagement::requestLabelListEvalSync(bool, QString)" << ":" << syncAll << syncLabel;
    if (!m_pendingFullEval) {
        if (!syncAll)
            m_pendingLabels->append(syncLabel);
        m_pendingFullEval = syncAll;
    }
    m_evalTimer->start();
}

void ProjectManagement::callSyncLabelListEval()
{
    qDebug() << "(DEV)" << "void ProjectManagement::callSyncLabelListEval()" << ":" << m_pendingFullEval << *m_pendingLabels;
    if (m_pendingFullEval) {
        syncLabelListEval(true, QString());
    } else {
        for (const QString &label : qAsConst(*m_pendingLabels))
            syncLabelListEval(false, label);
    }
    m_pendingFullEval = false;
    m_pendingLabels->clear();
    emit labelListEvalDone();
}

void ProjectManagement::syncLabelListEval()
{
    syncLabelListEval(true, QString());
}

void ProjectManagement::syncLabelListEval(bool syncAll)
{
    syncLabelListEval(syncAll, QString());
}

void ProjectManagement::syncLabelListEval(bool syncAll, QString syncLabel)
{
    qDebug() << "(DEV)" << "void ProjectManagement::syncLabelListEval(bool, QString)" << ":" << syncAll << syncLabel;
    const QVariantMap base = syncAll ? getDefaultLabelDetailMap()
                                     : JsonFormatter::getSettingsMap(
                                           m_labelListProjectEval->getValue(baseEntry, baseKey).toString());
    const QStringList labels = syncAll ? m_labelListProject->getAllKeys() : QStringList{syncLabel};
    const QString project = m_projectName->getValue();
    SetupMapMapItem *onboardIndex = storageIndex(false);
    SetupMapMapItem *partnerIndex = storageIndex(true);
    static const QStringList summaryKeys{kAppIds, kCompletion, kCount, kTarget, kResult};

    SettingsMapMap results;
    for (const QString &label : labels) {
        QString encoded = label;
        RemoteCommandParser::createEncodedFileName(encoded);
        const QVariantMap onboard = onboardIndex ? JsonFormatter::getSettingsMap(
                                                       onboardIndex->getValue(project, encoded).toString())
                                                 : QVariantMap();
        const QVariantMap partner = partnerIndex ? JsonFormatter::getSettingsMap(
                                                       partnerIndex->getValue(project, encoded).toString())
                                                 : QVariantMap();
        QVariantMap detail = base;
        int count = 0;
        bool passSeen = false;
        bool failSeen = false;
        for (const QString &appId : base.keys()) {
            if (summaryKeys.contains(appId))
                continue;
            QVariantMap app = detail.value(appId).toMap();
            QVariantMap onboardApp = onboard.value(appId).toMap();
            QVariantMap partnerApp = partner.value(appId).toMap();
            const QStringList expected = app.value(kTestIds).toStringList();
            QStringList keys = app.keys();
            keys.removeAll(kTestIds);
            // A test stored without a test id (over the bus, or from the application's own
            // screen rather than from a test of the list) is a test of the label all the same
            // where it cannot be taken for another one: where the label expects one test of the
            // application, it is that test, and the newer of it and the one stored with the id
            // is the test's result (a test done again from the application's own screen). Where
            // it expects several (the end faces of an inspection), nobody can tell which one was
            // tested: the test stays in the index and counts for none.
            if (expected.size() == 1 && !expected.contains(QString())) {
                for (QVariantMap *index : {&onboardApp, &partnerApp}) {
                    if (!index->contains(QString()))
                        continue;
                    const QVariant plain = index->take(QString());
                    const QString id = expected.first();
                    if (!index->contains(id)
                        || index->value(id).toMap().value(kTimeStamp).toString() < plain.toMap().value(kTimeStamp).toString())
                        index->insert(id, plain);
                }
            }
            for (const QString &testId : qAsConst(keys)) {
                const bool inOnboard = onboardApp.contains(testId);
                const bool inPartner = partnerApp.contains(testId);
                const QString &target = testId;
                QVariantMap entry;
                if (inOnboard && inPartner) {
                    const QString ts = onboardApp.value(testId).toMap().value(kTimeStamp).toString();
                    const QString tsSync = partnerApp.value(testId).toMap().value(kTimeStamp).toString();
                    qDebug() << "storage and storageSync both contain an entry for the testId, timeStamp: " << ts
                             << ", timeStampSync: " << tsSync;
                    if (tsSync < ts) {
                        qDebug() << "timestamp is bigger which means newer";
                        entry = onboardApp.value(testId).toMap();
                    } else {
                        qDebug() << "timestampSync is bigger which means newer";
                        entry = partnerApp.value(testId).toMap();
                    }
                } else if (inOnboard) {
                    qDebug() << "There is only an entry from onboard";
                    entry = onboardApp.value(testId).toMap();
                } else if (inPartner) {
                    qDebug() << "There is only an entry from sync";
                    entry = partnerApp.value(testId).toMap();
                } else {
                    continue;
                }
                app.insert(target, entry);
                qDebug() << "newerStorageTestIdDetailMap: " << entry;
                qDebug() << "defaultAppIdMap: " << app;
                const QString result = entry.value(kResult).toString();
                if (result == QLatin1String("PASS")) {
                    ++count;
                    passSeen = true;
                } else if (result == QLatin1String("FAIL")) {
                    ++count;
                    failSeen = true;
                }
            }
            detail.insert(appId, app);
        }
        detail.insert(kResult, failSeen ? QStringLiteral("FAIL") : passSeen ? QStringLiteral("PASS") : QStringLiteral("INVALID"));
        const int target = detail.value(kTarget).toInt();
        detail.insert(kCount, count);
        detail.insert(kCompletion, target != 0 ? count * 100 / target : 100);
        results.insert(label, SettingsMap{{detailKey, JsonFormatter::getJson(detail)}});
    }

    if (syncAll) {
        results.insert(baseEntry, SettingsMap{{baseKey, JsonFormatter::getJson(base)}});
        m_labelListProjectEval->setValue(results);
    } else {
        for (auto it = results.constBegin(); it != results.constEnd(); ++it)
            m_labelListProjectEval->setValue(it.key(), it.value());
    }
}

void ProjectManagement::labelListProjectChanged(QString primaryKey, QString secondaryKey, QVariant, bool deleted)
{
    qDebug() << "(DEV)" << "void ProjectManagement::labelListProjectChanged(QString, QString, QVariant, bool)" << ":"
             << primaryKey << secondaryKey << deleted;
    if (!secondaryKey.isEmpty())
        return;
    if (primaryKey.isEmpty())
        requestLabelListEvalSync(true, QString());
    else if (deleted)
        m_labelListProjectEval->removeItem(primaryKey);
    else
        requestLabelListEvalSync(false, primaryKey);
}

void ProjectManagement::storageTestResultInfoChanged(QString primaryKey, QString secondaryKey, QVariant, bool deleted)
{
    qDebug() << "(DEV)" << "void ProjectManagement::storageTestResultInfoChanged(QString, QString, QVariant, bool)" << ":"
             << primaryKey << secondaryKey << deleted;
    const QString project = m_projectName->getValue();
    if (secondaryKey.isEmpty()) {
        if (primaryKey.isEmpty() || primaryKey == project)
            requestLabelListEvalSync(true, QString());
        return;
    }
    QString label = secondaryKey;
    RemoteCommandParser::createDecodedLabelName(label);
    if (primaryKey == project && m_labelListProject->isKeyAvailable(label))
        requestLabelListEvalSync(false, label);
}

void ProjectManagement::testConfigListProjectChanged(QString, QString, QVariant, bool)
{
    qDebug() << "(DEV)" << "void ProjectManagement::testConfigListProjectChanged(QString, QString, QVariant, bool)";
    computationBaseTest();
}
