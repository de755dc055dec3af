#ifndef PTYPEER_H
#define PTYPEER_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// The device end of a serial line, on a pseudo-terminal: the program under test opens the slave
// (through a link in the instrument root's /dev), the peer answers on the master side from a
// thread of its own, so it keeps answering while the program blocks in a serial wait.
class PtyPeer
{
public:
    PtyPeer();
    virtual ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool start();
    void stop();
    QString slavePath() const { return m_slavePath; }
    // Makes the instrument path (for example /dev/ttymxc1) a link to the slave.
    bool linkAs(const QString &instrumentPath);

    // Writes to the program under test; callable from any thread.
    bool send(const QByteArray &bytes);
    // The same, giving up (false) once stop is set while the line takes no more bytes.
    bool sendUnless(const QByteArray &bytes, const std::atomic<bool> &stop);
    // Every line received so far, without its line end (the latest `keepLatestLines` of them
    // when that is set).
    QList<QByteArray> receivedLines() const;
    void clearReceived();
    // Waits until at least `count` lines have been received since the start or the last clear.
    bool waitForLines(int count, int timeoutMs = 5000) const;
    // A peer that serves a whole run keeps only the latest `count` received lines, so its memory
    // does not grow with the run's length; 0 (the default) keeps every line.
    void keepLatestLines(int count);
    // What the simulator programs keep: enough for a look at the line's latest traffic.
    static constexpr int kServedRunLines = 1000;

protected:
    // Called on the peer's thread for every line received (line end removed).
    virtual void handleLine(const QByteArray &line) = 0;
    // Bytes that end a received line.
    void setLineEnd(char c) { m_lineEnd = c; }
    // Takes the next n bytes as one raw block (handed to handleRawBytes) instead of as lines.
    // Called on the peer's thread, from handleLine.
    void expectRawBytes(int n) { m_rawExpected = n; }
    virtual void handleRawBytes(const QByteArray &) {}
    // While false the peer takes nothing from the line (a device that hangs), so the program's
    // writes fill it and then would block. A peer whose answer changes calls readingChanged().
    virtual bool isReading() const { return true; }
    void readingChanged();
    // Called by clearReceived, for a peer that keeps what it was sent in a form of its own.
    virtual void receivedCleared() {}

private:
    void run();

    int m_master = -1;
    int m_slave = -1; // kept open so the line stays up between opens of the program
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    QString m_slavePath;
    QString m_link;
    char m_lineEnd = '\r';
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QList<QByteArray> m_lines;
    int m_linesReceived = 0; // since the start or the last clear
    int m_keepLines = 0;
    QByteArray m_pending;
    int m_rawExpected = 0;
    QByteArray m_raw;
};

#endif
