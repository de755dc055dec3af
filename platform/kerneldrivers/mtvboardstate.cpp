#include "mtvboardstate.h"

#include "freshmapping.h"
#include "instrroot.h"
#include "mpoplatformstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MtvBoardState {

QByteArray pathOf(const QString &root)
{
    const QString path = QStringLiteral("/dev/mtv410_drv") + QLatin1String(MpoPlatformState::FileSuffix);
    return QFile::encodeName(root.isEmpty() ? InstrumentRoot::path(path) : root + path);
}

Writer::Writer()
    : m_path(pathOf(QString()))
{
    QDir().mkpath(QFileInfo(QFile::decodeName(m_path)).absolutePath());
    if (!mapFreshFile(m_path, sizeof(Layout), [this](void *page) {
            m_layout = new (page) Layout;
            m_layout->sequence.store(0);
            m_layout->writer.store(qint32(::getpid()));
            publish(Values());
        }))
        m_layout = nullptr;
}

Writer::~Writer()
{
    if (!m_layout)
        return;
    ::munmap(static_cast<void *>(m_layout), sizeof(Layout));
    ::unlink(m_path.constData()); // nobody keeps the board's state after the drivers
}

void Writer::publish(const Values &v)
{
    if (!m_layout)
        return;
    Layout &l = *m_layout;
    if (l.busy.load(std::memory_order_relaxed) == v.busy && l.port.load(std::memory_order_relaxed) == v.port
        && l.dac.load(std::memory_order_relaxed) == v.dac && l.power[0].load(std::memory_order_relaxed) == v.power[0]
        && l.power[1].load(std::memory_order_relaxed) == v.power[1] && (l.sequence.load() & 1) == 0)
        return;
    const quint32 s = l.sequence.load(std::memory_order_relaxed);
    l.sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    l.busy.store(v.busy, std::memory_order_relaxed);
    l.port.store(v.port, std::memory_order_relaxed);
    l.dac.store(v.dac, std::memory_order_relaxed);
    l.power[0].store(v.power[0], std::memory_order_relaxed);
    l.power[1].store(v.power[1], std::memory_order_relaxed);
    l.sequence.store(s + 2, std::memory_order_release);
}

Reader::~Reader()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unmapLocked();
}

void Reader::setInstrumentRoot(const QString &root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    unmapLocked();
    m_root = root;
}

void Reader::unmapLocked()
{
    if (m_layout)
        ::munmap(const_cast<void *>(static_cast<const void *>(m_layout)), sizeof(Layout));
    m_layout = nullptr;
}

bool Reader::mapLocked()
{
    unmapLocked();
    const int fd = ::open(pathOf(m_root).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    void *page = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size >= off_t(sizeof(Layout)))
        page = ::mmap(nullptr, sizeof(Layout), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page == MAP_FAILED)
        return false;
    m_layout = static_cast<const Layout *>(page);
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return true;
}

bool Reader::read(Values &v)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // the file in place now: gone (the simulator ended) or another (it started again)
    struct stat st;
    if (::stat(pathOf(m_root).constData(), &st) != 0) {
        unmapLocked();
        return false;
    }
    if ((!m_layout || st.st_ino != m_inode || st.st_dev != m_device) && !mapLocked())
        return false;
    const Layout &l = *m_layout;
    if (!MpoPlatformState::writerRuns(l))
        return false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const quint32 before = l.sequence.load(std::memory_order_acquire);
        if (before & 1)
            continue;
        v.busy = l.busy.load(std::memory_order_relaxed);
        v.port = l.port.load(std::memory_order_relaxed);
        v.dac = l.dac.load(std::memory_order_relaxed);
        v.power[0] = l.power[0].load(std::memory_order_relaxed);
        v.power[1] = l.power[1].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (l.sequence.load(std::memory_order_relaxed) == before)
            return true;
    }
    return false;
}

} // namespace MtvBoardState
