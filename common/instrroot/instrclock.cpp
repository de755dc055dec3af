#include "instrclock.h"

#include "instrroot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace InstrumentClock {

namespace {

// What the offset file held when it was last read, and the file's identity then: a file that
// was not replaced or written since is not read again.
struct Cache
{
    std::mutex lock;
    bool valid = false;
    // the root the path below was resolved against
    std::string root;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    long long offset = 0;
};

Cache &cache()
{
    static Cache c;
    return c;
}

long long readOffset(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "re");
    if (!file)
        return 0;
    char line[32] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return 0;
    errno = 0;
    char *end = nullptr;
    const long long seconds = std::strtoll(line, &end, 10);
    if (end == line || errno != 0)
        return 0;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // More than a few thousand years either way is no clock setting.
    constexpr long long limit = 100000LL * 365 * 86400;
    return *end == '\0' && seconds > -limit && seconds < limit ? seconds : 0;
}

} // namespace

long long offsetSeconds()
{
    const std::string &root = InstrumentRoot::currentRoot();
    if (root.empty())
        return 0;
    struct stat st;
    Cache &c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.path.empty() || c.root != root) {
        // the file's path is worked out once per root, not per time stamp
        c.root = root;
        c.path = InstrumentRoot::resolve(OffsetFile);
        c.valid = false;
    }
    const std::string &path = c.path;
    if (::stat(path.c_str(), &st) != 0) {
        c.valid = false;
        return 0;
    }
    if (c.valid && c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size
        && c.modifiedSeconds == st.st_mtim.tv_sec && c.modifiedNanoseconds == st.st_mtim.tv_nsec)
        return c.offset;
    c.offset = readOffset(path);
    c.valid = true;
    c.device = st.st_dev;
    c.inode = st.st_ino;
    c.size = st.st_size;
    c.modifiedSeconds = st.st_mtim.tv_sec;
    c.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return c.offset;
}

} // namespace InstrumentClock
