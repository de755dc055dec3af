#include "linecommandserver.h"

#include <QLocalServer>
#include <QLocalSocket>

bool serveLineCommands(QLocalServer &server, const QString &path, std::function<QString(const QString &)> handle)
{
    QLocalServer::removeServer(path);
    if (!server.listen(path))
        return false;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, handle] {
        while (QLocalSocket *client = server.nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client, handle] {
                while (client->canReadLine())
                    client->write((handle(QString::fromUtf8(client->readLine())) + QLatin1Char('\n')).toUtf8());
                // a line that never ends is not kept
                if (client->bytesAvailable() > 4096)
                    client->abort();
            });
        }
    });
    return true;
}
