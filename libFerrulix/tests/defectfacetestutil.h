// Synthetic fiber end faces for the inspection tests: a ferrule of mid grey with a dark hole,
// the bright cladding disc in it with a darker core, round dark or bright particles, straight
// bright or dark scratches of a given angle and width, defocus by a Gaussian blur and noise
// from a seeded generator. Edges are anti-aliased by 4 x 4 supersampling.
#pragma once

#include "defects/defectptrs.h"
#include "image/image.h"
#include "image/imagebase.h"
#include "image/imagevpa.h"
#include "runtime/interfaceptr.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace endface {

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> ImagePtr;

struct Particle
{
    double x, y, radius;
    double level; // grey value inside
};

struct Scratch
{
    double x1, y1, x2, y2; // end points (the line is drawn between them)
    double width;          // full width at half contrast, pixels
    double contrast;       // added to the face (negative: dark)
    // 0: straight; otherwise drawn along the circle of this radius through its ends, its centre
    // beside the chord's middle along (-dy, dx) of the chord's direction (dx, dy)
    double bend = 0.0;
};

struct Face
{
    int width = 640, height = 480;
    double gx = 320, gy = 240;   // glass centre
    double R = 125;              // cladding radius, pixels
    double r = 12;               // core radius
    double hx = 320, hy = 240;   // hole centre
    double hr = 128;             // hole radius
    double ferrule = 110, hole = 25, cladding = 190, core = 170;
    std::vector<Particle> particles;
    std::vector<Scratch> scratches;
    double blur = 0.0;  // Gaussian sigma, pixels
    double noise = 0.0; // standard deviation of added noise
    uint32_t seed = 1;

    std::vector<double> Render() const
    {
        std::vector<double> v(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        sum += Sample(x - 0.375 + i * 0.25, y - 0.375 + j * 0.25);
                v[size_t(y) * width + x] = sum / 16.0;
            }
        for (const Scratch &s : scratches)
            AddScratch(v, s);
        if (blur > 0)
            Blur(v, blur);
        if (noise > 0) {
            std::mt19937 gen(seed);
            for (double &p : v) {
                // Box-Muller on the generator's raw numbers: the same on every library.
                const double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
                p += noise * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
            }
        }
        return v;
    }

    double Sample(double x, double y) const
    {
        double value = ferrule;
        if (std::hypot(x - hx, y - hy) < hr)
            value = hole;
        const double dg = std::hypot(x - gx, y - gy);
        if (dg < R)
            value = dg < r ? core : cladding;
        for (const Particle &p : particles)
            if (std::hypot(x - p.x, y - p.y) < p.radius)
                value = p.level;
        return value;
    }

    void AddScratch(std::vector<double> &v, const Scratch &s) const
    {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::hypot(dx, dy);
        const double ux = dx / len, uy = dy / len;
        const double sigma = s.width / 2.3548;
        if (s.bend > 0) {
            const double half = len / 2, rise = std::sqrt(std::max(s.bend * s.bend - half * half, 0.0));
            const double ox = (s.x1 + s.x2) / 2 - uy * rise, oy = (s.y1 + s.y2) / 2 + ux * rise;
            const double middle = std::atan2((s.y1 + s.y2) / 2 - oy, (s.x1 + s.x2) / 2 - ox);
            const double turn = std::asin(std::min(1.0, half / s.bend));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double d = std::hypot(x - ox, y - oy) - s.bend;
                    if (std::fabs(d) > 4 * sigma + 2 ||
                        std::fabs(std::remainder(std::atan2(y - oy, x - ox) - middle, 2 * M_PI)) > turn)
                        continue;
                    v[size_t(y) * width + x] += s.contrast * std::exp(-0.5 * d * d / (sigma * sigma));
                }
            return;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double t = (x - s.x1) * ux + (y - s.y1) * uy;
                if (t < 0 || t > len)
                    continue;
                const double d = -(x - s.x1) * uy + (y - s.y1) * ux;
                if (std::fabs(d) > 4 * sigma + 2)
                    continue;
                v[size_t(y) * width + x] += s.contrast * std::exp(-0.5 * d * d / (sigma * sigma));
            }
    }

    void Blur(std::vector<double> &v, double sigma) const
    {
        const int k = int(std::ceil(3 * sigma));
        std::vector<double> w(2 * k + 1);
        double total = 0;
        for (int i = -k; i <= k; ++i)
            total += w[i + k] = std::exp(-0.5 * i * i / (sigma * sigma));
        for (double &x : w)
            x /= total;
        std::vector<double> t(v.size());
        auto clampi = [](int a, int lo, int hi) { return a < lo ? lo : (a > hi ? hi : a); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -k; i <= k; ++i)
                    s += w[i + k] * v[size_t(y) * width + clampi(x + i, 0, width - 1)];
                t[size_t(y) * width + x] = s;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -k; i <= k; ++i)
                    s += w[i + k] * t[size_t(clampi(y + i, 0, height - 1)) * width + x];
                v[size_t(y) * width + x] = s;
            }
    }

    // The face as an 8-bit image (values rounded and clipped to 0 ... 255).
    ImagePtr Image8() const
    {
        const std::vector<double> v = Render();
        ImagePtr image(CLSID_FiberImage);
        image->Create(width, height, 1, 8, 1);
        void *data = nullptr;
        VPAEntry *e = nullptr;
        image->VPA(0, &data, &e);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double p = std::floor(v[size_t(y) * width + x] + 0.5);
                p = p < 0 ? 0 : (p > 255 ? 255 : p);
                static_cast<unsigned char *>(data)[e[x].x + e[y].y] = (unsigned char)p;
            }
        return image;
    }
};

} // namespace endface

// A plain 8-bit image of one grey level.
inline endface::ImagePtr flat(int w, int h, unsigned char v)
{
    endface::ImagePtr image(CLSID_FiberImage);
    image->Create(w, h, 1, 8, 0);
    CImageVPA<unsigned char> px(defects::ImageVpaPtr(image), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.PutPixel(x, y, v);
    return image;
}

// The number of blobs of a labelled bitmap (-1 without one).
inline int32_t count(IBitmap *b)
{
    int32_t n = -1;
    if (b)
        defects::BitmapProcessPtr(static_cast<IUnknown *>(b))->get_Count(&n);
    return n;
}

