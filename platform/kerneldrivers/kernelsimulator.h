#ifndef KERNELSIMULATOR_H
#define KERNELSIMULATOR_H

#include "driverhandler.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

// Serves one socket per driver node in the instrument root's /dev and the control socket, in
// one process, so every program that opens a node sees the same driver state. The listening
// sockets and the connections are watched through one epoll set, so a request wakes the event
// loop on one descriptor instead of having it poll every socket of every node and client.
class KernelSimulator : public QObject
{
    Q_OBJECT

public:
    explicit KernelSimulator(QObject *parent = nullptr);
    ~KernelSimulator() override;

    void addHandler(std::unique_ptr<DriverHandler> handler);
    // Creates the sockets; false (with `error`) when one cannot be made.
    bool start(QString *error);

    // The control socket, as an instrument path.
    static QString controlSocketPath() { return QStringLiteral("/var/run/kerneldrvsim.sock"); }

private:
    struct Listener
    {
        int fd = -1;
        DriverHandler *handler = nullptr; // null: the control socket
        QString path;
    };
    struct Connection
    {
        DriverClient client;
        DriverHandler *handler = nullptr;
        // Requests whose handler answers later: request code and sequence number, oldest first.
        QList<QPair<quint32, quint32>> deferred;
    };

    bool watch(int fd, QString *error);
    void serveReady();
    bool listenOn(const QString &instrumentPath, DriverHandler *handler, QString *error);
    void accept(Listener *listener);
    void readFrom(int fd);
    void drop(int fd);
    void serveIoctl(Connection &connection, const QByteArray &message);
    void serveControl(Connection &connection, const QByteArray &message);
    void sendReply(int fd, quint32 code, int rc, QByteArray arg, quint32 sequence, bool writtenBack = false);

    std::vector<std::unique_ptr<DriverHandler>> m_handlers;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    QHash<int, Listener *> m_listenerByFd;
    QHash<int, Connection> m_connections;
    int m_epoll = -1;
    QSocketNotifier *m_epollNotifier = nullptr;
};

#endif
