#include "image/imageformat.h"

#include "image/chunk.h"
#include "runtime/streamio.h"

ImageFileKind SniffImageFile(IStream *stream)
{
    char head[4];
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    streamio::ReadExact(stream, head, 4);
    streamio::SeekTo(stream, 0, STREAM_SEEK_SET);
    if (head[0] == 'B' && head[1] == 'M')
        return ImageFileKind::Bmp;
    if (CPngFileSignature::IsPng(head))
        return ImageFileKind::Png;
    if (head[0] == 'P' && head[1] == '6')
        return ImageFileKind::Ppm;
    return ImageFileKind::Other;
}
