#ifndef XGPONIOCTL_H
#define XGPONIOCTL_H

#include <linux/ioctl.h>

// Requests of the meter head's kernel driver /dev/xgpon_drv (type 'x'). Multi-byte fields are
// little-endian, int32 signed.
#define XGPON_IOC_SET_DEVICE_DATA 0x40A07800u  // write 160 bytes: five 32-byte records
#define XGPON_IOC_READ_ADC_ALL 0x80287801u     // read 40 bytes: (range, ADC value) of channels 1..5
#define XGPON_IOC_READ_SAMPLE_VALUES 0x80287802u // read 40 bytes: five ranges, then five ADC values
#define XGPON_IOC_SET_AUTO_RANGE 0x40017803u   // write 1 byte
#define XGPON_IOC_SET_RANGE 0x40087804u        // write int32 channel, int32 range
#define XGPON_IOC_SAMPLE 0x7805u               // blocks until one sampling cycle is complete
#define XGPON_IOC_ENABLE_MEAS 0x40057806u      // write the five enable bytes
#define XGPON_IOC_START_MEAS 0x7808u
#define XGPON_IOC_STOP_MEAS 0x7809u
#define XGPON_IOC_ENTER_STANDBY 0x780Au
#define XGPON_IOC_LEAVE_STANDBY 0x780Bu
#define XGPON_IOC_GET_ACTIVE_APP 0x8020780Cu   // read 32 bytes: holder name, zero-terminated
#define XGPON_IOC_SET_ACTIVE_APP 0x4020780Du   // write 32 bytes: holder name, zero-padded

static_assert(XGPON_IOC_SET_DEVICE_DATA == _IOW('x', 0, char[160]), "device-data request");
static_assert(XGPON_IOC_READ_ADC_ALL == _IOR('x', 1, char[40]), "ADC block request");
static_assert(XGPON_IOC_READ_SAMPLE_VALUES == _IOR('x', 2, char[40]), "sample-values request");
static_assert(XGPON_IOC_SET_AUTO_RANGE == _IOW('x', 3, char), "auto-range request");
static_assert(XGPON_IOC_SET_RANGE == _IOW('x', 4, char[8]), "range request");
static_assert(XGPON_IOC_SAMPLE == _IO('x', 5), "sampling request");
static_assert(XGPON_IOC_ENABLE_MEAS == _IOW('x', 6, char[5]), "enable request");
static_assert(XGPON_IOC_START_MEAS == _IO('x', 8) && XGPON_IOC_STOP_MEAS == _IO('x', 9), "start/stop requests");
static_assert(XGPON_IOC_ENTER_STANDBY == _IO('x', 10) && XGPON_IOC_LEAVE_STANDBY == _IO('x', 11),
              "standby requests");
static_assert(XGPON_IOC_GET_ACTIVE_APP == _IOR('x', 12, char[32]) && XGPON_IOC_SET_ACTIVE_APP == _IOW('x', 13, char[32]),
              "holder requests");

#endif
