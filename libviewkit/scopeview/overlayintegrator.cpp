#include "overlayintegrator.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <zlib.h>

#include <cmath>

namespace {
const QString drawPrefix = QStringLiteral("OverlayIntegrator::drawInspectionResult (%1)");

// A file-name pattern: "*" any run of characters, "?" one character, "\" makes the next one plain;
// letters compare without regard to case.
bool globMatch(const QString &pattern, int p, const QString &name, int n)
{
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == QLatin1Char('*')) {
            while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
                ++p;
            if (p == pattern.size())
                return true;
            for (int k = n; k <= name.size(); ++k) {
                if (globMatch(pattern, p, name, k))
                    return true;
            }
            return false;
        }
        if (n >= name.size())
            return false;
        if (c == QLatin1Char('?')) {
            ++p, ++n;
            continue;
        }
        QChar plain = c;
        if (c == QLatin1Char('\\') && p + 1 < pattern.size())
            plain = pattern.at(++p);
        if (plain.toCaseFolded() != name.at(n).toCaseFolded())
            return false;
        ++p, ++n;
    }
    return n == name.size();
}
} // namespace

OverlayIntegrator::OverlayIntegrator()
    : QObject(nullptr)
{
}

OverlayIntegrator::~OverlayIntegrator()
{
    reset();
}

void OverlayIntegrator::enterOptions(bool showCentre, bool scratchWidth, bool logResults, bool logDetails, bool logRunTime)
{
    m_ShowCentre = showCentre;
    m_ScratchWidth = scratchWidth;
    m_LogResults = logResults || logDetails;
    m_LogDetails = logDetails;
    m_LogRunTime = logRunTime;
    if (logRunTime) {
        m_RunTime.start();
        traceRunTime(QStringLiteral("EnterOptions() just processed."));
    }
}

void OverlayIntegrator::traceRunTime(const QString &what) const
{
    if (m_LogRunTime)
        qDebug().noquote() << QStringLiteral("RunTime %1 ms: %2").arg(m_RunTime.isValid() ? m_RunTime.elapsed() : 0, 4).arg(what);
}

bool OverlayIntegrator::usableScale(float umPerPixel)
{
    return std::isfinite(umPerPixel) && umPerPixel > 0;
}

QString OverlayIntegrator::escapePattern(const QString &base)
{
    QString escaped;
    for (const QChar c : base) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('\\') || c == QLatin1Char('['))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// ---- inputs ----------------------------------------------------------------------------------

bool OverlayIntegrator::enterAllNeededFilesFromDir(QString dir, QString base)
{
    traceRunTime(QStringLiteral("enterAllNeededFilesFromDir() started."));
    const QString high = getFullFileName(dir, QStringLiteral(".hm.jpg"), base);
    const QString low = getFullFileName(dir, QStringLiteral(".lm.jpg"), base);
    const QString pfr = getFullFileName(dir, QStringLiteral(".pfr.xml"), base);
    QString map = getFullFileName(dir, QStringLiteral(".fmap.pgm"), base);
    const QString packed = getFullFileName(dir, QStringLiteral(".fmap.pgm.gz"), base);
    if (m_LogDetails)
        qDebug().noquote() << "OverlayIntegrator: files found:" << high << low << pfr << map << packed;
    reset();
    // An unpacked map older than its packed file belongs to an earlier result of that name.
    if (!map.isEmpty() && !packed.isEmpty() && QFileInfo(packed).lastModified() > QFileInfo(map).lastModified())
        map.clear();
    const bool unpacked = map.isEmpty() && tryToUnzip(packed);
    const bool highOk = enterRawSnapshot(high, MAGN_HIGH);
    const bool lowOk = enterRawSnapshot(low, MAGN_LOW);
    const bool pfrOk = enterPfrXmlFile(pfr);
    const bool mapOk = unpacked ? enterFeatureMap(m_UnpackedMap, packed) : enterFeatureMapFile(map);
    m_UnpackedMap.clear();
    if (m_LogResults)
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::enterAllNeededFilesFromDir: highMagn %1, lowMagn %2, pfr %3, featureMap %4")
                                  .arg(highOk).arg(lowOk).arg(pfrOk).arg(mapOk);
    traceRunTime(QStringLiteral("enterAllNeededFilesFromDir() finished."));
    return highOk && lowOk && pfrOk && mapOk;
}

QString OverlayIntegrator::getFullFileName(QString dir, QString suffix, QString base)
{
    if (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString pattern = base + escapePattern(suffix);
    QStringList names;
    // A label that begins with a dot (".x", "..%2Fy") gives its files hidden names.
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (globMatch(pattern, 0, name, 0))
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names.isEmpty() ? QString() : dir + QLatin1Char('/') + names.first();
}

bool OverlayIntegrator::tryToUnzip(QString gzFileName)
{
    const QString prefix = QStringLiteral("OverlayIntegrator::tryToUnzip (\"%1\"): %2").arg(gzFileName);
    if (gzFileName.isEmpty()) {
        qDebug().noquote() << prefix.arg(QStringLiteral("Missing ZipFileName."));
        return false;
    }
    if (!QFileInfo(gzFileName).isFile()) {
        qDebug().noquote() << prefix.arg(QStringLiteral("ZipFile not found."));
        return false;
    }
    if (!gzFileName.endsWith(QLatin1String(".gz"))) {
        qDebug().noquote() << prefix.arg(QStringLiteral("Bad extension. Expected: \".gz\"."));
        return false;
    }
    traceRunTime(QStringLiteral("tryToUnzip() started."));
    systemCallUnzip(gzFileName);
    const bool exists = !m_UnpackedMap.isEmpty();
    if (m_LogResults || m_LogRunTime)
        qDebug().noquote() << prefix.arg(exists ? QStringLiteral("unpacked.") : QStringLiteral("unpacking FAILED."));
    return exists;
}

// Unpacks in process into memory (unpackedMap()), which takes the map only when the whole
// stream decoded to the size of a feature map: a damaged or cut file gives no short map.
bool OverlayIntegrator::systemCallUnzip(QString gzFileName)
{
    m_UnpackedMap.clear();
    QFile in(gzFileName);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "OverlayIntegrator::systemCallUnzip: cannot open" << gzFileName;
        return true;
    }
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return true;
    QByteArray input(64 * 1024, Qt::Uninitialized);
    QByteArray output(256 * 1024, Qt::Uninitialized);
    QByteArray unpacked;
    int status = Z_OK;
    bool failed = false;
    while (status != Z_STREAM_END && !failed) {
        const qint64 got = in.read(input.data(), input.size());
        if (got <= 0)
            break; // the stream ends before its end mark: cut
        stream.next_in = reinterpret_cast<Bytef *>(input.data());
        stream.avail_in = uInt(got);
        while (stream.avail_in > 0 && status != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef *>(output.data());
            stream.avail_out = uInt(output.size());
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                failed = true;
                break;
            }
            const qint64 produced = output.size() - qint64(stream.avail_out);
            if (unpacked.size() + produced > MaxUnpackedMapSize) {
                failed = true;
                break;
            }
            unpacked.append(output.constData(), int(produced));
            if (status == Z_BUF_ERROR && produced == 0)
                break;
        }
    }
    inflateEnd(&stream);
    if (failed || status != Z_STREAM_END || unpacked.size() < FeatureMapSize) {
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::systemCallUnzip (\"%1\"): not a complete feature map (%2 bytes unpacked).")
                                  .arg(gzFileName)
                                  .arg(unpacked.size());
        return true;
    }
    m_UnpackedMap = unpacked;
    return true;
}

bool OverlayIntegrator::enterRawSnapshot(const QImage &image, MagnificationType magnification)
{
    if (image.isNull() || image.size() != QSize(640, 480) || (magnification != MAGN_HIGH && magnification != MAGN_LOW)) {
        if (m_LogResults)
            qDebug().noquote() << QStringLiteral("OverlayIntegrator::enterRawSnapshot: refused (%1 x %2, magnification %3).")
                                      .arg(image.width()).arg(image.height()).arg(int(magnification));
        return false;
    }
    auto *copy = new QImage(image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32));
    if (m_LogResults && image.format() != QImage::Format_RGB32)
        qDebug().noquote() << "OverlayIntegrator::enterRawSnapshot: converted from format" << int(image.format());
    QImage *&slot = magnification == MAGN_HIGH ? m_Img_Clip_Raw_s1_VGA : m_Img_Pnrm_Raw_s2_VGA;
    delete slot;
    slot = copy;
    return true;
}

bool OverlayIntegrator::enterRawSnapshot(QString fileName, MagnificationType magnification)
{
    if (fileName.isEmpty())
        return false;
    QImageReader reader(fileName);
    // The size is known before decoding: a picture of another size is not decoded at all.
    if (reader.size().isValid() && reader.size() != QSize(640, 480)) {
        if (m_LogResults)
            qDebug().noquote() << "OverlayIntegrator::enterRawSnapshot: refused" << fileName << reader.size();
        return false;
    }
    const QImage image = reader.read();
    if (m_LogDetails && !image.isNull())
        qDebug().noquote() << "OverlayIntegrator::enterRawSnapshot:" << fileName << "depth" << image.depth();
    return !image.isNull() && enterRawSnapshot(image, magnification);
}

bool OverlayIntegrator::enterRawSnapshot(QByteArray encoded, MagnificationType magnification)
{
    QImage image;
    return image.loadFromData(encoded) && enterRawSnapshot(image, magnification);
}

bool OverlayIntegrator::enterFeatureMapFile(QString fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("ERROR: Could not open featureMap: %1").arg(fileName);
        return false;
    }
    // Only the last codes are the map: a header of any length before them is skipped.
    const qint64 size = file.size();
    if (size > FeatureMapSize)
        file.seek(size - FeatureMapSize);
    return enterFeatureMap(file.read(FeatureMapSize), fileName);
}

bool OverlayIntegrator::enterFeatureMap(const QByteArray &map, const QString &from)
{
    m_FeatureMap = map.right(FeatureMapSize);
    if (m_LogDetails)
        qDebug().noquote() << "OverlayIntegrator::enterFeatureMapFile:" << from << m_FeatureMap.size() << "of" << FeatureMapSize << "bytes";
    return m_FeatureMap.size() == FeatureMapSize;
}

bool OverlayIntegrator::enterPfrXmlFile(QString fileName)
{
    PfrXmlReader reader;
    reader.enterOptions(m_LogResults, m_LogDetails);
    m_PfrData = reader.readFromFile(fileName);
    return m_PfrData.valid;
}

bool OverlayIntegrator::enterPfrXmlString(QString xml)
{
    PfrXmlReader reader;
    reader.enterOptions(m_LogResults, m_LogDetails);
    m_PfrData = reader.readFromString(xml);
    return m_PfrData.valid;
}

bool OverlayIntegrator::enterZones(QList<ZONE> zones)
{
    m_PfrData.zones = zones;
    m_PfrData.valid = true;
    return true;
}

void OverlayIntegrator::reset()
{
    m_DeletedImages.clear();
    const std::pair<QImage **, const char *> all[] = {
        {&m_Img_Clip_Raw_s1_VGA, "m_Img_Clip_Raw_s1_VGA"},     {&m_Img_Clip_DC_s1_VGA, "m_Img_Clip_DC_s1_VGA"},
        {&m_Img_Clip_DC_s2_QVGA, "m_Img_Clip_DC_s2_QVGA"},     {&m_Img_Clip_DC_s4_QQVGA, "m_Img_Clip_DC_s4_QQVGA"},
        {&m_Img_Clip_DCS_s1_VGA, "m_Img_Clip_DCS_s1_VGA"},     {&m_Img_Clip_DCS_s2_QVGA, "m_Img_Clip_DCS_s2_QVGA"},
        {&m_Img_Clip_DCS_s4_QQVGA, "m_Img_Clip_DCS_s4_QQVGA"}, {&m_Img_Clip_DCSZ_s1_VGA, "m_Img_Clip_DCSZ_s1_VGA"},
        {&m_Img_Clip_DCSZ_s2_QVGA, "m_Img_Clip_DCSZ_s2_QVGA"}, {&m_Img_Clip_DCSZ_s4_QQVGA, "m_Img_Clip_DCSZ_s4_QQVGA"},
        {&m_Img_Pnrm_Raw_s2_VGA, "m_Img_Pnrm_Raw_s2_VGA"},     {&m_Img_Pnrm_DC_s2_VGA, "m_Img_Pnrm_DC_s2_VGA"},
        {&m_Img_Pnrm_DC_s4_QVGA, "m_Img_Pnrm_DC_s4_QVGA"},     {&m_Img_Pnrm_DC_s8_QQVGA, "m_Img_Pnrm_DC_s8_QQVGA"},
        {&m_Img_Pnrm_DCS_s2_VGA, "m_Img_Pnrm_DCS_s2_VGA"},     {&m_Img_Pnrm_DCS_s4_QVGA, "m_Img_Pnrm_DCS_s4_QVGA"},
        {&m_Img_Pnrm_DCS_s8_QQVGA, "m_Img_Pnrm_DCS_s8_QQVGA"}, {&m_Img_Pnrm_DCSZ_s2_VGA, "m_Img_Pnrm_DCSZ_s2_VGA"},
        {&m_Img_Pnrm_DCSZ_s4_QVGA, "m_Img_Pnrm_DCSZ_s4_QVGA"}, {&m_Img_Pnrm_DCSZ_s8_QQVGA, "m_Img_Pnrm_DCSZ_s8_QQVGA"},
    };
    for (const auto &slot : all)
        resetImage(slot.first, QString::fromLatin1(slot.second));
    if (m_LogResults)
        qDebug().noquote() << QStringLiteral("%1 out of 20 QImage* (m_Img_Clip_* and m_Img_Pnrm_*) are now deleted.").arg(m_DeletedImages.size());
}

void OverlayIntegrator::resetImage(QImage **slot, QString slotName)
{
    if (!slot)
        return;
    QString what;
    if (!*slot) {
        what = QStringLiteral("empty");
    } else if (m_DeletedImages.contains(*slot)) {
        what = QStringLiteral("already deleted");
    } else {
        m_DeletedImages.append(*slot);
        delete *slot;
        what = QStringLiteral("deleted");
    }
    *slot = nullptr;
    if (m_LogDetails)
        qDebug().noquote() << "OverlayIntegrator::resetImage" << slotName << what;
}

// ---- drawing ---------------------------------------------------------------------------------

QPixmap OverlayIntegrator::getIntegrated(ImageSizeType size, MagnificationType magnification)
{
    traceRunTime(QStringLiteral("getIntegrated (%1) started.").arg(toStr(size, magnification)));
    QPixmap pixmap = getDestPixmap(size, magnification);
    if (pixmap.isNull()) {
        if (drawInspectionResult(size, magnification))
            pixmap = getDestPixmap(size, magnification);
    } else if (m_LogResults) {
        qDebug().noquote() << QStringLiteral("::getIntegrated (%1):Image was already calculated. Fine.").arg(toStr(size, magnification));
    }
    traceRunTime(QStringLiteral("getIntegrated (%1) finished.").arg(toStr(size, magnification)));
    return pixmap;
}

QPixmap OverlayIntegrator::getDestPixmap(ImageSizeType size, MagnificationType magnification)
{
    QImage **slot = get_pDstImage(size, magnification, OVRL_DCSZ);
    return slot && *slot ? QPixmap::fromImage(**slot) : QPixmap();
}

QPixmap OverlayIntegrator::getRawOriginal(ImageSizeType size, MagnificationType magnification)
{
    const QImage *raw = magnification == MAGN_HIGH ? m_Img_Clip_Raw_s1_VGA : magnification == MAGN_LOW ? m_Img_Pnrm_Raw_s2_VGA : nullptr;
    if (!raw)
        return QPixmap();
    switch (size) {
    case SIZE_VGA:
        return QPixmap::fromImage(*raw);
    case SIZE_QVGA:
        return QPixmap::fromImage(raw->scaled(320, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    case SIZE_QQVGA:
        return QPixmap::fromImage(raw->scaled(160, 120, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return QPixmap();
}

bool OverlayIntegrator::drawInspectionResult(ImageSizeType size, MagnificationType magnification)
{
    const QString prefix = drawPrefix.arg(toStr(size, magnification));
    if (!m_Img_Pnrm_Raw_s2_VGA) {
        qDebug().noquote() << prefix + QStringLiteral(": FAILED (Missing LowMagn image).");
        return false;
    }
    if (m_FeatureMap.isEmpty()) {
        qDebug().noquote() << prefix + QStringLiteral(": FAILED (Missing FeatureMap).");
        return false;
    }
    if (size == SIZE_VGA && !m_Img_Clip_Raw_s1_VGA) {
        qDebug().noquote() << prefix + QStringLiteral(": FAILED (Missing HighMagn image).");
        return false;
    }
    const float lx = m_PfrData.magnLow.xGlassPix, ly = m_PfrData.magnLow.yGlassPix;
    const QPoint centre(std::isfinite(lx) ? int(lx + 0.5f) : 0, std::isfinite(ly) ? int(ly + 0.5f) : 0);
    if (!drawBaseFeatures()) {
        qDebug().noquote() << prefix + QStringLiteral(": drawBaseFeatures(..) FAILED.");
        return false;
    }
    const auto put = [this](QImage *&slot, QImage *image) {
        if (slot != image)
            delete slot;
        slot = image;
    };
    switch (size) {
    case SIZE_VGA:
        break;
    case SIZE_QVGA:
        put(m_Img_Clip_DC_s2_QVGA, imgCropVgaToQvga(m_Img_Pnrm_DC_s2_VGA, centre));
        put(m_Img_Pnrm_DC_s4_QVGA, imgDigZoomOut(m_Img_Pnrm_DC_s2_VGA, ZOOM_OUT_2));
        if (!m_Img_Clip_DC_s2_QVGA || !m_Img_Pnrm_DC_s4_QVGA) {
            qDebug().noquote() << prefix + QStringLiteral(": Providing the raw QVGA images FAILED");
            return false;
        }
        break;
    case SIZE_QQVGA:
        put(m_Img_Clip_DC_s2_QVGA, imgCropVgaToQvga(m_Img_Pnrm_DC_s2_VGA, centre));
        put(m_Img_Clip_DC_s4_QQVGA, imgDigZoomOut(m_Img_Clip_DC_s2_QVGA, ZOOM_OUT_2));
        put(m_Img_Pnrm_DC_s8_QQVGA, imgDigZoomOut(m_Img_Pnrm_DC_s2_VGA, ZOOM_OUT_4));
        if (!m_Img_Clip_DC_s4_QQVGA || !m_Img_Pnrm_DC_s8_QQVGA) {
            qDebug().noquote() << prefix + QStringLiteral(": Providing the raw QQVGA images FAILED");
            return false;
        }
        break;
    default:
        qDebug().noquote() << prefix + QStringLiteral(": Illegal image size (Legal: VGA / QVGA / QQVGA");
        return false;
    }
    if (!drawScratches(size)) {
        qDebug().noquote() << prefix + QStringLiteral(": Drawing the scratches FAILED");
        return false;
    }
    if (!drawZones(size)) {
        qDebug().noquote() << prefix + QStringLiteral(": Drawing the zone circles FAILED");
        return false;
    }
    if (m_LogDetails)
        qDebugFMapsAndImages(QStringLiteral("At the end of %1:").arg(prefix));
    return true;
}

bool OverlayIntegrator::drawBaseFeatures()
{
    const QString prefix = QStringLiteral("OverlayIntegrator::drawBaseFeatures()");
    if (!m_Img_Pnrm_Raw_s2_VGA) {
        qDebug().noquote() << prefix + QStringLiteral(": ERROR: Missing lowMagn raw image.");
        return false;
    }
    if (!m_Img_Clip_Raw_s1_VGA) {
        qDebug().noquote() << prefix + QStringLiteral(": ERROR: Missing highMagn raw image.");
        return false;
    }
    if (m_Img_Pnrm_DC_s2_VGA && m_Img_Clip_DC_s1_VGA) {
        if (m_LogDetails)
            qDebug().noquote() << prefix + QStringLiteral(": Already drawn earlier.");
        return true;
    }
    traceRunTime(QStringLiteral("drawBaseFeatures() started."));
    defineFeatureColorList();
    delete m_Img_Pnrm_DC_s2_VGA;
    delete m_Img_Clip_DC_s1_VGA;
    m_Img_Pnrm_DC_s2_VGA = new QImage(m_Img_Pnrm_Raw_s2_VGA->copy());
    m_Img_Clip_DC_s1_VGA = new QImage(m_Img_Clip_Raw_s1_VGA->copy());
    const MAGN &high = m_PfrData.magnHigh;
    const MAGN &low = m_PfrData.magnLow;
    const float fx = 2 * low.xGlassPix - high.xGlassPix + 0.5f;
    const float fy = 2 * low.yGlassPix - high.yGlassPix + 0.5f;
    // A centre that is no number or far outside the picture places the enlarged pixels nowhere.
    const int dx = std::isfinite(fx) && std::fabs(fx) < 1e6f ? int(fx) : 1 << 24;
    const int dy = std::isfinite(fy) && std::fabs(fy) < 1e6f ? int(fy) : 1 << 24;
    const auto *codes = reinterpret_cast<const uchar *>(m_FeatureMap.constData());
    // A map shorter than a whole one colours only the pixels it covers.
    const int pixels = int(qMin<qint64>(m_FeatureMap.size() / 2, 640 * 480));
    const QRgb unknown = qRgb(200, 255, 200);
    QImage &lowPicture = *m_Img_Pnrm_DC_s2_VGA;
    QImage &highPicture = *m_Img_Clip_DC_s1_VGA;
    for (int k = 0; k < pixels; ++k) {
        const int code = codes[2 * k] + 256 * codes[2 * k + 1];
        if (code < 2)
            continue;
        // Codes beyond the colour list belong to no feature of the result.
        const QRgb colour = code < m_FeatureColors.size() ? m_FeatureColors.at(code) : unknown;
        const int c = k % 640, r = k / 640;
        reinterpret_cast<QRgb *>(lowPicture.scanLine(r))[c] = colour;
        for (int y = 2 * r - dy; y <= 2 * r - dy + 1; ++y) {
            if (y < 0 || y >= 480)
                continue;
            auto *line = reinterpret_cast<QRgb *>(highPicture.scanLine(y));
            for (int x = 2 * c - dx; x <= 2 * c - dx + 1; ++x) {
                if (x >= 0 && x < 640)
                    line[x] = colour;
            }
        }
    }
    traceRunTime(QStringLiteral("drawBaseFeatures() finished."));
    return true;
}

void OverlayIntegrator::defineFeatureColorList()
{
    int maxLabel = -1;
    for (const FEATURE &f : m_PfrData.features)
        maxLabel = qMax(maxLabel, f.label);
    // Labels are codes of 16 bits in the map: larger ones colour nothing.
    maxLabel = qMin(maxLabel, 0xffff);
    m_FeatureColors = QVector<QRgb>(maxLabel + 1, qRgb(200, 255, 200));
    for (const FEATURE &f : m_PfrData.features) {
        if (f.label < 0 || f.label > maxLabel)
            continue;
        QRgb colour;
        if (!f.passes)
            colour = qRgb(255, 0, 0);
        else if (f.kind == 2 || (f.kind == 1 && f.isChip))
            colour = qRgb(255, 255, 0);
        else
            colour = qRgb(0, 0, 255);
        m_FeatureColors[f.label] = colour;
        if (m_LogDetails)
            qDebug().noquote() << QStringLiteral("Feature colour [%1] = %2").arg(f.label).arg(QColor(colour).name());
    }
}

bool OverlayIntegrator::drawScratches(ImageSizeType size)
{
    bool ok = true;
    for (MagnificationType m : {MAGN_HIGH, MAGN_LOW}) {
        ok = drawScratches(get_SrcImage(size, m, OVRL_DCS), get_pDstImage(size, m, OVRL_DCS), get_Centrum(size, m),
                           get_umPerPixel(size, m))
             && ok;
    }
    return ok;
}

bool OverlayIntegrator::drawScratches(QImage *source, QImage **slot, QPointF centre, float umPerPixel)
{
    if (!source || !slot) {
        delete source;
        return false;
    }
    bool began = false;
    {
        QPainter painter;
        began = painter.begin(source);
        if (began && !usableScale(umPerPixel)) {
            // No scale, no geometry: the picture keeps its feature pixels only.
            qDebug().noquote() << QStringLiteral("OverlayIntegrator::drawScratches: no scale (%1 um/pixel): no lines drawn.").arg(umPerPixel);
        } else if (began) {
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal x = centre.x(), y = centre.y();
            if (m_ShowCentre) {
                drawLine(painter, Qt::cyan, QPointF(x + 3, y + 3), QPointF(x - 3, y - 3), 0);
                drawLine(painter, Qt::cyan, QPointF(x + 3, y - 3), QPointF(x - 3, y + 3), 0);
            }
            // The result's y axis points up unless it says down; the picture's points down.
            const qreal ySign = m_PfrData.yAxisDown ? 1 : -1;
            for (const FEATURE &f : m_PfrData.features) {
                if (f.kind != 2)
                    continue;
                const QPointF from(x + f.x1UM / umPerPixel, y + ySign * f.y1UM / umPerPixel);
                const QPointF to(x + f.x2UM / umPerPixel, y + ySign * f.y2UM / umPerPixel);
                drawLine(painter, f.passes ? Qt::yellow : Qt::red, from, to, m_ScratchWidth ? f.widthUM / umPerPixel : 0);
                if (m_LogResults)
                    qDebug().noquote() << "OverlayIntegrator: scratch" << f.label << from << to << (f.passes ? "passes" : "fails");
            }
        }
        if (began)
            painter.end();
    }
    delete *slot;
    *slot = source;
    return began;
}

bool OverlayIntegrator::drawZones(ImageSizeType size)
{
    bool ok = true;
    for (MagnificationType m : {MAGN_HIGH, MAGN_LOW}) {
        ok = drawZones(get_SrcImage(size, m, OVRL_DCSZ), get_pDstImage(size, m, OVRL_DCSZ), get_Centrum(size, m),
                       get_umPerPixel(size, m))
             && ok;
    }
    return ok;
}

bool OverlayIntegrator::drawZones(QImage *source, QImage **slot, QPointF centre, float umPerPixel)
{
    if (!source || !slot) {
        delete source;
        return false;
    }
    QPainter painter;
    if (!painter.begin(source)) {
        delete *slot;
        *slot = source;
        return false;
    }
    if (!usableScale(umPerPixel)) {
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::drawZones: no scale (%1 um/pixel): no circles drawn.").arg(umPerPixel);
    } else {
        const float twice = 2 * umPerPixel;
        for (const ZONE &zone : m_PfrData.zones)
            drawCircle(painter, Qt::black, centre, zone.outerDiameterUM / twice);
        drawCircle(painter, Qt::white, centre, m_PfrData.coreDiameterUM / twice);
        drawCircle(painter, Qt::yellow, centre, m_PfrData.claddingDiameterUM / twice);
    }
    painter.end();
    delete *slot;
    *slot = source;
    return true;
}

void OverlayIntegrator::drawLine(QPainter &painter, QColor colour, QPointF from, QPointF to, float width)
{
    painter.setPen(QPen(QBrush(colour), qreal(width), Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.drawLine(from, to);
}

void OverlayIntegrator::drawCircle(QPainter &painter, QColor colour, QPointF centre, float radius)
{
    painter.setPen(QPen(colour, 0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

QImage *OverlayIntegrator::imgCropVgaToQvga(QImage *source, QPoint centre)
{
    if (!source)
        return nullptr;
    // Pixels outside the source are black.
    auto *image = new QImage(source->copy(centre.x() - 160, centre.y() - 120, 320, 240));
    if (m_LogDetails)
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::imgCropVgaToQvga: left %1, top %2, %3 x %4")
                                  .arg(centre.x() - 160).arg(centre.y() - 120).arg(image->width()).arg(image->height());
    return image;
}

QImage *OverlayIntegrator::imgDigZoomOut(QImage *source, ZoomFactorType factor)
{
    if (!source) {
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::imgDigZoomOut(): ERROR: %1").arg(QStringLiteral("srcImage == NULL."));
        return nullptr;
    }
    if (factor != ZOOM_OUT_2 && factor != ZOOM_OUT_4) {
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::imgDigZoomOut(): ERROR: %1").arg(QStringLiteral("Illegal zoomFactor. Using 1:1"));
        return new QImage(source->copy());
    }
    const int d = factor == ZOOM_OUT_2 ? 2 : 4;
    auto *image = new QImage(source->scaled(source->width() / d, source->height() / d, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (m_LogDetails)
        qDebug().noquote() << "OverlayIntegrator::imgDigZoomOut: factor" << d << image->size();
    return image;
}

QPointF OverlayIntegrator::get_Centrum(ImageSizeType size, MagnificationType magnification) const
{
    const MAGN &high = m_PfrData.magnHigh;
    const MAGN &low = m_PfrData.magnLow;
    const bool isHigh = magnification == MAGN_HIGH;
    switch (size) {
    case SIZE_VGA:
        return isHigh ? QPointF(high.xGlassPix, high.yGlassPix) : QPointF(low.xGlassPix, low.yGlassPix);
    case SIZE_QVGA:
        return isHigh ? QPointF(160, 120) : QPointF(low.xGlassPix * 0.5, low.yGlassPix * 0.5);
    case SIZE_QQVGA:
        return isHigh ? QPointF(80, 60) : QPointF(low.xGlassPix * 0.25, low.yGlassPix * 0.25);
    }
    return QPointF(0, 0);
}

float OverlayIntegrator::get_umPerPixel(ImageSizeType size, MagnificationType magnification) const
{
    const bool isHigh = magnification == MAGN_HIGH;
    const float low = m_PfrData.magnLow.umPerPixel;
    switch (size) {
    case SIZE_VGA:
        return isHigh ? m_PfrData.magnHigh.umPerPixel : low;
    case SIZE_QVGA:
        return isHigh ? low : low * 2;
    case SIZE_QQVGA:
        return isHigh ? low * 2 : low * 4;
    }
    return 1000;
}

QImage *OverlayIntegrator::get_SrcImage(ImageSizeType size, MagnificationType magnification, OverlayType overlay)
{
    if (overlay != OVRL_DCS && overlay != OVRL_DCSZ)
        return nullptr;
    QImage **from = get_pDstImage(size, magnification, overlay == OVRL_DCS ? OVRL_DC : OVRL_DCS);
    return from && *from ? new QImage((*from)->copy()) : nullptr;
}

QImage **OverlayIntegrator::get_pDstImage(ImageSizeType size, MagnificationType magnification, OverlayType overlay)
{
    const bool isHigh = magnification == MAGN_HIGH;
    if (magnification != MAGN_HIGH && magnification != MAGN_LOW)
        return nullptr;
    switch (size) {
    case SIZE_VGA:
        switch (overlay) {
        case OVRL_DC: return isHigh ? &m_Img_Clip_DC_s1_VGA : &m_Img_Pnrm_DC_s2_VGA;
        case OVRL_DCS: return isHigh ? &m_Img_Clip_DCS_s1_VGA : &m_Img_Pnrm_DCS_s2_VGA;
        case OVRL_DCSZ: return isHigh ? &m_Img_Clip_DCSZ_s1_VGA : &m_Img_Pnrm_DCSZ_s2_VGA;
        }
        break;
    case SIZE_QVGA:
        switch (overlay) {
        case OVRL_DC: return isHigh ? &m_Img_Clip_DC_s2_QVGA : &m_Img_Pnrm_DC_s4_QVGA;
        case OVRL_DCS: return isHigh ? &m_Img_Clip_DCS_s2_QVGA : &m_Img_Pnrm_DCS_s4_QVGA;
        case OVRL_DCSZ: return isHigh ? &m_Img_Clip_DCSZ_s2_QVGA : &m_Img_Pnrm_DCSZ_s4_QVGA;
        }
        break;
    case SIZE_QQVGA:
        switch (overlay) {
        case OVRL_DC: return isHigh ? &m_Img_Clip_DC_s4_QQVGA : &m_Img_Pnrm_DC_s8_QQVGA;
        case OVRL_DCS: return isHigh ? &m_Img_Clip_DCS_s4_QQVGA : &m_Img_Pnrm_DCS_s8_QQVGA;
        case OVRL_DCSZ: return isHigh ? &m_Img_Clip_DCSZ_s4_QQVGA : &m_Img_Pnrm_DCSZ_s8_QQVGA;
        }
        break;
    }
    return nullptr;
}

QImage *OverlayIntegrator::makeFMapVisible(QByteArray map)
{
    auto *image = new QImage(640, 480, QImage::Format_RGB32);
    image->fill(qRgb(30, 30, 30));
    if (map.size() < FeatureMapSize) {
        qDebug().noquote() << QStringLiteral("OverlayIntegrator::makeFMapVisible: map of %1 bytes, at least %2 needed.").arg(map.size()).arg(FeatureMapSize);
        return image;
    }
    const auto *codes = reinterpret_cast<const uchar *>(map.constData()) + (map.size() - FeatureMapSize);
    int cladding = 0, features = 0;
    for (int k = 0; k < 640 * 480; ++k) {
        const int code = codes[2 * k] + 256 * codes[2 * k + 1];
        if (code == 1)
            image->setPixel(k % 640, k / 640, qRgb(255, 255, 0)), ++cladding;
        else if (code >= 2)
            image->setPixel(k % 640, k / 640, qRgb(255, 128, 128)), ++features;
    }
    qDebug().noquote() << QStringLiteral("OverlayIntegrator::makeFMapVisible: %1 cladding and %2 feature pixels.").arg(cladding).arg(features);
    return image;
}

QString OverlayIntegrator::toStr(ImageSizeType size)
{
    switch (size) {
    case SIZE_VGA: return QStringLiteral("  VGA");
    case SIZE_QVGA: return QStringLiteral(" QVGA");
    case SIZE_QQVGA: return QStringLiteral("QQVGA");
    }
    return QStringLiteral("  ???");
}

QString OverlayIntegrator::toStr(ImageSizeType size, MagnificationType magnification)
{
    return toStr(size) + QStringLiteral(", ") + (magnification == MAGN_LOW ? QStringLiteral(" LOW") : QStringLiteral("HIGH"));
}

QString OverlayIntegrator::sImg(const QImage *image)
{
    return image ? QStringLiteral("val") : QStringLiteral("---");
}

void OverlayIntegrator::qDebugFMapsAndImages(QString title)
{
    qDebug().noquote() << title;
    qDebug().noquote() << QStringLiteral("        Raw  DC   DCS  DCSZ");
    qDebug().noquote() << QStringLiteral("Clip VGA  %1  %2  %3  %4").arg(sImg(m_Img_Clip_Raw_s1_VGA), sImg(m_Img_Clip_DC_s1_VGA), sImg(m_Img_Clip_DCS_s1_VGA), sImg(m_Img_Clip_DCSZ_s1_VGA));
    qDebug().noquote() << QStringLiteral("Clip QVGA      %1  %2  %3").arg(sImg(m_Img_Clip_DC_s2_QVGA), sImg(m_Img_Clip_DCS_s2_QVGA), sImg(m_Img_Clip_DCSZ_s2_QVGA));
    qDebug().noquote() << QStringLiteral("Clip QQVGA     %1  %2  %3").arg(sImg(m_Img_Clip_DC_s4_QQVGA), sImg(m_Img_Clip_DCS_s4_QQVGA), sImg(m_Img_Clip_DCSZ_s4_QQVGA));
    qDebug().noquote() << QStringLiteral("Pnrm VGA  %1  %2  %3  %4").arg(sImg(m_Img_Pnrm_Raw_s2_VGA), sImg(m_Img_Pnrm_DC_s2_VGA), sImg(m_Img_Pnrm_DCS_s2_VGA), sImg(m_Img_Pnrm_DCSZ_s2_VGA));
    qDebug().noquote() << QStringLiteral("Pnrm QVGA      %1  %2  %3").arg(sImg(m_Img_Pnrm_DC_s4_QVGA), sImg(m_Img_Pnrm_DCS_s4_QVGA), sImg(m_Img_Pnrm_DCSZ_s4_QVGA));
    qDebug().noquote() << QStringLiteral("Pnrm QQVGA     %1  %2  %3").arg(sImg(m_Img_Pnrm_DC_s8_QQVGA), sImg(m_Img_Pnrm_DCS_s8_QQVGA), sImg(m_Img_Pnrm_DCSZ_s8_QQVGA));
}
