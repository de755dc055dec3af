#ifndef PTYPAIR_H
#define PTYPAIR_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// A pseudo-terminal pair for serial-protocol tests: the code under test opens slavePath() with
// TtyPort (libinstrcore), the test plays the peer on the master side.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return masterFd >= 0; }
    QString slavePath() const { return slave; }
    int masterDescriptor() const { return masterFd; }

    // Writes to the peer side; returns false when not everything was written.
    bool write(const QByteArray &data);
    // Reads what has arrived from the code under test, waiting up to timeoutMs for the first
    // byte (and a little longer for the rest of a burst).
    QByteArray read(int timeoutMs = 1000);
    // Reads until `terminator` was received or the time is up; returns everything read.
    QByteArray readUntil(const QByteArray &terminator, int timeoutMs = 2000);

private:
    int masterFd = -1;
    int keepOpenFd = -1; // keeps the slave side alive between opens by the code under test
    QString slave;
};

// The other way round, for the tests of a peer that serves the master side of a line: opens
// `slavePath` as the program under test would, writes `line` and reads until what came back
// ends in '\n' or nothing arrives for 2 s; "open failed" when the slave cannot be opened.
QByteArray exchangeOnSlave(const QString &slavePath, const QByteArray &line);

// The far end of a line played from a thread of the test (the code under test blocks its own
// thread while it waits for answers): reads what arrives on `masterFd`, cuts it into lines ended
// by `end` (without it) and writes back whole what `reply` returns for each line (nothing when
// that is empty), until `stopping` is set.
void servePtyLines(int masterFd, char end, const std::atomic<bool> &stopping,
                   const std::function<QByteArray(const QByteArray &line)> &reply);

#endif
