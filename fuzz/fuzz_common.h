// Shared set-up of the image fuzz targets: the library's error lines go to /dev/null.
#pragma once

#include "runtime/filestream.h"
#include "image/image.h"
#include "runtime/interfaceptr.h"
#include "image/pngentries.h"
#include "runtime/streamio.h"

#include <cstdint>
#include <cstdio>

inline void quietStdout()
{
    static bool done = false;
    if (!done) {
        done = true;
        if (!std::freopen("/dev/null", "w", stdout))
            std::perror("freopen");
    }
}

inline StreamPtr streamOfBytes(const uint8_t *data, size_t size)
{
    StreamPtr stream(static_cast<IStream *>(CMemoryStream::CreateOutputStream()));
    uint32_t written = 0;
    if (size > 0)
        stream->Write(data, uint32_t(size), &written);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    return stream;
}

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> FuzzImagePtr;

// Largest image the targets let the readers create (pixels times bands).
constexpr uint64_t kFuzzPixelLimit = 1u << 22;
