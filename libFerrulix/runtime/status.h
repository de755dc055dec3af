// Status codes of the analysis library. Every interface operation returns one of these as a
// 32-bit signed value: 0 is success, 1 a success that carries a "no", values with bit 31 set
// are failures.
#pragma once

#include <cstdint>

typedef int32_t HRESULT;

#define FX_STATUS(v) (static_cast<int32_t>(static_cast<uint32_t>(v)))

constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;
// General failure: any exception that reached the edge of an interface operation.
// Inside an operation a failure travels as a thrown int32_t status. Steps that go on after a
// failed sub-step catch only that type; anything else, an allocation failure above all, travels
// on to the operation's edge, whose catch-all turns it into E_FAIL. So a step never hands on a
// result it could not finish computing.
constexpr int32_t E_FAIL = FX_STATUS(0x80004005);
// The object does not offer the requested interface.
constexpr int32_t E_NOINTERFACE = FX_STATUS(0x80004003);
constexpr int32_t E_POINTER = E_NOINTERFACE;
// Not implemented; also the class registry's answer for an unknown class id.
constexpr int32_t E_NOTIMPL = FX_STATUS(0x80000001);
constexpr int32_t CLASS_E_CLASSNOTAVAILABLE = E_NOTIMPL;
// Unexpected call or content (an object initialised twice, a stream without its format tag).
constexpr int32_t E_UNEXPECTED = FX_STATUS(0x8000FFFF);
constexpr int32_t E_INVALIDARG = FX_STATUS(0x80070057);
// An output file could not be opened.
constexpr int32_t E_ACCESSDENIED = FX_STATUS(0x80070005);
// Stopped by a progress step.
constexpr int32_t E_ABORT = FX_STATUS(0x80004004);
// Unsupported format version of a stored stream.
constexpr int32_t E_BADVERSION = FX_STATUS(0x80097015);
// A stream accepted fewer bytes than were written.
constexpr int32_t E_STREAM_WRITEFAULT = FX_STATUS(0x80030103);
// Invalid seek origin.
constexpr int32_t E_STREAM_INVALIDFUNCTION = FX_STATUS(0x80030001);

inline bool SUCCEEDED(int32_t status) { return status >= 0; }
inline bool FAILED(int32_t status) { return status < 0; }

// Throws a failed status on as the int32_t the steps catch; gives back any other status.
inline int32_t Check(int32_t status)
{
    if (FAILED(status))
        throw int32_t(status);
    return status;
}
