#ifndef MPONODEREQUESTS_H
#define MPONODEREQUESTS_H

// The requests of the MPO driver node (/dev/mtv410_drv), type 'm', in the Linux ioctl encoding
// (direction in bits 30-31, argument size in bits 16-29, type in bits 8-15, number in bits 0-7).
// "int" is a 4-byte integer passed by address. The MPO MCU link, the MPO drivers and the system
// process all reach the node through these codes.
namespace MpoNodeRequests {

constexpr unsigned long Init = 0x6d01;                // 1, none: initialise the MPO hardware
constexpr unsigned long Release = 0x6d02;             // 2, none: release the hardware
constexpr unsigned long Standby = 0x6d03;             // 3, none: standby, after the MCU link's
constexpr unsigned long WakeUp = 0x6d04;              // 4, none: resume from standby
constexpr unsigned long GetHolder = 0x80206d06;       // 6, read, 32 bytes: the hardware holder
constexpr unsigned long SetHolder = 0x40206d07;       // 7, write, 32 bytes
constexpr unsigned long SetBootLine = 0x40016d09;     // 9, write, 1 byte: the MCU's boot line
constexpr unsigned long BusyLine = 0x80016d0a;        // 10, read, 1 byte: MCU busy line
constexpr unsigned long StatusLines = 0x80046d0b;     // 11, read, int: MCU status lines
constexpr unsigned long PrepareStandby = 0x6d0c;      // 12, none: before the MCU link's standby
constexpr unsigned long SetDac7571 = 0x40046d0d;      // 13, write, int: comparator threshold
constexpr unsigned long SetPort = 0x40046d0e;         // 14, write, int: PCF8574 port
constexpr unsigned long GetPort = 0x80046d0f;         // 15, read, int
// 16-19: non-volatile operation point (AD5258) of source 1, 2; 20-23: non-volatile output power
// (MCP4728) of source 1, 2.
constexpr unsigned long SetOperationPointStored[2] = {0x40046d10, 0x40046d11};
constexpr unsigned long GetOperationPointStored[2] = {0x80046d12, 0x80046d13};
constexpr unsigned long SetOutputPowerStored[2] = {0x40046d14, 0x40046d15};
constexpr unsigned long GetOutputPowerStored[2] = {0x80046d16, 0x80046d17};
constexpr unsigned long SetWord = 0x40046d18;         // 24, write, int: the status word
constexpr unsigned long GetWord = 0x80046d19;         // 25, read, int
// 26-33: the running operation point and output power of source 1, 2. The node's read-back
// requests 28, 29, 32 and 33 carry the write direction: the int goes in preset 0 and the node
// writes the value back into it.
constexpr unsigned long SetOperationPoint[2] = {0x40046d1a, 0x40046d1b};
constexpr unsigned long GetOperationPoint[2] = {0x40046d1c, 0x40046d1d};
constexpr unsigned long SetOutputPower[2] = {0x40046d1e, 0x40046d1f};
constexpr unsigned long GetOutputPower[2] = {0x40046d20, 0x40046d21};

} // namespace MpoNodeRequests

#endif
