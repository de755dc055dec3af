#include "liveimagesegment.h"

#include "instrroot.h"

#include <QCryptographicHash>
#include <QDebug>

#include <cstring>

QString LiveImageSegment::keyFor(const QString &appId)
{
    const QString key = appId.contains(QLatin1String("zov"), Qt::CaseInsensitive) ? QStringLiteral("MeasScopeAltSharedMem")
                                                                                  : QStringLiteral("MeasRAZEDUSharedMem");
    // A segment's name is machine-wide. The instrument has one of each; simulated instruments
    // side by side on one PC (each below a root of its own) keep theirs apart.
    const std::string root = InstrumentRoot::root();
    if (root.empty())
        return key;
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(root), QCryptographicHash::Sha1);
    return key + QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(12));
}

QByteArray LiveImageSegment::buildImageHeader(bool grey, bool qvga)
{
    const QByteArray magic = grey ? QByteArrayLiteral("P5\n") : QByteArrayLiteral("P6\n");
    const QByteArray rest = QByteArray::number(qvga ? 320 : 640) + '\n' + QByteArray::number(qvga ? 240 : 480) + '\n'
                            + QByteArrayLiteral("255\n");
    const int padding = HeaderSize - magic.size() - rest.size();
    if (padding < 0)
        return QByteArray();
    return magic + QByteArray(padding, ' ') + rest;
}

bool LiveImageSegment::parseHeader(const QByteArray &header, int *width, int *height, int *bytesPerPixel,
                                   int *headerLength)
{
    if (header.size() < 3 || header[0] != 'P' || (header[1] != '5' && header[1] != '6'))
        return false;
    const int bpp = header[1] == '5' ? 1 : 3;
    int pos = 2;
    long long numbers[3] = {0, 0, 0};
    for (long long &n : numbers) {
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\n' || header[pos] == '\r' || header[pos] == '\t'))
            ++pos;
        const int start = pos;
        while (pos < header.size() && header[pos] >= '0' && header[pos] <= '9' && pos - start < 6)
            n = n * 10 + (header[pos++] - '0');
        if (pos == start)
            return false;
    }
    // One white-space byte ends the header.
    if (pos >= header.size())
        return false;
    ++pos;
    if (numbers[0] < 1 || numbers[1] < 1 || numbers[0] > 640 || numbers[1] > 480 || numbers[2] != 255)
        return false;
    *width = int(numbers[0]);
    *height = int(numbers[1]);
    *bytesPerPixel = bpp;
    if (headerLength)
        *headerLength = pos;
    return true;
}

LiveImageSegment::LiveImageSegment(const QString &key)
    : m_shm(key)
{
}

LiveImageSegment::~LiveImageSegment()
{
    if (m_shm.isAttached())
        m_shm.detach();
}

bool LiveImageSegment::detach()
{
    return !m_shm.isAttached() || m_shm.detach();
}

bool LiveImageSegment::create(QString *log)
{
    auto note = [log](const QString &line) {
        if (log)
            *log += line + QLatin1Char('\n');
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_shm.create(SegmentSize, QSharedMemory::ReadWrite)) {
            note(QStringLiteral("Shared memory created: %1").arg(m_shm.key()));
        } else if (m_shm.error() == QSharedMemory::AlreadyExists) {
            note(QStringLiteral("Shared memory %1 exists already: %2").arg(m_shm.key(), m_shm.errorString()));
            if (!m_shm.isAttached() && !m_shm.attach(QSharedMemory::ReadWrite)) {
                note(QStringLiteral("Attaching the shared memory failed: %1").arg(m_shm.errorString()));
                return false;
            }
        } else {
            note(QStringLiteral("Creating the shared memory failed: %1").arg(m_shm.errorString()));
            return false;
        }
        if (m_shm.size() >= HeaderSize + FrameSize) {
            if (m_shm.size() != SegmentSize)
                note(QStringLiteral("Shared memory size: needed %1 bytes, detected %2 bytes").arg(SegmentSize).arg(m_shm.size()));
            return true;
        }
        // Too small for one frame: give it up; when nobody else holds it, it goes away and is
        // made anew with the right size.
        note(QStringLiteral("Shared memory of %1 bytes cannot hold a frame of %2 bytes; made anew")
                 .arg(m_shm.size())
                 .arg(HeaderSize + FrameSize));
        m_shm.detach();
    }
    note(QStringLiteral("No usable shared memory: running without it"));
    return false;
}

bool LiveImageSegment::initialise()
{
    if (!m_shm.isAttached() || m_shm.size() < HeaderSize + FrameSize)
        return false;
    const QByteArray header = buildImageHeader(true, true);
    if (header.size() != HeaderSize)
        return false;
    const bool locked = protectingSharedMemory(true);
    std::memset(m_shm.data(), 0, size_t(m_shm.size()));
    std::memcpy(m_shm.data(), header.constData(), size_t(HeaderSize));
    if (locked)
        protectingSharedMemory(false);
    return true;
}

bool LiveImageSegment::protectingSharedMemory(bool lock)
{
    const bool ok = lock ? m_shm.lock() : m_shm.unlock();
    if (!ok && m_lockLog)
        m_lockLog(lock ? QStringLiteral("Locking the image data SharedMemory: FAILED")
                       : QStringLiteral("Unlocking the image data SharedMemory: FAILED"));
    return ok;
}

bool LiveImageSegment::writeFrame(const unsigned char *frame)
{
    if (!frame || !m_shm.isAttached() || m_shm.size() < HeaderSize + FrameSize)
        return false;
    // A lock that fails is logged; the frame is written all the same.
    const bool locked = protectingSharedMemory(true);
    std::memcpy(static_cast<char *>(m_shm.data()) + HeaderSize, frame, size_t(FrameSize));
    if (locked)
        protectingSharedMemory(false);
    return true;
}

QByteArray LiveImageSegment::readPicture()
{
    if (!m_shm.isAttached() && !m_shm.attach(QSharedMemory::ReadOnly))
        return QByteArray();
    const int attached = m_shm.size();
    if (attached < HeaderSize)
        return QByteArray();
    const bool locked = m_shm.lock();
    const char *data = static_cast<const char *>(m_shm.constData());
    QByteArray picture;
    int w = 0, h = 0, bpp = 0, headerLength = 0;
    if (parseHeader(QByteArray(data, qMin(attached, int(ProbeSize))), &w, &h, &bpp, &headerLength)) {
        const qint64 total = qint64(headerLength) + qint64(w) * h * bpp;
        if (total <= attached)
            picture = QByteArray(data, int(total));
    }
    if (locked)
        m_shm.unlock();
    return picture;
}
