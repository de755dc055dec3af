// The live-image segment of the microscope: one named shared-memory segment that holds a
// complete netpbm picture (a 20-byte header and the pixels of the latest live frame). The
// measurement process creates and writes it, image providers attach and read it. Free of GUI
// code: the measurement programs compile it in as well.
#pragma once

#include <QByteArray>
#include <QSharedMemory>
#include <QString>

#include <functional>

#if defined(__GNUC__)
#define SCOPEVIEW_EXPORT __attribute__((visibility("default")))
#else
#define SCOPEVIEW_EXPORT
#endif

class SCOPEVIEW_EXPORT LiveImageSegment
{
public:
    static constexpr int HeaderSize = 20;
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 240;
    static constexpr int FrameSize = FrameWidth * FrameHeight;
    // Header plus the largest frame a header can describe (640 x 480 colour).
    static constexpr int SegmentSize = HeaderSize + 640 * 480 * 3;
    // What a reader copies to learn the picture's size.
    static constexpr int ProbeSize = 200;

    // The segment key of an application id ("ZOV" or "RAZEDU", any letter case); below an
    // instrument root other than "/" the key names that root as well.
    static QString keyFor(const QString &appId);
    // "P5\n" (grey) or "P6\n" (colour), padded with spaces to 20 bytes, then width, height and
    // 255 on lines of their own; 320 x 240 with qvga, else 640 x 480. Empty when it would not
    // come to 20 bytes.
    static QByteArray buildImageHeader(bool grey, bool qvga);
    // Width, height and bytes per pixel of a header; false for anything but P5/P6 with 255.
    static bool parseHeader(const QByteArray &header, int *width, int *height, int *bytesPerPixel,
                            int *headerLength = nullptr);

    explicit LiveImageSegment(const QString &key);
    ~LiveImageSegment();

    // Writer: creates the segment (or takes an existing one with the key) and attaches it for
    // writing. A kept segment too small for the header and one frame is given up and made anew;
    // when that is not possible the writer runs without a segment (false).
    bool create(QString *log = nullptr);
    // Writer: zeroes the segment and writes the grey 320 x 240 header, under the segment's lock.
    bool initialise();
    // Writer: copies one 320 x 240 grey frame to offset 20 under the lock (without it when the
    // lock fails). False without a usable segment.
    bool writeFrame(const unsigned char *frame);

    // Reader: attaches read-only (once) and answers a copy of the current picture (header and
    // pixels, checked against the attached size); empty when there is none or it is damaged.
    QByteArray readPicture();

    // Writer: takes (lock true) or releases the segment's system-wide lock. A failure is
    // written to the lock log ("Locking the image data SharedMemory: FAILED", or "Unlocking");
    // the write it guards goes ahead.
    bool protectingSharedMemory(bool lock);
    void setLockLog(std::function<void(const QString &)> log) { m_lockLog = std::move(log); }

    bool isAttached() const { return m_shm.isAttached(); }
    int size() const { return m_shm.isAttached() ? m_shm.size() : 0; }
    bool detach();
    QString errorString() const { return m_shm.errorString(); }
    QSharedMemory &memory() { return m_shm; }

private:
    QSharedMemory m_shm;
    std::function<void(const QString &)> m_lockLog;
};
