#ifndef SCOPETHREADS_H
#define SCOPETHREADS_H

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class MeasRAzedu;
struct tImageCopie;
struct tSnapshot;

// Initialises the probe through the probe library (seconds of serial exchange) off the main
// thread; what the run finds is handed to the process object's main thread.
class CInitMicrThread : public QThread
{
    Q_OBJECT
public:
    CInitMicrThread(MeasRAzedu *owner, unsigned char *frameBuffer, int waitLimitMs);
    ~CInitMicrThread() override;
    int waitLimit() const { return m_waitLimitMs; }

protected:
    void run() override;

private:
    MeasRAzedu *m_owner;
    unsigned char *m_frameBuffer;
    int m_waitLimitMs;
};

// One capture (and test) of the probe's stills; owns the snapshot record of the latest run.
class CCaptureTestThread : public QThread
{
    Q_OBJECT
public:
    CCaptureTestThread(MeasRAzedu *owner, int waitLimitMs);
    ~CCaptureTestThread() override;
    int waitLimit() const { return m_waitLimitMs; }
    void requestAbort() { m_abort = true; }
    tSnapshot *snapshot() const { return m_snapshot; }
    // Frees the record a newer capture replaced (main thread, after its pointer was moved on).
    void releasePrevious()
    {
        releaseSnapshot(m_previous);
        m_previous = nullptr;
    }
    // Frees a snapshot record and everything it holds.
    static void releaseSnapshot(tSnapshot *record);
    // Diagnostics of a record's images: the size of one (flag 12; a missing one also under
    // flag 30), and a coarse character picture of every fifth pixel (flag 12).
    static QString imgBasicsText(const tImageCopie *image, const QString &label);
    static QStringList vgaPicture(const tImageCopie *image, bool isOverlay);
    static QStringList vgaPicture(const unsigned char *pixels, int width, int height, int bytesPerPixel, bool isOverlay);
    static void qDebugImgBasics(const MeasRAzedu *owner, const tImageCopie *image, const QString &label);
    static void qDebugVGAImg(const MeasRAzedu *owner, const tImageCopie *image, const QString &label, bool isOverlay);
    // Every diagnostic of a fresh record.
    static void qDebugSnapshot(const MeasRAzedu *owner, const tSnapshot *record);

protected:
    void run() override;

private:
    MeasRAzedu *m_owner;
    int m_waitLimitMs;
    bool m_captureAndTest = true;
    tSnapshot *m_snapshot = nullptr;
    tSnapshot *m_previous = nullptr;
    std::atomic<bool> m_abort{false};
};

// Firmware update of the built-in probe module (port 3).
class CFirmwareUpdThread : public QThread
{
    Q_OBJECT
public:
    CFirmwareUpdThread(MeasRAzedu *owner, unsigned char *frameBuffer, int waitLimitMs);
    ~CFirmwareUpdThread() override;
    int waitLimit() const { return m_waitLimitMs; }

protected:
    void run() override;

private:
    MeasRAzedu *m_owner;
    unsigned char *m_frameBuffer;
    int m_waitLimitMs;
    int m_port = 3;
    QString m_devFile;
};

#endif
