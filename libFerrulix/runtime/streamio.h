// Exact reads and writes and seeks on a stream that throw the failing status (E_FAIL for a short
// read, E_STREAM_WRITEFAULT for a short write), for readers and writers of stream formats that
// turn anything thrown into their own failure at their edge.
#pragma once

#include "ferrulix_export.h"
#include "runtime/stream.h"

#include <cstdint>

namespace streamio {
FERRULIX_EXPORT void ReadExact(IStream *stream, void *data, uint32_t size);
FERRULIX_EXPORT void WriteExact(IStream *stream, const void *data, uint32_t size);
// Moves the stream and returns the new position from its start.
FERRULIX_EXPORT uint64_t SeekTo(IStream *stream, int64_t offset, uint32_t origin);
} // namespace streamio
