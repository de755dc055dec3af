#include "runtime/streamio.h"

namespace streamio {

void ReadExact(IStream *stream, void *data, uint32_t size)
{
    if (size == 0)
        return;
    uint32_t got = 0;
    const int32_t status = stream->Read(data, size, &got);
    if (status != S_OK || got != size)
        throw E_FAIL;
}

void WriteExact(IStream *stream, const void *data, uint32_t size)
{
    if (size == 0)
        return;
    uint32_t put = 0;
    const int32_t status = stream->Write(data, size, &put);
    if (status != S_OK)
        throw status;
    if (put != size)
        throw E_STREAM_WRITEFAULT;
}

uint64_t SeekTo(IStream *stream, int64_t offset, uint32_t origin)
{
    _LARGE_INTEGER distance;
    distance.QuadPart = offset;
    _ULARGE_INTEGER position;
    position.QuadPart = 0;
    const int32_t status = stream->Seek(distance, origin, &position);
    if (status != S_OK)
        throw status;
    return position.QuadPart;
}

} // namespace streamio
