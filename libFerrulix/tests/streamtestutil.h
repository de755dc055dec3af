// Memory streams for the record and property bag tests: one filled with given bytes, and the
// whole contents of a stream.
#pragma once

#include "runtime/bstr.h"
#include "runtime/filestream.h"
#include "runtime/interfaceptr.h"

#include <QByteArray>

typedef InterfacePtr<IStream, &IID_IStream> StreamPtr;

// A memory stream holding bytes, positioned at its start.
inline StreamPtr memoryStream(const QByteArray& bytes = QByteArray())
{
    StreamPtr m(static_cast<IStream*>(CMemoryStream::CreateOutputStream()));
    if (!bytes.isEmpty())
        m->Write(bytes.constData(), uint32_t(bytes.size()), nullptr);
    m->Seek(CLARGE_INTEGER(0), 0, nullptr);
    return m;
}

// Everything in the stream; leaves it positioned at its start.
inline QByteArray contents(IStream* stream)
{
    _ULARGE_INTEGER end;
    stream->Seek(CLARGE_INTEGER(0), 2, &end);
    stream->Seek(CLARGE_INTEGER(0), 0, nullptr);
    QByteArray bytes(int(end.QuadPart), '\0');
    stream->Read(bytes.data(), uint32_t(bytes.size()), nullptr);
    stream->Seek(CLARGE_INTEGER(0), 0, nullptr);
    return bytes;
}

// The text of a string handle, which it frees.
inline QByteArray take(BSTR s)
{
    QByteArray t = s ? QByteArray(s->data(), int(s->size())) : QByteArray();
    SysFreeString(s);
    return t;
}
