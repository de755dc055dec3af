// The stored-result list of the classic GUIs: kept in step with the measurement process's
// stored-result names.

#include "setupcontainer.h"

#include "actioncontainer.h"
#include "storedrecord.h"

#include <QDebug>

namespace {
void logBetweenStars(int stars, const QString &line)
{
    const QString border(stars, QLatin1Char('*'));
    qDebug().noquote() << border;
    qDebug().noquote() << line;
    qDebug().noquote() << border;
}
}

void SetupContainer::applyStorageChange(const QString &action, int index, int count, const QStringList &elemList,
                                        const StorageRowFactory &makeRow, bool placeholders)
{
    QStringList toRead;
    int insertAt = 0;
    const bool update = action == QLatin1String("update");
    if (update) {
        toRead = storageNames();
        for (QObject *row : qAsConst(m_storageModel))
            row->deleteLater();
        m_storageModel.clear();
    } else if (action == QLatin1String("add")) {
        toRead = elemList;
        insertAt = qBound(0, index, m_storageModel.size());
    } else if (action == QLatin1String("del")) {
        // A negative index or count is refused like a range past the end.
        if (index < 0 || count < 0 || count > m_storageModel.size() - index) {
            logBetweenStars(63, QStringLiteral("SetupContainer::updateStorageModel() : ERROR : delete action requires "
                                               "more elements to delete than are in the list."));
            return;
        }
        for (int i = 0; i < count; ++i)
            m_storageModel.takeAt(index)->deleteLater();
    } else {
        logBetweenStars(63, QStringLiteral("SetupContainer::updateStorageModel() : ERROR : unknown action: \"%1\"")
                                .arg(action));
        return;
    }

    if (!toRead.isEmpty()) {
        const QString project = projectName();
        for (const QString &name : qAsConst(toRead)) {
            QString fiberId;
            QString internalId;
            StoredRecord::splitName(name, fiberId, internalId);
            const QString reply = actionContainer()->ReadStorage({project, fiberId, internalId});
            QObject *row = reply.isEmpty() ? nullptr : makeRow(fiberId, internalId, reply);
            if (!row) {
                logBetweenStars(67, QStringLiteral("SetupContainer::updateStorageModel() : Error FiberID : "
                                                   "(\"%1\", \"%2\", \"%3\") doesn't exist!!!")
                                        .arg(project, fiberId, internalId));
                if (placeholders)
                    row = makeRow(fiberId, internalId, QString());
                if (!row)
                    continue;
            }
            if (update)
                m_storageModel.append(row);
            else
                m_storageModel.insert(insertAt++, row);
        }
    }
    if (!storageModelUpdateSuspended())
        emit storageModelChanged();
}
