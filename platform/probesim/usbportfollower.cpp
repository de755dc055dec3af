#include "usbportfollower.h"

#include "instrroot.h"
#include "probepeer.h"

#include <QDir>
#include <QFile>

#include <chrono>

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
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop) {
            QFile state(InstrumentRoot::path(stateFile(m_port)));
            QByteArray word;
            if (state.open(QIODevice::ReadOnly))
                word = state.read(64).trimmed();
            const bool powered = word != "disable" && word != "disabled";
            if (powered != m_powered)
                apply(powered);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    return true;
}

void UsbPortFollower::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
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
        QFile::remove(InstrumentRoot::path(m_device));
        QDir(hub).removeRecursively();
        m_peer.setPowered(false);
    }
}
