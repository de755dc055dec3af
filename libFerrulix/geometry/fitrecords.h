// The records of the surface fits: a 32-bit size, the mean z of the samples, then the model's
// parameters. Plain values; nothing initialises them.
#pragma once

#include <cstdint>

// z = slopeX x + slopeY y + offset
struct SPlanarFit
{
    int32_t size;
    double mean;
    double slopeX;
    double slopeY;
    double offset;
};

// z = c0 + c1 y + c2 x + c3 y y + c4 y x + c5 x x
struct SBiquadraticFit
{
    int32_t size;
    double mean;
    double coefficient[6];
};

// z = c0 + c1 y + c2 x + c3 y y + c4 y x + c5 x x + c6 y y y + c7 y y x + c8 y x x + c9 x x x
struct SBicubicFit
{
    int32_t size;
    double mean;
    double coefficient[10];
};

// (x - centerX)^2 + (y - centerY)^2 + scaleZ^2 (z - centerZ)^2 = radius^2; the sign of scaleZ
// says on which side of centerZ the samples lie.
struct SHemisphereFit
{
    int32_t size;
    double mean;
    double centerX;
    double centerY;
    double centerZ;
    double scaleZ;
    double radius;
};

// The same about the tilted base plane centerZ + tiltX x + tiltY y.
struct SAngledHemisphereFit
{
    int32_t size;
    double mean;
    double centerX;
    double centerY;
    double centerZ;
    double scaleZ;
    double radius;
    double tiltX;
    double tiltY;
};

static_assert(sizeof(SPlanarFit) == 40, "planar fit record");
static_assert(sizeof(SHemisphereFit) == 56, "hemisphere fit record");
static_assert(sizeof(SAngledHemisphereFit) == 72, "angled hemisphere fit record");
static_assert(sizeof(SBicubicFit) == 96, "bicubic fit record");
