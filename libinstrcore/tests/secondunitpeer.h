#ifndef SECONDUNITPEER_H
#define SECONDUNITPEER_H

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

// A second instrument at the far end of a USB-ACM line, for the import tests: serves the
// master side of a pty pair from a thread of its own (the link under test blocks the test's
// thread while it waits for answers). It answers the commands of the remote-control interpreter
// that the import uses, one line ended by CR LF for every query, from a small storage of
// projects and files; quoted parameters follow the interpreter's rule (double quotes doubled).
class SecondUnitPeer
{
public:
    explicit SecondUnitPeer(int masterFd);
    ~SecondUnitPeer();

    void start();
    void stop();

    // Setup and inspection, under the lock.
    void setApps(const QString &apps);
    void setActiveProject(const QString &project);
    QString activeProject() const;
    void addProject(const QString &project);
    void putFile(const QString &project, const QString &fileName, const QByteArray &content);
    QStringList files(const QString &project) const;
    QStringList commands() const;
    // The next `count` file reads answer an empty line.
    void failReads(int count);

    static QStringList parameters(const QString &text);

private:
    void run();
    QByteArray answer(const QString &command);

    int fd;
    std::thread worker;
    std::atomic<bool> stopping{false};
    mutable QMutex lock;
    QString apps = QStringLiteral("SYSTEM,RAZEDU");
    QString active = QStringLiteral("default");
    QStringList projects;
    QMap<QString, QMap<QString, QByteArray>> storage;
    QStringList received;
    int readsToFail = 0;
};

#endif
