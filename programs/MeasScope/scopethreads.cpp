#include "scopethreads.h"

#include "instrroot.h"
#include "measrazedu.h"

#include <QDebug>
#include <QtAlgorithms>
#include <QFileInfo>

// Last: the probe library's headers bring Xlib's macros.
#include "scopeprobeapi.h"
#include "memoimage.h"

// ---------------------------------------------------------------------------------------------
// Initialisation

CInitMicrThread::CInitMicrThread(MeasRAzedu *owner, unsigned char *frameBuffer, int waitLimitMs)
    : m_owner(owner)
    , m_frameBuffer(frameBuffer)
    , m_waitLimitMs(waitLimitMs)
{
    setObjectName(QStringLiteral("InitMicroscope"));
    if (!owner)
        qWarning() << "CInitMicrThread without owner";
}

CInitMicrThread::~CInitMicrThread() = default;

void CInitMicrThread::run()
{
    MeasRAzedu *p = m_owner;
    if (!p)
        return;
    const int d = p->usbPortNumber();
    const QString description = p->instrumentDescription();
    const bool crash = p->isZOV() && APIIsFwCrashAssumed();
    if (CFilterQDebug::flag(2))
        qDebug().noquote() << p->logPrefix() << "Initialising the probe on port" << d
                           << ((d < 0 || d > 3) ? "(= ANY usb port)" : "");
    if (CFilterQDebug::flag(26))
        qDebug().noquote() << p->logPrefix() << "Port" << d << "device" << p->udevDevSuff() << "exists"
                           << QFileInfo::exists(InstrumentRoot::path(p->udevDevSuff())) << "firmware crash assumed" << crash;

    if (d >= 1 && d <= 3) {
        const QString device = p->udevDevSuff();
        if (!device.contains(QString::number(d)))
            qWarning().noquote() << p->logPrefix() << "Device file" << device << "does not fit USB port" << d;
        int sleeps = 0;
        while (!QFileInfo::exists(InstrumentRoot::path(device)) && sleeps < 50) {
            msleep(100);
            ++sleeps;
        }
        if (CFilterQDebug::flag(16) || CFilterQDebug::flag(26))
            qDebug().noquote() << p->logPrefix() << "Waited" << sleeps * 100 << "ms for" << device;
        if (!QFileInfo::exists(InstrumentRoot::path(device))) {
            qWarning().noquote() << p->logPrefix() << "Device file" << device
                                 << "did not appear within 50 x 100 ms: the probe is reset";
            MeasRAzedu::setUsbPower(d, false);
            msleep(2000);
            MeasRAzedu::setUsbPower(d, true);
        }
    }

    MicrInitOutcome outcome;
    const QByteArray ascii = description.toLatin1();
    const int r = InitMicroscopeModeDirect(m_frameBuffer, d, ascii.constData(), 320, 240, 1);
    if (r != 0) {
        p->setEtat(0);
        const int m = p->usbPortNumber();
        if (m >= 1 && m <= 3) {
            qWarning().noquote() << p->logPrefix() << "USB 1-1." << m << "switched off for 2000 ms to reset the camera";
            MeasRAzedu::setUsbPower(m, false);
            msleep(2000);
            MeasRAzedu::setUsbPower(m, true);
            qWarning().noquote() << p->logPrefix() << "USB 1-1." << m << "on again to restart the camera";
        }
        if (CFilterQDebug::flag(30))
            qDebug().noquote() << p->logPrefix() << "Probe initialisation Failed";
        p->postInitOutcome(outcome);
        return;
    }
    if (p->isZOV())
        APIClearFlagFwCrashAssumed();
    outcome.ok = true;
    outcome.port = APIGetUsbPortNum();
    outcome.etat = GetEtatMicroscope();
    p->setEtat(outcome.etat);
    outcome.visible = p->visibleApp() == (p->isZOV() ? QLatin1String("ZOV") : QLatin1String("RAZEDU"));
    p->postInitOutcome(outcome);
}

// ---------------------------------------------------------------------------------------------
// Capture and test

CCaptureTestThread::CCaptureTestThread(MeasRAzedu *owner, int waitLimitMs)
    : m_owner(owner)
    , m_waitLimitMs(waitLimitMs)
{
    setObjectName(QStringLiteral("CaptureAndTest"));
    if (!owner)
        qWarning() << "CCaptureTestThread without owner";
}

CCaptureTestThread::~CCaptureTestThread()
{
    releaseSnapshot(m_snapshot);
    m_snapshot = nullptr;
    releasePrevious();
}

void CCaptureTestThread::releaseSnapshot(tSnapshot *record)
{
    if (!record)
        return;
    for (tImageCopie *image : {record->pImageHauteMag, record->pImageBasseMag, record->pMasqueHauteMag,
                               record->pMasqueBasseMag, record->pAffichageHauteMag, record->pAffichageBasseMag,
                               record->pFeatureMap}) {
        if (image)
            delete[] image->pPixels;
        delete image;
    }
    for (char *text : {record->pszInfosCamera, record->pszModeleCamera, record->pszResultatPassFail,
                       record->pszInfosUtilisateur, record->pszCheminFichier, record->pszCommentaire,
                       record->pszDateCapture})
        delete[] text;
    delete[] record->pZones;
    delete[] record->pScratches;
    delete record->pGeometrieHauteMag;
    delete record->pGeometrieBasseMag;
    delete record;
}

QString CCaptureTestThread::imgBasicsText(const tImageCopie *image, const QString &label)
{
    if (!image)
        return label + QStringLiteral(": NULL");
    return QStringLiteral("%1: %2 x %3, %4 byte(s) per pixel").arg(label).arg(image->largeur).arg(image->hauteur).arg(image->octetsParPixel);
}

QStringList CCaptureTestThread::vgaPicture(const tImageCopie *image, bool isOverlay)
{
    return image ? vgaPicture(image->pPixels, image->largeur, image->hauteur, image->octetsParPixel, isOverlay) : QStringList();
}

QStringList CCaptureTestThread::vgaPicture(const unsigned char *pixels, int width, int height, int bpp, bool isOverlay)
{
    QStringList rows;
    if (!pixels || width <= 0 || height <= 0 || bpp <= 0)
        return rows;
    for (int y = 0; y < height; y += 5) {
        QString row;
        for (int x = 0; x < width; x += 5) {
            const unsigned char *pixel = pixels + (qint64(y) * width + x) * bpp;
            if (isOverlay) {
                // The overlay's one-bit codes: 1 to 128 as the digits 1 to 8.
                const int code = pixel[0];
                const int bit = code ? qCountTrailingZeroBits(unsigned(code)) : -1;
                row += code == 0 ? QLatin1Char('.') : (code & (code - 1)) == 0 ? QChar('1' + bit) : QLatin1Char('?');
            } else {
                const int grey = bpp >= 3 ? (pixel[0] + pixel[1] + pixel[2]) / 3 : pixel[0];
                row += grey < 20 ? QLatin1Char(' ') : grey < 50 ? QLatin1Char('.') : grey < 120 ? QLatin1Char(':')
                       : grey < 160 ? QLatin1Char('i') : grey < 200 ? QLatin1Char('x') : QLatin1Char('#');
            }
        }
        rows << row;
    }
    return rows;
}

void CCaptureTestThread::qDebugImgBasics(const MeasRAzedu *owner, const tImageCopie *image, const QString &label)
{
    if (CFilterQDebug::flag(12) || (!image && CFilterQDebug::flag(30)))
        owner->log(QStringLiteral("Flag%1: ").arg(image || CFilterQDebug::flag(12) ? 12 : 30) + imgBasicsText(image, label));
}

void CCaptureTestThread::qDebugVGAImg(const MeasRAzedu *owner, const tImageCopie *image, const QString &label, bool isOverlay)
{
    if (!image || !CFilterQDebug::flag(12))
        return;
    owner->logFlag(12, label + QStringLiteral(" (every fifth pixel):"));
    for (const QString &row : vgaPicture(image, isOverlay))
        owner->logFlag(12, QLatin1Char('|') + row + QLatin1Char('|'));
}

void CCaptureTestThread::qDebugSnapshot(const MeasRAzedu *owner, const tSnapshot *record)
{
    if (!record || (!CFilterQDebug::flag(12) && !CFilterQDebug::flag(30)))
        return;
    const struct {
        const tImageCopie *image;
        const char *label;
        bool overlay;
    } images[] = {{record->pImageHauteMag, "Snapshot High Mag", false}, {record->pImageBasseMag, "Snapshot Low  Mag", false},
                  {record->pMasqueHauteMag, "Overlay  High Mag", true},  {record->pMasqueBasseMag, "Overlay  Low  Mag", true},
                  {record->pAffichageHauteMag, "Display  High Mag", false}, {record->pAffichageBasseMag, "Display  Low  Mag", false}};
    for (const auto &entry : images)
        qDebugImgBasics(owner, entry.image, QLatin1String(entry.label));
    auto text = [](const char *t) { return t ? QString::fromLatin1(t) : QStringLiteral("NULL"); };
    owner->logFlag(30, QStringLiteral("Camera XML: ") + text(record->pszInfosCamera));
    owner->logFlag(30, QStringLiteral("Camera name: ") + text(record->pszModeleCamera));
    owner->logFlag(30, QStringLiteral("File name: ") + text(record->pszCheminFichier));
    owner->logFlag(30, QStringLiteral("Comment: ") + text(record->pszCommentaire));
    owner->logFlag(30, QStringLiteral("Time stamp: ") + text(record->pszDateCapture));
    for (const auto &entry : images)
        qDebugVGAImg(owner, entry.image, QLatin1String(entry.label), entry.overlay);
}

void CCaptureTestThread::run()
{
    MeasRAzedu *p = m_owner;
    if (!p)
        return;
    m_abort = false;
    const int mode = p->operMode();
    if (mode == 2 || mode == 3)
        m_captureAndTest = mode == 3;
    else
        qWarning().noquote() << p->logPrefix() << "Capture started in mode" << mode << ": only Snapshot and Test are legal";

    p->logFlag(12, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" Start %1").arg(m_captureAndTest ? "Capture and Test" : "Capture only"));
    const bool crashAssumedBefore = APIIsFwCrashAssumed() != 0;
    const int r = APICaptureEtTesteImage(m_captureAndTest ? 1 : 0, p->paramTest());
    p->logFlag(12, CFilterQDebug::timeOfDayStamp() + QStringLiteral(" APICaptureEtTesteImage() returned %1").arg(r));
    if (CFilterQDebug::flag(3)) {
        const QString text = MeasRAzedu::askRamFootPrint(p->isZOV());
        const qlonglong kb = QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).remove(QLatin1Char('k')).remove(QLatin1Char('B')).toLongLong();
        qDebug().noquote() << p->logPrefix() << "Flag3: RAM after" << (m_captureAndTest ? "capture and test:" : "capture:") << kb
                           << "kB, difference" << kb - p->m_lastUsedRamKB << "kB";
        p->m_lastUsedRamKB = kb;
    }
    int errCode = m_captureAndTest ? APIGetErrCodeTest() : -20;
    bool error = false;
    bool haveRecord = false;
    int zoneCount = 0;
    QVector<int> zonePass; // 1 passes, 0 fails, -1 not inspected
    const int etat = GetEtatMicroscope();
    // Gone, or no longer answering (a capture that failed that way makes the library assume a
    // crashed firmware while it runs): the run is dropped, it is no failed test.
    const bool stoppedAnswering = r != 0 && !crashAssumedBefore && APIIsFwCrashAssumed();
    const bool disconnected = !(etat & 1) || stoppedAnswering;
    if (stoppedAnswering)
        qWarning().noquote() << p->logPrefix() << "The probe stopped answering during the capture: dropped";
    else if (r != 0)
        p->log(QStringLiteral("Capture failed (%1), probe state %2, error code %3").arg(r).arg(etat).arg(errCode));
    if (!disconnected) {
        if (r != 0 || m_abort) {
            ArreteVisu();
            error = true;
        } else {
            ArreteVisu();
            // The record the process points to is replaced on its own thread: the pointer is
            // cleared there before the old record goes.
            tSnapshot *fresh = APIGetSnapshot(0);
            if (!fresh) {
                error = true;
                errCode = -1;
            } else if (m_captureAndTest && fresh->eStatusPassFail == 1) {
                error = true;
                errCode = -1;
            } else if (m_captureAndTest && (!fresh->pMasqueHauteMag || !fresh->pMasqueBasseMag)) {
                qWarning().noquote() << p->logPrefix() << "No overlay found although the status is eStatusPassFail"
                                     << fresh->eStatusPassFail;
                error = true;
            }
            if (fresh && !m_captureAndTest) {
                for (tImageCopie **display : {&fresh->pAffichageHauteMag, &fresh->pAffichageBasseMag}) {
                    if (*display)
                        delete[] (*display)->pPixels;
                    delete *display;
                    *display = nullptr;
                }
            }
            if (fresh && !error) {
                haveRecord = true;
                qDebugSnapshot(p, fresh);
                p->createVolatilePictures(fresh);
                zoneCount = fresh->nNbZones;
                if (zoneCount > 0 && fresh->pZones) {
                    for (int i = 0; i < zoneCount; ++i)
                        zonePass << (!fresh->pZones[i].inspectee ? -1 : fresh->pZones[i].passe ? 1 : 0);
                }
            }
            if (fresh) {
                // Kept until the next capture: the previous one is released by the main thread's
                // outcome handler (it clears its pointer first).
                releaseSnapshot(m_previous);
                m_previous = m_snapshot;
                m_snapshot = fresh;
            }
        }
    }
    p->postCaptureOutcome(errCode, error, disconnected, zoneCount, zonePass, haveRecord);
}

// ---------------------------------------------------------------------------------------------
// Firmware update

CFirmwareUpdThread::CFirmwareUpdThread(MeasRAzedu *owner, unsigned char *frameBuffer, int waitLimitMs)
    : m_owner(owner)
    , m_frameBuffer(frameBuffer)
    , m_waitLimitMs(waitLimitMs)
{
    setObjectName(QStringLiteral("Firmware Update"));
    if (owner)
        m_devFile = owner->udevDevRaw() + QStringLiteral("_3");
    else
        qWarning() << "CFirmwareUpdThread without owner";
}

CFirmwareUpdThread::~CFirmwareUpdThread() = default;
