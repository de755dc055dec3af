#ifndef KERNELDRIVERSTANDIN_H
#define KERNELDRIVERSTANDIN_H

#include "tempinstrumentroot.h"

#include <QFile>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The control socket of the simulated kernel driver of `root`, held by the test itself: the
// requests of the simulators reach the test, which answers them, or not, as the case needs.
// The listening descriptor (non-blocking when asked), or -1.
inline int listenAsKernelDriver(const TempInstrumentRoot &root, bool nonBlocking = false)
{
    if (!root.mkpath("/var/run"))
        return -1;
    const QByteArray path = QFile::encodeName(root.path("/var/run/kerneldrvsim.sock"));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(addr.sun_path))
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int node = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (node >= 0 && (::bind(node, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || ::listen(node, 8) != 0)) {
        ::close(node);
        return -1;
    }
    return node;
}

#endif
