#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder of the test's own that is also its TMPDIR, for the test and every program it
// starts: Qt's shared-memory and semaphore key files lie in it, never in the machine's /tmp. A
// program the test kills never lets its segment go: release() removes the System V segments and
// semaphores that the key files of the folder name (Qt's key of a key file: ftok(file, 'Q')),
// and the key files; the end of the folder does it too, and gives TMPDIR back.
class TestTempFolder
{
public:
    TestTempFolder();
    ~TestTempFolder();
    TestTempFolder(const TestTempFolder &) = delete;
    TestTempFolder &operator=(const TestTempFolder &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // True when none of the segments and semaphores named by the folder's key files is left
    // (a segment still held by a process goes when it lets it go: it counts as gone).
    bool release();

private:
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    QTemporaryDir m_dir;
};
