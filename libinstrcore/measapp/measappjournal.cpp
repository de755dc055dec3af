// Stored results are there whole or not at all: each result file is written under a temporary
// name and renamed into place, and MeasApp's store journal, written before the files of a store,
// of the removal of an immediate result or of a rename are touched, is settled at the next start
// when the process ended before the journal was done with.

#include "measapp.h"

#include "instrroot.h"
#include "measappbus_p.h"
#include "measappkinds_p.h"
#include "resultsetjournal.h"
#include "storageelemsmap.h"
#include "storeroom.h"
#include "systemclock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <csignal>

namespace {

// What a file's write left beside it: the temporary names of a saved file (six characters after
// the name) and of a copy (".part").
void removeWriteLeftovers(const QString &folder, const QString &name)
{
    const QRegularExpression partial(
        QStringLiteral("^%1(\\.[A-Za-z0-9]{6}|\\.part)$").arg(QRegularExpression::escape(name)));
    for (const QString &left : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (partial.match(left).hasMatch())
            QFile::remove(folder + QLatin1Char('/') + left);
}

} // namespace

// The result file of `results` whose name (less the suffix) the dependent file's name begins
// with, followed by a dot; empty when there is none.
QString MeasApp::resultOfDependent(const QString &file, const QStringList &results)
{
    for (const QString &result : results) {
        const QString base = result.left(result.size() - storSuffix.size()) + QLatin1Char('.');
        if (result.endsWith(storSuffix) && file.size() > base.size() && file.startsWith(base) && file != result)
            return result;
    }
    return QString();
}

namespace {

// The name of a result without its suffix (label and number), as the delete announcement names it.
QString withoutSuffix(QString name)
{
    if (name.endsWith(MeasApp::storSuffix))
        name.chop(MeasApp::storSuffix.size());
    return name;
}

} // namespace

QString MeasApp::resultSetJournalPath() const
{
    const QString folder =
        m_appDataDir.isEmpty() ? QStringLiteral("/norv/datafs/external/") + m_appId.toUpper() : m_appDataDir;
    return InstrumentRoot::path(folder + QStringLiteral("/ResultSet.journal"));
}

QString MeasApp::resultFolderPath(const QString &folder)
{
    if (folder == ResultSetJournal::immediateArea())
        return InstrumentRoot::path(folder);
    return getStoragePath() + folder;
}

bool MeasApp::writeResultJournal(const QByteArray &text)
{
    const QString path = resultSetJournalPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile journal(path);
    if (!journal.open(QIODevice::WriteOnly) || journal.write(text) != text.size() || !journal.commit()) {
        StoreRoom::noteWriteError(journal);
        qWarning().noquote() << QStringLiteral("(ERR) %1: the store journal \"%2\" cannot be written; nothing stored")
                                    .arg(QLatin1String(metaObject()->className()), path);
        return false;
    }
    return true;
}

void MeasApp::closeResultJournal()
{
    QFile::remove(resultSetJournalPath());
}

void MeasApp::storeStepReached(const QString &step)
{
    static const QString wanted = QString::fromLocal8Bit(qgetenv("INSTR_STORE_STOP_AT"));
    if (wanted.isEmpty() || wanted != step)
        return;
    qWarning().noquote() << "MeasApp::storeStepReached(): stopped at" << step;
    ::raise(SIGSTOP);
}

bool MeasApp::beginResultSet(const QString &folder, const QStringList &fileNames)
{
    if (!writeResultJournal(ResultSetJournal::setText(folder, fileNames)))
        return false;
    m_resultSetTimestamp = SystemClock::now().toString(Qt::ISODate);
    storeStepReached(QStringLiteral("set journal"));
    return true;
}

QStringList MeasApp::endResultSet(const QString &folder, const QStringList &fileNames, const QStringList &written)
{
    m_resultSetTimestamp.clear();
    QStringList kept = written;
    if (written.size() != fileNames.size()) {
        const QString path = resultFolderPath(folder) + QLatin1Char('/');
        for (const QString &name : written)
            QFile::remove(path + name);
        if (!written.isEmpty())
            qWarning().noquote() << QStringLiteral("(ERR) %1::doDataStoring(): the incomplete result \"%2\" removed")
                                        .arg(QLatin1String(metaObject()->className()),
                                             folder + QLatin1Char('/') + written.first());
        kept.clear();
    }
    // The journal goes once the system process has the announcement: a kill before leaves the
    // journal, and the next start has the system book the result from its files.
    // The results are announced, not the files beside them.
    const QStringList results = kept.filter(QRegularExpression(QStringLiteral("%1$").arg(QRegularExpression::escape(storSuffix))));
    if (!results.isEmpty() && folder != ResultSetJournal::immediateArea()) {
        measResultsStored(m_appId, results, folder);
        MeasAppBus::flush();
    }
    storeStepReached(QStringLiteral("set announced"));
    closeResultJournal();
    return kept;
}

QStringList MeasApp::storeResultSet(const QString &folder, const QStringList &paths,
                                    const std::function<bool(int, const QString &)> &write)
{
    QStringList fileNames;
    for (const QString &path : paths)
        fileNames << QFileInfo(path).fileName();
    if (fileNames.isEmpty() || !beginResultSet(folder, fileNames))
        return {};
    QStringList written;
    for (int n = 1; n <= paths.size(); ++n) {
        if (write(n, paths.at(n - 1)))
            written << fileNames.at(n - 1);
        storeStepReached(QStringLiteral("set file %1").arg(n));
    }
    return endResultSet(folder, fileNames, written);
}

namespace {

QStringList resultFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + MeasApp::storSuffix}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

void MeasApp::watchStore(const QString &project)
{
    if (m_storeWatch.active)
        bookUnannouncedStore();
    m_storeWatch.active = true;
    m_storeWatch.project = project;
    m_storeWatch.before = resultFilesIn(getStoragePath() + project);
    m_storeWatch.announced.clear();
}

void MeasApp::endStoreWatch()
{
    m_storeWatch = StoreWatch();
}

void MeasApp::bookUnannouncedStore()
{
    if (!m_storeWatch.active || (m_storWriteBusy && m_storWriteBusy->getValue()))
        return;
    const StoreWatch watch = m_storeWatch;
    endStoreWatch();
    QStringList missed;
    for (const QString &file : resultFilesIn(getStoragePath() + watch.project))
        if (!watch.before.contains(file) && !watch.announced.contains(file))
            missed << file;
    if (missed.isEmpty())
        return;
    qWarning().noquote() << QStringLiteral("(ERR) %1: the store of \"%2\" was not announced by the application; announced now")
                                .arg(QLatin1String(metaObject()->className()), watch.project + QLatin1Char('/') + missed.join(QStringLiteral("\", \"")));
    measResultsStored(m_appId, missed, watch.project);
    MeasAppBus::flush();
}

bool MeasApp::saveResultFile(const QString &path, const std::function<void(QTextStream &)> &body,
                             const QString &openError)
{
    QSaveFile file(InstrumentRoot::path(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << openError + QLatin1Char('"') + path + QLatin1Char('"');
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    body(out);
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        StoreRoom::noteWriteError(file);
        qWarning().noquote() << QStringLiteral("(ERR) Unable to write file: \"%1\" (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool MeasApp::isStorageFolder(const QString &project)
{
    if (!ResultSetJournal::isPlainName(project))
        return false;
    const QString root = QDir(InstrumentRoot::path(QStringLiteral("/norv/datafs/external/storage"))).canonicalPath();
    const QFileInfo folder(getStoragePath() + project);
    return !root.isEmpty() && folder.isDir() && !folder.isSymLink()
           && folder.canonicalFilePath() == root + QLatin1Char('/') + project;
}

void MeasApp::settleInterruptedResultSet()
{
    QByteArray raw;
    bool found = false;
    const ResultSetJournal journal = ResultSetJournal::read(resultSetJournalPath(), &raw, &found);
    if (!found)
        return;
    const QString name = QLatin1String(metaObject()->className());
    const bool inStorage = journal.kind != ResultSetJournal::Invalid
                           && ((journal.inImmediateArea() && journal.kind == ResultSetJournal::Set)
                               || isStorageFolder(journal.folder));
    // A set holds this program's result files and, beside one, files of its own name (a picture
    // of it: "<label>.<number>.<ending>").
    const QStringList resultFiles = journal.files.filter(QRegularExpression(
        QStringLiteral("%1$").arg(QRegularExpression::escape(storSuffix))));
    bool ownFiles = journal.kind != ResultSetJournal::Set || !resultFiles.isEmpty();
    for (const QString &file : journal.files)
        ownFiles = ownFiles && (file.endsWith(storSuffix) || !resultOfDependent(file, resultFiles).isEmpty());
    for (const ResultSetJournal::Transfer &t : journal.transfers)
        ownFiles = ownFiles && (!t.result || (t.source.endsWith(storSuffix) && t.target.endsWith(storSuffix)));
    if (!inStorage || !ownFiles) {
        qWarning().noquote() << QStringLiteral("(ERR) %1: store journal of an interrupted store refused (%2): %3")
                                    .arg(name,
                                         journal.error.isEmpty() ? QStringLiteral("not this program's results")
                                                                 : journal.error,
                                         ResultSetJournal::logText(raw));
        closeResultJournal();
        return;
    }

    QStringList names;
    if (journal.kind == ResultSetJournal::Set) {
        names = resultFiles;
        const QString folder = resultFolderPath(journal.folder);
        QStringList present;
        for (const QString &file : journal.files) {
            if (QFileInfo(folder + QLatin1Char('/') + file).isFile())
                present << file;
            removeWriteLeftovers(folder, file);
        }
        const QString first = journal.folder + QLatin1Char('/') + journal.files.first();
        if (present.size() == journal.files.size()) {
            qWarning().noquote() << QStringLiteral("%1: the interrupted store of \"%2\" is complete (%3 files); kept")
                                        .arg(name, first)
                                        .arg(journal.files.size());
        } else {
            for (const QString &file : present)
                QFile::remove(folder + QLatin1Char('/') + file);
            qWarning().noquote() << QStringLiteral("(ERR) %1: the interrupted store of \"%2\" has %3 of %4 files; removed")
                                        .arg(name, first)
                                        .arg(present.size())
                                        .arg(journal.files.size());
        }
    } else {
        settleInterruptedMove(journal);
        for (const ResultSetJournal::Transfer &t : journal.transfers)
            if (t.result)
                names << t.target;
    }
    closeResultJournal();
    if (journal.inImmediateArea())
        return;
    if (m_storNames)
        m_storNames->updateStorageElemsMap();
    // The system builds the label's entry of its index again from the files there are now.
    measResultsDeleted(journal.folder, m_appId, {withoutSuffix(names.first())});
}

// A rename cut short: once every result file is in the project the move is done and is
// finished (the dependent files follow, the immediate files go); before, what reached the
// project goes and the immediate result stays as it was.
void MeasApp::settleInterruptedMove(const ResultSetJournal &journal)
{
    const QString source = resultFolderPath(ResultSetJournal::immediateArea()) + QLatin1Char('/');
    const QString target = resultFolderPath(journal.folder) + QLatin1Char('/');
    bool allInPlace = true;
    for (const ResultSetJournal::Transfer &t : journal.transfers)
        if (t.result)
            allInPlace = allInPlace && QFileInfo(target + t.target).isFile();
    const QString first = journal.folder + QLatin1Char('/') + journal.transfers.first().target;
    const QString name = QLatin1String(metaObject()->className());
    for (const ResultSetJournal::Transfer &t : journal.transfers) {
        removeWriteLeftovers(resultFolderPath(journal.folder), t.target);
        const bool atSource = QFileInfo::exists(source + t.source);
        const bool atTarget = QFileInfo::exists(target + t.target);
        if (allInPlace) {
            if (!t.result && atSource && !atTarget)
                QFile::rename(source + t.source, target + t.target);
            else if (t.result && atSource)
                QFile::remove(source + t.source);
        } else if (t.result && atTarget) {
            QFile::remove(target + t.target);
        } else if (!t.result && atTarget && !atSource) {
            QFile::rename(target + t.target, source + t.source);
        }
    }
    if (allInPlace)
        qWarning().noquote() << QStringLiteral("%1: the interrupted rename to \"%2\" had moved every result file; finished")
                                    .arg(name, first);
    else
        qWarning().noquote() << QStringLiteral("(ERR) %1: the interrupted rename to \"%2\" was undone; the immediate "
                                               "result stays")
                                    .arg(name, first);
}
