// Streams over a file descriptor (CFileStream, unbuffered: one system call per operation) and
// over a growable byte buffer (CMemoryStream). Both start with reference count 0; the creator
// takes the first reference.
#pragma once

#include "ferrulix_export.h"
#include "runtime/stream.h"
#include "runtime/vectorfast.h"

#include <cstdint>

class FERRULIX_EXPORT CFileStream : public IStream {
public:
    CFileStream(int descriptor, bool owns);
    virtual ~CFileStream();

    // Null when the file cannot be opened.
    static CFileStream* CreateInputStream(const char* path);
    // Creates or truncates the file, permission bits 0600; null on failure.
    static CFileStream* CreateOutputStream(const char* path);

    int32_t QueryInterface(const _GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    // 0 when exactly count bytes came, else 1 (short read, end of file, error).
    int32_t Read(void* destination, uint32_t count, uint32_t* read) override;
    // Always 0; a short or failed write shows only in *written.
    int32_t Write(const void* source, uint32_t count, uint32_t* written) override;
    int32_t Seek(_LARGE_INTEGER distance, uint32_t origin, _ULARGE_INTEGER* position) override;

private:
    int m_fd;
    bool m_owns;
    int32_t m_ref;
};

class FERRULIX_EXPORT CMemoryStream : public IStream {
public:
    CMemoryStream();
    virtual ~CMemoryStream();

    // A new, empty stream, read and written alike.
    static CMemoryStream* CreateOutputStream();

    int32_t QueryInterface(const _GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    // Copies what the buffer holds from the position on, at most count bytes, and reports
    // that count.
    int32_t Read(void* destination, uint32_t count, uint32_t* read) override;
    int32_t Write(const void* source, uint32_t count, uint32_t* written) override;
    int32_t Seek(_LARGE_INTEGER distance, uint32_t origin, _ULARGE_INTEGER* position) override;

    static void MemCpy(void* destination, const void* source, uint32_t count);

    // The stream's bytes (its length is the buffer's size).
    const CVectorFast<unsigned char, 256>& Buffer() const { return m_buffer; }

private:
    int32_t m_ref;
    unsigned char* m_pExternal;
    uint64_t m_externalSize;
    CVectorFast<unsigned char, 256> m_buffer;
    uint64_t m_position;
};
