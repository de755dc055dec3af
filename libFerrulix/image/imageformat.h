// The kind of image file a stream holds, told once from its first bytes for every reader.
#pragma once

#include "ferrulix_export.h"
#include "runtime/stream.h"

enum class ImageFileKind { Other, Bmp, Png, Ppm };

// Reads the first four bytes of the stream and leaves it at its start; throws the stream's
// failure when they cannot be read.
FERRULIX_EXPORT ImageFileKind SniffImageFile(IStream *stream);
