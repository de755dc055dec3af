#ifndef BBPOWIOCTL_H
#define BBPOWIOCTL_H

// The ioctl interface of the broadband meter's kernel driver "/dev/bbpow_drv" (type 'b').
// Integers are 32-bit little-endian.

#include <cstdint>
#include <linux/ioctl.h>

// Calibration block of the head (request 0, 32 bytes).
struct BbPowDeviceBlock
{
    int32_t adcMin;
    int32_t adcMax;
    int32_t offsetRange[4];
    int32_t rangeCount; // always 3
    int32_t reserved;
};
static_assert(sizeof(BbPowDeviceBlock) == 32, "BbPowDeviceBlock is 32 bytes");

// Length of the holder field: a Latin-1 name of at most 31 characters, zero-padded.
constexpr int BbPowHolderFieldSize = 32;

constexpr unsigned long BBPOW_IOC_SET_DEV_DATA = 0x40206200;
constexpr unsigned long BBPOW_IOC_GET_ADC_VALUE = 0x80086201;
constexpr unsigned long BBPOW_IOC_READ_RANGE_ADC = 0x80086202;
constexpr unsigned long BBPOW_IOC_SET_RANGE_AUTO = 0x40016203;
constexpr unsigned long BBPOW_IOC_SET_RANGE = 0x40046204;
constexpr unsigned long BBPOW_IOC_SET_MUX_PATH = 0x40046205;
constexpr unsigned long BBPOW_IOC_UPDATE_RESULTS = 0x6206;
constexpr unsigned long BBPOW_IOC_MEAS_INIT = 0x6207;
constexpr unsigned long BBPOW_IOC_CLOSE = 0x6208;
constexpr unsigned long BBPOW_IOC_STANDBY = 0x6209;
constexpr unsigned long BBPOW_IOC_RESUME = 0x620A;
constexpr unsigned long BBPOW_IOC_GET_ACTIVE_APP = 0x8020620B;
constexpr unsigned long BBPOW_IOC_SET_ACTIVE_APP = 0x4020620C;
constexpr unsigned long BBPOW_IOC_GET_TONE = 0x8004620D;
constexpr unsigned long BBPOW_IOC_GET_HW_VARIANT = 0x8001620E;

static_assert(BBPOW_IOC_SET_DEV_DATA == _IOW('b', 0, BbPowDeviceBlock), "device-data request");
static_assert(BBPOW_IOC_GET_ADC_VALUE == _IOR('b', 1, int32_t[2]), "ADC request");
static_assert(BBPOW_IOC_READ_RANGE_ADC == _IOR('b', 2, int32_t[2]), "range/ADC request");
static_assert(BBPOW_IOC_SET_RANGE_AUTO == _IOW('b', 3, uint8_t), "auto-range request");
static_assert(BBPOW_IOC_SET_RANGE == _IOW('b', 4, int32_t) && BBPOW_IOC_SET_MUX_PATH == _IOW('b', 5, int32_t),
              "range and path requests");
static_assert(BBPOW_IOC_UPDATE_RESULTS == _IO('b', 6) && BBPOW_IOC_MEAS_INIT == _IO('b', 7)
                  && BBPOW_IOC_CLOSE == _IO('b', 8) && BBPOW_IOC_STANDBY == _IO('b', 9)
                  && BBPOW_IOC_RESUME == _IO('b', 10),
              "plain requests");
static_assert(BBPOW_IOC_GET_ACTIVE_APP == _IOR('b', 11, char[32]) && BBPOW_IOC_SET_ACTIVE_APP == _IOW('b', 12, char[32]),
              "holder requests");
static_assert(BBPOW_IOC_GET_TONE == _IOR('b', 13, int32_t) && BBPOW_IOC_GET_HW_VARIANT == _IOR('b', 14, uint8_t),
              "tone and variant requests");

#endif
