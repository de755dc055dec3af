#ifndef KPV430IOCTL_H
#define KPV430IOCTL_H

// The ioctl interface of the PON extended head's kernel driver "/dev/kpv430_drv" (type 'a').
// Records are little-endian as the processor stores them; int32 fields are signed.

#include <cstdint>
#include <linux/ioctl.h>

#pragma pack(push, 1)
// Hardware status (36 bytes, request 12).
struct HwStatusRecord
{
    uint8_t valid;
    uint8_t fpgaPower;
    uint8_t unused0[2];
    int32_t range[3];
    int32_t muxPath;
    int32_t apdDac;
    int32_t unused1;
    int32_t apdTemperature; // 12-bit two's complement in bits 0..11
    int32_t unused2;
};

// One measurement (52 bytes, request 15): ranges, ADC readings as reported with the range, ADC
// values for the power, temperature code, word 10, bias-voltage ADC value, word 12.
struct MeasDataRecord
{
    int32_t word[13];
};

// APD bias operating points (16 bytes, request 13).
struct ApdDacRecord
{
    int32_t dacOp1;
    int32_t dacOp2;
    int32_t adcCorrection;
    int32_t measUpdateTime;
};

// Calibration of one wavelength inside RangeCalibrationRecord (56 bytes).
struct RangeCalibrationBlock
{
    int32_t adcMin[4];
    int32_t adcMax[4];
    int32_t offset[4];
    int32_t rangeCount;
    uint8_t present;
    uint8_t padding[3];
};

// Range calibration of the three wavelengths (168 bytes, request 0).
struct RangeCalibrationRecord
{
    RangeCalibrationBlock wlen[3];
};

// Fixed range of one wavelength (8 bytes, request 17).
struct RangeValueRecord
{
    int32_t wavelength;
    int32_t range;
};

// ADC offsets of the four ranges of one wavelength (20 bytes, request 24).
struct WlenOffsetRecord
{
    int32_t wavelength;
    int32_t offset[4];
};
#pragma pack(pop)

static_assert(sizeof(HwStatusRecord) == 36, "HwStatusRecord is 36 bytes");
static_assert(sizeof(MeasDataRecord) == 52, "MeasDataRecord is 52 bytes");
static_assert(sizeof(ApdDacRecord) == 16, "ApdDacRecord is 16 bytes");
static_assert(sizeof(RangeCalibrationRecord) == 168, "RangeCalibrationRecord is 168 bytes");
static_assert(sizeof(RangeValueRecord) == 8, "RangeValueRecord is 8 bytes");
static_assert(sizeof(WlenOffsetRecord) == 20, "WlenOffsetRecord is 20 bytes");

// The holder name field (32 bytes, requests 5 and 6).
constexpr unsigned KPV430_HOLDER_SIZE = 32;

constexpr unsigned long KPV430_SET_DEV_DATA = 0x40A86100;
constexpr unsigned long KPV430_START = 0x6101;
constexpr unsigned long KPV430_STOP = 0x6102;
constexpr unsigned long KPV430_STANDBY = 0x6103;
constexpr unsigned long KPV430_RESUME = 0x6104;
constexpr unsigned long KPV430_GET_HOLDER = 0x80206105;
constexpr unsigned long KPV430_SET_HOLDER = 0x40206106;
constexpr unsigned long KPV430_SET_FLAG8 = 0x40016108;
constexpr unsigned long KPV430_INIT_FPGA_LOAD = 0x80046109;
constexpr unsigned long KPV430_ENABLE_FPGA = 0x8004610A;
constexpr unsigned long KPV430_SET_FPGA_POWER = 0x4001610B;
constexpr unsigned long KPV430_GET_HW_STATUS = 0x8024610C;
constexpr unsigned long KPV430_SET_APD_DAC = 0x4010610D;
constexpr unsigned long KPV430_REQ_MEAS_DATA = 0x610E;
constexpr unsigned long KPV430_GET_MEAS_DATA = 0x8034610F;
constexpr unsigned long KPV430_SET_RANGE_AUTO = 0x40016110;
constexpr unsigned long KPV430_SET_RANGE = 0x40086111;
constexpr unsigned long KPV430_SET_MUX_PATH = 0x40046112;
constexpr unsigned long KPV430_SET_DEVELOPER = 0x40016113;
constexpr unsigned long KPV430_GET_ADC_VALUE = 0x80046114;
constexpr unsigned long KPV430_SET_APD_DAC_VALUE = 0x40046115;
constexpr unsigned long KPV430_RESET_BURST_INTEGRATOR = 0x6116;
constexpr unsigned long KPV430_UPDATE_APD_DAC = 0x6117;
constexpr unsigned long KPV430_SET_OFFSETS = 0x40146118;

// Each code is the kernel's encoding of its direction, argument size, type and number.
static_assert(KPV430_SET_DEV_DATA == _IOW('a', 0, RangeCalibrationRecord), "request 0");
static_assert(KPV430_START == _IO('a', 1), "request 1");
static_assert(KPV430_STOP == _IO('a', 2), "request 2");
static_assert(KPV430_STANDBY == _IO('a', 3), "request 3");
static_assert(KPV430_RESUME == _IO('a', 4), "request 4");
static_assert(KPV430_GET_HOLDER == _IOR('a', 5, char[KPV430_HOLDER_SIZE]), "request 5");
static_assert(KPV430_SET_HOLDER == _IOW('a', 6, char[KPV430_HOLDER_SIZE]), "request 6");
static_assert(KPV430_SET_FLAG8 == _IOW('a', 8, uint8_t), "request 8");
static_assert(KPV430_INIT_FPGA_LOAD == _IOR('a', 9, int32_t), "request 9");
static_assert(KPV430_ENABLE_FPGA == _IOR('a', 10, int32_t), "request 10");
static_assert(KPV430_SET_FPGA_POWER == _IOW('a', 11, uint8_t), "request 11");
static_assert(KPV430_GET_HW_STATUS == _IOR('a', 12, HwStatusRecord), "request 12");
static_assert(KPV430_SET_APD_DAC == _IOW('a', 13, ApdDacRecord), "request 13");
static_assert(KPV430_REQ_MEAS_DATA == _IO('a', 14), "request 14");
static_assert(KPV430_GET_MEAS_DATA == _IOR('a', 15, MeasDataRecord), "request 15");
static_assert(KPV430_SET_RANGE_AUTO == _IOW('a', 16, uint8_t), "request 16");
static_assert(KPV430_SET_RANGE == _IOW('a', 17, RangeValueRecord), "request 17");
static_assert(KPV430_SET_MUX_PATH == _IOW('a', 18, int32_t), "request 18");
static_assert(KPV430_SET_DEVELOPER == _IOW('a', 19, uint8_t), "request 19");
static_assert(KPV430_GET_ADC_VALUE == _IOR('a', 20, int32_t), "request 20");
static_assert(KPV430_SET_APD_DAC_VALUE == _IOW('a', 21, int32_t), "request 21");
static_assert(KPV430_RESET_BURST_INTEGRATOR == _IO('a', 22), "request 22");
static_assert(KPV430_UPDATE_APD_DAC == _IO('a', 23), "request 23");
static_assert(KPV430_SET_OFFSETS == _IOW('a', 24, WlenOffsetRecord), "request 24");

#endif
