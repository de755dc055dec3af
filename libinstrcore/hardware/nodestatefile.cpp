#include "nodestatefile.h"

#include "devicenode.h"
#include "instrroot.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

NodeStateFile::~NodeStateFile()
{
    unmap();
}

void NodeStateFile::unmap()
{
    if (m_page)
        ::munmap(const_cast<void *>(m_page), m_size);
    m_page = nullptr;
}

const void *NodeStateFile::map(const DeviceNode &node)
{
    if (!node.isSimulated()) {
        unmap();
        return nullptr;
    }
    const std::string &root = InstrumentRoot::currentRoot();
    const QString nodePath = node.path();
    if (m_file.isEmpty() || nodePath != m_nodePath || root != m_root) {
        // worked out once per node and root, not per read
        unmap();
        m_nodePath = nodePath;
        m_root = root;
        m_file = QFile::encodeName(InstrumentRoot::path(nodePath)) + ".state";
    }
    const QByteArray &file = m_file;
    struct stat st;
    if (::stat(file.constData(), &st) != 0) {
        unmap();
        return nullptr;
    }
    if (m_page && st.st_dev == m_device && st.st_ino == m_inode)
        return m_page;
    unmap();
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void *page = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size >= off_t(m_size))
        page = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page == MAP_FAILED)
        return nullptr;
    m_page = page;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return m_page;
}

bool NodeStateFile::writerRuns(pid_t pid)
{
    // signal 0: a check, nothing sent
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
