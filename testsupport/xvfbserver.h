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
    QProcess process;
    QString displayName;
    QByteArray previousDisplay;
    bool hadDisplay = false;
    bool displaySet = false;
};

#endif
