// MeasApp's part in the system process's index of stored results: at start the program checks
// that the index holds its results as its files are, and has the system build again the label
// entries that differ (a result stored or removed while the index did not learn of it).

#include "measapp.h"

#include "measappbus_p.h"
#include "storedresultindex.h"

#include <QDBusPendingCallWatcher>
#include <QDebug>
#include <QMap>

void MeasApp::reconcileStoredResultIndex()
{
    // Asked without waiting: the program does not wait for the system process while it starts.
    auto *keys = new QDBusPendingCallWatcher(
        MeasAppBus::startSystem(QStringLiteral("/STOR_TEST_RSLT_INFO"), QStringLiteral("getAllKeys")), this);
    connect(keys, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // Only projects the index has: one without an entry is built whole when it becomes active.
        for (const QString &project : MeasAppBus::firstArgument(call->reply()).toStringList()) {
            if (!isStorageFolder(project) || getFilesInProject(project, storSuffix).isEmpty())
                continue;
            auto *entries = new QDBusPendingCallWatcher(
                MeasAppBus::startSystem(QStringLiteral("/STOR_TEST_RSLT_INFO"), QStringLiteral("getValue"), {project}),
                this);
            connect(entries, &QDBusPendingCallWatcher::finished, this, [this, project](QDBusPendingCallWatcher *reply) {
                reply->deleteLater();
                if (reply->reply().type() == QDBusMessage::ReplyMessage)
                    reconcileProjectIndex(project, MeasAppBus::firstArgument(reply->reply()).toMap());
            });
        }
    });
}

void MeasApp::reconcileProjectIndex(const QString &project, const QVariantMap &index)
{
    // The own result files of the project by label (their file-name form, the index's key).
    QMap<QString, QMap<QString, QVariantMap>> own;
    const QString folder = getStoragePath() + project + QLatin1Char('/');
    for (const QString &file : getFilesInProject(project, storSuffix)) {
        const QString stem = file.left(file.size() - storSuffix.size());
        const int dot = stem.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        own[stem.left(dot)].insert(file, StoredResultIndex::readHeader(folder + file));
    }
    QStringList rebuild;
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        if (!StoredResultIndex::agrees(index.value(it.key()).toString(), *it))
            rebuild << it->firstKey().left(it->firstKey().size() - storSuffix.size());
    // Labels the index books for this program without a file of it left.
    const QString appKey = m_appId.toUpper();
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        if (!own.contains(it.key()) && StoredResultIndex::lists(it.value().toString(), appKey))
            rebuild << it.key() + QStringLiteral(".000000");
    if (rebuild.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("%1: the stored-result index of \"%2\" differs from the files for %3 "
                                           "label(s); built again")
                                .arg(QLatin1String(metaObject()->className()), project)
                                .arg(rebuild.size());
    measResultsDeleted(project, m_appId, rebuild);
}
