#ifndef XVFBSERVER_H
#define XVFBSERVER_H

#include <QByteArray>
#include <QProcess>
#include <QString>

// An Xvfb server for the few tests that need a real X display (window ids, raising windows).
// start() picks a free display number, waits until the server accepts connections and points
// DISPLAY at it; the destructor stops the server and restores DISPLAY.
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    bool start(const QString &screen = QStringLiteral("320x240x24"), int timeoutMs = 10000);
    void stop();
    QString display() const { return displayName; }

private:
    // The server's process, which ends with the test's: it is told to end when its parent
    // does, so a test that crashes, is killed or exits without its destructors leaves none.
    class ServerProcess : public QProcess
    {
    public:
        qint64 owner = 0; // the test's process id
    protected:
        void setupChildProcess() override;
    };
    ServerProcess process;
    QString displayName;
    QByteArray previousDisplay;
    bool hadDisplay = false;
    bool displaySet = false;
};

#endif
