// The pictures of the latest capture (the volatile folder), the stored file set of one result
// with its result text file, and the read-out commands of stored results.
#include "instrroot.h"
#include "jsonformatter.h"
#include "measrazedu.h"
#include "pfrxmlreader.h"
#include "remotecommandparser.h"
#include "resultreply.h"
#include "resultsetjournal.h"
#include "resultbool.h"
#include "resultenum.h"
#include "resultint.h"
#include "scopethreads.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupenuminterface.h"
#include "setupint.h"
#include "setuprazeduopermode.h"
#include "setupstring.h"
#include "storageelemsmap.h"
#include "storeroom.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <zlib.h>

#include "fileserializer.h"

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"

namespace {
const char *const storageRoot = "/norv/datafs/external/storage";
// An answer of the read-out commands stays below the bus's message limit (128 MiB) with room
// for the message itself.
constexpr qint64 maxAnswerChars = 120 * 1024 * 1024;

QString real(const QString &instrumentPath)
{
    return InstrumentRoot::path(instrumentPath);
}

// Packs a file with gzip into file + ".gz" (through a temporary name), then removes the file.
bool gzipFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QString target = path + QStringLiteral(".gz");
    const QString partial = target + QStringLiteral(".part");
    gzFile out = gzopen(QFile::encodeName(partial).constData(), "wb");
    if (!out)
        return false;
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray block = in.read(65536);
        ok = !block.isEmpty() && gzwrite(out, block.constData(), unsigned(block.size())) == block.size();
    }
    ok = gzclose(out) == Z_OK && ok;
    // rename(2) replaces a packed file of that name (QFile::rename would refuse it).
    if (!ok || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    in.close();
    QFile::remove(path);
    return true;
}
} // namespace

QString MeasRAzedu::storedResultPath(const QString &project, const QString &fiberId, const QString &internalId)
{
    return QString::fromLatin1(storageRoot) + QLatin1Char('/') + project + QLatin1Char('/') + fiberId + QLatin1Char('.')
           + internalId;
}

QByteArray MeasRAzedu::pgmHeader(int width, int height, int bytesPerPixel, bool plain)
{
    // The samples start at an even offset. The pad is a blank after the height, where the format
    // allows any run of white space: after the maximum value only one may follow, and a reader
    // takes anything more as the first sample.
    const QByteArray maximum = bytesPerPixel == 1 ? QByteArrayLiteral("255") : QByteArrayLiteral("65535");
    QByteArray header = (plain ? QByteArrayLiteral("P2") : QByteArrayLiteral("P5")) + '\n' + QByteArray::number(width) + '\n'
                        + QByteArray::number(height);
    if ((header.size() + 1 + maximum.size() + 1) % 2)
        header += ' ';
    return header + '\n' + maximum + '\n';
}

void MeasRAzedu::integrateNewFilename(const QString &path, QString &names, QStringList &list, QString &logText)
{
    if (path.isEmpty())
        return;
    logText += path + QLatin1Char('\n');
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!names.isEmpty())
        names += QLatin1Char(',');
    names += QLatin1Char('"') + name + QLatin1Char('"');
    list << name;
}

// ---------------------------------------------------------------------------------------------
// Volatile pictures

bool MeasRAzedu::securePrivateDir(const QString &instrumentDir)
{
    QString dir = real(instrumentDir);
    while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)
        dir.chop(1);
    const QByteArray native = QFile::encodeName(dir);
    struct stat st = {};
    if (::lstat(native.constData(), &st) == 0 && (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())) {
        // A link, a file or a folder of someone else: not ours to read back.
        qWarning().noquote() << m_logPrefix << "Volatile picture folder replaced:" << instrumentDir;
        if (S_ISDIR(st.st_mode) ? !QDir(dir).removeRecursively() : !QFile::remove(dir))
            return false;
    }
    if (::lstat(native.constData(), &st) != 0 && ::mkdir(native.constData(), 0700) != 0)
        return false;
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::chmod(native.constData(), 0700) == 0;
}

void MeasRAzedu::saveImage(const tImageCopie *image, int vType, bool highMagn, const QString &dir, QString format, int quality)
{
    if (!image || !image->pPixels || image->largeur <= 0 || image->hauteur <= 0)
        return;
    QString name;
    switch (vType) {
    case 1:
        name = dir + QStringLiteral("Snapshot") + (highMagn ? QStringLiteral(".hm") : QStringLiteral(".lm"));
        break;
    case 2:
        name = dir + (highMagn ? QStringLiteral("DisplayHighMagn") : QStringLiteral("DisplayLowMagn"));
        break;
    case 4:
        name = dir + QStringLiteral("FeatureMap") + QStringLiteral(".fmap");
        break;
    default:
        qWarning().noquote() << m_logPrefix << "saveImage: bad image type" << vType;
        return;
    }
    format = format.toUpper();
    if (format.isEmpty())
        format = vType == 4 ? QStringLiteral("PGM") : QStringLiteral("JPG");
    const QString file = real(name + QLatin1Char('.') + format.toLower());
    const int width = image->largeur, height = image->hauteur, bpp = image->octetsParPixel;
    if (format == QLatin1String("PGM")) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        const QByteArray header = pgmHeader(width, height, bpp, false);
        const qint64 size = qint64(width) * height * bpp;
        const bool written = out.write(header) == header.size()
                             && out.write(reinterpret_cast<const char *>(image->pPixels), size) == size && out.flush();
        out.close();
        if (!written) {
            // A map cut short is no map of this capture.
            qWarning().noquote() << m_logPrefix << "Not written:" << file << out.errorString();
            QFile::remove(file);
            return;
        }
    } else {
        QImage picture;
        if (vType == 1 && bpp == 1) {
            picture = QImage(image->pPixels, width, height, width, QImage::Format_Indexed8);
            picture.setColorTable(m_greyColorTable);
        } else if (bpp == 3) {
            picture = QImage(image->pPixels, width, height, width * 3, QImage::Format_RGB888);
        } else {
            qWarning().noquote() << m_logPrefix << "saveImage: no picture of" << bpp << "bytes per pixel";
            return;
        }
        const bool jpeg = format == QLatin1String("JPG") || format == QLatin1String("JPEG");
        picture.save(file, format.toLatin1().constData(), jpeg ? quality : -1);
    }
    if (vType == 4 && !gzipFile(file))
        qWarning().noquote() << m_logPrefix << "Feature map not packed:" << file;
    logFlag(30, QStringLiteral("Image type %1 (%2) written: %3").arg(vType).arg(highMagn ? "high" : "low").arg(name));
}

void MeasRAzedu::saveXml(const char *text, const QString &dir)
{
    if (!text) {
        log(QStringLiteral("No XML data"));
        return;
    }
    QFile out(real(dir + QStringLiteral("PassFailResult.pfr.xml")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        log(QStringLiteral("Cannot open %1 for writing").arg(out.fileName()));
        return;
    }
    const qint64 length = qint64(qstrlen(text));
    if (out.write(text, length) != length)
        log(QStringLiteral("Writing %1 characters of the pass/fail text failed").arg(length));
}

void MeasRAzedu::createVolatilePictures(const tSnapshot *record)
{
    if (!record)
        return;
    if (!securePrivateDir(m_tmpDir)) {
        qWarning().noquote() << m_logPrefix << "No private volatile picture folder:" << m_tmpDir;
        return;
    }
    // Every file here is of this capture: a set left from before (a capture of a program that
    // was killed or restarted in Snapshot or Test mode) goes first, so that a file this capture
    // does not make (a map that cannot be packed or written) is not taken from an older one.
    deleteVolatilePictures();
    saveImage(record->pImageHauteMag, 1, true, m_tmpDir, QString(), 80);
    saveImage(record->pImageBasseMag, 1, false, m_tmpDir, QString(), 80);
    saveImage(record->pAffichageHauteMag, 2, true, m_tmpDir, QString(), 80);
    saveImage(record->pAffichageBasseMag, 2, false, m_tmpDir, QString(), 80);
    saveImage(record->pFeatureMap, 4, false, m_tmpDir, QString(), 80);
    saveXml(record->pszResultatPassFail, m_tmpDir);
}

void MeasRAzedu::deleteVolatilePictures()
{
    logFlag(30, QStringLiteral("Volatile pictures deleted"));
    QDir dir(real(m_tmpDir));
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(entry.filePath());
}

QString MeasRAzedu::volatileFile(const QString &pattern)
{
    QDir dir(real(m_tmpDir));
    QStringList names = dir.entryList({pattern + QStringLiteral(".*")}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &name : QStringList(names)) {
        if (name.endsWith(QLatin1String(".gz")))
            names.removeAll(name.left(name.size() - 3));
    }
    if (names.size() > 1) {
        qWarning().noquote() << m_logPrefix << "Volatile" << pattern << ":" << names.size()
                             << "files found:" << names.join(QLatin1Char(' '));
        return QString();
    }
    if (names.isEmpty()) {
        logFlag(30, QStringLiteral("Volatile file: no %1 found").arg(pattern));
        return QString();
    }
    return names.first();
}

bool MeasRAzedu::copyReplacing(const QString &source, const QString &target)
{
    // Through a temporary name beside the target: a copy cut short leaves no file of its name,
    // and a file of that name already there (left by a store that did not end) is replaced.
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        StoreRoom::noteWriteError(out);
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(65536);
        if (block.isEmpty() || out.write(block) != block.size()) {
            StoreRoom::noteWriteError(out);
            return false;
        }
    }
    if (out.commit())
        return true;
    StoreRoom::noteWriteError(out);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Storing

bool MeasRAzedu::captureRunning() const
{
    return m_frzeBusy->getValue() || m_inspBusy->getValue() || m_captThread->isRunning();
}

// A store taken on in Live (answered before it is made) waits for its capture. A store asked for
// meanwhile is refused and changes nothing: the waiting one keeps its project and label and is
// made when the capture ends. A waiting store whose capture no longer runs is not made.
bool MeasRAzedu::refusedBesidePendingStore(const QString &name)
{
    if (!m_storeWritePending && !m_storeImmRenPending)
        return false;
    if (!captureRunning()) {
        qWarning().noquote() << m_logPrefix
                             << QStringLiteral("(ERR) The store of \"%1\" asked for during a capture is not made: its capture ended without it")
                                    .arg(m_pendingStoreName);
        m_storeWritePending = false;
        m_storeImmRenPending = false;
        m_storWriteBusy->forceSetValue(false);
        return false;
    }
    qWarning().noquote() << m_logPrefix
                         << QStringLiteral("(ERR) The store of \"%1\" is refused: the store of \"%2\" waits for its capture")
                                .arg(name, m_pendingStoreName);
    return true;
}

// A store command (project, label): refused beside a store that waits for its capture, else made.
void MeasRAzedu::runStoreCommand(QString (MeasRAzedu::*store)(const QString &, const QString &, bool))
{
    MeasRAzedu *p = instance;
    RemoteCommandParser *parser = p->getParser();
    const QString project = parser->GetParameter(0).toString();
    const QString name = parser->GetParameter(1).toString();
    QString answer;
    if (p->refusedBesidePendingStore(name))
        createCommandError(answer);
    else
        answer = (p->*store)(project, name, false);
    parser->reply = answer;
}

void MeasRAzedu::ExecStorWrite()
{
    runStoreCommand(&MeasRAzedu::storeWrite);
}

QString MeasRAzedu::storeWrite(const QString &project, const QString &name, bool accepted)
{
    MeasRAzedu *p = this;
    QString answer;
    // A store accepted in Live is carried out when its capture has ended, also when another
    // application came to the front meanwhile (it was this one when the store was asked for).
    p->m_storeWritePending = false;
    const bool connected = p->m_micrCon->getValue();
    const bool available = p->m_storAvailable->getValue();
    if (!connected || (!p->m_appVisible && !accepted) || !available) {
        if (accepted)
            qWarning().noquote() << p->m_logPrefix
                                 << QStringLiteral("(ERR) The store of \"%1\" asked for in Live is not made: %2").arg(name, !connected ? QStringLiteral("the capture was dropped (no probe)") : QStringLiteral("the capture gave no result to store"));
        p->m_storWriteBusy->forceSetValue(false);
        createSettingsConflictError(answer);
        return answer;
    }
    // No room for the result's files: the user is told the storage is full.
    if (!checkProjectDiskFree(project, p->m_defaultResultSize)) {
        p->m_storWriteBusy->forceSetValue(false);
        p->m_storFull->forceSetValue(true);
        createMediaFullError(answer);
        return answer;
    }
    p->m_storFull->forceSetValue(false);
    p->m_storWriteBusy->forceSetValue(true);
    StoreRoom::begin();
    if (p->m_micrOperMode->getValue() == SetupRAzeduOperMode::Live) {
        p->m_pendingStoreDir = project;
        p->m_pendingStoreName = name;
        p->m_storeWritePending = true;
        if (!p->m_micrOperMode->setValue(int(SetupRAzeduOperMode::Snapshot))) {
            p->m_storeWritePending = false;
            p->m_storWriteBusy->forceSetValue(false);
            createCommandError(answer);
        }
        return answer;
    }
    bool stored = false;
    if (QFileInfo(real(QString::fromLatin1(storageRoot) + QLatin1Char('/') + project)).isDir()) {
        p->m_storeDir = project;
        p->m_storeName = name;
        stored = p->prepareDataStoring();
        if (stored)
            p->m_storNames->updateStorageElemsMap();
    }
    // Every way out leaves the busy flag clear.
    p->m_storWriteBusy->forceSetValue(false);
    if (!stored) {
        answer = StoreRoom::failedStoreReply(p->m_defaultResultSize);
        if (accepted)
            qWarning().noquote() << p->m_logPrefix << QStringLiteral("(ERR) The store of \"%1\" asked for in Live is not made: %2").arg(name, answer);
    }
    return answer;
}

void MeasRAzedu::ExecStorImm()
{
    MeasRAzedu *p = instance;
    QString answer;
    if (!p->m_micrCon->getValue() || !p->m_appVisible || !p->m_storAvailable->getValue()) {
        createSettingsConflictError(answer);
    } else if (p->workerRunning() || p->m_micrOperMode->getValue() != SetupRAzeduOperMode::Live) {
        p->logFlag(2, QStringLiteral("Already existent or already creating: Freeze/Test images."));
    } else {
        p->logFlag(2, QStringLiteral("Order freeze images to copy into /var/tmp.."));
        p->m_micrOperMode->setValue(int(SetupRAzeduOperMode::Snapshot));
    }
    p->getParser()->reply = answer;
}

void MeasRAzedu::ExecStorImmRen()
{
    runStoreCommand(&MeasRAzedu::storeImmediateUnder);
}

QString MeasRAzedu::storeImmediateUnder(const QString &project, const QString &name, bool accepted)
{
    MeasRAzedu *p = this;
    QString answer;
    auto finish = [p] {
        // Every way out leaves the store free again.
        p->m_storeImmRenPending = false;
        p->m_storWriteBusy->forceSetValue(false);
    };
    if (accepted)
        p->log(QStringLiteral("Restored now from buffer"));
    p->m_storWriteBusy->forceSetValue(true);
    if (!p->m_micrCon->getValue()) {
        // No probe, no capture to store: the client is told so.
        p->log(QStringLiteral("The probe is not connected: nothing to store under a name."));
        createCommandError(answer);
        finish();
        return answer;
    }
    if (!checkProjectDiskFree(project, p->m_defaultResultSize)) {
        p->m_storFull->forceSetValue(true);
        createMediaFullError(answer);
        finish();
        return answer;
    }
    p->m_storFull->forceSetValue(false);
    StoreRoom::begin();
    if (p->m_frzeBusy->getValue() || p->m_inspBusy->getValue()) {
        p->m_storeImmRenPending = true;
        p->m_pendingStoreDir = project;
        p->m_pendingStoreName = name;
        p->log(QStringLiteral("Storing postponed: the live image is still being frozen or analysed"));
        return QString();
    }
    // What is stored under a name is the capture on show: in Live or Freeze there is none, nor
    // after a capture that failed.
    const int mode = p->m_micrOperMode->getValue();
    if ((mode != SetupRAzeduOperMode::Snapshot && mode != SetupRAzeduOperMode::Test) || !p->m_pActSnapshot) {
        p->log(QStringLiteral("No captured images to store (mode %1): storing aborted").arg(p->m_micrOperMode->getString()));
        createCommandError(answer);
        finish();
        return answer;
    }
    if (mode == SetupRAzeduOperMode::Test
        && QDir(real(p->m_tmpDir)).entryList({QStringLiteral("PassFailResult.*")}, QDir::Files).isEmpty()) {
        p->log(QStringLiteral("The pass/fail result file is missing: storing aborted"));
        createCommandError(answer);
        finish();
        return answer;
    }
    const QFileInfo dir(real(QString::fromLatin1(storageRoot) + QLatin1Char('/') + project));
    if (!dir.isDir() || !dir.isExecutable() || name.isEmpty()) {
        if (name.isEmpty())
            p->log(QStringLiteral("Basename is empty. Storing aborted."));
        createCommandError(answer);
    } else {
        p->m_storeDir = project;
        p->m_storeName = name;
        if (!p->prepareDataStoring())
            answer = StoreRoom::failedStoreReply(p->m_defaultResultSize);
    }
    p->m_storNames->updateStorageElemsMap();
    finish();
    return answer;
}

bool MeasRAzedu::prepareDataStoring()
{
    const int mode = m_micrOperMode->getValue();
    // Only a capture (Snapshot or Test) makes a result: in any other mode nothing is stored, and
    // the store is refused.
    if (mode != SetupRAzeduOperMode::Snapshot && mode != SetupRAzeduOperMode::Test) {
        log(QStringLiteral("No captured images to store (mode %1): storing aborted").arg(m_micrOperMode->getString()));
        return false;
    }
    SetupBoolMeasStat *busy = mode == SetupRAzeduOperMode::Snapshot ? m_frzeBusy : m_inspBusy;
    if (busy->getValue()) {
        logFlag(30, mode == SetupRAzeduOperMode::Snapshot ? QStringLiteral("Capture still running") : QStringLiteral("Test still running"));
        return false;
    }
    if (m_storeRunning) {
        logFlag(30, QStringLiteral("Storing already running"));
        return false;
    }
    m_storeRunning = true;
    const bool ok = storeNow();
    m_storeRunning = false;
    m_storWriteBusy->forceSetValue(false);
    return ok;
}

void MeasRAzedu::doDataStoring()
{
    storeNow();
    m_storeRunning = false;
    m_storWriteBusy->forceSetValue(false);
}

bool MeasRAzedu::storeNow()
{
    if (m_inspPass->getStatus() != ResultComponent::INVALID)
        m_testResult->setValue(m_inspPass->getValue() ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    else
        m_testResult->setResultStatus(ResultComponent::INVALID);
    m_testResultComp = m_testResult->getValueComp();
    QString id = QString::number(getNextInternalId(m_storeDir, m_storeName) + 1);
    prependLeadingZeros(id);
    const QString base = storedResultPath(m_storeDir, m_storeName, id);
    return storeMeasurementFiles(base, QStringLiteral("JPG"));
}

bool MeasRAzedu::storeMeasurementFiles(const QString &base, const QString &kind)
{
    // The set is decided before its first file is written: the store journal names every file,
    // so that a store cut short (a kill) is removed at the next start, and a store is whole or
    // absent. Each file is written under a temporary name and replaces one of its name.
    struct Planned
    {
        QString path;
        std::function<bool(const QString &path)> write;
    };
    QList<Planned> plan;
    const QString tmpDir = real(m_tmpDir);
    auto copyOf = [&](const QString &pattern, const QString &suffix) {
        const QString name = volatileFile(pattern);
        if (name.isEmpty())
            return;
        QString target = name;
        target.replace(pattern, suffix);
        const QString source = tmpDir + name;
        plan.append({base + target, [this, source](const QString &path) {
                         const bool ok = copyReplacing(source, real(path));
                         logFlag(30, QStringLiteral("Copy %1 -> %2: %3").arg(source, path, ok ? "OK" : "FAILED"));
                         return ok;
                     }});
    };
    copyOf(QStringLiteral("Snapshot.hm"), QStringLiteral(".hm"));
    copyOf(QStringLiteral("Snapshot.lm"), QStringLiteral(".lm"));
    PFR_DATA record;
    const tSnapshot *snapshot = m_pActSnapshot;
    if (snapshot && snapshot->pszResultatPassFail) {
        const QByteArray text(snapshot->pszResultatPassFail);
        PfrXmlReader reader;
        record = reader.readFromString(QString::fromLatin1(text));
        if (!text.isEmpty())
            plan.append({base + QStringLiteral(".pfr.xml"), [text](const QString &path) {
                             QSaveFile xml(real(path));
                             if (xml.open(QIODevice::WriteOnly) && xml.write(text) == text.size() && xml.commit())
                                 return true;
                             StoreRoom::noteWriteError(xml);
                             return false;
                         }});
        copyOf(QStringLiteral("FeatureMap.fmap"), QStringLiteral(".fmap"));
    }
    const QString resultFile = base + storSuffix;
    QStringList fileNames;
    for (const Planned &file : qAsConst(plan))
        fileNames << QFileInfo(file.path).fileName();
    fileNames << QFileInfo(resultFile).fileName();
    if (!beginResultSet(m_storeDir, fileNames)) {
        qWarning().noquote() << m_logPrefix << "Result not stored:" << resultFile;
        return false;
    }
    // A picture that cannot be written is left out of the set and of its list; the result file
    // names what was written.
    QString names, logText;
    QStringList list, written;
    for (int n = 0; n < plan.size(); ++n) {
        if (plan.at(n).write(plan.at(n).path)) {
            integrateNewFilename(plan.at(n).path, names, list, logText);
            written << fileNames.at(n);
        } else {
            qWarning().noquote() << m_logPrefix << "Not written, left out of the result:" << plan.at(n).path;
        }
        storeStepReached(QStringLiteral("set file %1").arg(n + 1));
    }
    integrateNewFilename(resultFile, names, list, logText);
    const QStringList whole = QStringList(written) << fileNames.last();
    // A picture that found no room makes no result: the storage is full.
    if (!StoreRoom::lacked() && saveResultFile(resultFile, [&](QTextStream &stream) { writeResultLines(stream, names, record); }))
        written << fileNames.last();
    storeStepReached(QStringLiteral("set file %1").arg(plan.size() + 1));
    const QStringList stored = endResultSet(m_storeDir, whole, written);
    logFlag(30, QStringLiteral("Stored (%1): %2\n%3").arg(kind, stored.join(QLatin1Char(' ')), logText));
    if (stored.isEmpty()) {
        // Nothing of it stays, and nothing was announced.
        qWarning().noquote() << m_logPrefix << "Result not stored:" << resultFile;
        return false;
    }
    m_storNames->updateStorageElemsMap();
    return true;
}

void MeasRAzedu::writeResultLines(QTextStream &stream, const QString &resources, const PFR_DATA &record)
{
    SetupEnumInterface devType(QStringLiteral("com.norv.wyx.app.system"), QStringLiteral("/DEV_TYPE"),
                               QDBusConnection::sessionBus());
    const QDBusReply<QString> type = devType.getString();
    const int mode = m_micrOperMode->getValue();
    writeResultFileHeader(stream, QStringLiteral("1.00"), resources, false);
    auto line = [&stream](const QString &key, const QString &value) { stream << key << '\n' << value << '\n'; };
    auto result = [](ResultComponent *r, const QString &text) {
        return r->getStatus() == ResultComponent::INVALID ? QStringLiteral("--") : text;
    };
    line(QStringLiteral("/DEV_TYPE"), type.isValid() ? type.value() : QString());
    line(QStringLiteral("/MICR_INFO"), micrInfoJson());
    line(QStringLiteral("/MICR_OPER_MODE"), m_micrOperMode->getString());
    // The profile of the capture stored (the one its verdict was judged with), not the one
    // chosen since; without a capture since the start, the one chosen.
    const bool captured = !m_capturedPrfName.isEmpty();
    const bool autoCntr = captured ? m_capturedAutoCntr : m_autoCntr->getValue();
    line(QStringLiteral("/AUTO_CNTR"), autoCntr ? QStringLiteral("1") : QStringLiteral("0"));
    line(QStringLiteral("/OFFS_X"), QString::number(m_offsX->getValue()));
    line(QStringLiteral("/OFFS_Y"), QString::number(m_offsY->getValue()));
    line(QStringLiteral("/INSP_ERR"), mode == SetupRAzeduOperMode::Test ? m_inspErr->getString() : QStringLiteral("--"));
    line(QStringLiteral("/INSP_PRF_NAME"), captured ? m_capturedPrfName : m_inspPrfName->getString());
    line(QStringLiteral("/INSP_TIP_NAME"), captured ? m_capturedTipName : m_inspTipName->getString());
    line(QStringLiteral("/INSP_ZONE_NUMB"), result(m_inspZoneNumb, QString::number(m_inspZoneNumb->getValue())));
    line(QStringLiteral("/INSP_PASS"), result(m_inspPass, m_inspPass->getValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    for (int i = 0; i < 6; ++i)
        line(QStringLiteral("/INSP_PASS_ZONE_") + QChar('A' + i),
             result(m_inspPassZone[i], m_inspPassZone[i]->getValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    for (int i = 0; i < 6; ++i)
        line(QStringLiteral("/INSP_ZONE_") + QChar('A' + i), zoneInfoJson(record, i));
}

// Pictures, maps and pass/fail documents of a microscope result with no result file of either
// microscope program beside them (a store of an earlier version cut short by a kill) belong to
// no result: nobody lists, shows or removes them, and a later store of the label would meet
// them. They go at start; files a store of the other program is writing now (its journal names
// them) stay.
void MeasRAzedu::settleStrayPictures()
{
    static const QStringList endings = {QStringLiteral(".hm.jpg"), QStringLiteral(".lm.jpg"), QStringLiteral(".pfr.xml"),
                                        QStringLiteral(".fmap.pgm.gz"), QStringLiteral(".fmap.pgm")};
    static const QStringList suffixes = {QStringLiteral(".razedu"), QStringLiteral(".zov")};
    const QString root = getStoragePath();
    auto belongs = [&root](const QString &project, const QString &base) {
        for (const QString &suffix : suffixes)
            if (QFileInfo::exists(root + project + QLatin1Char('/') + base + suffix))
                return true;
        return false;
    };
    QMap<QString, QStringList> strays; // by project
    for (const QString &project : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!isStorageFolder(project))
            continue;
        for (const QString &name : QDir(root + project).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            for (const QString &ending : endings) {
                if (name.size() > ending.size() && name.endsWith(ending)
                    && !belongs(project, name.left(name.size() - ending.size()))) {
                    strays[project] << name;
                    break;
                }
            }
        }
    }
    if (strays.isEmpty())
        return;
    // Read after the listing: a file of a store that had begun by then is named in it.
    const QString other = QStringLiteral("/norv/datafs") + (m_isZOV ? QStringLiteral("/external/RAZEDU") : QStringLiteral("/external/ZOV"))
                          + QStringLiteral("/ResultSet.journal");
    const ResultSetJournal journal = ResultSetJournal::read(real(other));
    for (auto it = strays.cbegin(); it != strays.cend(); ++it) {
        for (const QString &name : it.value()) {
            if (journal.kind == ResultSetJournal::Set && journal.folder == it.key() && journal.files.contains(name))
                continue;
            bool ended = false;
            for (const QString &ending : endings)
                ended = ended || (name.endsWith(ending) && belongs(it.key(), name.left(name.size() - ending.size())));
            if (ended)
                continue;
            const QString path = root + it.key() + QLatin1Char('/') + name;
            const bool removed = QFile::remove(path);
            // The other program, starting beside this one, may have removed it first.
            if (!removed && !QFileInfo::exists(path))
                continue;
            qWarning().noquote() << m_logPrefix
                                 << QStringLiteral("\"%1/%2\" belongs to no result: %3").arg(it.key(), name, removed ? "removed" : "NOT removed");
        }
    }
}

QString MeasRAzedu::zoneInfoJson(const PFR_DATA &record, int i)
{
    if (!record.valid)
        return QStringLiteral("Invalid PassFailResult");
    if (i < 0 || i >= record.zones.size())
        return QStringLiteral("--");
    const ZONE &z = record.zones.at(i);
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("ZONE_NAME"), z.name);
    map.insert(QStringLiteral("INNER_DIAMETER_UM"), double(z.innerDiameterUM));
    map.insert(QStringLiteral("OUTER_DIAMETER_UM"), double(z.outerDiameterUM));
    // A zone left uninspected has no pass values (null) and says so; the text of every other
    // zone stays as it was.
    auto verdict = [&z](bool passes) { return z.inspected ? QVariant(passes) : QVariant(); };
    map.insert(QStringLiteral("PASSES"), verdict(z.passes));
    map.insert(QStringLiteral("PASSES_DEFECTS"), verdict(z.passesDefects));
    map.insert(QStringLiteral("PASSES_DIRT"), verdict(z.passesDirt));
    map.insert(QStringLiteral("PASSES_CHIPS"), verdict(z.passesChips));
    map.insert(QStringLiteral("PASSES_SCRATCHES"), verdict(z.passesScratches));
    if (!z.inspected)
        map.insert(QStringLiteral("INSPECTED"), false);
    return JsonFormatter::getJson(map);
}

// ---------------------------------------------------------------------------------------------
// Read-out commands

QString MeasRAzedu::storedPathFromParameters(const QString &suffix)
{
    RemoteCommandParser *parser = getParser();
    return storedResultPath(parser->GetParameter(0).toString(), parser->GetParameter(1).toString(),
                            parser->GetParameter(2).toString())
           + suffix;
}

void MeasRAzedu::byteDump(const QString &suffix)
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    const QString path = real(p->storedPathFromParameters(suffix));
    p->logFlag(30, QStringLiteral("Read %1").arg(path));
    const QFileInfo info(path);
    // Two characters per byte: an answer that would not fit one bus message is refused.
    if (!info.isFile() || info.size() * 2 > maxAnswerChars) {
        createCommandError(answer);
        return;
    }
    FileSerializer serializer(path, QLatin1Char(','));
    if (!serializer.getImageData(answer, FileSerializer::Format(3)))
        createCommandError(answer);
}

void MeasRAzedu::storeQReadImgHigh() { byteDump(QStringLiteral(".hm.jpg")); }
void MeasRAzedu::storeQReadImgLow() { byteDump(QStringLiteral(".lm.jpg")); }
void MeasRAzedu::storeQReadImgHighOvrl() { byteDump(QStringLiteral(".thm.jpg")); }
void MeasRAzedu::storeQReadImgLowOvrl() { byteDump(QStringLiteral(".tlm.jpg")); }
void MeasRAzedu::storeQReadFmap() { byteDump(QStringLiteral(".fmap.pgm.gz")); }
void MeasRAzedu::storeQReadEvalXml() { byteDump(QStringLiteral(".pfr.xml")); }

void MeasRAzedu::storeQFileRead()
{
    MeasRAzedu *p = instance;
    RemoteCommandParser *parser = p->getParser();
    QString &answer = parser->reply;
    const QString path = real(QString::fromLatin1(storageRoot) + QLatin1Char('/') + parser->GetParameter(0).toString()
                              + QLatin1Char('/') + parser->GetParameter(1).toString());
    p->log(QStringLiteral("storeQFileRead %1").arg(path));
    answer = QString();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    // The raw file bounds what is held in memory; the Base64 text must fit one bus message.
    if (file.size() > maxAnswerChars) {
        createCommandError(answer);
        return;
    }
    if (path.endsWith(storSuffix))
        p->checkResultFileVersion(resultFileVersion(path));
    const QByteArray encoded = qCompress(file.readAll()).toBase64();
    if (encoded.size() + 2 > maxAnswerChars) {
        createCommandError(answer);
        return;
    }
    answer = QString::fromLatin1(encoded) + QStringLiteral("\r\n");
}

void MeasRAzedu::storeQEvalType()
{
    MeasRAzedu *p = instance;
    QString &answer = p->getParser()->reply;
    QFile file(real(p->storedPathFromParameters(storSuffix)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        createCommandError(answer);
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    bool tested = false;
    while (!stream.atEnd()) {
        const QString key = stream.readLine(4096);
        const QString value = stream.readLine(4096);
        if (key == QLatin1String("VERSION"))
            p->checkResultFileVersion(value);
        if (key == QLatin1String("/MICR_OPER_MODE")) {
            tested = value == p->m_micrOperMode->getStringRepresentation(SetupRAzeduOperMode::Test);
            break;
        }
    }
    answer = tested ? QStringLiteral("1") : QStringLiteral("0");
}

// ---------------------------------------------------------------------------------------------
// Format version of stored results

QString MeasRAzedu::resultFileVersion(const QString &realPath)
{
    QFile file(realPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The version is a line of the common header, at its start.
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    for (int line = 0; line < 40 && !stream.atEnd(); line += 2) {
        const QString key = stream.readLine(4096);
        const QString value = stream.readLine(4096);
        if (key == QLatin1String("VERSION"))
            return value;
    }
    return QString();
}

bool MeasRAzedu::checkResultFileVersion(const QString &version) const
{
    const QString current = QStringLiteral("1.00");
    if (version == current)
        return true;
    qWarning().noquote() << m_logPrefix
                         << QStringLiteral("The razedu result file format versions (%1) found in file does NOT comply with the current version (%2).")
                                .arg(version, current);
    return false;
}

// The stored results go as the framework deletes them; one of another format version is named in
// the log first.
void MeasRAzedu::storeDelete()
{
    MeasRAzedu *p = instance;
    RemoteCommandParser *parser = p->getParser();
    const QString path = ResultReply::resultFile(real(QString::fromLatin1(storageRoot) + QLatin1Char('/') + parser->GetParameter(0).toString()),
                                                 parser->GetParameter(1).toString(), parser->GetParameter(2).toString(), storSuffix);
    if (QFileInfo(path).isFile())
        p->checkResultFileVersion(resultFileVersion(path));
    MeasApp::storeDelete();
}

void MeasRAzedu::storeDeleteMultiple()
{
    MeasRAzedu *p = instance;
    RemoteCommandParser *parser = p->getParser();
    const QString project = parser->GetParameter(0).toString();
    QString labels = parser->GetParameter(1).toString();
    const QString numbers = parser->GetParameter(2).toString();
    p->logFlag(2, QStringLiteral("projName \"%1\", fiberIDs \"%2\", intIds \"%3\"").arg(project, labels, numbers));
    const QString separator = prepareForStringSplit(labels);
    const QStringList labelList = labels.split(separator, Qt::SkipEmptyParts);
    const QStringList numberList = numbers.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString dir = real(QString::fromLatin1(storageRoot) + QLatin1Char('/') + project + QLatin1Char('/'));
    for (int i = 0; i < labelList.size() && i < numberList.size(); ++i) {
        const QString path = dir + labelList.at(i) + QLatin1Char('.') + numberList.at(i) + storSuffix;
        if (QFileInfo(path).isFile())
            p->checkResultFileVersion(resultFileVersion(path));
    }
    MeasApp::storeDeleteMultiple();
}
