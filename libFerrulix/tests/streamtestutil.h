// Memory streams for the record and property bag tests: one filled with given bytes, and the
// whole contents of a stream.
#pragma once

#include "runtime/bstr.h"
#include "runtime/filestream.h"
#include "runtime/interfaceptr.h"
#include "runtime/persist.h"

#include <QByteArray>

typedef InterfacePtr<IStream, &IID_IStream> StreamPtr;
typedef InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> PersistPtr;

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

// What an object saves to a stream ("save failed" when it refuses); its GetSizeMax into sizeMax.
template <typename Size = quint64>
QByteArray saved(IUnknown* object, Size* sizeMax = nullptr)
{
    PersistPtr persist(object);
    StreamPtr stream = memoryStream();
    if (persist->Save(stream, 1) != S_OK)
        return QByteArray("save failed");
    if (sizeMax) {
        _ULARGE_INTEGER size;
        size.QuadPart = 0;
        persist->GetSizeMax(&size);
        *sizeMax = size.QuadPart;
    }
    return contents(stream);
}
