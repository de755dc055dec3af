// The expected cladding radius of a fiber in an image (pixels) and its spread, by microscope
// model and camera sensor, for inspections without a calibration.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>

class FERRULIX_EXPORT CNominalDimensions {
public:
    // spread = 5 % of the radius, at least 1. Always 1.
    static int32_t GetNominalRadiusStandardDeviation(double radius, double* spread);
    // 0 when the radius and spread found are both positive, else 1. spread may be null. The
    // acquisition device is not used.
    static int32_t GetNominalDimensions(double claddingDiameterUM, const char* device, const char* microscope,
                                        const char* magnification, const char* sensor, double* radius,
                                        double* spread);
    // The table of the five-megapixel sensor "UI148x-M".
    static int32_t FiveMegaPixelGetNominalDimensions(double claddingDiameterUM, const char* device,
                                                     const char* microscope, const char* magnification,
                                                     const char* sensor, double* radius, double* spread);
};
