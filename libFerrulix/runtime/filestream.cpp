#include "runtime/filestream.h"

#include "runtime/guid.h"
#include "runtime/ids.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int32_t streamQuery(IStream* stream, const _GUID& iid, void** out)
{
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IStream) || IsEqualGUID(iid, IID_IUnknown)) {
        *out = stream;
        stream->AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

} // namespace

CFileStream::CFileStream(int descriptor, bool owns) : m_fd(descriptor), m_owns(owns), m_ref(0) {}

CFileStream::~CFileStream()
{
    if (m_owns && m_fd >= 0)
        close(m_fd);
}

CFileStream* CFileStream::CreateInputStream(const char* path)
{
    if (!path)
        return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return new CFileStream(fd, true);
}

CFileStream* CFileStream::CreateOutputStream(const char* path)
{
    if (!path)
        return nullptr;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    return new CFileStream(fd, true);
}

int32_t CFileStream::QueryInterface(const _GUID& iid, void** out)
{
    return streamQuery(this, iid, out);
}

uint32_t CFileStream::AddRef()
{
    return static_cast<uint32_t>(++m_ref);
}

uint32_t CFileStream::Release()
{
    int32_t count = --m_ref;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

int32_t CFileStream::Read(void* destination, uint32_t count, uint32_t* read)
{
    ssize_t got = ::read(m_fd, destination, count);
    if (read)
        *read = static_cast<uint32_t>(got);
    return got == static_cast<ssize_t>(count) ? S_OK : S_FALSE;
}

int32_t CFileStream::Write(const void* source, uint32_t count, uint32_t* written)
{
    ssize_t put = ::write(m_fd, source, count);
    if (written)
        *written = static_cast<uint32_t>(put);
    return S_OK;
}

int32_t CFileStream::Seek(_LARGE_INTEGER distance, uint32_t origin, _ULARGE_INTEGER* position)
{
    int whence;
    switch (origin) {
    case 0: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case 2: whence = SEEK_END; break;
    default: return E_STREAM_INVALIDFUNCTION;
    }
    // Only the low 32 bits of the distance count, as a signed offset.
    lseek(m_fd, static_cast<off_t>(static_cast<int32_t>(distance.u.LowPart)), whence);
    if (position)
        position->QuadPart = static_cast<uint64_t>(static_cast<int64_t>(lseek(m_fd, 0, SEEK_CUR)));
    return S_OK;
}

CMemoryStream::CMemoryStream() : m_ref(0), m_pExternal(nullptr), m_externalSize(0), m_buffer(0), m_position(0) {}

CMemoryStream::~CMemoryStream()
{
    m_buffer.clear();
}

CMemoryStream* CMemoryStream::CreateOutputStream()
{
    return new CMemoryStream();
}

int32_t CMemoryStream::QueryInterface(const _GUID& iid, void** out)
{
    return streamQuery(this, iid, out);
}

uint32_t CMemoryStream::AddRef()
{
    return static_cast<uint32_t>(++m_ref);
}

uint32_t CMemoryStream::Release()
{
    int32_t count = --m_ref;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

void CMemoryStream::MemCpy(void* destination, const void* source, uint32_t count)
{
    if (count)
        std::memcpy(destination, source, count);
}

int32_t CMemoryStream::Read(void* destination, uint32_t count, uint32_t* read)
{
    if (read)
        *read = 0;
    // Only what lies between the position and the end is there to copy.
    uint64_t size = static_cast<uint64_t>(m_buffer.size());
    uint64_t available = m_position < size ? size - m_position : 0;
    uint32_t copied = available < count ? static_cast<uint32_t>(available) : count;
    if (copied)
        MemCpy(destination, m_buffer.begin() + m_position, copied);
    m_position += copied;
    if (read)
        *read = copied;
    return S_OK;
}

int32_t CMemoryStream::Write(const void* source, uint32_t count, uint32_t* written)
{
    if (written)
        *written = 0;
    uint64_t end = m_position + count;
    try {
        if (static_cast<uint64_t>(m_buffer.size()) < end) {
            if (end > static_cast<uint64_t>(INT32_MAX))
                return E_FAIL;
            m_buffer.resize(static_cast<int32_t>(end));
        }
    } catch (...) {
        return E_FAIL;
    }
    if (count)
        MemCpy(m_buffer.begin() + m_position, source, count);
    m_position = end;
    if (written)
        *written = count;
    return S_OK;
}

int32_t CMemoryStream::Seek(_LARGE_INTEGER distance, uint32_t origin, _ULARGE_INTEGER* position)
{
    switch (origin) {
    case 0: m_position = static_cast<uint64_t>(distance.QuadPart); break;
    case 1: m_position += static_cast<uint64_t>(distance.QuadPart); break;
    case 2: m_position = static_cast<uint64_t>(m_buffer.size()); break;
    default: break;
    }
    if (position)
        position->QuadPart = m_position;
    return S_OK;
}
