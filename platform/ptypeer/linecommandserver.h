#ifndef LINECOMMANDSERVER_H
#define LINECOMMANDSERVER_H

#include <QString>

#include <functional>

class QLocalServer;

// The control socket of a simulator program: listens on the Unix socket `path` (an old socket
// file there is removed first) and answers every line a client sends with `handle(line)` and a
// line feed. A client sending over 4 KiB without a line end is dropped. False when the socket
// cannot be made.
bool serveLineCommands(QLocalServer &server, const QString &path, std::function<QString(const QString &)> handle);

#endif
