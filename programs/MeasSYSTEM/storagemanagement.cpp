#include "storagemanagement.h"

#include "instrroot.h"
#include "jsonformatter.h"
#include "projectmapmap.h"
#include "setupcomponentmanager.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "storedresultindex.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace {
const QString kIndexAppIds = QStringLiteral("appIds");
const QString kIndexTestIds = QStringLiteral("testIds");
const QString kIndexResult = QStringLiteral("testResult");
const QString kIndexTimeStamp = QStringLiteral("timeStamp");
const QString kFileName = QStringLiteral("fileName");

// The path of a name inside a project folder, or empty when it would lead out of it.
QString filePath(const QString &project, const QString &fileName)
{
    const QString folder = ProjectMapMap::projectFolder(project);
    if (folder.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        return QString();
    return folder + QLatin1Char('/') + fileName;
}
} // namespace

StorageManagement::StorageManagement()
{
    m_projectName = qobject_cast<SetupString *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/PROJ_NAME")));
    m_index = new SetupMapMapItem(QStringLiteral("/STOR_TEST_RSLT_INFO"), true, true);
    m_partnerIndex = new SetupMapMapItem(QStringLiteral("/STOR_TEST_RSLT_INFO_SYNC"), true, true);
    if (m_projectName)
        connect(m_projectName, SIGNAL(setupChanged(QString)), this, SLOT(projectNameChanged(QString)));
}

StorageManagement::~StorageManagement() = default;

QStringList StorageManagement::getStorageFileList(const QString &project)
{
    const QString folder = ProjectMapMap::projectFolder(project);
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        qDebug() << "(ERR) " << "[" << __LINE__ << "]  > " << "QStringList StorageManagement::getStorageFileList(const QString&)"
                 << ": " << "dir is NULL, path: " << folder;
        return QStringList();
    }
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QVariantMap StorageManagement::parseResultFileName(const QString &fileName)
{
    QStringList parts = fileName.split(QLatin1Char('.'));
    QVariantMap result;
    result.insert(QStringLiteral("suffix"), parts.isEmpty() ? QString() : parts.takeLast());
    result.insert(QStringLiteral("internalId"), parts.isEmpty() ? QString() : parts.takeLast());
    result.insert(QStringLiteral("label"), parts.join(QLatin1Char('.')));
    return result;
}

QVariantMap StorageManagement::readResultFileHeader(const QString &project, const QString &fileName)
{
    return StoredResultIndex::readHeader(filePath(project, fileName));
}

void StorageManagement::addResultFile(const QString &project, const QString &fileName)
{
    const QVariantMap name = parseResultFileName(fileName);
    const QString suffix = name.value(QStringLiteral("suffix")).toString();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("xml") || suffix == QLatin1String("gz"))
        return;
    // A name without a dot (a sub-folder, for example) is no result file.
    if (!fileName.contains(QLatin1Char('.')))
        return;
    const QString label = name.value(QStringLiteral("label")).toString();
    const QVariantMap header = readResultFileHeader(project, fileName);
    QVariantMap entry = JsonFormatter::getSettingsMap(m_index->getValue(project, label).toString());

    const QString appId = header.value(QStringLiteral("appId")).toString();
    QStringList appIds = entry.value(kIndexAppIds).toStringList();
    if (!appIds.contains(appId))
        appIds << appId;
    entry.insert(kIndexAppIds, appIds);

    QVariantMap app = entry.value(appId).toMap();
    const QString testId = header.value(QStringLiteral("testId")).toString();
    QStringList testIds = app.value(kIndexTestIds).toStringList();
    if (!testIds.contains(testId))
        testIds << testId;
    app.insert(kIndexTestIds, testIds);

    QVariantMap test = app.contains(testId)
                           ? app.value(testId).toMap()
                           : QVariantMap{{kIndexResult, QString()}, {kIndexTimeStamp, QStringLiteral("1970")}, {kFileName, QString()}};
    const QString timeStamp = header.value(kIndexTimeStamp).toString();
    const QString booked = test.value(kIndexTimeStamp).toString();
    if (booked < timeStamp) {
        test.insert(kIndexResult, header.value(kIndexResult).toString());
        test.insert(kIndexTimeStamp, timeStamp);
        test.insert(kFileName, fileName);
    } else if (booked == timeStamp && QLatin1String("1970") < timeStamp) {
        // Another file of the same test (one per wavelength): the test fails when any of its
        // files fails, whichever is booked first. The first booked keeps its name in the entry.
        test.insert(kIndexResult, StoredResultIndex::wholeTestResult(test.value(kIndexResult).toString(),
                                                                      header.value(kIndexResult).toString()));
    }
    app.insert(testId, test);
    entry.insert(appId, app);
    m_index->setValue(project, label, JsonFormatter::getJson(entry));
}

void StorageManagement::buildProjectIndex(const QString &project)
{
    const QStringList files = getStorageFileList(project);
    m_index->notification(false);
    for (const QString &file : files)
        addResultFile(project, file);
    m_index->notification(true);
    m_index->notify();
}

void StorageManagement::rebuildProjectIndex(const QString &project)
{
    qDebug() << "(DEV)" << "void StorageManagement::rebuildProjectIndex(const QString&)" << ":" << project;
    m_index->removeItem(project);
    buildProjectIndex(project);
}

void StorageManagement::reconcileWithFiles(const QString &active)
{
    QStringList projects = m_index->getAllKeys();
    if (!projects.contains(active))
        projects << active;
    for (const QString &project : qAsConst(projects)) {
        const QString folder = ProjectMapMap::projectFolder(project);
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            m_index->removeItem(project);
        else
            rebuildProjectIndex(project);
    }
}

void StorageManagement::projectNameChanged(QString project)
{
    qDebug() << "(DEV)" << "void StorageManagement::projectNameChanged(QString)" << ":" << project;
    if (m_index->isKeyAvailable(project))
        return;
    buildProjectIndex(project);
}

void StorageManagement::projectRemoved(QString project)
{
    qDebug() << "(DEV)" << "void StorageManagement::projectRemoved(QString)" << ":" << project;
    m_index->removeItem(project);
}

void StorageManagement::newResultsSaved(QString appId, QStringList storedFiles, QString project)
{
    qDebug() << "(DEV)" << "void StorageManagement::newResultsSaved(QString, QStringList)" << ":"
             << " appID " << appId << " storedFiles " << storedFiles << " project " << project;
    // The files are booked in the project they were stored in; an announcement that names none
    // (a program of an older kind) means the active project.
    const QString active = m_projectName ? m_projectName->getValue() : QString();
    const QString folder = project.isEmpty() ? active : project;
    if (!isIndexed(folder, active))
        return;
    for (const QString &file : qAsConst(storedFiles)) {
        // A name that is no file of the project books nothing (no entry of an empty header).
        const QString path = filePath(folder, file);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            qDebug() << "(ERR)" << "void StorageManagement::newResultsSaved(QString, QStringList)" << ":"
                     << "not a file of the project, not booked:" << folder << file;
            continue;
        }
        addResultFile(folder, file);
    }
}

bool StorageManagement::isIndexed(const QString &project, const QString &active) const
{
    // A project without an entry is built from its whole folder when it becomes active: an entry
    // made now from one label would keep the others out of it.
    return !project.isEmpty() && (project == active || m_index->isKeyAvailable(project));
}

void StorageManagement::resultsDeleted(QString project, QString appId, QStringList storedFiles)
{
    qDebug() << "(DEV)" << "void StorageManagement::resultsDeleted(QString, QString, QStringList)" << ":"
             << " appID " << appId << " storedFiles " << storedFiles;
    if (!isIndexed(project, m_projectName ? m_projectName->getValue() : QString()))
        return;
    for (const QString &entry : qAsConst(storedFiles)) {
        // A complete name ends in the six-or-more digit internal id and a suffix; a name without
        // the suffix ends in the internal id itself.
        const QStringList parts = entry.split(QLatin1Char('.'));
        QString label;
        if (parts.size() >= 2) {
            bool lastIsId = false;
            parts.last().toULongLong(&lastIsId);
            const int idIndex = lastIsId && parts.last().size() >= 6 ? parts.size() - 1 : parts.size() - 2;
            label = parts.mid(0, idIndex).join(QLatin1Char('.'));
        }
        m_index->removeItem(project, label);
        const QString needle = label + QLatin1Char('.');
        for (const QString &file : getStorageFileList(project))
            if (file.contains(needle))
                addResultFile(project, file);
    }
}
