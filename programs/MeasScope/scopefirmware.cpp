// The firmware update of the built-in probe module (ZOV): the newest firmware file of the
// firmware folder is uploaded and flashed on a worker thread, with power cycles of port 3.
#include "instrroot.h"
#include "measrazedu.h"
#include "scopethreads.h"
#include "setupstring.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"

namespace {
const char *const firmwareDir = "/norv/firmware/ZOV";
// A firmware image of the probe is a few MiB of hex text; larger files are not read.
constexpr qint64 maxFirmwareBytes = 64 * 1024 * 1024;

QString uploadMessage(int code, const QString &fileName)
{
    switch (code) {
    case 0:
        return QStringLiteral("Done.");
    case -1:
        return QStringLiteral("-1: Missing extension: \"*.HEX\"");
    case -2:
        return QStringLiteral("-2: File not found: ") + fileName;
    case -3:
        return QStringLiteral("-3: Cannnot open file.");
    case -4:
        return QStringLiteral("-4: Empty file: ") + fileName;
    case -6:
        return QStringLiteral("-6: Microscope not running.");
    case -7:
        return QStringLiteral("-7: Microscope unlocking failed.");
    case -8:
        return QStringLiteral("-8: File size too large");
    case -9:
        return QStringLiteral("-9: Command \"UPL\" transfer failed.");
    case -10:
        return QStringLiteral("-10: Data transfer failed.");
    case -11:
        return QStringLiteral("-11: Command \"FBI\" transfer failed.");
    case -12:
        return QStringLiteral("-12: No response after data transfer.");
    case -13:
        return QStringLiteral("-13: Missing bytes after data transfer.");
    case -14:
        return QStringLiteral("-14: Checksum error");
    case -15:
        return QStringLiteral("-15: No flashing (\"dummy\" in filename)");
    case -16:
        return QStringLiteral("-16: Invalid file format.");
    case -17:
        return QStringLiteral("-17: SRAM Flash Fail.");
    case -18:
        return QStringLiteral("-18: DDRAM Flash Fail");
    case -19:
        return QStringLiteral("-19: Flash Fail");
    case -20:
        return QStringLiteral("-20: Unexpected response");
    default:
        return QString::number(code) + QStringLiteral(": Unexpected error:");
    }
}
} // namespace

// A diagnostic line of the firmware update under debug flag `flag`, from any thread.
void MeasRAzedu::firmwareLog(int flag, const QString &line)
{
    if (instance)
        instance->logFlag(flag, line);
}

QString MeasRAzedu::extractDaxoVersion(QString fileName)
{
    const QString name = fileName;
    fileName = fileName.toUpper();
    if (fileName == QLatin1String("OLDEST_VERSION"))
        return QStringLiteral("1.0");
    if (!fileName.endsWith(QLatin1String(".HEX"))) {
        firmwareLog(30, QStringLiteral("Missing extension \".hex\": \"%1\"").arg(name));
        return QString();
    }
    fileName.chop(4);
    const int daxo = fileName.lastIndexOf(QLatin1String("DAXO"));
    if (daxo < 0) {
        firmwareLog(30, QStringLiteral("Missing board word \"DAXO\": \"%1\"").arg(name));
        return QString();
    }
    const QString rest = fileName.mid(daxo + 4);
    int start = rest.size();
    while (start > 0 && (rest.at(start - 1).isDigit() || rest.at(start - 1) == QLatin1Char('.')))
        --start;
    if (start == rest.size())
        firmwareLog(30, QStringLiteral("No version number: \"%1\"").arg(name));
    return rest.mid(start);
}

int MeasRAzedu::compareVersions(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        const qulonglong u = x.value(i).toULongLong(), v = y.value(i).toULongLong();
        if (u != v)
            return u > v ? 1 : -1;
    }
    return 0;
}

QString MeasRAzedu::getLatestFirmwareFile(QString version, bool daxoBoard)
{
    const QString board = daxoBoard ? QStringLiteral("Daxo") : QStringLiteral("Non-Daxo");
    const QString folder = QString::fromLatin1(firmwareDir);
    const QDir dir(InstrumentRoot::path(folder));
    if (!dir.exists()) {
        firmwareLog(30, QStringLiteral("Dir not found: \"%1\"").arg(folder));
        return QString();
    }
    // Only regular files directly in the folder: no link leads elsewhere.
    QFileInfoList files;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (!info.isSymLink() && info.fileName().endsWith(QLatin1String(".hex"), Qt::CaseInsensitive))
            files << info;
    if (files.isEmpty()) {
        firmwareLog(30, QStringLiteral("No files \"*.hex\" found in firmware dir \"%1\"").arg(folder));
        return QString();
    }
    QString best;
    QString bestVersion = version.isEmpty() ? extractDaxoVersion(QStringLiteral("OLDEST_VERSION")) : version;
    for (const QFileInfo &info : qAsConst(files)) {
        const QString v = extractDaxoVersion(info.fileName());
        if (!v.isEmpty() && compareVersions(v, bestVersion) > 0) {
            best = info.fileName();
            bestVersion = v;
            firmwareLog(30, QStringLiteral("\"%1\" (version %2) Is now NEWEST.").arg(best, v));
        }
    }
    if (best.isEmpty()) {
        firmwareLog(30, QStringLiteral("%1 board: nothing newer than version \"%2\"").arg(board, version));
        return QString();
    }
    firmwareLog(30, QStringLiteral("%1 board: Newest version: %2 in \"%3\"").arg(board, bestVersion, best));
    return folder + QLatin1Char('/') + best;
}

void MeasRAzedu::postFwupResult(const QString &text)
{
    QMetaObject::invokeMethod(this, [this, text] { m_fwupRslt->forceSetValue(text); }, Qt::QueuedConnection);
}

void MeasRAzedu::updateFirmware()
{
    takeCareOfProfilesEtc(true);
    takeCareOfDefaultValues();
    if (!m_isZOV) {
        log(QStringLiteral("No firmware update available for any external orbisk. Update them using FacetrixPRO."));
        MeasApp::updateFirmware();
        return;
    }
    if (m_fwUpdThread->isRunning())
        return;
    m_fwupRslt->forceSetValue(QStringLiteral("Running") + QStringLiteral(": ZOV firmware update is running.."));
    // Nothing else uses the probe while the update runs: the readiness check waits for the
    // workers, the tick stops.
    finishThreadsAndStopCamera();
    m_fwUpdRunning = true;
    m_fwUpdThread->start();
}

void MeasRAzedu::firmwareUpdateEnded()
{
    m_fwUpdRunning = false;
    MeasApp::updateFirmware();
}

bool MeasRAzedu::uploadFirmware(QString fileName)
{
    int code = 0;
    QByteArray data;
    const QString path = InstrumentRoot::path(fileName);
    QFile file(path);
    if (!fileName.endsWith(QLatin1String(".hex"), Qt::CaseInsensitive))
        code = -1;
    else if (!QFileInfo(path).isFile())
        code = -2;
    else if (QFileInfo(path).size() > maxFirmwareBytes)
        code = -8;
    else if (!file.open(QIODevice::ReadOnly))
        code = -3;
    else if ((data = file.readAll()).isEmpty())
        code = -4;
    if (code == 0) {
        m_fwUploadRunning = true;
        code = APIUpdateFW_UploadHexFile(&data);
        if (code == 0) {
            if (fileName.contains(QLatin1String("dummy"), Qt::CaseInsensitive)) {
                code = -15;
            } else {
                log(QStringLiteral("Flashing (ca. 10 s) .."));
                code = APIUpdateFW_FlashBinaries();
            }
        }
        m_fwUploadRunning = false;
    }
    const QString message = uploadMessage(code, fileName);
    log(QStringLiteral("Firmware %1 (%2 bytes): %3").arg(fileName).arg(data.size()).arg(message));
    if (code != 0)
        m_lastUploadMessage = message;
    return code == 0;
}

// ---------------------------------------------------------------------------------------------

void CFirmwareUpdThread::run()
{
    MeasRAzedu *p = m_owner;
    if (!p)
        return;
    auto repowerPort = [](int offMs) {
        MeasRAzedu::setUsbPower(3, false);
        msleep(ulong(offMs));
        return MeasRAzedu::setUsbPower(3, true);
    };
    bool found = false, initialised = false;
    auto checkForFile = [this](int attempt, int ms) {
        const QString file = InstrumentRoot::path(m_devFile);
        QElapsedTimer clock;
        clock.start();
        // Above 300 ms a check every 100 ms, else one check after the whole wait.
        const int checks = ms > 300 ? ms / 100 + 1 : 1;
        for (int i = 0; i < checks; ++i) {
            if (ms <= 300)
                msleep(ulong(qMax(ms, 0)));
            if (QFileInfo::exists(file)) {
                MeasRAzedu::firmwareLog(23, QStringLiteral("Device file \"%1\" found after %2 ms (try %3)")
                                                .arg(m_devFile).arg(clock.elapsed()).arg(attempt));
                return true;
            }
            if (ms > 300)
                msleep(100);
        }
        MeasRAzedu::firmwareLog(23, QStringLiteral("Device file \"%1\" not found within %2 ms (try %3)")
                                        .arg(m_devFile).arg(ms).arg(attempt));
        return false;
    };
    auto initZov = [this, p](int attempt) {
        if (attempt > 1)
            MeasRAzedu::firmwareLog(30, QStringLiteral("Try %1: probe state %2").arg(attempt).arg(GetEtatMicroscope()));
        const QByteArray description = p->instrumentDescription().toLatin1();
        const bool ok = InitMicroscopeModeDirect(m_frameBuffer, m_port, description.constData(), 320, 240, 1) == 0;
        if (ok)
            MeasRAzedu::firmwareLog(30, QStringLiteral("Etat: %1 (Expected: 1).").arg(GetEtatMicroscope()));
        MeasRAzedu::firmwareLog(30, QStringLiteral("InitMicroscopeModeDirect (..) returned %1").arg(ok ? "OK" : "FAILED"));
        return ok;
    };
    auto restartZov = [&](int attempts, int offMs, int waitMs) {
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            StopMicroscope();
            repowerPort(offMs);
            found = checkForFile(attempt, waitMs);
            initialised = found && initZov(attempt);
            if (found && initialised)
                return true;
        }
        return false;
    };

    int code = 0;
    QString newVersion;
    QString text;
    if (!restartZov(7, 2000, 5000)) {
        code = found ? -32 : -31;
    } else {
        QString v = p->micrSwVers();
        const bool daxo = APIIsDaxoFW();
        p->log(QStringLiteral("Probe firmware %1 (%2)").arg(v, daxo ? "DAXO board" : "other board"));
        if (v.isEmpty()) {
            code = -33;
        } else {
            if (!daxo) {
                MeasRAzedu::firmwareLog(30, QStringLiteral("Mismatch found: version %1 is no DAXO board firmware: any above 1.0 is newer")
                                                .arg(v));
                v.clear();
            }
            const QString f = MeasRAzedu::getLatestFirmwareFile(v, true);
            if (f.isEmpty()) {
                code = -34;
            } else if (p->uploadFirmware(f)) {
                p->log(QStringLiteral("Upload succeeded."));
                p->log(QStringLiteral("Now power the microscoepe OFF, then ON."));
                if (restartZov(7, 2000, 5000)) {
                    newVersion = p->micrSwVers();
                    code = 0;
                } else {
                    code = -35;
                }
            } else {
                text = QStringLiteral("Error ") + p->m_lastUploadMessage;
            }
        }
    }
    if (text.isEmpty()) {
        switch (code) {
        case 0:
            text = QStringLiteral("Success: Updated to version ") + newVersion;
            break;
        case -34:
            text = QStringLiteral("Success: Micr was already up to date.");
            break;
        case -33:
            text = QStringLiteral("Error-33: Cannot read Micr firmware version.");
            break;
        case -32:
            text = QStringLiteral("Error-32: Initializing Micr failed.");
            break;
        case -31:
            text = QStringLiteral("Error-31: Cannot detect Micr device file.");
            break;
        case -35:
            text = QStringLiteral("Restart: Please restart the device.");
            break;
        default:
            text = QStringLiteral("Error%1: Unexpected error.").arg(code);
            break;
        }
    }
    p->log(QStringLiteral("Firmware update: ") + text);
    p->postFwupResult(text);
    QMetaObject::invokeMethod(p, "firmwareUpdateEnded", Qt::QueuedConnection);
}
