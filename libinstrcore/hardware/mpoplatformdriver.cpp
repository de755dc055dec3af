#include "mpoplatformdriver.h"

#include "instrroot.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MpoPlatformDriver::MpoPlatformDriver(const QString &instrumentPath)
    : m_node(instrumentPath)
{
}

MpoPlatformDriver::~MpoPlatformDriver()
{
    unmapShared();
}

void MpoPlatformDriver::close()
{
    unmapShared();
    m_node.close();
}

void MpoPlatformDriver::unmapShared()
{
    if (m_shared)
        ::munmap(const_cast<void *>(static_cast<const void *>(m_shared)), sizeof(MpoPlatformState::Layout));
    m_shared = nullptr;
}

bool MpoPlatformDriver::sharedBusyLine(quint8 &busy)
{
    if (!m_node.isSimulated())
        return false;
    const QByteArray file = QFile::encodeName(InstrumentRoot::path(m_node.path())) + MpoPlatformState::FileSuffix;
    struct stat st;
    if (::stat(file.constData(), &st) != 0) {
        unmapShared();
        return false;
    }
    if (!m_shared || quint64(st.st_dev) != m_sharedDevice || quint64(st.st_ino) != m_sharedInode) {
        unmapShared();
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        void *page = MAP_FAILED;
        if (::fstat(fd, &st) == 0 && st.st_size >= off_t(sizeof(MpoPlatformState::Layout)))
            page = ::mmap(nullptr, sizeof(MpoPlatformState::Layout), PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (page == MAP_FAILED)
            return false;
        m_shared = static_cast<const MpoPlatformState::Layout *>(page);
        m_sharedDevice = quint64(st.st_dev);
        m_sharedInode = quint64(st.st_ino);
    }
    if (!MpoPlatformState::writerRuns(*m_shared))
        return false; // the request tells what a driver that is gone answers
    busy = quint8(m_shared->busy.load(std::memory_order_acquire) ? 1 : 0);
    return true;
}

bool MpoPlatformDriver::readBusyLine(quint8 &busy)
{
    if (sharedBusyLine(busy))
        return true;
    quint8 value = busy;
    if (m_node.ioctl(BusyLineRequest, &value) < 0)
        return false;
    busy = value;
    return true;
}

bool MpoPlatformDriver::readStatusLines(quint32 &status)
{
    quint32 value = status;
    if (m_node.ioctl(StatusLinesRequest, &value) < 0)
        return false;
    status = value;
    return true;
}

bool MpoPlatformDriver::setBootLine(quint8 level)
{
    return m_node.ioctl(SetBootLineRequest, &level) >= 0;
}

bool MpoPlatformDriver::wakeUp()
{
    return m_node.ioctl(WakeUpRequest, nullptr) >= 0;
}

bool MpoPlatformDriver::readHolder(QString &holder)
{
    char name[HolderSize];
    std::memset(name, 0, sizeof name);
    if (m_node.ioctl(GetHolderRequest, name) < 0)
        return false;
    holder = QString::fromLatin1(name, int(strnlen(name, sizeof name)));
    return true;
}

bool MpoPlatformDriver::readPort(int &port)
{
    int value = 0;
    if (m_node.ioctl(GetPortRequest, &value) < 0)
        return false;
    port = value & 0xff;
    return true;
}

bool MpoPlatformDriver::writePort(int port)
{
    int value = port & 0xff;
    return m_node.ioctl(SetPortRequest, &value) >= 0;
}
