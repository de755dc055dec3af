#ifndef PONEMUIOCTL_H
#define PONEMUIOCTL_H

// The ioctl interface of the PON emulator's kernel driver "/dev/ponemu_drv" (type 'e'): FPGA
// switch, image-load handshake, power status and the holder name. Integers are little-endian.

#include <cstdint>
#include <linux/ioctl.h>

constexpr int PonEmuHolderFieldSize = 32;

constexpr unsigned long PONEMU_IOC_OPEN = 0x6501;
constexpr unsigned long PONEMU_IOC_CLOSE = 0x6502;
constexpr unsigned long PONEMU_IOC_STANDBY = 0x6503;
constexpr unsigned long PONEMU_IOC_RESUME = 0x6504;
constexpr unsigned long PONEMU_IOC_SET_ACTIVE_APP = 0x40206506;
constexpr unsigned long PONEMU_IOC_FPGA_ENABLE = 0x40016508;
constexpr unsigned long PONEMU_IOC_INIT_FPGA_LOAD = 0x80046509;
constexpr unsigned long PONEMU_IOC_ENABLE_FPGA = 0x8004650A;
constexpr unsigned long PONEMU_IOC_FPGA_STATUS = 0x8002650B;

static_assert(PONEMU_IOC_OPEN == _IO('e', 1) && PONEMU_IOC_CLOSE == _IO('e', 2), "open and close requests");
static_assert(PONEMU_IOC_STANDBY == _IO('e', 3) && PONEMU_IOC_RESUME == _IO('e', 4), "standby requests");
static_assert(PONEMU_IOC_SET_ACTIVE_APP == _IOW('e', 6, char[PonEmuHolderFieldSize]), "holder request");
static_assert(PONEMU_IOC_FPGA_ENABLE == _IOW('e', 8, uint8_t), "FPGA switch");
static_assert(PONEMU_IOC_INIT_FPGA_LOAD == _IOR('e', 9, int32_t) && PONEMU_IOC_ENABLE_FPGA == _IOR('e', 10, int32_t),
              "load handshake");
static_assert(PONEMU_IOC_FPGA_STATUS == _IOR('e', 11, uint16_t), "FPGA status");

#endif
