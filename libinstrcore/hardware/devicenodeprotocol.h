#ifndef DEVICENODEPROTOCOL_H
#define DEVICENODEPROTOCOL_H

// Messages between a device node of the simulated instrument (a Unix seqpacket socket in the
// instrument root's /dev) and the program that opened it. One ioctl is one request message and
// one reply message:
//   request: DeviceNodeRequest, then the argument bytes when the request writes to the driver;
//   reply:   DeviceNodeReply, then the argument bytes when the request reads from the driver,
//            or when the driver wrote into the argument of a write request (a real driver may
//            copy back to the caller whatever the direction bits say).
// The reply carries the sequence number of its request: a reply that comes after the program
// gave up waiting for it is told apart from the reply of the program's next request.
// How many bytes travel follows from the request code itself (direction and size bits of the
// Linux ioctl encoding), exactly as the kernel copies them for a real driver.

#include <cstdint>

namespace DeviceNodeProtocol {

struct Request
{
    uint32_t request;
    uint32_t size; // argument bytes that follow
    uint32_t sequence;
};

struct Reply
{
    int32_t result; // 0 or -1
    int32_t error;  // errno when result is -1
    uint32_t size;  // argument bytes that follow
    uint32_t sequence; // the request's
};

constexpr uint32_t MaxArgumentSize = 4096;
constexpr uint32_t DirWrite = 1; // from the program to the driver
constexpr uint32_t DirRead = 2;  // from the driver to the program

inline uint32_t direction(uint32_t request) { return (request >> 30) & 3u; }
inline uint32_t argumentSize(uint32_t request) { return (request >> 16) & 0x3FFFu; }

} // namespace DeviceNodeProtocol

#endif
