#include "usbportfollower.h"

#include "instrroot.h"
#include "probepeer.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

UsbPortFollower::UsbPortFollower(ProbePeer &peer, const QString &device, int port)
    : m_peer(peer)
    , m_device(device)
    , m_port(port)
{
}

UsbPortFollower::~UsbPortFollower()
{
    stop();
}

int UsbPortFollower::portOf(const QString &device)
{
    if (device.size() < 2 || device.at(device.size() - 2) != QLatin1Char('_'))
        return 0;
    const int port = device.at(device.size() - 1).digitValue();
    return port >= 1 && port <= 3 ? port : 0;
}

QString UsbPortFollower::stateFile(int port)
{
    return QStringLiteral("/sys/bus/platform/devices/wyx-usb/host%1_state").arg(port);
}

QString UsbPortFollower::hubDeviceDir(int port)
{
    return QStringLiteral("/sys/devices/platform/mxc-ehci.1/usb1/1-1/1-1.%1").arg(port);
}

bool UsbPortFollower::start()
{
    if (m_port < 1 || m_port > 3)
        return false;
    const QString detected = InstrumentRoot::path(QStringLiteral("/sys/bus/platform/devices/wyx-usb/host%1_dev_detected").arg(m_port));
    QDir().mkpath(QFileInfo(detected).absolutePath());
    QFile file(detected);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("true\n");
    file.close();
    apply(true);
    const QByteArray folder = QFile::encodeName(QFileInfo(InstrumentRoot::path(stateFile(m_port))).absolutePath());
    // Without a watch (the system's inotify instances used up) the switch is read every 100 ms.
    int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // every way the switch file can change: written in place, replaced, created or removed
    if (watch >= 0
        && ::inotify_add_watch(watch, folder.constData(),
                               IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE)
            < 0) {
        ::close(watch);
        watch = -1;
    }
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        if (watch >= 0)
            ::close(watch);
        return false;
    }
    m_stop = false;
    // a switch written before the watch existed
    if (readPowered() != m_powered)
        apply(!m_powered);
    m_thread = std::thread([this, watch] { follow(watch); });
    return true;
}

bool UsbPortFollower::readPowered() const
{
    QFile state(InstrumentRoot::path(stateFile(m_port)));
    QByteArray word;
    if (state.open(QIODevice::ReadOnly))
        word = state.read(64).trimmed();
    return word != "disable" && word != "disabled";
}

void UsbPortFollower::follow(int watch)
{
    while (!m_stop) {
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {watch, POLLIN, 0}};
        if (::poll(fds, watch >= 0 ? 2 : 1, watch >= 0 ? -1 : 100) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        char events[4096];
        while (watch >= 0 && ::read(watch, events, sizeof events) > 0) {
        }
        const bool powered = readPowered();
        if (powered != m_powered)
            apply(powered);
    }
    if (watch >= 0)
        ::close(watch);
}

void UsbPortFollower::stop()
{
    m_stop = true;
    if (m_wake >= 0) {
        const uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_wake >= 0)
        ::close(m_wake);
    m_wake = -1;
}

void UsbPortFollower::apply(bool powered)
{
    m_powered = powered;
    const QString hub = InstrumentRoot::path(hubDeviceDir(m_port));
    if (powered) {
        m_peer.setPowered(true);
        m_peer.linkAs(m_device);
        QDir().mkpath(hub);
        for (const auto &id : {std::make_pair("idVendor", "1a2b\n"), std::make_pair("idProduct", "2001\n")}) {
            QFile file(hub + QLatin1Char('/') + QLatin1String(id.first));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(id.second);
        }
    } else {
        // The supply goes first, then the device it fed: whoever sees the device gone finds the
        // probe unpowered.
        m_peer.setPowered(false);
        QFile::remove(InstrumentRoot::path(m_device));
        QDir(hub).removeRecursively();
    }
}
