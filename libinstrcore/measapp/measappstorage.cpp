// Result storage of MeasApp: the storage area and its settings, the store, rename and delete
// commands and the numbering of result files.

#include "measapp.h"

#include "commandrunner.h"
#include "instrroot.h"
#include "linereader.h"
#include "measappbus_p.h"
#include "remotecommandparser.h"
#include "resultreply.h"
#include "resultsetjournal.h"
#include "measappkinds_p.h"
#include "setupmapiteminterface.h"
#include "setupmapmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"
#include "storeroom.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

namespace {

const QString storageRootPath = QStringLiteral("/norv/datafs/external/storage");
const QString immediateArea = QStringLiteral("/var/tmp");

QString resolvedRoot()
{
    return InstrumentRoot::path(storageRootPath);
}

// The lines of "df -k <path>" from the data file system on, split at blanks.
QStringList dataFileSystemFields(const QString &path, bool *ranInTime, bool *found, QStringList *holding = nullptr)
{
    const CommandResult r = CommandRunner::run(QStringLiteral("df"), {QStringLiteral("-k"), path}, 3000);
    *ranInTime = r.started && !r.timedOut;
    *found = false;
    if (!*ranInTime)
        return QStringList();
    const QString out = QString::fromLocal8Bit(r.standardOutput);
    const int pos = out.indexOf(QLatin1String("ubi2:data"));
    if (pos < 0) {
        // The last line is the file system that holds the path (on a simulated root, whatever
        // is mounted there).
        if (holding) {
            const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= 2)
                *holding = lines.last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        return QStringList();
    }
    *found = true;
    return out.mid(pos).split(QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts);
}

// Every result file of this application below the storage root: count and total size.
void walkResultFiles(qint64 *count, qint64 *bytes)
{
    *count = 0;
    *bytes = 0;
    QDirIterator it(resolvedRoot(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().endsWith(MeasApp::storSuffix))
            continue;
        ++*count;
        *bytes += it.fileInfo().size();
    }
}

// A name read from a result file that is to be joined to a directory: one path component.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

void MeasApp::createStorageComponents(QString suffix, int resultSizeKb, bool storageEnabled)
{
    m_storageEnabled = storageEnabled;
    storSuffix = suffix;
    m_defaultResultSize = resultSizeKb;

    m_storAvailable = new SetupBoolMeasStat(QStringLiteral("/STOR_AVLB"), false);
    m_storWriteBusy = new SetupBoolMeasStat(QStringLiteral("/STOR_WR_BUSY"), false);
    m_storFull = new SetupBoolMeasStat(QStringLiteral("/STOR_FULL"), false);
    // A store ends with its busy flag: what it added is then booked (bookUnannouncedStore()),
    // after the rest of the program's store step has run.
    connect(m_storWriteBusy, &SetupBool::setupChanged, this, [this](bool busy) {
        if (!busy && m_storeWatch.active)
            QTimer::singleShot(0, this, &MeasApp::bookUnannouncedStore);
    });
    m_storNames = new StorageElemsMap(QStringLiteral("/STOR_NAMES"), storageRootPath, suffix);
    connect(m_storNames, &StorageElemsMap::setupChanged, this, &MeasApp::storageNamesChanged);
    new SetupString(QStringLiteral("/STOR_NOTE"), QString(), true, false);

    createStorageHideComponents();

    // Made the first time a program uses them (the framework sends its link count to
    // /STOR_LNK_CNT with plain calls).
    m_storLinkCountIf.setMaker(this, QStringLiteral("/STOR_LNK_CNT"), &MeasAppBus::makeSystemProxy<SetupMapItemInterface>);
    m_storLinkCountSyncIf.setMaker(this, QStringLiteral("/STOR_LNK_CNT_SYNC"),
                                   &MeasAppBus::makeSystemProxy<SetupMapItemInterface>);
    m_testResultInfoIf.setMaker(this, QStringLiteral("/STOR_TEST_RSLT_INFO"),
                                &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
    m_testResultInfoSyncIf.setMaker(this, QStringLiteral("/STOR_TEST_RSLT_INFO_SYNC"),
                                    &MeasAppBus::makeSystemProxy<SetupMapMapItemInterface>);
}

void MeasApp::createStorageHideComponents()
{
}

QString MeasApp::getStoragePath()
{
    return resolvedRoot() + QLatin1Char('/');
}

bool MeasApp::checkDiskFree(QString path, int neededKb)
{
    bool inTime = false;
    bool found = false;
    QStringList holding;
    QStringList fields = dataFileSystemFields(InstrumentRoot::path(path), &inTime, &found, &holding);
    if (!inTime)
        return false;
    if (!found) {
        qDebug() << "Unable to find file system ubi2:data!";
        // Outside the instrument (a simulated root) the reserve is checked on the file system
        // that holds the path.
        if (holding.size() != 6)
            return true;
        fields = holding;
    }
    if (fields.size() != 6)
        return false;
    bool ok = false;
    const qlonglong available = fields.at(3).toLongLong(&ok, 10);
    if (!ok)
        return false;
    if (available < qlonglong(neededKb) + 200) {
        qDebug() << "Media " << path << " full. Usage: " << fields.at(4);
        return false;
    }
    return true;
}

bool MeasApp::checkProjectDiskFree(const QString &project, int neededKb)
{
    const bool plain = !project.isEmpty() && project != QLatin1String(".") && project != QLatin1String("..")
                       && !project.contains(QLatin1Char('/')) && !project.contains(QChar(0));
    if (plain && QFileInfo(InstrumentRoot::path(storageRootPath + QLatin1Char('/') + project)).isDir())
        return checkDiskFree(storageRootPath + QLatin1Char('/') + project, neededKb);
    return checkDiskFree(storageRootPath, neededKb);
}

MeasApp::diskUsageData_t MeasApp::getDiskUsageInfo()
{
    diskUsageData_t usage;
    bool inTime = false;
    bool found = false;
    const QStringList fields = dataFileSystemFields(resolvedRoot(), &inTime, &found);
    if (inTime && !found)
        qWarning() << "Unable to find file system ubi2:data!";
    if (fields.size() != 6)
        return usage;
    bool ok1 = false, ok2 = false, ok3 = false;
    const double total = fields.at(1).toDouble(&ok1);
    const double used = fields.at(2).toDouble(&ok2);
    const double available = fields.at(3).toDouble(&ok3);
    if (ok1 && ok2 && ok3) {
        usage.valid = true;
        usage.totalKb = total;
        usage.usedKb = used;
        usage.availableKb = available;
    }
    return usage;
}

QString MeasApp::numberOfStorageElements()
{
    qint64 count = 0, bytes = 0;
    walkResultFiles(&count, &bytes);
    return QString::number(count);
}

QString MeasApp::sizeOfStorageElements()
{
    qint64 count = 0, bytes = 0;
    walkResultFiles(&count, &bytes);
    return QString::number(bytes);
}

QString MeasApp::getResultStorageSpaceSize(int mode)
{
    QString reply;
    createCommandError(reply);
    const diskUsageData_t usage = getDiskUsageInfo();
    if (!usage.valid || usage.totalKb <= 0)
        return reply;
    if (mode == 0)
        return QString::number(usage.availableKb / usage.totalKb * 100.0, 'f', 1);
    if (mode == 1)
        return QString::number(usage.usedKb / usage.totalKb * 100.0, 'f', 1);
    return appInstance ? appInstance->getApplicationStorageSpace(mode, usage) : reply;
}

QString MeasApp::getApplicationStorageSpace(int mode, diskUsageData_t usage)
{
    QString reply;
    createCommandError(reply);
    if (m_defaultResultSize == 0 || mode > 3 || !usage.valid)
        return reply;
    qint64 count = 0, bytes = 0;
    walkResultFiles(&count, &bytes);
    const qint64 average = count > 0 ? bytes / count : qint64(m_defaultResultSize) * 1000;
    qDebug() << "Average result file size is: " << average;
    qDebug() << "Number of result files is: " << count;
    if (mode == 2) {
        // Result files that are all empty give no average to divide by: nothing more is known
        // to fit than the free space in bytes.
        const qint64 availableBytes = qint64(usage.availableKb) * 1024;
        return QString::number(average > 0 ? availableBytes / average : availableBytes);
    }
    if (mode == 3)
        return QString::number(count);
    return reply;
}

bool MeasApp::syncData()
{
    const CommandResult r = CommandRunner::run(QStringLiteral("sync"), {}, 5000);
    return r.started && !r.timedOut;
}

void MeasApp::updateStorageElementsMap()
{
    qDebug() << "Enter updateStorageElementsMap(...) angekommen";
    if (m_storNames)
        m_storNames->updateStorageElemsMap();
}

// ---------------------------------------------------------------------------------------------
// Storage command handlers

void MeasApp::storeNamesSync()
{
    QString reply;
    if (!appInstance->m_storageEnabled)
        createCommandError(reply);
    else
        appInstance->updateStorageElementsMap();
    appInstance->m_parser->reply = reply;
}

void MeasApp::storeQResultCount()
{
    appInstance->m_parser->reply = numberOfStorageElements();
}

void MeasApp::storeQResultSize()
{
    appInstance->m_parser->reply = sizeOfStorageElements();
}

void MeasApp::storeQRsltSpaceSize()
{
    appInstance->m_parser->reply = getResultStorageSpaceSize(appInstance->m_parser->GetParameter(0).toInt());
}

bool MeasApp::prepareDataStoring()
{
    qDebug() << "MeasApp::prepareDataStoring()";
    if (m_storWriteBusy)
        m_storWriteBusy->forceSetValue(false);
    return true;
}

void MeasApp::storeWrite()
{
    MeasApp *app = appInstance;
    RemoteCommandParser *parser = app->m_parser;
    QString reply;
    const bool available = app->m_storAvailable && app->m_storAvailable->getValue();
    qDebug() << "MeasApp::storeWrite() / Store available: " << (available ? "true" : "false");
    if (!available) {
        createCommandError(reply);
        parser->reply = reply;
        return;
    }
    if (!checkProjectDiskFree(parser->GetParameter(0).toString(), app->m_defaultResultSize)) {
        app->m_storFull->forceSetValue(true);
        createMediaFullError(reply);
        parser->reply = reply;
        return;
    }
    // A store the application refuses leaves the pending one as it was: a store still being
    // written takes its place and name from these fields on a later tick.
    const bool previousImmediate = app->m_immediateStore;
    const QString previousDir = app->m_storeDir;
    const QString previousName = app->m_storeFileName;
    app->m_immediateStore = false;
    app->m_storFull->forceSetValue(false);
    StoreRoom::begin();
    // A store already running keeps its busy flag: the application refuses the second one, and
    // clearing the flag then would report the first as finished (and start a waiting rename).
    const bool running = app->m_storWriteBusy->getValue();
    app->m_storWriteBusy->forceSetValue(true);

    const QString project = parser->GetParameter(0).toString();
    const QString projectDir = resolvedRoot() + QLatin1Char('/') + project;
    bool stored = false;
    if (!QFileInfo(projectDir).isDir()) {
        qDebug() << "MeasApp::storeWrite() : path " << projectDir << "doesn't exist!";
    } else {
        // The label is stored in its file-name form, as every other store and the read and
        // delete commands name it; a label whose encoded form is too long is refused.
        QString fileName = parser->GetParameter(1).toString();
        if (!RemoteCommandParser::createEncodedFileName(fileName, RemoteCommandParser::fileNameMaxCharacters)) {
            app->m_immediateStore = previousImmediate;
            if (!running)
                app->m_storWriteBusy->forceSetValue(false);
            qWarning() << "MeasApp::storeWrite(): label too long in its file-name form:" << fileName;
            createParameterError(reply);
            parser->reply = reply;
            return;
        }
        app->m_storeDir = project;
        app->m_storeFileName = fileName;
        if (!running)
            app->watchStore(project);
        stored = app->prepareDataStoring();
        if (stored && app->m_storNames)
            app->m_storNames->updateStorageElemsMap();
    }
    if (!stored) {
        app->m_immediateStore = previousImmediate;
        app->m_storeDir = previousDir;
        app->m_storeFileName = previousName;
        if (!running) {
            app->m_storWriteBusy->forceSetValue(false);
            app->endStoreWatch();
        }
        reply = StoreRoom::failedStoreReply(app->m_defaultResultSize);
    }
    parser->reply = reply;
}

void MeasApp::storeImmediate()
{
    MeasApp *app = appInstance;
    QString reply;
    if (app->m_storWriteBusy->getValue() || !app->m_storAvailable->getValue()) {
        createCommandError(reply);
        app->m_parser->reply = reply;
        return;
    }
    app->m_immediateStore = true;
    cleanImmediateStorage(storSuffix);
    app->m_storWriteBusy->forceSetValue(true);
    app->m_storeDir = immediateArea;
    app->m_storeFileName = app->m_appId + QStringLiteral("_imm");
    if (!app->prepareDataStoring()) {
        app->m_storWriteBusy->forceSetValue(false);
        createCommandError(reply);
    }
    app->m_parser->reply = reply;
}

void MeasApp::storeImmediateRename()
{
    MeasApp *app = appInstance;
    app->m_parser->reply = app->storeImmediateRenameRun();
}

QString MeasApp::storeImmediateRenameRun()
{
    // Nothing to rename: no immediate result, and the store that runs is no immediate one. Waiting
    // for it would answer the client as if its result were stored.
    if (m_storWriteBusy->getValue() && !m_immediateStore && !m_renamePending && immediateResultsAvailable(storSuffix).isEmpty()) {
        QString reply;
        createCommandError(reply);
        return reply;
    }
    if (!m_renamePending)
        bufferProjectAndFileName(m_parser->GetParameter(0), m_parser->GetParameter(1));
    if (m_storWriteBusy->getValue()) {
        m_renamePending = true;
        connect(m_storWriteBusy, SIGNAL(setupChanged(bool)), this, SLOT(retriggerStoreImmediateRename()),
                Qt::UniqueConnection);
        return QString();
    }
    m_renamePending = false;
    return storeImmediateFile(m_bufferedNames.at(0), m_bufferedNames.at(1), storSuffix, m_defaultResultSize);
}

void MeasApp::retriggerStoreImmediateRename()
{
    qDebug() << "MeasApp::retriggerStoreImmediateRename()";
    disconnect(m_storWriteBusy, SIGNAL(setupChanged(bool)), this, SLOT(retriggerStoreImmediateRename()));
    m_parser->reply = storeImmediateRenameRun();
}

void MeasApp::bufferProjectAndFileName(QVariant project, QVariant fileName)
{
    m_bufferedNames[0] = project.toString();
    m_bufferedNames[1] = fileName.toString();
}

QString MeasApp::storeImmediateFile(QString project, QString newName, QString suffix, int neededKb)
{
    QString reply;
    const QString projectDir = resolvedRoot() + QLatin1Char('/') + project;
    const QStringList files = immediateResultsAvailable(suffix);
    // The project is a folder of the storage itself: a link there would take the rename elsewhere.
    if (files.isEmpty() || !isStorageFolder(project)) {
        createCommandError(reply);
        return reply;
    }
    // Without room the storage is full, and the client is told so.
    if (!checkProjectDiskFree(project, neededKb)) {
        if (appInstance && appInstance->m_storFull)
            appInstance->m_storFull->forceSetValue(true);
        createMediaFullError(reply);
        return reply;
    }
    StoreRoom::begin();
    const QStringList moved = moveImmediateResultsJournaled(projectDir, files, newName, storSuffix);
    if (moved.isEmpty()) {
        if (appInstance)
            appInstance->closeResultJournal();
        if (StoreRoom::lacked())
            createMediaFullError(reply);
        else
            createCommandError(reply);
        return reply;
    }
    // The journal goes once the system process has the announcement (see endResultSet()).
    measResultsStored(appInstance ? appInstance->m_appId : QString(), moved, project);
    MeasAppBus::flush();
    storeStepReached(QStringLiteral("move announced"));
    if (appInstance) {
        appInstance->closeResultJournal();
        if (appInstance->m_storNames)
            appInstance->m_storNames->updateStorageElemsMap();
        appInstance->immediateResultsMoved(moved);
    }
    return reply;
}

void MeasApp::immediateResultsMoved(const QStringList &files)
{
    Q_UNUSED(files)
}

QStringList MeasApp::immediateResultsAvailable(QString suffix)
{
    const QDir dir(InstrumentRoot::path(immediateArea));
    return dir.entryList({QStringLiteral("*") + suffix}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void MeasApp::cleanImmediateStorage(QString suffix)
{
    const QString dirPath = InstrumentRoot::path(immediateArea);
    const QDir dir(dirPath);
    QStringList files;
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (file.endsWith(suffix))
            files << file;
    if (files.isEmpty())
        return;
    // A removal cut short would leave part of the last immediate result for a rename to take:
    // journalled as a set, the rest goes at the next start.
    const bool journalled = appInstance && appInstance->writeResultJournal(ResultSetJournal::setText(immediateArea, files));
    if (journalled)
        storeStepReached(QStringLiteral("clean journal"));
    for (int i = 0; i < files.size(); ++i) {
        QFile::remove(dirPath + QLatin1Char('/') + files.at(i));
        storeStepReached(QStringLiteral("clean file %1").arg(i + 1));
    }
    if (journalled)
        appInstance->closeResultJournal();
}

QStringList MeasApp::moveImmediateResults(QString projectDir, QStringList immediateFiles, QString &newName,
                                          QString suffix)
{
    const QStringList moved = moveImmediateResultsJournaled(projectDir, immediateFiles, newName, suffix);
    if (appInstance)
        appInstance->closeResultJournal();
    return moved;
}

namespace {

// One immediate result file of a rename: where it goes and what its RESOURCES line becomes.
struct PlannedMove
{
    QString file;
    QString targetName;
    QString resources;
    QList<QPair<QString, QString>> dependents;
};

// The value line after the first line "RESOURCES" of a file (read in bounded lines); false when
// the file cannot be read.
bool resourcesLine(const QString &path, QString *value)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    LineReader reader(&in);
    QByteArray line;
    const qint64 longest = 1024 * 1024;
    bool next = false;
    while (reader.readLine(line, longest)) {
        if (next) {
            *value = QString::fromUtf8(line);
            return true;
        }
        next = line == "RESOURCES";
    }
    value->clear();
    return true;
}

} // namespace

// Every result file is written under a temporary name and renamed into place, then the dependent
// files follow and the immediate files go, under the store journal: a rename cut short is
// finished or undone at the next start. A result file that cannot be read or written undoes the
// whole rename (nothing moved, the immediate result stays). The journal stays open for the
// caller, which closes it once the move is announced.
QStringList MeasApp::moveImmediateResultsJournaled(const QString &projectDir, const QStringList &immediateFiles,
                                                   const QString &newName, const QString &suffix)
{
    const QString project = projectDir.mid(projectDir.lastIndexOf(QLatin1Char('/')) + 1);
    const unsigned int base = getNextInternalId(project, newName);
    const QString tmpDir = InstrumentRoot::path(immediateArea);
    QString decodedName = newName;
    RemoteCommandParser::createDecodedLabelName(decodedName);

    QList<PlannedMove> plan;
    QList<ResultSetJournal::Transfer> transfers;
    unsigned int counter = base;
    for (const QString &file : immediateFiles) {
        ++counter;
        QString number = QString::number(counter);
        prependLeadingZeros(number);
        PlannedMove move;
        move.file = file;
        move.targetName = newName + QLatin1Char('.') + number + suffix;
        move.resources = QLatin1Char('"') + move.targetName + QLatin1Char('"');
        QString value;
        if (!resourcesLine(tmpDir + QLatin1Char('/') + file, &value)) {
            qDebug() << "Unable to open immediate result file: " << tmpDir + QLatin1Char('/') + file;
            return QStringList();
        }
        const QString separator = prepareForStringSplit(value);
        const QStringList parts = value.split(separator);
        if (parts.size() > 1) {
            const int cut = file.size() - storSuffix.size();
            for (const QString &part : parts) {
                if (part.endsWith(storSuffix))
                    continue;
                const QString dependentNew = newName + QLatin1Char('.') + number + part.mid(cut);
                if (!isPlainFileName(part) || !isPlainFileName(dependentNew)) {
                    qDebug() << "Dependent file name refused: " << part;
                    continue;
                }
                move.dependents << qMakePair(part, dependentNew);
                move.resources += QStringLiteral(",\"") + dependentNew + QLatin1Char('"');
            }
        }
        if (suffix == QLatin1String(".t1ktv")) {
            move.resources.clear();
            for (int i = 0; i < immediateFiles.size(); ++i) {
                QString n = QString::number(base + 1 + unsigned(i));
                prependLeadingZeros(n);
                move.resources += QLatin1Char('"') + newName + QLatin1Char('.') + n + suffix + QStringLiteral("\",");
            }
            move.resources.chop(1);
        }
        transfers << ResultSetJournal::Transfer{file, move.targetName, true};
        plan << move;
    }
    for (const PlannedMove &move : qAsConst(plan))
        for (const auto &pair : move.dependents)
            transfers << ResultSetJournal::Transfer{pair.first, pair.second, false};
    if (plan.isEmpty() || (appInstance && !appInstance->writeResultJournal(ResultSetJournal::moveText(project, transfers))))
        return QStringList();
    storeStepReached(QStringLiteral("move journal"));

    QStringList targets;
    for (const PlannedMove &move : qAsConst(plan)) {
        const QString source = tmpDir + QLatin1Char('/') + move.file;
        const QString target = projectDir + QLatin1Char('/') + move.targetName;
        QFile in(source);
        QSaveFile out(target);
        bool complete = in.open(QIODevice::ReadOnly | QIODevice::Text)
                        && out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        if (complete) {
            QTextStream reader(&in);
            reader.setCodec("UTF-8");
            QTextStream writer(&out);
            writer.setCodec("UTF-8");
            QString previous;
            bool first = true;
            while (!reader.atEnd()) {
                const QString line = reader.readLine();
                QString written = line;
                if (!first && previous == QLatin1String("RESOURCES"))
                    written = move.resources;
                else if (!first && previous == QLatin1String("LABEL"))
                    written = decodedName;
                writer << written << '\n';
                previous = line;
                first = false;
            }
            writer.flush();
            complete = writer.status() == QTextStream::Ok && reader.status() == QTextStream::Ok && out.commit();
        }
        if (!complete) {
            qDebug() << "Unable to write result file: " << target << "; the rename is undone";
            for (const QString &placed : qAsConst(targets))
                QFile::remove(projectDir + QLatin1Char('/') + placed);
            return QStringList();
        }
        targets << move.targetName;
        storeStepReached(QStringLiteral("move result %1").arg(targets.size()));
    }
    for (const PlannedMove &move : qAsConst(plan)) {
        for (const auto &pair : move.dependents) {
            if (!QFile::rename(tmpDir + QLatin1Char('/') + pair.first, projectDir + QLatin1Char('/') + pair.second))
                qDebug() << "Unable to move " << pair.first << " to " << pair.second;
        }
    }
    storeStepReached(QStringLiteral("move dependents"));
    for (const PlannedMove &move : qAsConst(plan))
        QFile::remove(tmpDir + QLatin1Char('/') + move.file);
    storeStepReached(QStringLiteral("move sources"));
    return targets;
}

unsigned int MeasApp::getNextInternalId(QString project, QString label)
{
    unsigned int highest = 0;
    const QDir dir(getStoragePath() + project);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        int dot = entry.lastIndexOf(QLatin1Char('.'));
        const QString withNumber = dot < 0 ? QString() : entry.left(dot);
        dot = withNumber.lastIndexOf(QLatin1Char('.'));
        const QString rest = dot < 0 ? QString() : withNumber.left(dot);
        // A label counts in its file-name form and as typed (results stored before labels
        // were always encoded).
        if (dot < 0 || (rest != label && ResultReply::decodedLabel(rest) != ResultReply::decodedLabel(label)))
            continue;
        bool ok = false;
        const unsigned int number = withNumber.mid(dot + 1).toUInt(&ok, 10);
        if (ok && number > highest)
            highest = number;
    }
    return highest;
}

void MeasApp::prependLeadingZeros(QString &number)
{
    QString zeros = QStringLiteral("00000");
    zeros.chop(qMax(0, number.size() - 1));
    number.prepend(zeros);
}

QStringList MeasApp::getFilesInProject(QString project, QString suffix)
{
    QStringList result;
    const QDir dir(resolvedRoot() + QLatin1Char('/') + project);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &file : files) {
        if (file.endsWith(suffix))
            result << file;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Deleting

void MeasApp::storeDelete()
{
    MeasApp *app = appInstance;
    RemoteCommandParser *parser = app->m_parser;
    const QString project = parser->GetParameter(0).toString();
    // A result stored under the label as typed (before labels were stored encoded) is found too.
    const QString path = ResultReply::resultFile(resolvedRoot() + QLatin1Char('/') + project,
                                                 parser->GetParameter(1).toString(),
                                                 parser->GetParameter(2).toString(), storSuffix);
    QString name = QFileInfo(path).fileName();
    name.chop(storSuffix.size());
    parser->reply = app->storeFileDelete(project, name);
}

void MeasApp::storeDeleteMultiple()
{
    MeasApp *app = appInstance;
    RemoteCommandParser *parser = app->m_parser;
    parser->reply = app->storeMultipleFileDelete(parser->GetParameter(0).toString(),
                                                 parser->GetParameter(1).toString(),
                                                 parser->GetParameter(2).toString());
}

void MeasApp::storeDeleteAll()
{
    MeasApp *app = appInstance;
    app->m_parser->reply = app->storeAllFileDelete(app->m_parser->GetParameter(0).toString());
}

// Deletes a result file and then the dependent files that it names. The result goes first: a
// result whose file cannot be deleted keeps its dependent files.
static bool deleteResultWithDependents(const QString &path)
{
    const QStringList dependents = MeasApp::dependentFileNames(path);
    if (!QFile::remove(path))
        return false;
    const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &name : dependents) {
        const QString dependent = dir + name;
        const bool ok = QFile::remove(dependent);
        qDebug().noquote() << QStringLiteral("Deleting \"%1\": %2.").arg(dependent, ok ? "OK" : "FAILED");
    }
    return true;
}

QString MeasApp::storeFileDelete(QString project, QString name)
{
    QString reply;
    const QString path = resolvedRoot() + QLatin1Char('/') + project + QLatin1Char('/') + name + storSuffix;
    if (!deleteResultWithDependents(path)) {
        createCommandError(reply);
        return reply;
    }
    if (m_storNames && project == MeasAppBus::call(m_projNameIf, QStringLiteral("getValue")).toString())
        m_storNames->updateStorageElemsMap();
    measResultsDeleted(project, m_appId, {name});
    return reply;
}

QString MeasApp::storeMultipleFileDelete(QString project, QString labels, QString numbers)
{
    QString reply;
    QString labelText = labels;
    const QString separator = prepareForStringSplit(labelText);
    const QStringList labelList = labelText.split(separator, Qt::SkipEmptyParts);
    const QStringList numberList = numbers.split(QLatin1Char(','), Qt::SkipEmptyParts);
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    bool numbersValid = true;
    for (const QString &number : numberList)
        numbersValid = numbersValid && digitsOnly.match(number).hasMatch();
    if (labelList.size() != numberList.size() || !numbersValid) {
        createParameterError(reply);
        return reply;
    }
    const QString dir = resolvedRoot() + QLatin1Char('/') + project + QLatin1Char('/');
    QStringList paths;
    for (int i = 0; i < labelList.size(); ++i) {
        const QString path = dir + labelList.at(i) + QLatin1Char('.') + numberList.at(i) + storSuffix;
        if (!QFileInfo::exists(path)) {
            createCommandError(reply);
            return reply;
        }
        paths << path;
    }
    QStringList deleted;
    bool allDeleted = true;
    for (const QString &path : qAsConst(paths)) {
        if (deleteResultWithDependents(path)) {
            QString name = path.mid(dir.size());
            name.remove(storSuffix);
            deleted << name;
        } else {
            allDeleted = false;
        }
    }
    if (!deleted.isEmpty()) {
        if (m_storNames)
            m_storNames->updateAfterMultipleDeletion(deleted);
        measResultsDeleted(project, m_appId, deleted);
    }
    if (!allDeleted)
        createCommandError(reply);
    return reply;
}

QString MeasApp::storeAllFileDelete(QString project)
{
    QString reply;
    const QString dir = resolvedRoot() + QLatin1Char('/') + project;
    const QStringList files = getFilesInProject(project, storSuffix);
    qDebug() << "Number of result files to delete: " << files.size();
    bool allDeleted = true;
    // Each result with the files it names, as a single deletion takes them.
    for (const QString &file : files) {
        if (!deleteResultWithDependents(dir + QLatin1Char('/') + file))
            allDeleted = false;
    }
    if (m_storNames)
        m_storNames->readStorageDir(true);
    measResultsDeleted(project, m_appId, files);
    if (!allDeleted)
        createCommandError(reply);
    return reply;
}

void MeasApp::storeResults(QString filename)
{
    qDebug() << m_appId << " storeResults to file: " << filename;
    // As the setup file: only into the process's settings directory.
    if (!isInSettingsDirectory(filename)) {
        qWarning() << "MeasApp::storeResults(): refused, not in the settings directory"
                   << QFileInfo(m_setupFilePath).path() << ":" << filename;
        return;
    }
    ResultComponentManager::getInstance()->store(InstrumentRoot::path(filename));
}
