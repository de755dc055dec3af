#include "razeduimageprovider.h"

#include "instrroot.h"
#include "liveimagesegment.h"
#include "overlayintegrator.h"
#include "remotecommandparser.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QPixmapCache>
#include <QUrl>

namespace {
const QString storageRoot = QStringLiteral("/norv/datafs/external/storage");
} // namespace

RAzeduImageProvider::RAzeduImageProvider(bool forZOV)
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
    , m_forZOV(forZOV)
    , m_imageFormat(QStringLiteral("PGM"))
{
    m_sharedMemory.setKey(LiveImageSegment::keyFor(forZOV ? QStringLiteral("ZOV") : QStringLiteral("RAZEDU")));
    if (attachSegment())
        qDebug().noquote() << "Attached to shared memory segment:" << m_sharedMemory.key();
    else
        qCritical().noquote() << "RAzeduImageProvider Error:" << m_sharedMemory.errorString();
    QPixmapCache::clear();
    QPixmapCache::setCacheLimit(1024);
    m_OI = new OverlayIntegrator;
    m_OI->enterOptions(false, false, false, false, false);
}

RAzeduImageProvider::~RAzeduImageProvider()
{
    if (m_sharedMemory.isAttached())
        m_sharedMemory.detach();
    delete m_OI;
}

// Attaches read-only and learns the picture's size from its header. A segment that is not there
// yet (the measurement process makes it) is tried again on the next live request.
bool RAzeduImageProvider::attachSegment()
{
    if (!m_sharedMemory.isAttached() && !m_sharedMemory.attach(QSharedMemory::ReadOnly))
        return false;
    if (m_imageSize == 0)
        m_imageSize = calculateImageSize();
    return true;
}

QString RAzeduImageProvider::volatileDirectory() const
{
    return InstrumentRoot::path(QStringLiteral("/var/tmp/") + (m_forZOV ? QStringLiteral("zov") : QStringLiteral("razedu")))
           + QLatin1Char('/');
}

int RAzeduImageProvider::calculateImageSize()
{
    QByteArray magic;
    int bytesPerPixel = 0;
    if (m_imageFormat == QLatin1String("PPM")) {
        magic = "P6", bytesPerPixel = 3;
    } else if (m_imageFormat == QLatin1String("PGM")) {
        magic = "P5", bytesPerPixel = 1;
    } else {
        qDebug().noquote() << "Unknown Image Format:" << m_imageFormat;
        return 0;
    }
    if (!m_sharedMemory.isAttached())
        return 0;
    // Never more than the attached segment holds.
    const int probe = qMin(int(LiveImageSegment::ProbeSize), m_sharedMemory.size());
    const bool locked = m_sharedMemory.lock();
    const QByteArray head(static_cast<const char *>(m_sharedMemory.constData()), qMax(probe, 0));
    if (locked)
        m_sharedMemory.unlock();
    const QStringList pieces = QString::fromLatin1(head).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (pieces.size() <= 3 || pieces.first() != QLatin1String(magic)) {
        qDebug().noquote() << "RAzeduImageProvider: Invalid magic number (" << pieces.value(0).left(20) << ")  for PPM image format!)";
        return 0;
    }
    qint64 headerSize = magic.size() + 1;
    QList<quint32> numbers;
    for (int i = 1; i < pieces.size() && numbers.size() < 3; ++i) {
        const QString &piece = pieces.at(i);
        headerSize += piece.size() + 1;
        if (piece.startsWith(QLatin1Char('#')))
            continue;
        bool ok = false;
        const quint32 value = piece.trimmed().toUInt(&ok);
        if (!ok)
            return 0;
        numbers << value;
    }
    if (numbers.size() < 3)
        return 0;
    qint64 imageSize = qint64(bytesPerPixel) * numbers.at(0) * numbers.at(1);
    if (imageSize != 0)
        imageSize += headerSize;
    qDebug().noquote() << "RAzeduImageProvider: magic" << magic << "width" << numbers.at(0) << "height" << numbers.at(1)
                       << "max" << numbers.at(2) << "header" << headerSize << "image" << imageSize;
    // A header that describes more than the segment holds would be read past its end.
    if (imageSize > m_sharedMemory.size()) {
        qWarning().noquote() << "RAzeduImageProvider: the picture of" << imageSize << "bytes does not fit the segment of"
                             << m_sharedMemory.size() << "bytes";
        return 0;
    }
    return int(imageSize);
}

bool RAzeduImageProvider::isSameAsLast(QString pfrPath)
{
    const QFileInfo info(pfrPath);
    const QString path = info.absoluteFilePath();
    const QString time = info.exists() ? info.lastModified().toString() : QString();
    const bool same = path == m_lastPfrPath && time == m_lastPfrTime;
    m_lastPfrPath = path;
    m_lastPfrTime = time;
    return same;
}

QStringList RAzeduImageProvider::quotedSplit(QString text, QChar separator)
{
    if (!text.contains(QLatin1Char('"')))
        return text.split(separator);
    QStringList pieces;
    text += separator;
    bool quoted = false;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            QString piece = text.left(i).trimmed();
            if (piece.size() >= 2 && piece.startsWith(QLatin1Char('"')) && piece.endsWith(QLatin1Char('"')))
                piece = piece.mid(1, piece.size() - 2);
            pieces << piece;
            text.remove(0, i + 1);
            i = 0;
            continue;
        }
        ++i;
    }
    return pieces;
}

QString RAzeduImageProvider::storedImageId(const QString &magnification, const QString &overlay, const QString &size,
                                           const QString &project, const QString &storageName, const QString &counter)
{
    const auto encodedTwice = [](const QString &name) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QUrl::toPercentEncoding(name))));
    };
    return QStringLiteral("storedImage.%1.%2.%3.\"%4\".\"%5\".%6")
        .arg(magnification, overlay, size, encodedTwice(project), encodedTwice(storageName), counter);
}

bool RAzeduImageProvider::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 255)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString RAzeduImageProvider::storedBase(const QString &directory, const QString &shownName, const QString &ending)
{
    // A label never holds a control character: such a name names no result.
    for (const QChar c : shownName) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    QString stored = shownName;
    RemoteCommandParser::createEncodedFileName(stored, RemoteCommandParser::fileNameMaxCharacters);
    const bool storedPlain = isPlainName(stored);
    for (const QString &base : {stored, shownName}) {
        if (isPlainName(base) && QFileInfo::exists(directory + base + ending))
            return base;
    }
    return storedPlain ? stored : QString();
}

QImage RAzeduImageProvider::requestImage(const QString &, QSize *, const QSize &)
{
    return QImage();
}

QPixmap RAzeduImageProvider::requestPixmap(const QString &requestId, QSize *, const QSize &)
{
    // The engine hands over the id as its image address has it: percent-encoded (the double
    // quotes around names arrive as %22). Callers that name results encode the names likewise.
    const QString id = QUrl::fromPercentEncoding(requestId.toUtf8());
    const auto warn = [&id](const QString &text) {
        qWarning().noquote() << QStringLiteral("RAzeduImageProvider::requestPixmap (\"%1\"): ").arg(id.left(200)) + text;
    };
    if (id.startsWith(QLatin1String("liveImage"))) {
        if (attachSegment() && m_imageSize > 0 && m_imageSize <= m_sharedMemory.size()) {
            // Under the segment's lock: never a frame the writer is still copying.
            const bool locked = m_sharedMemory.lock();
            QPixmap frame;
            frame.loadFromData(static_cast<const uchar *>(m_sharedMemory.constData()), uint(m_imageSize),
                               m_imageFormat.toLatin1().constData());
            if (locked)
                m_sharedMemory.unlock();
            if (!frame.isNull())
                m_pixmap = frame;
        }
        return m_pixmap;
    }
    const QStringList parts = quotedSplit(id, QLatin1Char('.'));
    if ((id.startsWith(QLatin1String("storedImage")) && parts.size() < 7)
        || (id.startsWith(QLatin1String("image")) && parts.size() < 4)) {
        warn(QStringLiteral("ERROR: Bad parameter format"));
        return m_pixmap;
    }
    const QString kind = parts.value(0);
    QString directory;
    QString base;
    QString pfrBase;
    QString integratorBase;
    if (kind == QLatin1String("image")) {
        directory = volatileDirectory();
        base = QStringLiteral("Snapshot");
        pfrBase = QStringLiteral("PassFailResult");
        integratorBase = QStringLiteral("*");
    } else if (kind == QLatin1String("storedImage")) {
        // The names are percent-encoded once more inside the id: the double quotes around them
        // then stay the only ones, whatever quotes or dots a project or a label holds.
        const QString project = QUrl::fromPercentEncoding(parts.at(4).toUtf8());
        const QString name = QUrl::fromPercentEncoding(parts.at(5).toUtf8());
        // The project and the result's file base stay single names below the storage folder.
        if (!isPlainName(project)) {
            warn(QStringLiteral("ERROR: Bad parameter format"));
            return m_pixmap;
        }
        directory = InstrumentRoot::path(storageRoot + QLatin1Char('/') + project) + QLatin1Char('/');
        const QString ending = parts.at(2) == QLatin1String("overlay") ? QStringLiteral(".pfr.xml")
                               : parts.at(1) == QLatin1String("highMagn") ? QStringLiteral(".hm.jpg")
                                                                          : QStringLiteral(".lm.jpg");
        base = pfrBase = storedBase(directory, name, ending);
        if (base.isEmpty()) {
            warn(QStringLiteral("ERROR: Bad parameter format"));
            return m_pixmap;
        }
        integratorBase = OverlayIntegrator::escapePattern(base);
    } else {
        warn(QStringLiteral("ERROR: What directory to read from?"));
        return m_pixmap;
    }
    const QString magnification = parts.at(1);
    const QString overlay = parts.at(2);
    const QString size = parts.at(3).toUpper();
    if (overlay == QLatin1String("noOverlay")) {
        const QString file = directory + base + (magnification == QLatin1String("highMagn") ? QStringLiteral(".hm.jpg") : QStringLiteral(".lm.jpg"));
        QPixmap picture;
        if (!picture.load(file, "JPG")) {
            warn(QStringLiteral("ERROR by loading \"%1\".").arg(file));
            return m_pixmap;
        }
        m_pixmap = size == QLatin1String("QVGA") ? picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation) : picture;
    } else if (overlay == QLatin1String("overlay")) {
        const QString pfrFile = directory + pfrBase + QStringLiteral(".pfr.xml");
        if (!isSameAsLast(pfrFile) && !m_OI->enterAllNeededFilesFromDir(directory, integratorBase)) {
            warn(QStringLiteral("ERROR while feeding the OverlayIntegrator (dir: \"%1\", fileBase: \"%2\").").arg(directory, integratorBase));
            return m_pixmap;
        }
        const bool vga = size == QLatin1String("VGA");
        const bool low = magnification == QLatin1String("lowMagn");
        m_pixmap = m_OI->getIntegrated(vga ? OverlayIntegrator::SIZE_VGA : OverlayIntegrator::SIZE_QVGA,
                                       low ? OverlayIntegrator::MAGN_LOW : OverlayIntegrator::MAGN_HIGH);
        if (m_pixmap.isNull())
            warn(QStringLiteral("ERROR: m_OI->getIntegrated (\"%1\", \"%2\") returned Null-Pixmap.")
                     .arg(vga ? QStringLiteral("SIZE_VGA") : QStringLiteral("SIZE_QVGA"),
                          low ? QStringLiteral("MAGN_LOW") : QStringLiteral("MAGN_HIGH")));
    }
    return m_pixmap;
}
