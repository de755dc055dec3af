#include "profiles/nominaldimensions.h"

#include <cstring>

namespace {

bool SameText(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

int32_t Finish(double b, double t, double claddingDiameterUM, const char* magnification, double* radius,
               double* spread)
{
    if (SameText(magnification, "High")) {
        b = 2 * b;
        t = 2 * t;
    }
    b = b * claddingDiameterUM / 125.0;
    t = t * claddingDiameterUM / 125.0;
    *radius = b;
    if (spread)
        *spread = t;
    return b > 0 && t > 0 ? 0 : 1;
}

} // namespace

int32_t CNominalDimensions::GetNominalRadiusStandardDeviation(double radius, double* spread)
{
    *spread = 0.05 * radius;
    if (*spread < 1.0)
        *spread = 1.0;
    return 1;
}

int32_t CNominalDimensions::GetNominalDimensions(double claddingDiameterUM, const char* device,
                                                 const char* microscope, const char* magnification,
                                                 const char* sensor, double* radius, double* spread)
{
    if (SameText(sensor, "UI148x-M"))
        return FiveMegaPixelGetNominalDimensions(claddingDiameterUM, device, microscope, magnification, sensor,
                                                 radius, spread);
    *radius = 0;
    if (spread)
        *spread = 0;
    double b = 0, t = 0;
    if (SameText(microscope, "PELK")) {
        b = 53.5;
        t = 9.814954576223638;
    } else if (SameText(microscope, "Kestro")) {
        b = 113.0;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-A")) {
        b = 20.0;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-B")) {
        b = 53.0;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-C") && SameText(sensor, "MT9V022")) {
        b = 193.0 / 2;
        t = (0.1 * 193.0) / 2;
    } else if (SameText(microscope, "Tarsel-C")) {
        b = 110.0;
        t = 0.1 * b;
    } else if (SameText(microscope, "Vantor") && SameText(sensor, "MT9V022")) {
        b = 160.0 / 2;
        t = (0.1 * 160.0) / 2;
    }
    return Finish(b, t, claddingDiameterUM, magnification, radius, spread);
}

int32_t CNominalDimensions::FiveMegaPixelGetNominalDimensions(double claddingDiameterUM, const char*,
                                                              const char* microscope, const char* magnification,
                                                              const char*, double* radius, double* spread)
{
    *radius = 0;
    if (spread)
        *spread = 0;
    double b = 0, t = 0;
    if (SameText(microscope, "PELK")) {
        b = 66.28318584070796;
        t = 0.2 * b;
    } else if (SameText(microscope, "Kestro")) {
        b = 140.0;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-A")) {
        b = 24.778761061946902;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-B")) {
        b = 65.66371681415929;
        t = 0.1 * b;
    } else if (SameText(microscope, "Tarsel-C")) {
        b = 136.28318584070794;
        t = 0.1 * b;
    }
    return Finish(b, t, claddingDiameterUM, magnification, radius, spread);
}
