#ifndef PONIOCTL_H
#define PONIOCTL_H

// The ioctl interface of the PON head's kernel driver "/dev/pon_drv" (type 't'). Integers are
// 32-bit, native byte order; wavelengths are numbered 1 to 3, ranges 1 to 4.

#include <cstdint>

// Calibration block of one wavelength (32 bytes).
struct PonWlenCalib
{
    int32_t adcMin;
    int32_t adcMax;
    int32_t or1;
    int32_t or2;
    int32_t or3;
    int32_t or4;
    int32_t rangeCount;
    uint8_t enable;
    uint8_t padding[3];
};

// Calibration record of the head (96 bytes): wavelength 1, 2, 3.
struct PonDeviceData
{
    PonWlenCalib wlen[3];
};

// One reading of one wavelength (8 bytes).
struct PonAdcReading
{
    int32_t range;
    int32_t adcValue;
};

// The readings of all three wavelengths (24 bytes).
struct PonAdcReadingAll
{
    int32_t range[3];
    int32_t adcValue[3];
};

static_assert(sizeof(PonWlenCalib) == 32, "PonWlenCalib is 32 bytes");
static_assert(sizeof(PonDeviceData) == 96, "PonDeviceData is 96 bytes");
static_assert(sizeof(PonAdcReading) == 8, "PonAdcReading is 8 bytes");
static_assert(sizeof(PonAdcReadingAll) == 24, "PonAdcReadingAll is 24 bytes");

// Length of the holder field: a Latin-1 name of at most 31 characters, zero-padded.
constexpr int PonHolderFieldSize = 32;

// Complete request numbers.
constexpr unsigned long PON_IOC_SET_DEV_DATA = 0x40607400;  // _IOW('t', 0, 96)
constexpr unsigned long PON_IOC_GET_ADC_WLEN1 = 0x80087401; // _IOR('t', 1, 8)
constexpr unsigned long PON_IOC_GET_ADC_WLEN2 = 0x80087402; // _IOR('t', 2, 8)
constexpr unsigned long PON_IOC_GET_ADC_WLEN3 = 0x80087403; // _IOR('t', 3, 8)
constexpr unsigned long PON_IOC_GET_ADC_ALL = 0x80187404;   // _IOR('t', 4, 24)
constexpr unsigned long PON_IOC_SET_RANGE_AUTO = 0x40017405; // _IOW('t', 5, 1)
constexpr unsigned long PON_IOC_SET_RANGE = 0x40087406;     // _IOW('t', 6, 8)
constexpr unsigned long PON_IOC_MEAS_TICK = 0x7407;         // _IO('t', 7)
constexpr unsigned long PON_IOC_MEAS_INIT = 0x7408;         // _IO('t', 8)
constexpr unsigned long PON_IOC_CLOSE = 0x7409;             // _IO('t', 9)
constexpr unsigned long PON_IOC_SET_MUX_PATH = 0x4004740a;  // _IOW('t', 10, 4)
constexpr unsigned long PON_IOC_STANDBY = 0x740b;           // _IO('t', 11)
constexpr unsigned long PON_IOC_RESUME = 0x740c;            // _IO('t', 12)
constexpr unsigned long PON_IOC_GET_HOLDER = 0x8020740d;    // _IOR('t', 13, 32)
constexpr unsigned long PON_IOC_SET_HOLDER = 0x4020740e;    // _IOW('t', 14, 32)

#endif
