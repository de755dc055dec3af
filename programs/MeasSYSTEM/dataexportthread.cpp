#include "dataexportthread.h"

#include "commandrunner.h"
#include "linereader.h"
#include "measapp.h"
#include "nofollowfile.h"
#include "resultreply.h"
#include "storedresultkinds.h"
#include "systemclock.h"
#include "systemtime.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char *const inspectionSuffixes[] = {".pfr.xml", ".jpg", ".fmap.pgm.gz"};

const char *const placeholder = "!1@";

bool isInspectionFile(const QString &name)
{
    for (const char *suffix : inspectionSuffixes)
        if (name.endsWith(QLatin1String(suffix)))
            return true;
    return false;
}

// A text as one CSV column in double quotes.
QString quoted(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A column as a CSV reader took it from a table that wrote it unquoted.
QString asReadFromTable(const QString &raw)
{
    if (raw.size() < 2 || !raw.startsWith(QLatin1Char('"')) || !raw.endsWith(QLatin1Char('"')))
        return raw;
    QString text = raw.mid(1, raw.size() - 2);
    text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return text;
}

bool isDateTimeColumn(const QString &text)
{
    const int t = text.indexOf(QLatin1Char('T'), 1);
    if (t < 1)
        return false;
    const QStringList date = text.left(t).split(QLatin1Char('-'));
    if (date.size() != 3)
        return false;
    bool okY = false, okM = false, okD = false;
    const int y = date.at(0).toInt(&okY);
    const int m = date.at(1).toInt(&okM);
    const int d = date.at(2).toInt(&okD);
    return okY && okM && okD && QDate::isValid(y, m, d);
}

// A result value of the form value, ..., status, date-time: its parts stay columns of their own.
bool isReading(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 3)
        return false;
    bool number = false;
    parts.at(0).toDouble(&number);
    return number && isDateTimeColumn(parts.last());
}

// An evaluation (value, verdict word, status, time) whose status says that it was not made
// (0): its word means nothing, and the table shows "--" for it as the lists and reports do.
bool isUnmadeEvaluation(const QStringList &parts)
{
    if (parts.size() != 4 || parts.at(2).trimmed() != QLatin1String("0"))
        return false;
    bool index = false, number = false;
    parts.at(0).toInt(&index);
    parts.at(1).toDouble(&number);
    return index && !number && !parts.at(1).isEmpty();
}

} // namespace

DataExportThread::DataExportThread(const QString &stickRoot, const QString &exportName, const QString &format,
                                   const QStringList &deviceInfo, QObject *parent)
    : QThread(parent)
    , m_stickRoot(stickRoot)
    , m_base(exportName)
    , m_format(format)
    , m_deviceInfo(deviceInfo)
{
    qDebug() << "Format for data export: " << m_format;
}

DataExportThread::~DataExportThread() = default;

void DataExportThread::fail(const QString &what)
{
    qDebug() << "(DEV)" << "virtual void DataExportThread::run()" << ":" << what;
    m_failures << what;
}

bool DataExportThread::isLinkFree(const QString &root, const QString &path)
{
    if (root.isEmpty() || QFileInfo(root).isSymLink() || !path.startsWith(root + QLatin1Char('/')))
        return false;
    QString current = root;
    const QStringList parts = path.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
        current += QLatin1Char('/') + part;
        if (QFileInfo(current).isSymLink())
            return false;
    }
    return true;
}

QString DataExportThread::onStick(const QString &path) const
{
    return path.mid(m_stickRoot.size() + 1);
}

bool DataExportThread::writable(const QString &path)
{
    if (isLinkFree(m_stickRoot, path))
        return true;
    fail(QStringLiteral("Refused to write through a link: %1").arg(path));
    return false;
}

NoFollowFile::Descriptor DataExportThread::openStored(const QString &relative, bool *refused)
{
    QString why;
    NoFollowFile::Descriptor file = NoFollowFile::openForReading(m_storageRoot, relative, &why, refused);
    if (!file.isValid())
        fail(QStringLiteral("Not exported, %1: %2").arg(why, m_storageRoot + QLatin1Char('/') + relative));
    return file;
}

bool DataExportThread::copyStored(const QString &relative, const QString &target)
{
    const NoFollowFile::Descriptor source = openStored(relative);
    if (!source.isValid())
        return false;
    QString why;
    if (!NoFollowFile::copyTo(source.get(), m_stickRoot, onStick(target), &why)) {
        fail(QStringLiteral("Failed to copy file %1 to %2: %3").arg(m_storageRoot + QLatin1Char('/') + relative, target, why));
        return false;
    }
    return true;
}

QStringList DataExportThread::resultColumns(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return resultColumns(nullptr);
    return resultColumns(&file);
}

QStringList DataExportThread::resultColumns(QIODevice *file)
{
    // A file no stored result can be (larger than a reply may carry) is refused like an
    // unreadable one, before it is read into memory.
    const qint64 largestResult = qint64(128) * 1024 * 1024;
    if (!file || !file->isReadable() || file->size() > largestResult) {
        QString error;
        MeasApp::createCommandError(error);
        return {error};
    }
    QStringList columns;
    LineReader reader(file);
    ResultReply::PairConverter converter;
    QByteArray line;
    while (!reader.atEnd()) {
        reader.readLine(line);
        const QString key = QString::fromUtf8(line);
        QString raw;
        if (!reader.atEnd()) {
            reader.readLine(line);
            raw = QString::fromUtf8(line);
        }
        bool userText = false;
        const QString value = converter.value(key, raw, &userText);
        columns << key;
        if (userText) {
            columns << ResultReply::records(value).value(0).value(0);
        } else if (!key.startsWith(QLatin1Char('/'))) {
            // Lists (RESOURCES) and the other header values: one column per field.
            for (const QStringList &record : ResultReply::records(value))
                columns << record;
            if (value.isEmpty())
                columns << QString();
        } else if (!value.contains(QLatin1Char(','))) {
            columns << asReadFromTable(value);
        } else if (isReading(value)) {
            QStringList parts = value.split(QLatin1Char(','));
            if (isUnmadeEvaluation(parts))
                parts[1] = QStringLiteral("--");
            for (const QString &part : qAsConst(parts))
                columns << asReadFromTable(part);
        } else {
            columns << value;
        }
    }
    return columns;
}

QString DataExportThread::tableLine(const QStringList &columns)
{
    QStringList cells;
    for (const QString &column : columns) {
        const bool plain = !column.contains(QLatin1Char(',')) && !column.contains(QLatin1Char('"'))
                           && !column.contains(QLatin1Char('\n')) && !column.contains(QLatin1Char('\r'));
        cells << (plain ? column : quoted(column));
    }
    return cells.join(QLatin1Char(','));
}

bool DataExportThread::copyTree(const QString &relative, const QString &target)
{
    const QString source = m_storageRoot + QLatin1Char('/') + relative;
    const int kind = NoFollowFile::kind(m_storageRoot, relative);
    if (kind == 2) {
        QString why;
        if (!NoFollowFile::openFolder(m_stickRoot, onStick(target), true, &why).isValid()) {
            fail(QStringLiteral("Unable to create folder %1: %2").arg(target, why));
            return false;
        }
        bool ok = true;
        const QStringList entries = QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &entry : entries)
            ok = copyTree(relative + QLatin1Char('/') + entry, target + QLatin1Char('/') + entry) && ok;
        return ok;
    }
    if (kind != 1) {
        fail(QString::fromLatin1(QFileInfo(source).isSymLink() ? "Not exported, a link: %1" : "Not exported, no regular file: %1")
                 .arg(source));
        return false;
    }
    return copyStored(relative, target);
}

void DataExportThread::appendCsvRows(QTextStream &out, const QString &appId, const QStringList &relativePaths)
{
    for (const QString &relative : relativePaths) {
        // Read from the file opened without links: a link or a file of several names (one from
        // elsewhere) gives no row; a file that cannot be read a row with the command error.
        bool refused = false;
        const NoFollowFile::Descriptor fd = openStored(relative, &refused);
        if (refused)
            continue;
        QFile file;
        if (fd.isValid())
            file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Text, QFileDevice::DontCloseHandle);
        const int slash = relative.indexOf(QLatin1Char('/'));
        const QString project = relative.left(slash);
        const int lastDot = relative.lastIndexOf(QLatin1Char('.'));
        const int secondLastDot = lastDot > 0 ? relative.lastIndexOf(QLatin1Char('.'), lastDot - 1) : -1;
        const QString label = relative.mid(slash + 1, secondLastDot > slash ? secondLastDot - slash - 1 : -1);
        // The file name holds the label in its file-name form: the table shows it as typed.
        QStringList columns{QStringLiteral("/APP_ID"), appId, QStringLiteral("/PROJ_NAME"), project,
                            QStringLiteral("Fiber ID"), ResultReply::decodedLabel(label)};
        columns << resultColumns(file.isOpen() ? &file : nullptr);
        out << tableLine(columns) << '\n';
    }
}

void DataExportThread::run()
{
    m_failures.clear();
    m_destination.clear();
    if (m_format == QLatin1String("GEN") || m_format == QLatin1String("ALL")) {
        // Named by the instrument's clock, as UTC.
        const QString stamp = SystemClock::now().toUTC().toString(Qt::ISODate);
        m_base.replace(QLatin1String(placeholder), QStringLiteral("storage"));
        m_base += QLatin1Char('/') + stamp;
        m_base.replace(QLatin1Char(':'), QLatin1Char('-'));
        const QString folder = m_stickRoot + m_base;
        m_destination = m_base;
        QString why;
        if (!writable(folder + QStringLiteral("/Device.info"))
            || !NoFollowFile::openFolder(m_stickRoot, onStick(folder), true, &why).isValid()) {
            fail(QStringLiteral("Unable to create folder %1: %2").arg(folder, why));
            return finish();
        }
        QByteArray info;
        for (const QString &line : m_deviceInfo)
            info += line.toUtf8() + '\n';
        if (!NoFollowFile::writeTo(info, m_stickRoot, onStick(folder + QStringLiteral("/Device.info")), &why))
            fail(QStringLiteral("Unable to write %1: %2").arg(folder + QStringLiteral("/Device.info"), why));
        const QStringList top = QDir(m_storageRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString &entry : top) {
            if (entry.startsWith(QLatin1Char('.')))
                continue;
            copyTree(entry, folder + QLatin1Char('/') + entry);
        }
    }

    if (m_format == QLatin1String("CSV") || m_format == QLatin1String("ALL")) {
        const QString day = SystemClock::now().toUTC().toString(Qt::ISODate).left(10);
        QString prefix = m_base;
        prefix.replace(QLatin1String(placeholder), QStringLiteral("ZELData"));
        prefix = m_stickRoot + prefix + QLatin1Char('_') + day + QLatin1Char('_');
        int number = 1;
        QString sequence;
        QString tableFile;
        for (;; ++number) {
            sequence = QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
            tableFile = prefix + sequence + QStringLiteral(".csv");
            if (!QFile::exists(tableFile))
                break;
        }
        QString inspectFolder = m_base;
        inspectFolder.replace(QLatin1String(placeholder), QStringLiteral("Inspect_ZELData"));
        inspectFolder = m_stickRoot + inspectFolder + QLatin1Char('_') + day + QLatin1Char('_') + sequence;
        const bool csvOnly = m_format == QLatin1String("CSV");
        if (csvOnly)
            m_destination = tableFile.mid(m_stickRoot.size());
        if (!writable(tableFile) || (csvOnly && !writable(inspectFolder)))
            return finish();
        if (csvOnly && !QDir().mkpath(inspectFolder))
            fail(QStringLiteral("Unable to create folder %1").arg(inspectFolder));

        QString why;
        NoFollowFile::Descriptor tableFd = NoFollowFile::openForWriting(m_stickRoot, onStick(tableFile), &why);
        QFile table;
        if (!tableFd.isValid() || !table.open(tableFd.release(), QIODevice::WriteOnly | QIODevice::Text,
                                              QFileDevice::AutoCloseHandle))
            fail(QStringLiteral("Unable to create %1: %2").arg(tableFile, why));
        QTextStream tableOut(&table);
        tableOut.setCodec("UTF-8");
        tableOut << "sep=,\n";

        if (csvOnly) {
            const QStringList projects = QDir(m_storageRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &project : projects)
                if (writable(inspectFolder + QLatin1Char('/') + project))
                    QDir().mkpath(inspectFolder + QLatin1Char('/') + project);
        }

        QMap<QString, QStringList> byApp;
        const QDir storage(m_storageRoot);
        // The walk does not go into linked folders; a link it meets is no stored result. Names
        // that begin with a dot (a label ".x", "..y") are results like any other.
        QDirIterator walk(m_storageRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QString name = walk.fileName();
            const QString relative = storage.relativeFilePath(path);
            if (walk.fileInfo().isSymLink()) {
                fail(QStringLiteral("Not exported, a link: %1").arg(path));
                continue;
            }
            if (isInspectionFile(name)) {
                if (!csvOnly)
                    continue;
                const QString target = inspectFolder + QLatin1Char('/') + relative;
                if (writable(target))
                    copyStored(relative, target);
                continue;
            }
            const char *suffix = nullptr;
            if (walk.fileInfo().isFile()) {
                for (const StoredResultKind &kind : storedResultKinds) {
                    if (name.endsWith(QLatin1String(kind.suffix))) {
                        suffix = kind.suffix;
                        break;
                    }
                }
            }
            if (!suffix) {
                qDebug() << "Don't know how to handle: " << path;
                continue;
            }
            byApp[QLatin1String(suffix)] << relative;
        }
        for (const StoredResultKind &kind : storedResultKinds)
            appendCsvRows(tableOut, QLatin1String(kind.appId), byApp.value(QLatin1String(kind.suffix)));
        tableOut.flush();
        if (table.isOpen() && tableOut.status() != QTextStream::Ok)
            fail(QStringLiteral("Unable to write to %1").arg(tableFile));
        table.close();

        if (!csvOnly) {
            const QString moved = m_stickRoot + m_base + QLatin1Char('/') + QFileInfo(tableFile).fileName();
            if (writable(moved) && !NoFollowFile::rename(m_stickRoot, onStick(tableFile), onStick(moved), &why))
                fail(QStringLiteral("Unable to rename file %1 to new file name %2: %3").arg(tableFile, moved, why));
        }
    }

    finish();
}

void DataExportThread::finish()
{
    CommandRunner::run(QStringLiteral("sync"), {});
    SystemTime::sleep(1000);
    emit dataExportReady();
}
