#include "softwareupdatethread.h"

#include "commandrunner.h"
#include "instrroot.h"
#include "systemtime.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTextStream>
#include <QUrl>

namespace {

// Downloads and unpacking may take long on a slow line or a slow stick.
const int downloadTimeoutMs = 30 * 60 * 1000;
// Most an unpacked package may take on the stick, whatever room the stick has.
const quint64 maxUnpackedBytes = quint64(1) << 30;

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..") && !name.startsWith(QLatin1Char('-'));
}

QList<quint64> versionComponents(QString text)
{
    const int v = text.indexOf(QLatin1Char('V'));
    if (v >= 0)
        text = text.mid(v + 1);
    QList<quint64> components;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        bool ok = false;
        const quint64 n = part.trimmed().toULongLong(&ok);
        components << (ok ? n : 0);
    }
    return components;
}

void syncAndWait()
{
    CommandRunner::run(QStringLiteral("sync"), {});
    SystemTime::sleep(1000);
}

} // namespace

QString SoftwareUpdate::shownUrl(const QString &text)
{
    // scheme://user:password@ -> scheme://user:********@, wherever a URL stands in the text.
    static const QRegularExpression credentials(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/:@\\s]*:)([^/@\\s]+)@"));
    QString masked = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch m = credentials.match(masked, from);
        if (!m.hasMatch())
            break;
        masked.replace(m.capturedStart(2), m.capturedLength(2), QStringLiteral("********"));
        from = m.capturedStart(2) + 9;
    }
    return masked;
}

int SoftwareUpdate::compareVersions(const QString &running, const QString &offered)
{
    const QList<quint64> a = versionComponents(running);
    const QList<quint64> b = versionComponents(offered);
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const quint64 x = a.value(i, 0);
        const quint64 y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

DevSoftwareUpdateThread::DevSoftwareUpdateThread(const QString &stickRoot, const QString &command,
                                                 const Settings &settings, QObject *parent)
    : QThread(parent)
    , m_stickRoot(stickRoot)
    , m_command(command)
    , m_settings(settings)
{
    qDebug() << "Passing constructor of SystSoftwareUpdateThread";
}

DevSoftwareUpdateThread::~DevSoftwareUpdateThread() = default;

bool DevSoftwareUpdateThread::download(const QString &fileName)
{
    QString base = m_settings.serverUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString url = base + QLatin1Char('/') + fileName;
    // "--" ends the options: the URL is a setting and is never taken for one.
    const QStringList arguments{QStringLiteral("-nv"), QStringLiteral("-P"), m_stickRoot, QStringLiteral("--"), url};
    qDebug() << "DevSoftwareUpdateThread::run():  command = "
             << SoftwareUpdate::shownUrl(QStringLiteral("wget ") + arguments.join(QLatin1Char(' ')));
    const QUrl parsed(url);
    if (!parsed.isValid() || (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
        qDebug() << "DevSoftwareUpdateThread::run(): no HTTP server URL, nothing downloaded";
        return false;
    }
    const CommandResult result = CommandRunner::run(QStringLiteral("wget"), arguments, downloadTimeoutMs);
    if (!result.succeeded())
        qDebug() << "DevSoftwareUpdateThread::run(): download of" << fileName << "failed, exit code" << result.exitCode;
    return result.succeeded();
}

quint64 DevSoftwareUpdateThread::unpackedSize(const QString &package, bool *ok)
{
    // The technical listing names every entry with its "Size = " after the archive's own block,
    // which ends at the first line of dashes.
    *ok = false;
    const CommandResult list = CommandRunner::run(QStringLiteral("7za"), {QStringLiteral("l"), QStringLiteral("-slt"),
                                                                         QStringLiteral("--"), package},
                                                  downloadTimeoutMs);
    if (!list.succeeded()) {
        qDebug() << "DevSoftwareUpdateThread::run(): the package is no archive that can be listed";
        return 0;
    }
    quint64 total = 0;
    bool entries = false;
    for (const QByteArray &line : list.standardOutput.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.startsWith("----------")) {
            entries = true;
            continue;
        }
        if (!entries || !text.startsWith("Size = "))
            continue;
        bool number = false;
        const quint64 size = text.mid(7).trimmed().toULongLong(&number);
        if (!number || size > maxUnpackedBytes || total + size > maxUnpackedBytes) {
            qDebug() << "DevSoftwareUpdateThread::run(): the package unpacks to more than" << maxUnpackedBytes << "bytes";
            return 0;
        }
        total += size;
    }
    *ok = entries;
    return total;
}

bool DevSoftwareUpdateThread::packageMatchesChecksum(const QString &package)
{
    const QString sumFileName = m_settings.packageName + QStringLiteral(".sha256");
    const QString sumFile = m_stickRoot + QLatin1Char('/') + sumFileName;
    QFile::remove(sumFile);
    download(sumFileName);
    QFile sums(sumFile);
    QByteArray expected;
    if (sums.open(QIODevice::ReadOnly))
        expected = sums.read(4096).simplified().split(' ').value(0).toLower();
    sums.close();
    QFile::remove(sumFile);
    if (expected.size() != 64) {
        qDebug() << "DevSoftwareUpdateThread::run(): no SHA-256 sum for the package";
        return false;
    }
    QFile file(package);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    const bool match = hash.result().toHex() == expected;
    if (!match)
        qDebug() << "DevSoftwareUpdateThread::run(): the package does not match its SHA-256 sum";
    return match;
}

void DevSoftwareUpdateThread::run()
{
    using namespace SoftwareUpdate;
    qDebug() << "Enter SystSoftwareUpdateThread::run()";
    emit progress(Idle, NoError);
    qDebug() << "SystSoftwareUpdateThread::run():  devUpdServerName = " << SoftwareUpdate::shownUrl(m_settings.serverUrl);
    qDebug() << "SystSoftwareUpdateThread::run():  devUpdInfoFile   = " << m_settings.infoFile;

    if (!isPlainFileName(m_settings.infoFile)) {
        qDebug() << "DevSoftwareUpdateThread::run(): " << m_settings.infoFile << " is no file name";
        emit progress(Error, NoInfo);
        emit devSoftwareUpdateReady();
        return;
    }
    const QString infoPath = m_stickRoot + QLatin1Char('/') + m_settings.infoFile;
    QFile::remove(infoPath);
    emit progress(WgetInfo, -1);
    download(m_settings.infoFile);

    QFile info(infoPath);
    if (!info.exists()) {
        qDebug() << "DevSoftwareUpdateThread::run(): " << infoPath << " does not exist";
        emit progress(Error, NoInfo);
        emit devSoftwareUpdateReady();
        return;
    }
    if (!info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "DevSoftwareUpdateThread::run(): could not open " << infoPath;
        emit progress(Error, NoInfo);
        emit devSoftwareUpdateReady();
        return;
    }
    QString version;
    QString packageName = m_settings.packageName;
    {
        QTextStream in(&info);
        in.setCodec("UTF-8");
        QString line;
        while (in.readLineInto(&line, 65536)) {
            if (line == QLatin1String("[version]") || line == QLatin1String("[name]")) {
                const bool isVersion = line == QLatin1String("[version]");
                QString next;
                if (!in.readLineInto(&next, 65536))
                    break;
                if (isVersion)
                    version = next;
                else
                    packageName = next;
            }
        }
    }
    info.close();
    if (version.isEmpty()) {
        qDebug() << "DevSoftwareUpdateThread::run(): [version] not available";
        emit progress(Error, NoVersion);
        emit devSoftwareUpdateReady();
        return;
    }
    if (!isPlainFileName(packageName)) {
        qDebug() << "DevSoftwareUpdateThread::run(): [name] not available";
        emit progress(Error, NoName);
        emit devSoftwareUpdateReady();
        return;
    }
    m_settings.packageName = packageName;
    qDebug() << "DevSoftwareUpdateThread::run(): update.info:  version = " << version;
    qDebug() << "DevSoftwareUpdateThread::run(): update.info:  Name    = " << packageName;

    if (m_command == QLatin1String("DEV_SW_CHECK")) {
        qDebug() << "DevSoftwareUpdateThread::run(): performing ==> DEV_SW_CHECK";
        qDebug() << "DevSoftwareUpdateThread::run(): currSwVersion = " << m_settings.runningVersion;
        qDebug() << "DevSoftwareUpdateThread::run(): newSwVersion = " << version;
        const int order = compareVersions(m_settings.runningVersion, version);
        emit progress(order == 0 ? CheckCurrent : (order < 0 ? CheckNew : CheckOld), NoError);
    } else if (m_command == QLatin1String("DEV_SW_UPDATE")) {
        qDebug() << "DevSoftwareUpdateThread::run(): performing ==> DEV_SW_UPDATE";
        const QString package = m_stickRoot + QLatin1Char('/') + packageName;
        QFile::remove(package);
        emit progress(WgetZip, -1);
        const bool downloaded = download(packageName);
        emit progress(Sync, -1);
        syncAndWait();
        if (!downloaded || !QFile::exists(package) || !packageMatchesChecksum(package)) {
            QFile::remove(package);
            emit progress(Error, PackageInvalid);
        } else {
            emit progress(Unzip, -1);
            // The listed sizes must fit on the stick and under the cap before anything is
            // unpacked; an archive that cannot be listed is no package.
            bool listed = false;
            const quint64 needed = unpackedSize(package, &listed);
            const QStorageInfo stick(m_stickRoot);
            const qint64 available = stick.isValid() ? stick.bytesAvailable() : -1;
            if (!listed || available < 0 || needed > quint64(available)) {
                if (listed)
                    qDebug() << "DevSoftwareUpdateThread::run(): the package needs" << needed << "bytes, the stick has"
                             << available;
                QFile::remove(package);
                emit progress(Error, PackageInvalid);
            } else {
                const QStringList arguments{QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-o") + m_stickRoot,
                                            QStringLiteral("--"), package};
                qDebug() << "DevSoftwareUpdateThread::run():  command = "
                         << (QStringLiteral("7za ") + arguments.join(QLatin1Char(' ')));
                const CommandResult unpacked = CommandRunner::run(QStringLiteral("7za"), arguments, downloadTimeoutMs);
                emit progress(Sync, -1);
                syncAndWait();
                if (unpacked.succeeded()) {
                    emit progress(Ready, NoError);
                } else {
                    qDebug() << "DevSoftwareUpdateThread::run(): unpacking failed, exit code" << unpacked.exitCode;
                    emit progress(Error, PackageInvalid);
                }
            }
        }
    } else {
        emit progress(Error, CommandInvalid);
        qDebug() << "DevSoftwareUpdateThread::run(): Unknown update command";
    }
    qDebug() << "Exit SystSoftwareUpdateThread::run()";
    syncAndWait();
    emit devSoftwareUpdateReady();
}

ExecSoftwareToolThread::ExecSoftwareToolThread(const QString &toolName, QObject *parent)
    : QThread(parent)
    , m_toolName(toolName)
{
    qDebug() << "Passing constructor of ExecSoftwareToolThread";
}

ExecSoftwareToolThread::~ExecSoftwareToolThread() = default;

void ExecSoftwareToolThread::run()
{
    qDebug() << "Enter SystSoftwareUpdateThread::run()";
    QStringList words = m_toolName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString name = words.isEmpty() ? QString() : words.takeFirst();
    const QString programDir = InstrumentRoot::path(QStringLiteral("/norv/bin"));
    if (isPlainFileName(name)) {
        const QString program = programDir + QLatin1Char('/') + name;
        qDebug() << "ExecSoftwareToolThread::run():  command = " << (program + QLatin1Char(' ') + words.join(QLatin1Char(' ')));
        CommandRunner::run(program, words, -1, QByteArray(), programDir);
    } else {
        qDebug() << "ExecSoftwareToolThread::run(): no tool of the program directory: " << name;
    }
    qDebug() << "Exit ExecSoftwareToolThread::run()";
    syncAndWait();
    emit execSoftwareToolReady();
}
