// Data export to a USB stick (worker thread), data import from a stick and the export of the
// diagnostic logs.
#include "meassystem.h"
#include "meassystem_p.h"

#include "commandrunner.h"
#include "dataexportthread.h"
#include "instrroot.h"
#include "nofollowfile.h"
#include "remotecommandparser.h"
#include "resultreply.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupstring.h"
#include "storedresultkinds.h"
#include "systemtime.h"
#include "systemclock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

using MeasSystemPrivate::appPrefix;
using MeasSystemPrivate::errorText;
using MeasSystemPrivate::parser;
using MeasSystemPrivate::setup;
using MeasSystemPrivate::storageRoot;

namespace {

const char *const logDir = "/var/log";

// Two open files hold the same bytes.
bool sameContent(int a, int b)
{
    QFile first;
    QFile second;
    if (!first.open(a, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)
        || !second.open(b, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        if (first.read(64 * 1024) != second.read(64 * 1024))
            return false;
    }
    return true;
}
const char *const inspectionPatterns[] = {"*.lm.jpg", "*.hm.jpg", "*.fmap.pgm.gz", "*.pfr.xml"};

QString devDataString(const char *path)
{
    auto *c = setup<SetupDevData>(path);
    return c ? c->getString() : QString();
}

bool isBelow(const QString &path, const QString &dir)
{
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

void warn(int line, const char *signature, const QString &message)
{
    qWarning().noquote() << QStringLiteral("(WRN) [%1]  > %2: %3").arg(line).arg(QLatin1String(signature), message);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Data export

void MeasSystem::storeDataExport()
{
    const QString format = parser()->GetParameter(0).toString().toUpper();
    if (format != QLatin1String("GEN") && format != QLatin1String("CSV") && format != QLatin1String("ALL")) {
        parser()->reply = errorText(createCommandError);
        return;
    }
    const QString stick = usbStickRoot();
    const QFileInfo stickDir(InstrumentRoot::path(stick));
    // A stick that is announced but not mounted (or mounted read-only) cannot take the export:
    // said now rather than after the thread has failed silently. A link in place of the mount
    // point would lead the export elsewhere.
    if (stick.isEmpty() || stickDir.isSymLink() || !stickDir.isDir() || !stickDir.isWritable()) {
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    auto *busy = setup<SetupBoolMeasStat>("/STOR_DATA_EXP_BUSY");
    if (busy->getValue()) {
        qDebug() << "(DEV)" << "static void MeasSystem::storeDataExport()" << ":" << "Export is still in process";
        parser()->reply = errorText(createCommandError);
        return;
    }
    busy->forceSetValue(true);
    if (auto *error = setup<SetupBoolMeasStat>("/STOR_DATA_EXP_ERR"))
        error->forceSetValue(false);
    instance->m_dataExportStick = usbStickName();

    QStringList info;
    info << QStringLiteral("INST_NAME") << devDataString("/DEV_DATA_INST_NAME");
    info << QStringLiteral("INST_NUMB") << devDataString("/DEV_DATA_INST_NUMB");
    info << QStringLiteral("SER_NUMB") << devDataString("/DEV_DATA_SER_NUMB");
    info << QStringLiteral("HW_VER_NUMB") << devDataString("/DEV_DATA_HW_VER_NUMB");
    info << QStringLiteral("DEV_HW_REV") << devDataString("/DEV_DATA_DEV_HW_REV");
    info << QStringLiteral("SW_VER_NUMB") << instance->m_swVersion->getValue();
    info << QStringLiteral("CAL_DATE") << devDataString("/DEV_DATA_CAL_DATE");
    info << QStringLiteral("APPM_LIST") << getAvailableZelApplications();

    auto *thread = new DataExportThread(stickDir.absoluteFilePath(), instance->getExportBaseName(), format, info, nullptr);
    thread->setStorageRoot(InstrumentRoot::path(QString::fromLatin1(storageRoot)));
    instance->m_dataExportThread = thread;
    connect(thread, &DataExportThread::dataExportReady, instance, &MeasSystem::terminateDataExport, Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
    parser()->reply = QString();
}

void MeasSystem::terminateDataExport()
{
    qDebug() << "Data export to USB done.";
    DataExportThread *thread = m_dataExportThread;
    if (!thread)
        return;
    disconnect(thread, &DataExportThread::dataExportReady, this, &MeasSystem::terminateDataExport);
    while (!thread->wait(10)) {
    }
    const QStringList failures = thread->failures();
    if (!failures.isEmpty())
        warn(__LINE__, "void MeasSystem::terminateDataExport()",
             QStringLiteral("Data export incomplete, %1 step(s) failed").arg(failures.size()));
    // Set before the busy flag goes: the home screen reads where the export went when it ends.
    if (failures.isEmpty()) {
        if (auto *destination = setup<SetupString>("/STOR_DATA_EXP_DEST"))
            destination->forceSetValue(m_dataExportStick + thread->destination());
        qDebug().noquote() << "Data exported to" << m_dataExportStick + thread->destination();
    }
    if (auto *error = setup<SetupBoolMeasStat>("/STOR_DATA_EXP_ERR"))
        error->forceSetValue(!failures.isEmpty());
    delete thread;
    m_dataExportThread = nullptr;
    setup<SetupBoolMeasStat>("/STOR_DATA_EXP_BUSY")->forceSetValue(false);
}

// ---------------------------------------------------------------------------------------------
// Data import

void MeasSystem::storeDataImport()
{
    QString folder = parser()->GetParameter(0).toString();
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString stick = usbStickRoot();
    if (stick.isEmpty()) {
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    if (!folder.startsWith(QLatin1Char('/')))
        folder.prepend(QLatin1Char('/'));
    // The folder is taken as it really is (links and ".." resolved) and must lie on the stick.
    const QString stickDir = QFileInfo(InstrumentRoot::path(stick)).canonicalFilePath();
    const QFileInfo sourceInfo(InstrumentRoot::path(stick) + folder);
    const QString source = sourceInfo.canonicalFilePath();
    if (stickDir.isEmpty() || source.isEmpty() || !sourceInfo.isDir() || !isBelow(source, stickDir)) {
        parser()->reply = errorText(createCommandError);
        return;
    }
    qDebug() << "(DEV)" << "static void MeasSystem::storeDataImport()" << ":" << "Import from " << source;

    QStringList patterns;
    // Results of applications that are not running are left on the stick, and the log names them.
    QList<QRegularExpression> otherResults;
    const auto patternOf = [](const StoredResultKind &kind) { return QLatin1Char('*') + QLatin1String(kind.suffix); };
    for (const StoredResultKind &kind : storedResultKinds)
        otherResults << QRegularExpression(QRegularExpression::wildcardToRegularExpression(patternOf(kind)),
                                           QRegularExpression::CaseInsensitiveOption);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    const QDBusReply<QStringList> names = bus ? bus->registeredServiceNames() : QDBusReply<QStringList>();
    if (names.isValid()) {
        for (const QString &name : names.value()) {
            if (!name.startsWith(QLatin1String(appPrefix)))
                continue;
            const QString appId = name.mid(int(qstrlen(appPrefix))).toUpper();
            bool known = false;
            for (const StoredResultKind &kind : storedResultKinds) {
                if (appId == QLatin1String(kind.appId)) {
                    patterns << patternOf(kind);
                    known = true;
                }
            }
            if (!known)
                qDebug() << "(DEV)" << "static void MeasSystem::storeDataImport()" << ":"
                         << "Don't copy result files for application: " << name;
        }
    }
    for (const char *pattern : inspectionPatterns)
        patterns << QLatin1String(pattern);
    QList<QPair<QRegularExpression, int>> matchers; // and the length of the pattern's ending
    for (const QString &pattern : patterns)
        matchers << qMakePair(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                                 QRegularExpression::CaseInsensitiveOption),
                              pattern.size() - 1);

    const QString storage = InstrumentRoot::path(QString::fromLatin1(storageRoot));
    int uncopied = 0;
    int leftOut = 0;
    int keptLocal = 0;
    int copied = 0;
    int alreadyStored = 0; // there already with the same bytes
    QSet<QString> importedProjects;
    QSet<QString> refusedProjects;
    // Folders are walked, except a link to one: it leads off the stick and is not imported.
    QDirIterator walk(source, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString name = walk.fileName();
        const QString relative = path.mid(source.size() + 1);
        if (walk.fileInfo().isDir()) {
            if (walk.fileInfo().isSymLink()) {
                warn(__LINE__, "static void MeasSystem::storeDataImport()",
                     QStringLiteral("not imported, a link: \"%1\"").arg(relative));
                ++uncopied;
            }
            continue;
        }
        int ending = -1;
        for (const auto &m : matchers) {
            if (ending < 0 && m.first.match(name).hasMatch())
                ending = m.second;
        }
        const bool wanted = ending >= 0;
        if (!wanted) {
            for (const QRegularExpression &m : otherResults) {
                if (m.match(name).hasMatch()) {
                    warn(__LINE__, "static void MeasSystem::storeDataImport()",
                         QStringLiteral("not imported, its application is not running: \"%1\"").arg(relative));
                    ++leftOut;
                    break;
                }
            }
            continue;
        }
        const int slash = relative.indexOf(QLatin1Char('/'));
        // Files must lie in a project folder. Each is opened once, without following a link on
        // its path, and read from that descriptor: a link or a file that has further names (a
        // hard link, which may be a file of the instrument outside the stick) is not imported.
        QString why;
        const NoFollowFile::Descriptor stickFile =
            slash > 0 ? NoFollowFile::openForReading(source, relative, &why) : NoFollowFile::Descriptor();
        if (!stickFile.isValid()) {
            warn(__LINE__, "static void MeasSystem::storeDataImport()",
                 QStringLiteral("not imported: \"%1\"%2").arg(relative, why.isEmpty() ? QString() : QStringLiteral(", ") + why));
            ++uncopied;
            continue;
        }
        // The stored lists show a result by its decoded label, and a read finds it by that: a
        // label in any other form would be listed and could not be read.
        const QString stem = name.left(name.size() - ending);
        if (stem.contains(QLatin1Char('.'))
            && !ResultReply::readsBackAsListed(stem.left(stem.lastIndexOf(QLatin1Char('.'))))) {
            warn(__LINE__, "static void MeasSystem::storeDataImport()",
                 QStringLiteral("not imported, its label is not in the form of a stored file name: \"%1\"")
                     .arg(QString::fromLatin1(relative.toUtf8().toPercentEncoding("/ "))));
            ++uncopied;
            continue;
        }
        const QString project = relative.left(slash);
        // A folder whose name cannot be a project (too long, control characters, ...) is left on
        // the stick: in storage it would keep every later folder from becoming a project.
        if (!RemoteCommandParser::evaluateFileName(project)) {
            if (!refusedProjects.contains(project)) {
                refusedProjects.insert(project);
                warn(__LINE__, "static void MeasSystem::storeDataImport()",
                     QStringLiteral("folder skipped, no project name: \"%1\"")
                         .arg(QString::fromLatin1(project.toUtf8().toPercentEncoding(" "))));
            }
            continue;
        }
        // The project folder (one level) is made when missing; a link in its place, or on the
        // way to a deeper folder, is never written through.
        const int kind = NoFollowFile::openFolder(storage, project, true, &why).isValid()
                             ? NoFollowFile::kind(storage, relative)
                             : 3;
        if (kind == 1) {
            // A file of the same name here that holds something else is this unit's own (another
            // result numbered alike): it stays, and the imported one is left on the stick.
            const NoFollowFile::Descriptor local = NoFollowFile::openForReading(storage, relative);
            if (!local.isValid() || !sameContent(stickFile.get(), local.get())) {
                warn(__LINE__, "static void MeasSystem::storeDataImport()",
                     QStringLiteral("local file kept, not imported: \"%1\"").arg(relative));
                ++keptLocal;
            } else {
                ++alreadyStored;
            }
            continue;
        }
        // Written under a temporary name and renamed into place, without execute permissions.
        if (kind == 0 && NoFollowFile::copyTo(stickFile.get(), storage, relative, &why, false)) {
            importedProjects.insert(project);
            ++copied;
        } else {
            warn(__LINE__, "static void MeasSystem::storeDataImport()",
                 QStringLiteral("not imported: \"%1\"%2")
                     .arg(relative, kind == 0 ? QStringLiteral(", ") + why : QStringLiteral(", a link or no file in its place")));
            ++uncopied;
        }
    }
    // The stored-result index of every project that received files is built again from them.
    for (const QString &project : importedProjects)
        instance->rebuildStoredResultIndex(project);
    QString reply;
    if (leftOut != 0)
        warn(__LINE__, "static void MeasSystem::storeDataImport()",
             QStringLiteral("Number of result files left on the stick: %1").arg(leftOut));
    if (uncopied != 0) {
        warn(__LINE__, "static void MeasSystem::storeDataImport()", QStringLiteral("Number of uncopied files: %1").arg(uncopied));
        reply = errorText(createMemoryUseError);
    } else if (keptLocal != 0) {
        // Nothing of this unit is lost; the user is told that not everything came in.
        warn(__LINE__, "static void MeasSystem::storeDataImport()",
             QStringLiteral("Number of local files kept in place of imported ones: %1").arg(keptLocal));
        reply = errorText(createSettingsConflictError);
    } else if (copied == 0) {
        // Nothing written (an empty folder, results of applications that are not running, files
        // stored here already with the same bytes): no restart for nothing.
        warn(__LINE__, "static void MeasSystem::storeDataImport()",
             alreadyStored == 0 ? QStringLiteral("Nothing imported from %1").arg(source)
                                : QStringLiteral("Nothing imported from %1: its %2 files are stored already").arg(source).arg(alreadyStored));
        reply = errorText(createCommandError);
    }
    if (reply.isEmpty()) {
        instance->setRebootMode(1);
        instance->powerOff(true);
    } else if (!importedProjects.isEmpty()) {
        // No restart follows: the applications are told that results came into the storage
        // from outside, so that their lists show the copied files at once.
        instance->broadcast(QStringLiteral("importPictureACMComplete"));
    }
    // After the power-off: a command it served while it waited for the programs answered too.
    parser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// Log export

void MeasSystem::logDataExport()
{
    qDebug() << "\nCopy log data to USB drive...";
    const QString stick = usbStickRoot();
    if (stick.isEmpty()) {
        qDebug() << "No USB drive inserted!";
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    const QString stamp = SystemClock::now().toUTC().toString(QStringLiteral("yyyyMMdd'_T'hhmmss'-'zzz"));
    const QString stickDir = InstrumentRoot::path(stick);
    const QString target = InstrumentRoot::path(stick + QStringLiteral("/log-data-export/") + devDataString("/DEV_DATA_INST_NAME")
                                                + QLatin1Char('_') + devDataString("/DEV_DATA_SER_NUMB") + QLatin1Char('_') + stamp);
    // Links planted on the stick (the mount point, the export folder) must not lead the copy
    // off the stick.
    if (!DataExportThread::isLinkFree(stickDir, target)) {
        qDebug() << "Destination directory" << target << "leads through a link, nothing copied.";
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    if (!QDir().mkpath(target)) {
        qDebug() << "Destination directory" << target << "could not be created.";
        parser()->reply = errorText(createSettingsConflictError);
        return;
    }
    qDebug() << "Created export directory" << target;

    // The folder tree of the logs is kept, so logs of the same name in different folders all
    // arrive.
    const QString logs = InstrumentRoot::path(QString::fromLatin1(logDir));
    int lost = 0;
    QDirIterator walk(logs, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        qDebug() << "Copy" << path;
        const QString copy = target + QLatin1Char('/') + path.mid(logs.size() + 1);
        if (!DataExportThread::isLinkFree(stickDir, copy)) {
            qDebug() << "File" << copy << "leads through a link, not copied.";
            ++lost;
            continue;
        }
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(path, copy)) {
            qDebug() << "File" << path << "could not be copied.";
            ++lost;
        }
    }
    CommandRunner::run(QStringLiteral("sync"), {});
    SystemTime::sleep(1000);
    if (lost != 0) {
        warn(__LINE__, "static void MeasSystem::logDataExport()", QStringLiteral("%1 log file(s) could not be copied").arg(lost));
        parser()->reply = errorText(createMemoryUseError);
        return;
    }
    qDebug() << "Successfully copied log data to USB drive.";
    parser()->reply = QString();
}
