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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
    // The simulator replaces the file by moving a new one in place and removes it at its end:
    // while the mapped one keeps its name, it is the one in place.
    struct stat st;
    if (m_page && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0)
        return m_page;
    unmap();
    ++m_lookups;
    const int fd = ::open(m_file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void *page = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_size >= off_t(m_size))
        page = ::mmap(nullptr, m_size, PROT_READ, MAP_SHARED, fd, 0);
    if (page == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    m_page = page;
    m_fd = fd;
    return m_page;
}

bool NodeStateFile::writerRuns(pid_t pid)
{
    // signal 0: a check, nothing sent
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
