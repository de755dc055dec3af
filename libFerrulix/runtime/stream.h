// Byte streams: ISequentialStream (Read, Write) and IStream (Seek), and the 64-bit offsets
// they use.
#pragma once

#include "ferrulix_export.h"
#include "runtime/unknown.h"

#include <cstdint>

// A 64-bit value held as a low and a high 32-bit word (low word first in memory).
union _LARGE_INTEGER {
    struct {
        uint32_t LowPart;
        int32_t HighPart;
    } u;
    int64_t QuadPart;
};
union _ULARGE_INTEGER {
    struct {
        uint32_t LowPart;
        uint32_t HighPart;
    } u;
    uint64_t QuadPart;
};
typedef _LARGE_INTEGER LARGE_INTEGER;
typedef _ULARGE_INTEGER ULARGE_INTEGER;

// Seek origins.
enum { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

class ISequentialStream : public IUnknown {
public:
    // Reads up to count bytes; *read (when given) gets the count actually read.
    virtual int32_t Read(void* destination, uint32_t count, uint32_t* read) = 0;
    virtual int32_t Write(const void* source, uint32_t count, uint32_t* written) = 0;

protected:
    ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
public:
    virtual int32_t Seek(_LARGE_INTEGER distance, uint32_t origin, _ULARGE_INTEGER* position) = 0;

protected:
    ~IStream() = default;
};

// Builds a 64-bit offset from a 32-bit one (sign-extended).
class CLARGE_INTEGER {
public:
    explicit CLARGE_INTEGER(int32_t n) { m_value.QuadPart = n; }
    operator _LARGE_INTEGER() const { return m_value; }

private:
    _LARGE_INTEGER m_value;
};
