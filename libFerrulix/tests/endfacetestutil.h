// Synthetic end faces for the inspection tests and the benchmark: a ferrule, its dark hole, the
// cladding disc inside it and the core, with seeded noise, drawn into 8-bit images.
#pragma once

#include "image/imageinterfaces.h"
#include "runtime/interfaceptr.h"
#include "runtime/status.h"

#include <cmath>
#include <cstdint>
#include <random>

struct EndFace
{
    int32_t width = 640;
    int32_t height = 480;
    double cx = 320.4;
    double cy = 238.7;
    double holeRadius = 64.5;
    double glassRadius = 62.5;
    double coreRadius = 4.5;
    int ferrule = 200;
    int hole = 40;
    int glass = 90;
    int core = 70;
    double noise = 4.0;
    uint32_t seed = 7;
};

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> EndFaceImagePtr;

// Normal deviates by Box-Muller from mt19937 words, the same on every platform.
class EndFaceNoise
{
public:
    explicit EndFaceNoise(uint32_t seed) : m_generator(seed) {}
    double Next()
    {
        const double u1 = (m_generator() + 1.0) / 4294967297.0;
        const double u2 = m_generator() / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937 m_generator;
};

inline double EndFaceLevel(const EndFace &f, double x, double y)
{
    const double d = std::hypot(x - f.cx, y - f.cy);
    if (d <= f.coreRadius)
        return f.core;
    if (d <= f.glassRadius)
        return f.glass;
    if (d <= f.holeRadius)
        return f.hole;
    return f.ferrule;
}

// The end face drawn with 4 x 4 sub-pixel coverage, plus noise, clipped to 0 .. 255.
inline EndFaceImagePtr DrawEndFace(const EndFace &f)
{
    EndFaceImagePtr image(CLSID_FiberImage);
    image->Create(f.width, f.height, 1, 8, 1);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    unsigned char *pixels = static_cast<unsigned char *>(data);
    EndFaceNoise noise(f.seed);
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            double sum = 0.0;
            const double d = std::hypot(x - f.cx, y - f.cy);
            if (std::fabs(d - f.coreRadius) < 1.5 || std::fabs(d - f.glassRadius) < 1.5 ||
                std::fabs(d - f.holeRadius) < 1.5) {
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        sum += EndFaceLevel(f, x - 0.375 + 0.25 * i, y - 0.375 + 0.25 * j);
                sum /= 16.0;
            } else {
                sum = EndFaceLevel(f, x, y);
            }
            double v = std::floor(sum + f.noise * noise.Next() + 0.5);
            v = v < 0 ? 0 : (v > 255 ? 255 : v);
            pixels[e[x].x + e[y].y] = static_cast<unsigned char>(v);
        }
    return image;
}

// A lit disc, brighter in the middle (220) than at its rim (160), on a dark background (20 .. 22).
inline EndFaceImagePtr DrawLitDisc(int32_t w, int32_t h, double cx, double cy, double radius)
{
    EndFaceImagePtr image(CLSID_FiberImage);
    image->Create(w, h, 1, 8, 1);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    unsigned char *pixels = static_cast<unsigned char *>(data);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const double v = d <= radius ? 220.0 - 60.0 * (d / radius) * (d / radius) : 20.0 + (x % 3);
            pixels[e[x].x + e[y].y] = static_cast<unsigned char>(v + 0.5);
        }
    return image;
}
