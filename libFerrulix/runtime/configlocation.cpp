#include "runtime/configlocation.h"

#include "instrroot.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CString& configLocation()
{
    static CString location;
    return location;
}

} // namespace

const CString& SetConfigLocation(const char* location)
{
    configLocation() = location;
    return configLocation();
}

CString GetConfigLocation()
{
    CSplitPath split(configLocation());
    return split.m_resultDirectory;
}

int FileExist(const char* path)
{
    struct stat info;
    return (path && stat(path, &info) == 0) ? 1 : 0;
}

CString LocateConfigFile(const char* name)
{
    // Nothing outside the configured directories is looked at: no fall-back to the bare name,
    // which would be opened relative to whatever the working directory is. The directory is an
    // instrument path: it is found below the instrument root when one is set.
    CString directory = GetConfigLocation();
    if (directory.GetLength() == 0 || !name)
        return CString();
    CString candidate = directory + name;
    CString resolved = InstrumentRoot::resolve(static_cast<const char*>(candidate)).c_str();
    if (FileExist(resolved))
        return resolved;
    CSplitPath split(candidate);
    split.UpOne();
    candidate = split.m_resultDirectory + name;
    resolved = InstrumentRoot::resolve(static_cast<const char*>(candidate)).c_str();
    if (FileExist(resolved))
        return resolved;
    return CString();
}

const char* getexename(char* buffer, unsigned size)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%i/exe", static_cast<int>(getpid()));
    ssize_t length = readlink(link, buffer, size);
    if (length < 0)
        return nullptr;
    if (static_cast<size_t>(length) < size) {
        buffer[length] = '\0';
        return buffer;
    }
    errno = ERANGE;
    return nullptr;
}

void CSplitPath::SetFileName(const char* path)
{
    CString whole(path);
    CString fileName = whole;
    int slash = whole.ReverseFind('/');
    if (slash >= 0) {
        m_directory = whole.Left(slash + 1);
        fileName = whole.Mid(slash + 1, whole.GetLength() - slash - 1);
    }
    int dot = fileName.ReverseFind('.');
    if (dot >= 0) {
        m_baseName = fileName.Left(dot);
        m_extension = fileName.Mid(dot + 1, fileName.GetLength() - dot - 1);
    }
    m_resultDirectory = m_directory;
}

void CSplitPath::UpOne()
{
    const std::string& directory = m_directory.str();
    if (directory.size() >= 2) {
        size_t slash = directory.rfind('/', directory.size() - 2);
        if (slash != std::string::npos)
            m_directory = m_directory.Left(static_cast<int>(slash) + 1);
    }
    m_resultDirectory = m_directory;
}
