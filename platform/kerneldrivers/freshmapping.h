#pragma once

#include <QByteArray>

#include <cstddef>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// A file of `size` bytes shared with other processes through a mapping: made whole beside its
// name (`<name>.new`), set up by `fill` while nobody sees it, then moved in place, so a reader
// never maps a short one and one still mapping an earlier run's file sees nothing of this run's.
// Returns the mapping, or nullptr (nothing left behind) when any step fails.
template<typename Fill>
void *mapFreshFile(const QByteArray &name, std::size_t size, Fill fill)
{
    const QByteArray temporary = name + ".new";
    const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    void *page = MAP_FAILED;
    if (::ftruncate(fd, off_t(size)) == 0)
        page = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (page != MAP_FAILED) {
        fill(page);
        if (::rename(temporary.constData(), name.constData()) == 0)
            return page;
        ::munmap(page, size);
    }
    ::unlink(temporary.constData());
    return nullptr;
}
