// Drawn fiber end faces with known defects and their truth, in plain C++ so that the probe
// emulator can show the same faces as the library's tests inspect.
//
// A face is a ferrule of mid grey with its bore, the epoxy ring (the visible part of the bore
// around the glass, a given number of grey levels darker than the cladding), the bright cladding
// disc and its core. Defects are placed in micrometres from the fiber centre (x to the right,
// y upward, as the inspection results give them): discs (pits and particles), streaks (flat
// rectangles) and scratches (a Gaussian line profile of a given full width at half contrast).
// Shapes are anti-aliased by 4 x 4 supersampling; defocus is a Gaussian blur, noise comes from
// a seeded generator, so a face is the same on every machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace endfacefixtures {

enum class Mark { Disc, Streak, Scratch };

struct Defect
{
    Mark mark = Mark::Disc;
    double x = 0, y = 0;    // centre, micrometres from the fiber centre, y upward
    double length = 0;      // streak and scratch length; a disc's diameter; micrometres
    double width = 0;       // streak width; scratch full width at half contrast; micrometres
    double angle = 0;       // degrees counter-clockwise from the x axis
    double contrast = -60;  // grey levels added to the face (negative: dark)
    // A scratch bent into an arc of this radius (micrometres; 0: straight), its middle at (x, y)
    // running along `angle` there, bending to its left (negative: to its right); its length
    // measured along the arc.
    double bend = 0;
};

// The distances of a defect's outline from the fiber centre, micrometres.
struct Extent
{
    double nearest = 0, farthest = 0;
};

struct Face
{
    std::string name;
    int width = 640, height = 480;
    double umPerPixel = 0.5;
    double cx = 320, cy = 240;     // fiber centre, pixels
    double claddingUM = 125, coreUM = 9;
    double epoxyUM = 2.5;          // width of the visible bore around the glass
    double ferrule = 120, cladding = 190, core = 175;
    double epoxyContrast = 35;     // the ring is this much darker than the cladding
    std::vector<Defect> defects;
    double blur = 0;               // Gaussian sigma, pixels
    double noise = 0;              // standard deviation, grey levels
    uint32_t seed = 1;
    // What a real probe's image adds: a brightness ramp (the fraction by which the frame's right
    // edge is brighter than its left, the middle unchanged), a bright halo of the given grey
    // levels just inside the cladding edge (haloUM wide at half height), and an empty bore: no
    // glass at all, the bore of the given grey (negative: a fiber in it).
    double ramp = 0;
    double halo = 0, haloUM = 3;
    double emptyBore = -1;
    // Where the halo's peak lies, in its own sigmas inside the cladding edge; a bright ring on the
    // ferrule at the bore's edge (`boreRing` levels, `boreRingUM` wide at half height, its peak
    // that wide outside the bore), as a chamfered bore shows it.
    double haloInset = 1.5;
    bool haloOutside = false;
    double boreRing = 0, boreRingUM = 2;
    // Fixed-pattern noise of the sensor: every row (column) of the frame a few levels brighter or
    // darker than the next, a Gaussian of that sigma drawn per row (column) from the seed.
    double rowNoise = 0, columnNoise = 0;
    // The lines of that pattern turned by `patternAngle` degrees off the frame's rows (columns):
    // each line's offset carried along the turned line, between two lines by linear
    // interpolation.
    double patternAngle = 0;
    // A frame half out of the light, as a tilted probe lights it: beyond a straight edge `shadeAtUM`
    // micrometres from the fiber centre towards `shadeAngle` degrees (counter-clockwise from the
    // x axis) the picture keeps only the share `shade` of its light, the edge's fall `shadeUM`
    // wide (a smooth step); 1: lit all over.
    double shade = 1, shadeAngle = 0, shadeAtUM = 0, shadeUM = 10;
    // A periodic pattern of the sensor: every `bandPeriod` rows (columns with `bandColumns`) a
    // line `bandLevel` levels brighter (Line), or bands of half the period `bandLevel` above and
    // below (Square), or a sine of that amplitude (Sine), starting at row (column) `bandPhase`.
    enum class Band { Line, Square, Sine } band = Band::Line;
    double bandPeriod = 0, bandLevel = 0, bandPhase = 0;
    bool bandColumns = false;
    // Hot pixels of the sensor: `hotPixels` single pixels `hotLevel` levels brighter than the
    // picture (each drawn up to `hotSpread` levels more), placed from the seed within
    // `hotRadiusUM` of the fiber centre (0: anywhere in the frame).
    int hotPixels = 0;
    double hotLevel = 0, hotSpread = 0, hotRadiusUM = 0;
    // A halo brighter on one side of the rim, as a light a little off axis makes it: its height
    // `halo` on average, its brightest side (at `haloAngle` degrees, counter-clockwise from the x
    // axis) `haloRatio` times its dimmest.
    double haloRatio = 1, haloAngle = 0;
    // The bore's centre off the fiber's, micrometres (y upward): a fiber lying off centre in its
    // bore, the epoxy ring wider on one side.
    double boreX = 0, boreY = 0;
    // The core's centre off the cladding's, micrometres (y upward): the core-cladding
    // concentricity error a fiber may have.
    double coreX = 0, coreY = 0;
    // The way the picture was taken, drawn a second way where a real probe differs: the blur's
    // kernel (Gaussian of sigma `blur`, or the disc of a defocused lens of radius 2 x `blur`, of
    // about the same spread), the noise (Gaussian, or shot noise whose sigma `noise` holds at grey
    // 128 and grows with the square root of the grey), a darkening towards the corners
    // (`vignette`: the share lost at the frame's corner), the blocks of a JPEG picture of the
    // given quality (0: none), a textured ferrule (`speckle`: the texture's grey levels) and an
    // elliptic face (`aspect`: the short axis over the long one, the long axis at `aspectAngle`
    // degrees), as an angled face looks.
    enum class Kernel { Gaussian, Disc } kernel = Kernel::Gaussian;
    enum class Noise { Gaussian, Shot } noiseModel = Noise::Gaussian;
    double vignette = 0;
    int jpegQuality = 0;
    double speckle = 0;
    double aspect = 1, aspectAngle = 0;
    // An elliptic glass of the same area as the round one (`aspect` then the short axis over the
    // long one, each axis the root of it longer or shorter): a cladding slightly out of round.
    bool aspectKeepsArea = false;
    // What a probe sees without a fiber end face: an empty bore lit from behind (`emptyBore`
    // brighter than the ferrule, its grey falling by `emptyBoreFall` levels from the middle to
    // the bore's edge), and a dust cap whose turned surface (the frame at grey `emptyBore`, the
    // ferrule's grey too) shows concentric marks of `capRings` levels (a sine of `capPeriodUM`
    // micrometres) about the point (`capX`, `capY`) micrometres from the frame's fiber centre.
    double emptyBoreFall = 0;
    double capRings = 0, capPeriodUM = 5, capX = 0, capY = 0;

    // The 8-bit frame, row by row without padding.
    std::vector<unsigned char> Render() const
    {
        std::vector<double> v(size_t(width) * height);
        const double glass = claddingUM / 2 / umPerPixel, bore = glass + epoxyUM / umPerPixel;
        const double coreR = coreUM / 2 / umPerPixel;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double d = Radius(x, y);
                const bool edge = std::fabs(d - glass) < 2 || std::fabs(BoreRadius(x, y) - bore) < 2 ||
                                  std::fabs(CoreRadius(x, y) - coreR) < 2 || NearShape(x, y);
                double sum = 0;
                if (edge) {
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i)
                            sum += Sample(x - 0.375 + i * 0.25, y - 0.375 + j * 0.25);
                    sum /= 16;
                } else {
                    sum = Sample(x, y);
                }
                v[size_t(y) * width + x] = sum;
            }
        for (const Defect &s : defects)
            if (s.mark == Mark::Scratch)
                AddScratch(v, s);
        if (speckle > 0)
            AddSpeckle(v);
        if (ramp != 0)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    v[size_t(y) * width + x] *= 1 + ramp * (double(x) / (width - 1) - 0.5);
        if (vignette > 0) {
            const double corner2 = (width * width + height * height) / 4.0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double r2 = (x - width / 2.0) * (x - width / 2.0) + (y - height / 2.0) * (y - height / 2.0);
                    v[size_t(y) * width + x] *= 1 - vignette * r2 / corner2;
                }
        }
        if (shade < 1) {
            const double a = shadeAngle * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double t = ((x - cx) * ux + (cy - y) * uy) * umPerPixel - shadeAtUM;
                    const double s = t <= -shadeUM / 2 ? 0.0 : t >= shadeUM / 2 ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * (t / shadeUM + 0.5));
                    v[size_t(y) * width + x] *= 1 - (1 - shade) * s;
                }
        }
        if (blur > 0)
            kernel == Kernel::Disc ? DiscBlur(v) : Blur(v);
        if (bandPeriod > 0 && bandLevel != 0)
            AddBands(v);
        if (rowNoise > 0 || columnNoise > 0) {
            // its own generator: the pixel noise below stays that of the same face without it
            std::mt19937 pattern(seed * 2246822519u + 3266489917u);
            auto gaussian = [&pattern]() {
                const double u1 = (pattern() + 1.0) / 4294967297.0, u2 = pattern() / 4294967296.0;
                return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
            };
            // (turned, the lines reach beyond the frame's rows and columns: as many more as the
            // turn moves a line over the frame)
            const double turn = std::tan(patternAngle * M_PI / 180);
            const int extra = patternAngle == 0 ? 0 : int(std::ceil(std::fabs(turn) * std::max(width, height))) + 1;
            std::vector<double> rows(static_cast<size_t>(height + 2 * extra)), columns(static_cast<size_t>(width + 2 * extra));
            for (double &r : rows)
                r = rowNoise * gaussian();
            for (double &c : columns)
                c = columnNoise * gaussian();
            auto line = [extra](const std::vector<double> &l, double u) {
                const double p = u + extra;
                const int i = int(std::floor(p));
                const double f = p - i;
                return l[size_t(i)] * (1 - f) + l[size_t(i + 1)] * f;
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    v[size_t(y) * width + x] += patternAngle == 0 ? rows[size_t(y + extra)] + columns[size_t(x + extra)]
                                                                  : line(rows, y - x * turn) + line(columns, x + y * turn);
        }
        if (hotPixels > 0)
            AddHotPixels(v);
        std::vector<unsigned char> out(v.size());
        std::mt19937 gen(seed);
        for (size_t i = 0; i < v.size(); ++i) {
            double p = v[i];
            if (noise > 0) {
                // Box-Muller on the generator's raw words: the same with every standard library.
                const double u1 = (gen() + 1.0) / 4294967297.0, u2 = gen() / 4294967296.0;
                const double sigma = noiseModel == Noise::Shot ? noise * std::sqrt(std::max(p, 0.0) / 128.0) : noise;
                p += sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * M_PI * u2);
            }
            p = std::floor(p + 0.5);
            out[i] = static_cast<unsigned char>(p < 0 ? 0 : (p > 255 ? 255 : p));
        }
        if (jpegQuality > 0)
            JpegBlocks(out);
        return out;
    }

    // Pixel position of a point given in micrometres from the fiber centre.
    double PixelX(double umX) const { return cx + umX / umPerPixel; }
    double PixelY(double umY) const { return cy - umY / umPerPixel; }

    // Nearest and farthest point of a defect's outline from the fiber centre (a scratch by its
    // full width at half contrast).
    static Extent ExtentOf(const Defect &d)
    {
        Extent e;
        if (d.mark == Mark::Disc) {
            const double r = std::hypot(d.x, d.y);
            e.nearest = std::max(0.0, r - d.length / 2);
            e.farthest = r + d.length / 2;
            return e;
        }
        if (d.bend != 0) {
            // along the arc, its half width either side
            e.nearest = 1e300;
            for (int k = 0; k <= 400; ++k) {
                double px = 0, py = 0;
                ArcPoint(d, (k / 400.0 - 0.5) * d.length, &px, &py);
                const double r = std::hypot(px, py);
                e.nearest = std::min(e.nearest, std::max(0.0, r - d.width / 2));
                e.farthest = std::max(e.farthest, r + d.width / 2);
            }
            return e;
        }
        const double a = d.angle * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
        // the centre's coordinates along and across the defect
        const double t0 = -(d.x * ux + d.y * uy), s0 = -(-d.x * uy + d.y * ux);
        const double ht = d.length / 2, hs = d.width / 2;
        const double dt = std::max(0.0, std::fabs(t0) - ht), ds = std::max(0.0, std::fabs(s0) - hs);
        e.nearest = std::hypot(dt, ds);
        e.farthest = std::hypot(std::fabs(t0) + ht, std::fabs(s0) + hs);
        return e;
    }

    // The point of an arc's middle line at arc length t from its middle (micrometres).
    static void ArcPoint(const Defect &d, double t, double *x, double *y)
    {
        const double a = d.angle * M_PI / 180;
        // the centre of the bend, to the arc's left
        const double ox = d.x - d.bend * std::sin(a), oy = d.y + d.bend * std::cos(a);
        const double phi = a - M_PI / 2 + t / d.bend;
        *x = ox + d.bend * std::cos(phi);
        *y = oy + d.bend * std::sin(phi);
    }

    // A scratch's full width at half the contrast the frame shows: wider than drawn when its
    // line is cut off at the top (or the bottom) of the grey range.
    double VisibleWidth(const Defect &d) const
    {
        const double room = d.contrast > 0 ? 255 - cladding : cladding;
        const double c = std::fabs(d.contrast);
        if (!(c > room) || !(room > 0))
            return d.width;
        return d.width * std::sqrt(std::log(c / (room / 2)) / std::log(2.0));
    }

    // The truth of the face as text: one line for the face, one for each defect.
    std::string Truth() const
    {
        std::string text;
        char line[256];
        std::snprintf(line, sizeof line, "face %s centre %.3f %.3f um/px %.3f cladding %.2f core %.2f epoxy %.0f\n",
                      name.c_str(), cx, cy, umPerPixel, claddingUM, coreUM, epoxyContrast);
        text += line;
        if (coreX != 0 || coreY != 0 || core != cladding) {
            std::snprintf(line, sizeof line, "core x %.2f y %.2f grey %.1f (cladding %.1f)\n", coreX, coreY, core, cladding);
            text += line;
        }
        for (const Defect &d : defects) {
            static const char *const kinds[] = {"disc", "streak", "scratch"};
            const Extent e = ExtentOf(d);
            std::snprintf(line, sizeof line,
                          "%s x %.2f y %.2f length %.2f width %.2f angle %.1f contrast %.0f nearest %.2f farthest %.2f\n",
                          kinds[int(d.mark)], d.x, d.y, d.length, d.width, d.angle, d.contrast, e.nearest, e.farthest);
            text += line;
            if (d.bend != 0) {
                std::snprintf(line, sizeof line, "  bent to a radius of %.1f\n", d.bend);
                text += line;
            }
        }
        return text;
    }

private:
    // The distance of a point from the fiber centre, pixels: along the short axis of an elliptic
    // face stretched to the long axis's scale.
    double Radius(double x, double y) const
    {
        if (aspect == 1)
            return std::hypot(x - cx, y - cy);
        const double a = aspectAngle * M_PI / 180, u = (x - cx) * std::cos(a) - (y - cy) * std::sin(a),
                     w = (x - cx) * std::sin(a) + (y - cy) * std::cos(a);
        if (aspectKeepsArea)
            return std::hypot(u * std::sqrt(aspect), w / std::sqrt(aspect));
        return std::hypot(u, w / aspect);
    }

    // The distance of a point from the bore's centre, pixels.
    double BoreRadius(double x, double y) const
    {
        return boreX == 0 && boreY == 0 ? Radius(x, y) : Radius(x - boreX / umPerPixel, y + boreY / umPerPixel);
    }

    // The distance of a point from the core's centre, pixels.
    double CoreRadius(double x, double y) const
    {
        return coreX == 0 && coreY == 0 ? Radius(x, y) : Radius(x - coreX / umPerPixel, y + coreY / umPerPixel);
    }

    double Sample(double x, double y) const
    {
        const double glass = claddingUM / 2 / umPerPixel, bore = glass + epoxyUM / umPerPixel;
        const double d = Radius(x, y), db = BoreRadius(x, y);
        double value = ferrule;
        if (db < bore)
            value = cladding - epoxyContrast;
        if (capRings != 0) {
            const double dc = std::hypot((x - cx) * umPerPixel - capX, (cy - y) * umPerPixel - capY);
            return emptyBore + capRings * std::sin(2 * M_PI * dc / capPeriodUM);
        }
        if (emptyBore >= 0) {
            if (db < bore)
                value = emptyBore - emptyBoreFall * (db / bore) * (db / bore);
            return value;
        }
        if (d < glass)
            value = CoreRadius(x, y) < coreUM / 2 / umPerPixel ? core : cladding;
        if (halo != 0 && (d < glass || haloOutside)) {
            const double sigma = haloUM / umPerPixel / 2.3548, from = glass - haloInset * sigma - d;
            double height = halo;
            if (haloRatio != 1) {
                const double a = (haloRatio - 1) / (haloRatio + 1), toward = haloAngle * M_PI / 180;
                height *= 1 + a * std::cos(std::atan2(cy - y, x - cx) - toward);
            }
            value += height * std::exp(-0.5 * from * from / (sigma * sigma));
        }
        if (boreRing != 0 && db >= bore) {
            const double width = boreRingUM / umPerPixel, from = db - bore - width;
            value += boreRing * std::exp(-0.5 * from * from / (width * width / 5.545));
        }
        const double ux = (x - cx) * umPerPixel, uy = (cy - y) * umPerPixel;
        for (const Defect &s : defects)
            if (s.mark != Mark::Scratch && Inside(s, ux, uy))
                value += s.contrast;
        return value;
    }

    static bool Inside(const Defect &s, double ux, double uy)
    {
        if (s.mark == Mark::Disc)
            return std::hypot(ux - s.x, uy - s.y) < s.length / 2;
        const double a = s.angle * M_PI / 180;
        const double t = (ux - s.x) * std::cos(a) + (uy - s.y) * std::sin(a);
        const double n = -(ux - s.x) * std::sin(a) + (uy - s.y) * std::cos(a);
        return std::fabs(t) < s.length / 2 && std::fabs(n) < s.width / 2;
    }

    // True when a pixel may be cut by a disc's or streak's outline.
    bool NearShape(int x, int y) const
    {
        const double ux = (x - cx) * umPerPixel, uy = (cy - y) * umPerPixel, m = 2 * umPerPixel;
        for (const Defect &s : defects) {
            if (s.mark == Mark::Scratch)
                continue;
            const double reach = (s.mark == Mark::Disc ? s.length / 2 : std::hypot(s.length, s.width) / 2) + m;
            if (std::hypot(ux - s.x, uy - s.y) < reach)
                return true;
        }
        return false;
    }

    void AddScratch(std::vector<double> &v, const Defect &s) const
    {
        const double a = s.angle * M_PI / 180, ux = std::cos(a), uy = -std::sin(a); // in pixels, y downward
        const double px = PixelX(s.x), py = PixelY(s.y), half = s.length / 2 / umPerPixel;
        const double sigma = s.width / umPerPixel / 2.3548;
        if (s.bend != 0) {
            // the bend's centre in pixels; a pixel's place along the arc by its angle about it
            const double b = s.bend / umPerPixel, ox = px - b * std::sin(a), oy = py - b * std::cos(a);
            const double mid = std::atan2(py - oy, px - ox);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double n = std::hypot(x - ox, y - oy) - std::fabs(b);
                    if (std::fabs(n) > 4 * sigma + 2)
                        continue;
                    double phi = std::atan2(y - oy, x - ox) - mid;
                    phi = std::remainder(phi, 2 * M_PI);
                    if (std::fabs(phi * std::fabs(b)) > half)
                        continue;
                    v[size_t(y) * width + x] += s.contrast * std::exp(-0.5 * n * n / (sigma * sigma));
                }
            return;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double t = (x - px) * ux + (y - py) * uy;
                if (std::fabs(t) > half)
                    continue;
                const double n = -(x - px) * uy + (y - py) * ux;
                if (std::fabs(n) > 4 * sigma + 2)
                    continue;
                v[size_t(y) * width + x] += s.contrast * std::exp(-0.5 * n * n / (sigma * sigma));
            }
    }

    void AddBands(std::vector<double> &v) const
    {
        const int lines = bandColumns ? width : height;
        std::vector<double> offset(static_cast<size_t>(lines));
        for (int l = 0; l < lines; ++l) {
            const double t = std::fmod(l - bandPhase + 1000 * bandPeriod, bandPeriod);
            offset[size_t(l)] = band == Band::Sine ? bandLevel * std::sin(2 * M_PI * t / bandPeriod)
                                : band == Band::Square ? (t < bandPeriod / 2 ? bandLevel : -bandLevel)
                                                       : (t < 1 ? bandLevel : 0.0);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                v[size_t(y) * width + x] += offset[size_t(bandColumns ? x : y)];
    }

    void AddHotPixels(std::vector<double> &v) const
    {
        std::mt19937 gen(seed * 40503u + 977u);
        auto uniform = [&gen](double a, double b) { return a + (b - a) * (gen() / 4294967296.0); };
        for (int i = 0; i < hotPixels; ++i) {
            int x = 0, y = 0;
            if (hotRadiusUM > 0) {
                const double r = hotRadiusUM / umPerPixel * std::sqrt(uniform(0, 1)), a = uniform(0, 2 * M_PI);
                x = int(std::floor(cx + r * std::cos(a) + 0.5));
                y = int(std::floor(cy + r * std::sin(a) + 0.5));
            } else {
                x = int(uniform(0, width));
                y = int(uniform(0, height));
            }
            if (x >= 0 && y >= 0 && x < width && y < height)
                v[size_t(y) * width + x] += hotLevel + uniform(0, hotSpread);
        }
    }

    // A texture on the ferrule around the bore (on a cap, over the whole frame): seeded grains of
    // about two pixels.
    void AddSpeckle(std::vector<double> &v) const
    {
        std::mt19937 gen(seed * 7919u + 17u);
        std::vector<double> grain(v.size());
        for (double &g : grain)
            g = gen() / 4294967296.0 - 0.5;
        // (a cap's grain lies over the whole frame: it has no bore)
        const double bore = capRings != 0 ? -1.0 : claddingUM / 2 / umPerPixel + epoxyUM / umPerPixel + 1;
        for (int y = 1; y + 1 < height; ++y)
            for (int x = 1; x + 1 < width; ++x) {
                if (Radius(x, y) < bore)
                    continue;
                double sum = 0;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        sum += grain[size_t(y + j) * width + x + i];
                // nine uniform values of variance 1/12 each: the mean's deviation is 1/sqrt(108)
                v[size_t(y) * width + x] += speckle * sum / 9 * std::sqrt(108.0);
            }
    }

    // A defocused lens: every pixel the mean of the disc of radius 2 x blur around it.
    void DiscBlur(std::vector<double> &v) const
    {
        const double radius = 2 * blur;
        const int k = int(std::ceil(radius));
        std::vector<std::pair<int, int>> offsets;
        for (int j = -k; j <= k; ++j)
            for (int i = -k; i <= k; ++i)
                if (i * i + j * j <= radius * radius)
                    offsets.push_back({i, j});
        std::vector<double> t(v.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (const auto &o : offsets)
                    s += v[size_t(std::min(std::max(y + o.second, 0), height - 1)) * width +
                           std::min(std::max(x + o.first, 0), width - 1)];
                t[size_t(y) * width + x] = s / offsets.size();
            }
        v.swap(t);
    }

    // The 8 x 8 blocks of a JPEG picture: each block's cosine transform quantised with the
    // standard luminance table at the given quality.
    void JpegBlocks(std::vector<unsigned char> &out) const
    {
        static const int table[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                      14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                      18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                      49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
        const int q = std::min(std::max(jpegQuality, 1), 100);
        const double scale = q < 50 ? 5000.0 / q : 200.0 - 2 * q;
        double step[64], basis[8][8];
        for (int i = 0; i < 64; ++i)
            step[i] = std::max(1.0, std::floor((table[i] * scale + 50) / 100));
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                basis[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * M_PI / 16);
        for (int by = 0; by + 8 <= height; by += 8)
            for (int bx = 0; bx + 8 <= width; bx += 8) {
                double block[8][8], coef[8][8];
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        block[y][x] = out[size_t(by + y) * width + bx + x] - 128.0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u) {
                        double c = 0;
                        for (int y = 0; y < 8; ++y)
                            for (int x = 0; x < 8; ++x)
                                c += basis[v][y] * basis[u][x] * block[y][x];
                        coef[v][u] = std::floor(c / step[v * 8 + u] + 0.5) * step[v * 8 + u];
                    }
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        double p = 128;
                        for (int v = 0; v < 8; ++v)
                            for (int u = 0; u < 8; ++u)
                                p += basis[v][y] * basis[u][x] * coef[v][u];
                        p = std::floor(p + 0.5);
                        out[size_t(by + y) * width + bx + x] = static_cast<unsigned char>(p < 0 ? 0 : (p > 255 ? 255 : p));
                    }
            }
    }

    void Blur(std::vector<double> &v) const
    {
        const int k = int(std::ceil(3 * blur));
        std::vector<double> w(size_t(2 * k + 1));
        double total = 0;
        for (int i = -k; i <= k; ++i)
            total += w[size_t(i + k)] = std::exp(-0.5 * i * i / (blur * blur));
        for (double &x : w)
            x /= total;
        auto clampi = [](int a, int hi) { return a < 0 ? 0 : (a > hi ? hi : a); };
        std::vector<double> t(v.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -k; i <= k; ++i)
                    s += w[size_t(i + k)] * v[size_t(y) * width + clampi(x + i, width - 1)];
                t[size_t(y) * width + x] = s;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int i = -k; i <= k; ++i)
                    s += w[size_t(i + k)] * t[size_t(clampi(y + i, height - 1)) * width + x];
                v[size_t(y) * width + x] = s;
            }
    }
};

inline Defect Disc(double x, double y, double diameter, double contrast = -70)
{
    Defect d;
    d.mark = Mark::Disc;
    d.x = x;
    d.y = y;
    d.length = diameter;
    d.contrast = contrast;
    return d;
}

inline Defect Streak(double x, double y, double length, double width, double angle, double contrast = -70)
{
    Defect d;
    d.mark = Mark::Streak;
    d.x = x;
    d.y = y;
    d.length = length;
    d.width = width;
    d.angle = angle;
    d.contrast = contrast;
    return d;
}

inline Defect ScratchLine(double x, double y, double length, double width, double angle, double contrast)
{
    Defect d = Streak(x, y, length, width, angle, contrast);
    d.mark = Mark::Scratch;
    return d;
}

// A single-mode face (9 um core) at 0.5 um per pixel, slightly off the frame's centre, lightly
// defocused and noisy, its epoxy ring 35 levels below the cladding.
inline Face SmFace(const char *name, std::vector<Defect> defects = {})
{
    Face f;
    f.name = name;
    f.cx = 321.3;
    f.cy = 238.6;
    f.ferrule = 210;
    f.epoxyUM = 3;
    f.noise = 2;
    f.blur = 0.7;
    f.defects = std::move(defects);
    return f;
}

// The same with a 50 um multimode core.
inline Face MmFace(const char *name, std::vector<Defect> defects = {})
{
    Face f = SmFace(name, std::move(defects));
    f.coreUM = 50;
    f.core = 180;
    return f;
}

// The faces of the verdict test, by name: clean ones, and defects just inside and just outside
// the limits of the standard's single-mode UPC and multimode tables. Multimode faces' names
// begin with "mm-".
inline std::vector<Face> Catalogue()
{
    std::vector<Face> all;
    all.push_back(SmFace("sm-clean"));
    Face off = SmFace("sm-clean-offcentre");
    off.cx = 251.7;
    off.cy = 290.2;
    off.blur = 1.6;
    off.noise = 3;
    all.push_back(off);
    all.push_back(MmFace("mm-clean"));
    for (int contrast : {60, 100}) {
        Face dark = SmFace(contrast == 60 ? "sm-clean-epoxy-60" : "sm-clean-epoxy-100");
        dark.epoxyContrast = contrast;
        all.push_back(dark);
    }
    Face cut = SmFace("sm-cut-by-frame", {Disc(30, 25, 6)});
    cut.cx = 75; // a fifth of the cladding outside the frame
    all.push_back(cut);
    all.push_back(SmFace("sm-b-pit-4.5", {Disc(30, 25, 4.5)}));
    all.push_back(SmFace("sm-b-pit-6", {Disc(30, 25, 6)}));
    all.push_back(SmFace("sm-b-five-pits", {Disc(30, 0, 3), Disc(-30, 0, 3), Disc(0, 30, 3), Disc(0, -30, 3), Disc(35, 30, 3)}));
    all.push_back(SmFace("sm-b-six-pits", {Disc(30, 0, 3), Disc(-30, 0, 3), Disc(0, 30, 3), Disc(0, -30, 3), Disc(35, 30, 3),
                                           Disc(-35, -30, 3)}));
    all.push_back(SmFace("sm-a-pit", {Disc(6, 4, 3)}));
    all.push_back(SmFace("sm-b-pit-by-a", {Disc(16, 0, 3)}));
    all.push_back(SmFace("sm-a-streak", {Streak(14, 0, 30, 8, 90)}));
    all.push_back(SmFace("sm-b-dark-scratch", {ScratchLine(0, 30, 80, 2, 10, -50)}));
    all.push_back(SmFace("sm-b-dark-streak", {Streak(35, 0, 60, 3, 90)}));
    all.push_back(SmFace("sm-b-bright-scratch-45", {ScratchLine(0, 30, 80, 2, 10, 45)}));
    all.push_back(SmFace("sm-b-bright-scratch-20", {ScratchLine(0, 30, 80, 2, 10, 20)}));
    all.push_back(SmFace("sm-b-wide-scratch", {ScratchLine(0, 30, 80, 5, 10, 45)}));
    // zone B takes no scratch over 3 um: one just narrower, one just wider
    all.push_back(SmFace("sm-b-scratch-2.5", {ScratchLine(0, 30, 80, 2.5, 10, 45)}));
    all.push_back(SmFace("sm-b-scratch-3.5", {ScratchLine(0, 30, 80, 3.5, 10, 45)}));
    // wider than the ridge search follows: 8 um, and 5 um so bright that its middle is flat at
    // the top of the grey range; a dark one of 8 um
    all.push_back(SmFace("sm-b-scratch-8", {ScratchLine(0, 30, 76, 8, 10, 45)}));
    all.push_back(SmFace("sm-b-bright-scratch-5-80", {ScratchLine(0, 30, 76, 5, 10, 80)}));
    all.push_back(SmFace("sm-b-dark-scratch-8", {ScratchLine(0, 30, 76, 8, 10, -45)}));
    all.push_back(SmFace("sm-a-scratch", {ScratchLine(0, 2, 80, 2, 30, 45)}));
    all.push_back(MmFace("mm-a-scratch", {ScratchLine(0, 2, 80, 2, 30, 45)}));
    all.push_back(MmFace("mm-a-pit-4.5", {Disc(10, 12, 4.5)}));
    all.push_back(MmFace("mm-a-pit-6", {Disc(10, 12, 6)}));
    all.push_back(MmFace("mm-b-pit-8", {Disc(-30, -35, 8)}));
    all.push_back(MmFace("mm-b-pit-12", {Disc(-30, -35, 12)}));

    // What a real probe's image shows besides: a bore with no fiber in it (dark grey), a ferrule
    // alone, a black frame; sensor noise of sigma 7 to 10 on clean faces and on faces with a pit
    // or a scratch in the core zone.
    for (int grey : {35, 60, 100}) {
        Face bore = SmFace(grey == 35 ? "sm-empty-bore-35" : (grey == 60 ? "sm-empty-bore-60" : "sm-empty-bore-100"));
        bore.emptyBore = grey;
        all.push_back(bore);
    }
    Face alone = SmFace("sm-ferrule-alone");
    alone.emptyBore = alone.ferrule;
    all.push_back(alone);
    // a ferrule alone salted with white pixels (a fifth of the frame): noise, no hot pixels of a
    // sensor to take out
    Face salted = SmFace("sm-salted-ferrule");
    salted.ferrule = salted.emptyBore = 120;
    salted.hotPixels = 640 * 480 / 5;
    salted.hotLevel = 255 - salted.ferrule;
    all.push_back(salted);
    Face black = SmFace("black-frame");
    black.ferrule = black.emptyBore = 0;
    black.noise = 0;
    all.push_back(black);
    const struct { const char *name; double sigma; uint32_t seed; } noisy[] = {
        {"sm-clean-noise-7-1", 7, 1}, {"sm-clean-noise-8-2", 8, 2}, {"sm-clean-noise-10-3", 10, 3},
        {"mm-clean-noise-7-1", 7, 1}, {"mm-clean-noise-8-2", 8, 2}, {"mm-clean-noise-10-3", 10, 3},
        {"sm-a-pit-noise-10-1", 10, 1}, {"sm-a-pit-noise-8-3", 8, 3},
        {"mm-a-scratch-4-noise-10-1", 10, 1}, {"mm-a-scratch-4-noise-7-2", 7, 2}};
    for (const auto &n : noisy) {
        const std::string name = n.name;
        Face f = name.rfind("mm-", 0) == 0 ? MmFace(n.name) : SmFace(n.name);
        if (name.find("-a-pit-") != std::string::npos)
            f.defects = {Disc(6, 4, 3)};
        else if (name.find("-a-scratch-4-") != std::string::npos)
            f.defects = {ScratchLine(0, 2, 80, 4, 30, 45)};
        f.noise = n.sigma;
        f.seed = n.seed;
        all.push_back(f);
    }
    // Low-contrast defects the tables fail: a scratch 6 um wide through the core zone at 15 and
    // 20 levels over or under the glass, a smudge 25 um across 12, 16 and 20 levels darker wholly
    // in the cladding zone.
    for (int contrast : {15, -15, 20, -20})
        all.push_back(SmFace(("sm-a-faint-wide-scratch-" + std::string(contrast > 0 ? "light-" : "dark-") + std::to_string(std::abs(contrast))).c_str(),
                             {ScratchLine(0, 2, 80, 6, 30, contrast)}));
    for (int contrast : {12, 16, 20})
        all.push_back(SmFace(("sm-b-smudge-" + std::to_string(contrast)).c_str(), {Disc(-40, 30, 25, -contrast)}));
    // A 2 um scratch of 30 levels straight across the core zone, level in the frame, three noise
    // seeds: the pieces of it that the particle search finds lie side by side on the same rows.
    for (uint32_t seed : {1u, 2u, 3u}) {
        Face f = SmFace(("sm-a-level-scratch-" + std::to_string(seed)).c_str(), {ScratchLine(1, -1, 100, 2, 0, 30)});
        f.noise = 3;
        f.seed = seed;
        all.push_back(f);
    }
    // A 4 um scratch of 30 levels in the cladding zone under sensor noise of sigma 5 and three of
    // a 35 % ramp, a halo, defocus of sigma 1.5 pixels and the fiber off centre.
    const struct { const char *name; bool ramp, halo, defocus, off; } combined[] = {
        {"sm-b-scratch-4-ramp-halo-defocus", true, true, true, false},
        {"sm-b-scratch-4-ramp-halo-off", true, true, false, true},
        {"sm-b-scratch-4-ramp-defocus-off", true, false, true, true},
        {"sm-b-scratch-4-halo-defocus-off", false, true, true, true}};
    for (const auto &c : combined) {
        Face f = SmFace(c.name, {ScratchLine(0, 30, 80, 4, 10, 30)});
        f.noise = 5;
        f.ramp = c.ramp ? 0.35 : 0;
        f.halo = c.halo ? 40 : 0;
        f.blur = c.defocus ? 1.5 : f.blur;
        if (c.off) {
            f.cx = 251.7;
            f.cy = 290.2;
        }
        all.push_back(f);
    }
    // A ramp of 12 and of 14 grey levels across the hole under defocus and noise: the plane is
    // taken out from 8 levels on, or the glass's circle moves towards the bright side.
    for (int levels : {12, 14}) {
        Face f = SmFace(("sm-clean-ramp-" + std::to_string(levels) + "-levels").c_str());
        f.blur = 2.5;
        f.noise = 5;
        f.ramp = levels / (f.cladding * 2 * (f.claddingUM / 2 + f.epoxyUM) / f.umPerPixel / (f.width - 1));
        all.push_back(f);
    }
    // A clean face far out of focus (a Gaussian blur of 6 pixels at either scale): too blurred for
    // the factory tables to be judged.
    Face blurred = SmFace("sm-clean-defocus-6");
    blurred.blur = 6;
    all.push_back(blurred);
    // Clean faces with what a real probe adds: sensor noise of sigma 6, a 30 and a 40 % ramp, a
    // bright halo at the cladding edge, defocus of sigma 2.5 pixels, 30 particles of 1 to 2 um in
    // the adhesive and contact zones.
    for (const char *kind : {"sm", "mm"}) {
        auto clean = [kind](const char *what) {
            const std::string name = std::string(kind) + "-clean-" + what;
            return kind[0] == 'm' ? MmFace(name.c_str()) : SmFace(name.c_str());
        };
        for (uint32_t seed : {1u, 2u, 3u}) {
            Face f = clean(("noise-6-" + std::to_string(seed)).c_str());
            f.noise = 6;
            f.seed = seed;
            all.push_back(f);
        }
        Face ramp30 = clean("ramp-30"), ramp40 = clean("ramp-40"), halo = clean("halo"), defocus = clean("defocus-2.5");
        ramp30.ramp = 0.3;
        ramp40.ramp = 0.4;
        halo.halo = 40;
        defocus.blur = 2.5;
        all.insert(all.end(), {ramp30, ramp40, halo, defocus});
        Face fine = clean("fine-particles");
        for (int i = 0; i < 30; ++i) {
            const double a = i * 2.39996, r = i % 2 ? 59 + (i % 8) : 72 + (i % 9) * 6.0;
            fine.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), 1 + (i % 5) * 0.25, -60));
        }
        all.push_back(fine);
    }
    return all;
}

// A face without noise (every grey exact, the glass flat at one level) with `count` pits of one
// diameter and contrast at places in zone B drawn from the seed (at least 6 um apart, edge to
// edge, and a micrometre clear of zones A and C), the fiber's place drawn too.
inline Face NoiseFreePits(double diameter, int count, double contrast, double blur, uint32_t seed)
{
    Face f = SmFace("noise-free-pits");
    std::mt19937 gen(seed * 7771u + 13u);
    auto uniform = [&gen](double a, double b) { return a + (b - a) * (gen() / 4294967296.0); };
    f.noise = 0;
    f.blur = blur;
    f.seed = seed;
    f.cx = uniform(300, 340);
    f.cy = uniform(222, 258);
    for (int i = 0; i < count; ++i)
        for (int tries = 0; tries < 100; ++tries) {
            const double r = uniform(12.5 + diameter / 2 + 1, 57.5 - diameter / 2 - 1), a = uniform(0, 2 * M_PI);
            const double x = r * std::cos(a), y = r * std::sin(a);
            bool clear = true;
            for (const Defect &d : f.defects)
                clear = clear && std::hypot(d.x - x, d.y - y) > diameter + 6;
            if (clear) {
                f.defects.push_back(Disc(x, y, diameter, contrast));
                break;
            }
        }
    return f;
}

// The catalogue's face of that name; false when there is none.
inline bool FindFace(const std::string &name, Face *face)
{
    for (const Face &f : Catalogue())
        if (f.name == name) {
            *face = f;
            return true;
        }
    return false;
}

// Faces drawn anew for every seed: one class of what a probe shows (a clean face under one
// artefact, a defect the tables fail, a frame without a fiber) with its noise, blur kernel, fiber
// position, defect position and angle drawn from the seed, and the verdict the class must get.
struct SweepFace
{
    Face face;
    bool multimode = false;
    // The zones' verdicts due at "High" and at "Low" magnification (P or F per zone, "." for a
    // zone not looked at); "none" where no result is due as there is no fiber, "blur" where none
    // is due as the face is too blurred for the profile's smallest limited defect, "dark" where
    // none is due as a part of the glass lies out of the light; empty where the
    // class is not judged at that magnification ("Low" leaves the cladding's particles out).
    std::string high, low;
    // Drawn over 3 px of blur, where the classes' faces stop being due a verdict, and under the
    // blur the far-defocus classes are drawn from: the edge's spread read under noise scatters by
    // 0.3 px and more, and the tables' widest judged blur (3.31 px for a 2 um defect) lies within
    // it. No result as too blurred (-6) is due as well as the verdict (a verdict, where given,
    // must still be the one in high or low).
    bool mayBeTooBlurred = false;
};

// The classes, by name: "sm-" and "mm-" faces with the single-mode and the multimode profile.
inline std::vector<std::string> SweepClasses()
{
    return {"sm-clean-noise",      "mm-clean-noise",      "sm-clean-ramp",         "sm-clean-halo",
            "mm-clean-halo",       "sm-clean-defocus",    "mm-clean-defocus",      "sm-clean-apc",
            "sm-clean-bright-core", "sm-clean-speckled-ferrule", "sm-clean-offcentre", "sm-clean-jpeg",
            "sm-clean-vignetting", "sm-clean-tight-bore", "sm-clean-fine-particles", "sm-b-pit-4-defocus",
            "sm-b-pit-4-halo",     "sm-a-pit",            "sm-b-pit-6",            "sm-b-pit-6-defocus",
            "sm-b-pit-6-halo",          "sm-b-six-pits",         "sm-a-faint-scratch",
            "sm-b-faint-scratch",  "mm-a-faint-scratch",  "sm-b-smudge",           "sm-b-dark-edge-chip",
            "sm-b-bright-edge-chip", "sm-a-crack",        "mm-a-pit-6",            "sm-b-ramp-scratch",
            "empty-bore",          "ferrule-alone",       "black-frame",           "white-frame",
            "noise-frame",
            // no fiber end face: a dust cap's turned surface, an empty bore lit from behind
            "dust-cap", "mm-dust-cap", "backlit-bore", "mm-backlit-bore",
            // a large dark chip on the glass's edge, into zone B, on a lit face
            "sm-b-large-dark-chip", "mm-b-large-dark-chip",
            // a cladding slightly out of round (its area kept) with a halo along its rim
            "sm-clean-elliptic-halo", "mm-clean-elliptic-halo",
            // wide halos, with and without a bright ring at the bore; a chip under one
            "sm-clean-wide-halo", "mm-clean-wide-halo", "sm-b-edge-chip-wide-halo", "sm-clean-deep-halo",
            "sm-clean-wide-halo-noise",
            // the sensor's row and column pattern; a real scratch along a row under it
            "sm-clean-row-noise", "mm-clean-row-noise", "sm-b-level-scratch-row-noise",
            // defocus: slight (judged) and far (no result), clean and with a pit in zone A
            "sm-clean-slight-defocus", "sm-a-pit-slight-defocus", "sm-clean-far-defocus", "mm-clean-mid-defocus",
            "mm-clean-far-defocus",
            "sm-a-pit-far-defocus",
            // pits under blur and noise, within and over zone B's limit
            "sm-b-pit-allowed-blur-noise", "sm-b-pit-over-blur-noise",
            // a short faint scratch in zone A
            "sm-a-short-faint-scratch",
            // sensor noise at the top of the range the particle contrast holds against; a ramp
            // across the hole that the glass search must take out
            "sm-clean-heavy-noise", "mm-clean-heavy-noise", "sm-clean-hole-ramp",
            // a halo brighter on one side of the rim
            "sm-clean-uneven-halo", "mm-clean-uneven-halo", "sm-b-pit-6-uneven-halo",
            // the sensor's hot pixels, over a clean face and beside a real pit
            "sm-clean-hot-pixels", "mm-clean-hot-pixels", "sm-a-pit-hot-pixels",
            // a periodic pattern of the sensor's rows or columns: lines, square bands, a sine
            "sm-clean-banding", "mm-clean-banding", "sm-b-level-scratch-banding",
            // multimode: pits in zone A under blur, counted by the table's rule of at most four
            "mm-a-pits-blur",
            // the fiber off centre in its bore, a pit just inside zone A
            "sm-clean-bore-offset", "sm-a-pit-bore-offset",
            // epoxy rings of 0.3 to 6 um under a defocus judged (1.5 to 3 px) or not (3.8 to 6)
            "sm-clean-epoxy-defocus", "sm-clean-epoxy-far-defocus",
            // the sensor's row or column pattern turned off the axes
            "sm-clean-turned-row-noise", "mm-clean-turned-row-noise",
            // the fiber half out of the light (a tilted probe): no result
            "sm-half-dark", "mm-half-dark",
            // curved scratches: through the multimode core zone, anywhere to zone B, long and tight
            "mm-a-curved-scratch", "mm-curved-scratch-wide", "mm-a-tight-arc",
            // the core off the cladding's centre up to the fiber standard's concentricity, darker
            // or brighter than the cladding: clean, and with a pit in zone A
            "sm-clean-core-offset", "mm-clean-core-offset", "sm-a-pit-core-offset",
            // scratches across zone B under 2.2 to 3 px of either kernel's blur and noise: allowed,
            // and over the limit
            "sm-b-scratch-allowed-blur", "sm-b-scratch-over-blur",
            // an arc round the single-mode core in zone B, of every length up to nearly closed
            "sm-b-ring-arc",
            // large smears over the core: dark over a multimode core, light over a single-mode one
            "mm-a-oil-smear", "sm-a-light-smudge",
            // pits at the zone borders: on the edge of a bright multimode core, just outside zone A
            "mm-a-core-edge-pit", "sm-b-pit-outside-a", "mm-b-pit-outside-a",
            // an allowed 2 um scratch under 3 px of defocus
            "sm-b-scratch-2-defocus",
            // a faint wide light scratch in multimode zone B, a 35 um smudge on a multimode face
            "mm-b-faint-wide-scratch", "mm-a-smudge-35",
            // a light smudge of about 35 um on the multimode core, smaller than the core and off its
            // centre: no lit core
            "mm-a-light-smudge-35",
            // that light wide scratch in the outer part of zone B, along the rim
            "mm-b-faint-wide-scratch-outer",
            // over-exposed faces (the ferrule saturated, the glass nearly as bright): clean, under
            // the sensor's row or column pattern turned 2 to 4 degrees, and with a cluster of pits
            // (zone B single-mode, the core zone multimode) within and over the table's count
            "sm-clean-over-exposed", "mm-clean-over-exposed", "sm-clean-over-exposed-turned-rows",
            "mm-clean-over-exposed-turned-rows", "sm-b-over-exposed-pit-cluster", "mm-a-over-exposed-pit-cluster",
            // the faces of the no-fiber, large-chip, ring-arc, core, out-of-round and blurred
            // scratch classes above with the parameter each turns on drawn wider
            "dust-cap-spread", "mm-dust-cap-spread", "backlit-bore-spread", "mm-backlit-bore-spread",
            "sm-b-large-dark-chip-spread", "mm-b-large-dark-chip-spread", "sm-b-ring-arc-spread",
            "sm-clean-core-offset-spread", "mm-clean-core-offset-spread", "sm-clean-elliptic-halo-spread",
            "mm-clean-elliptic-halo-spread", "sm-b-scratch-allowed-blur-spread", "sm-b-scratch-over-blur-spread",
            // short strong scratches under blur: their blurred blobs less than five of their
            // widths long
            "sm-b-short-scratch-allowed-blur-spread", "sm-b-short-scratch-over-blur-spread",
            // pits on both sides of the zone borders under 0.5 to 3 px of either kernel, every third
            // seed the fiber off centre in a wider bore: just outside zone A and just inside it
            // (single-mode and multimode), six reaching into zone B from zone C and six just inside
            // zone C; a pit on the edge of a multimode core from dark to bright, a dark smear of
            // 25 to 40 um in multimode zone B
            "sm-border-a-out", "sm-border-a-in", "mm-border-a-out", "mm-border-a-in", "sm-border-b-in",
            "sm-border-c-in", "mm-border-core-rim-pit", "mm-border-smear-in-b",
            // a dust cap's turned surface drawn over a wider spread: its marks' spacing, grey, blur
            // and noise (no fiber: no result)
            "cap-texture-spread", "mm-cap-texture-spread",
            // over-exposed faces under the sensor's row or column pattern turned 1 to 5 degrees
            // either way, of sigma 2 to 6: clean, and with a scratch over zone B's limit
            "sm-clean-over-exposed-turned-spread", "mm-clean-over-exposed-turned-spread",
            "sm-b-over-exposed-turned-scratch-spread",
            // large dark chips on the glass's edge under any blur the tables judge, either kernel;
            // arcs round the single-mode core of any width, turning up to a closed ring, in zone A
            // or B
            "sm-b-large-dark-chip-any-blur", "mm-b-large-dark-chip-any-blur", "sm-ring-arc-any-width",
            // pits beside the glass's edge under 0.5 to 3 px of either kernel, every third seed the
            // fiber off centre in a wider bore: six just inside zone C (single-mode and multimode),
            // and six multimode ones in zone B whose far side lies 0.5 to 2 um from the edge
            "sm-zone-c-rim-pits", "mm-zone-c-rim-pits", "mm-zone-b-rim-pits",
            // frames without a fiber end face drawn wider still: turned caps of every mark
            // contrast, spacing and grey, under ramps up to 60 %, vignetting, a grain texture and
            // blur; empty bores lit from behind or dark, in a ferrule plain or textured
            "cap-marks-wide", "mm-cap-marks-wide", "lit-bore-wide", "mm-lit-bore-wide",
            // scratches whose edge lies 1 to 3 um either side of zone A's border (their middle line
            // further out by half their width): straight ones on both fiber types, and arcs bent
            // from a radius of 15 um to 60 um on a multimode face
            "sm-scratch-by-zone-a", "mm-scratch-by-zone-a", "mm-arc-by-zone-a",
            // a multimode core within 4 levels of the cladding's grey (no core to tell the glass
            // by) in a bore 2 to 4 um wider than the fiber, under 0.5 to 3 px of either kernel
            "mm-pale-core-wide-bore"};
}

// The seeds the verdict test judges a class over (from 1): ten, five for the classes of faces
// drawn last (each class of them caught a fault in five seeds).
inline int SweepSeeds(const std::string &cls)
{
    static const char *const fewer[] = {"sm-clean-turned-row-noise", "mm-clean-turned-row-noise", "sm-half-dark",
                                        "mm-half-dark", "mm-a-curved-scratch", "mm-a-oil-smear", "sm-a-light-smudge",
                                        "mm-a-core-edge-pit", "sm-b-pit-outside-a", "mm-b-pit-outside-a",
                                        "sm-b-scratch-2-defocus", "mm-b-faint-wide-scratch", "mm-a-smudge-35",
                                        "mm-curved-scratch-wide", "mm-a-light-smudge-35",
                                        "mm-b-faint-wide-scratch-outer"};
    for (const char *name : fewer)
        if (cls == name)
            return 5;
    // (six for the off-centre cores and the blurred scratches; eight for the ring arcs, the
    // eighth of which passed at "Low" before arcs past 4.2 radians were read)
    static const char *const six[] = {"sm-clean-core-offset", "mm-clean-core-offset", "sm-a-pit-core-offset",
                                      "sm-b-scratch-allowed-blur", "sm-b-scratch-over-blur"};
    for (const char *name : six)
        if (cls == name)
            return 6;
    if (cls == "sm-b-ring-arc")
        return 8;
    // (the faces without a fiber end face, the large chips and the out-of-round claddings: eight)
    static const char *const eight[] = {"dust-cap", "mm-dust-cap", "backlit-bore", "mm-backlit-bore",
                                        "sm-b-large-dark-chip", "mm-b-large-dark-chip", "sm-clean-elliptic-halo",
                                        "mm-clean-elliptic-halo"};
    for (const char *name : eight)
        if (cls == name)
            return 8;
    // (the classes drawn wider: ten for the off-centre cores and the short blurred scratches,
    // which failed before on two or three faces of twenty; five for the others, which guard the
    // earlier mends over their wider ranges)
    if (cls.size() > 7 && cls.compare(cls.size() - 7, 7, "-spread") == 0)
        return cls.find("-core-offset") != std::string::npos || cls.find("-short-") != std::string::npos ||
                       cls.find("-over-exposed-turned") != std::string::npos
                   ? 10
                   : 5;
    // (the sixth seed's arc too passed at "Low" before bent scratches were read along their arc)
    if (cls == "mm-a-tight-arc")
        return 6;
    // (the zone borders' classes: eight; the pits beside the glass's edge: ten)
    if (cls.rfind("sm-border-", 0) == 0 || cls.rfind("mm-border-", 0) == 0)
        return 8;
    if (cls.size() > 9 && cls.compare(cls.size() - 9, 9, "-rim-pits") == 0)
        return 10;
    return 10;
}

inline SweepFace Sweep(const std::string &cls, uint32_t seed)
{
    uint32_t hash = 2166136261u;
    for (char c : cls)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    std::mt19937 gen(hash ^ (seed * 2654435761u));
    auto uniform = [&gen](double a, double b) { return a + (b - a) * (gen() / 4294967296.0); };
    auto has = [&cls](const char *part) { return cls.find(part) != std::string::npos; };
    SweepFace s;
    s.multimode = cls.rfind("mm-", 0) == 0;
    Face &f = s.face;
    f = s.multimode ? MmFace(cls.c_str()) : SmFace(cls.c_str());
    f.seed = seed;
    // the fiber near the frame's centre, the usual light defocus and noise, each drawn a second
    // way every other seed
    f.cx = uniform(300, 340);
    f.cy = uniform(222, 258);
    f.blur = uniform(0.5, 1.2);
    f.noise = uniform(1.5, 4);
    f.kernel = seed % 2 ? Face::Kernel::Disc : Face::Kernel::Gaussian;
    f.noiseModel = seed % 4 >= 2 ? Face::Noise::Shot : Face::Noise::Gaussian;
    const double angle = uniform(0, 180);
    s.high = s.low = "PPPP";
    // a point at radius r (micrometres) at a drawn angle
    auto at = [&](double r, double *x, double *y) {
        const double a = uniform(0, 2 * M_PI);
        *x = r * std::cos(a);
        *y = r * std::sin(a);
    };
    double x = 0, y = 0;
    // a dust cap's turned surface: concentric marks of 3 to 10 levels, their spacing (um) and the
    // grey drawn within the ranges given, about a point up to 100 um from the frame's middle (no
    // fiber); and its light, uneven in some seeds (a ramp, vignetting)
    auto capMarks = [&](double periodFrom, double periodTo, double greyFrom, double greyTo) {
        f.capRings = uniform(3, 10);
        f.capPeriodUM = uniform(periodFrom, periodTo);
        f.capX = uniform(-100, 100);
        f.capY = uniform(-100, 100);
        f.ferrule = f.emptyBore = uniform(greyFrom, greyTo);
        s.high = s.low = "none";
    };
    // every third seed the fiber 0.5 to 2 um off centre in a bore 2 to 4 um wider than it
    auto boreOffEveryThird = [&] {
        if (seed % 3 == 0) {
            f.epoxyUM = uniform(2, 4);
            const double off = uniform(0.5, 2), a = uniform(0, 2 * M_PI);
            f.boreX = off * std::cos(a);
            f.boreY = off * std::sin(a);
        }
    };
    auto capLight = [&] {
        if (seed % 3 == 1)
            f.ramp = uniform(0.1, 0.4) * (gen() % 2 ? 1 : -1);
        else if (seed % 3 == 2)
            f.vignette = uniform(0.1, 0.4);
    };
    // a dark chip of 20 um to `most` on the glass's edge (over it by 0 to 2 um), 30 to 170 levels
    // below the cladding, under a blur drawn from `blurFrom` to `blurTo` px, beside an epoxy ring
    // 35 to 90 levels darker; zone A's verdict by its reach, none within 1.5 um of its border
    auto largeDarkChip = [&](double most, double blurFrom, double blurTo) {
        const double edgeA = s.multimode ? 32.5 : 12.5, over = uniform(0, 2);
        double d = 0;
        do
            d = uniform(20, most);
        while (std::fabs(62.5 - d + over - edgeA) < 1.5);
        const double r = 62.5 - d / 2 + over, a = uniform(0, 2 * M_PI);
        f.defects = {Disc(r * std::cos(a), r * std::sin(a), d, -uniform(30, std::min(170.0, f.cladding - 5)))};
        f.blur = uniform(blurFrom, blurTo);
        f.epoxyContrast = uniform(35, 90);
        s.high = std::string(62.5 - d + over < edgeA ? "F" : "P") + "FPP";
        s.low = "..PP";
    };
    if (has("-by-zone-a")) {
        // A scratch whose edge (its middle line less half its width) comes within 1 to 3 um of
        // zone A's border, inside it or outside, faint (15 to 25 levels) or strong (30 to 60),
        // dark or light, under the usual blur and noise. Single-mode: 1.8 to 2.5 um wide (zone B
        // takes 3 um, zone A none); multimode: 3.5 to 4.5 um (zone A takes 3 um, zone B 5 um).
        // Straight ones 20 to 40 um long, their nearest point to the centre within their middle
        // half; arcs bent to a radius of 15 to 60 um, 20 to 60 um long (at most three and a half
        // radians), wholly within 58 um of the centre. Either five of its widths long at least (a
        // shorter draw is lengthened to five widths): a shorter mark is a particle's blob, which
        // the engine judges as a defect by its size. Zone A fails where the edge reaches it.
        const double edgeA = s.multimode ? 32.5 : 12.5, inside = gen() % 2 ? 1 : -1;
        const double width = s.multimode ? uniform(3.5, 4.5) : uniform(1.8, 2.5);
        const double contrast = (gen() % 2 ? 1 : -1) * (gen() % 2 ? uniform(15, 25) : uniform(30, 60));
        Defect d;
        Extent e;
        if (has("-arc-")) {
            double reach = 0;
            do {
                at(uniform(edgeA - 5, edgeA + 25), &x, &y);
                const double bend = uniform(15, 60);
                d = ScratchLine(x, y, std::min(std::max(uniform(20, 60), 5 * width), 3.5 * bend), width, uniform(0, 360),
                              contrast);
                d.bend = bend * (gen() % 2 ? 1 : -1);
                e = f.ExtentOf(d);
                reach = (edgeA - e.nearest) * inside;
            } while (reach < 1 || reach > 3 || e.farthest > 58);
        } else {
            // the line's distance from the centre, its nearest point at the middle give or take a
            // quarter of its length
            const double length = std::max(uniform(20, 40), 5 * width), off = edgeA - inside * uniform(1, 3) + width / 2;
            const double a = uniform(0, 2 * M_PI), along = uniform(-0.25, 0.25) * length;
            d = ScratchLine(off * std::cos(a) - along * std::sin(a), off * std::sin(a) + along * std::cos(a), length, width,
                            a * 180 / M_PI + 90, contrast);
            e = f.ExtentOf(d);
        }
        f.defects = {d};
        s.high = s.low = e.nearest < edgeA ? "F.PP" : "PPPP";
        return s;
    }
    if (has("-any-blur") || has("-any-width")) {
        if (has("-large-dark-chip")) {
            // a chip of 20 to 60 um under 0 to 3 px of either kernel
            largeDarkChip(60, 0, 3);
        } else {
            // an arc 1 to 8 um wide round the single-mode core, bent about a point near the centre
            // (within 3 um; 1 um for an arc in zone A), turning 180 to 360 degrees (a closed
            // ring), faint (15 to 25 levels; 2 um wide and more) or strong (30 to 60), dark or
            // light, wholly within zone A (a third of the seeds) or zone B (its radius up to 45
            // um), 1 um clear of the borders. Zone A takes no scratch, zone B none over 3 um: a
            // scratch bent round is still a scratch, judged by its width, however far it turns
            // (a ring closed round the core too). No width within 0.4 um of zone B's limit.
            double width = 0, bend = 0, off = 0;
            const bool inA = seed % 3 == 0;
            for (;;) {
                width = inA ? uniform(1, 4) : uniform(1, 8);
                off = inA ? uniform(0, 1) : uniform(0, 3);
                bend = inA ? uniform(6, 11) : uniform(13.5, 45);
                const double inner = bend - off - width / 2, outer = bend + off + width / 2;
                if (bend < 1.5 * width || inner < 5.5 || (inA ? outer > 11.5 : inner < 13.5) ||
                    (!inA && std::fabs(width - 3) < 0.4))
                    continue;
                break;
            }
            const double turn = uniform(180, 360) * M_PI / 180, a = uniform(0, 2 * M_PI);
            const double ox = off * std::cos(a), oy = off * std::sin(a), mid = uniform(0, 2 * M_PI);
            const double contrast = width >= 2 && gen() % 2 ? uniform(15, 25) : uniform(30, 60);
            Defect arc = ScratchLine(ox + bend * std::cos(mid), oy + bend * std::sin(mid), bend * turn, width,
                                     mid * 180 / M_PI + 90, (gen() % 2 ? 1 : -1) * contrast);
            arc.bend = bend;
            f.defects = {arc};
            f.noise = uniform(1.5, 5);
            s.high = s.low = std::string(inA ? "F" : "P") + (!inA && width > 3 ? "F" : "P") + "PP";
        }
        return s;
    }
    if (has("-spread") && !has("cap-texture-spread")) {
        // the classes drawn wider: each ends here
        if (has("dust-cap")) {
            // a turned cap of grey 80 to 160, marks of 2 to 12 levels 1.5 to 20 um apart about a
            // point up to 150 um off, unevenly lit in two seeds of three (a ramp or vignetting of
            // 5 to 40 %), blurred by up to 3.5 px
            f.capRings = uniform(2, 12);
            f.capPeriodUM = uniform(1.5, 20);
            f.capX = uniform(-150, 150);
            f.capY = uniform(-150, 150);
            f.ferrule = f.emptyBore = uniform(80, 160);
            if (seed % 3 == 1)
                f.ramp = uniform(0.05, 0.4) * (gen() % 2 ? 1 : -1);
            else if (seed % 3 == 2)
                f.vignette = uniform(0.05, 0.4);
            f.blur = uniform(0.5, 3.5);
            f.noise = uniform(1.5, 5);
            s.high = s.low = "none";
        } else if (has("backlit-bore")) {
            // an empty bore of 120 to 134 um lit from behind, 170 to 255 levels, falling by up to
            // 80 levels towards its edge in three seeds of four, in a ferrule 15 to 150 levels darker
            f.claddingUM = uniform(120, 128);
            f.epoxyUM = uniform(0, 3);
            f.emptyBore = uniform(170, 255);
            if (seed % 4 != 1)
                f.emptyBoreFall = std::max(0.0, f.emptyBore - uniform(170, 200));
            f.ferrule = std::max(20.0, f.emptyBore - f.emptyBoreFall - uniform(15, 150));
            f.blur = uniform(0.5, 3);
            f.noise = uniform(1.5, 5);
            s.high = s.low = "none";
        } else if (has("-large-dark-chip")) {
            // a dark chip of 20 to 55 um on the glass's edge (over it by 0 to 2 um), 30 to 170
            // levels below the cladding, on a sharp face (0.5 to 1 px), beside an epoxy ring 35 to 90
            // levels darker; zone A's verdict by its reach, none within 1.5 um of its border
            largeDarkChip(55, 0.5, 1);
        } else if (has("-ring-arc")) {
            // an arc 3.6 to 5 um wide round the single-mode core, of radius 30 to 45 um about a
            // point within 3 um of the centre, turning 180 to 335 degrees, faint (15 to 25 levels)
            // or strong (30 to 60), dark or light, under noise of sigma 1.5 to 5
            const double bend = uniform(30, 45), turn = uniform(180, 335) * M_PI / 180;
            const double ox = uniform(-3, 3), oy = uniform(-3, 3), mid = uniform(0, 2 * M_PI);
            const double contrast = gen() % 2 ? uniform(15, 25) : uniform(30, 60);
            Defect arc = ScratchLine(ox + bend * std::cos(mid), oy + bend * std::sin(mid), bend * turn, uniform(3.6, 5),
                                     mid * 180 / M_PI + 90, (gen() % 2 ? 1 : -1) * contrast);
            arc.bend = bend;
            f.defects = {arc};
            f.noise = uniform(1.5, 5);
            s.high = s.low = "PFPP";
        } else if (has("-core-offset")) {
            // the core 0 to 3 um off the cladding's centre (multimode; single-mode 0 to 1 um), 5 to
            // 30 levels darker or brighter than the cladding, under noise of sigma 1.5 to 5
            const double off = uniform(0, s.multimode ? 3 : 1), a = uniform(0, 2 * M_PI);
            f.coreX = off * std::cos(a);
            f.coreY = off * std::sin(a);
            f.core = f.cladding + (gen() % 2 ? 1 : -1) * uniform(5, 30);
            f.noise = uniform(1.5, 5);
        } else if (has("-elliptic-halo")) {
            // the cladding out of round by 0.96 to 1 (its area kept), a halo of 30 to 75 levels and
            // 1.5 to 6 um, its peak 0.3 to 2.5 sigma inside the edge, under noise of sigma 1.5 to 5
            f.aspect = uniform(0.96, 1);
            f.aspectKeepsArea = true;
            f.aspectAngle = angle;
            f.halo = uniform(30, 75);
            f.haloUM = uniform(1.5, 6);
            f.haloInset = uniform(0.3, 2.5);
            f.noise = uniform(1.5, 5);
        } else if (has("-scratch-allowed-blur") || has("-scratch-over-blur")) {
            // a scratch across zone B, 2 to 2.8 um wide (allowed) or 3.6 to 6 um (over), 20 to 50
            // um long and six widths at least, 30 to 70 levels dark or light, under 0.5 to 3.2 px
            // of either kernel and noise of sigma 1.5 to 5
            // ("-short-": 2.2 to 2.7 um or 3.8 to 5 um wide, six widths to 30 um long, 55 to 70
            // levels, under 1.8 to 3.2 px: its blurred blob no five of its own widths long)
            const bool over = has("-over-"), brief = has("-short-");
            const double r = uniform(33, 40), a = uniform(0, 2 * M_PI);
            const double width = brief ? (over ? uniform(3.8, 5) : uniform(2.2, 2.7)) : over ? uniform(3.6, 6) : uniform(2, 2.8);
            const double length = brief ? uniform(6 * width, 30) : uniform(std::max(20.0, 6 * width), 50);
            const double contrast = brief ? uniform(55, 70) : uniform(30, 70);
            f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), length, width, a * 180 / M_PI + 90, (gen() % 2 ? 1 : -1) * contrast)};
            f.blur = brief ? uniform(1.8, 3.2) : uniform(0.5, 3.2);
            f.noise = uniform(1.5, 5);
            s.high = s.low = over ? "PFPP" : "PPPP";
            s.mayBeTooBlurred = f.blur > 3;
        } else if (has("-over-exposed-turned")) {
            // the ferrule saturated at 255, the glass 240 to 250 levels, the core 5 to 15 levels
            // below it (multimode 0 to 6); the sensor's rows (columns in even seeds) of sigma 2 to
            // 6 turned 1 to 5 degrees either way; "-scratch-": a dark scratch across zone B, 3.6
            // to 6 um wide, 20 to 50 um long, 30 to 70 levels (zone B takes none over 3 um)
            f.ferrule = 255;
            f.cladding = uniform(240, 250);
            f.core = f.cladding - (s.multimode ? uniform(0, 6) : uniform(5, 15));
            (seed % 2 ? f.rowNoise : f.columnNoise) = uniform(2, 6);
            f.patternAngle = uniform(1, 5) * (gen() % 2 ? 1 : -1);
            if (has("-scratch-")) {
                const double r = uniform(33, 40), a = uniform(0, 2 * M_PI), width = uniform(3.6, 6);
                f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(std::max(20.0, 6 * width), 50), width,
                                         a * 180 / M_PI + 90, -uniform(30, 70))};
                s.high = s.low = "PFPP";
            }
        }
        return s;
    }
    if (has("-over-exposed")) {
        // the ferrule saturated at 255, the glass 240 to 250 levels, the core 5 to 15 levels below
        // it (multimode 0 to 6)
        f.ferrule = 255;
        f.cladding = uniform(240, 250);
        f.core = f.cladding - (s.multimode ? uniform(0, 6) : uniform(5, 15));
        if (has("-turned-rows")) {
            // the sensor's rows (columns in even seeds) of sigma 2 to 6, turned 2 to 4 degrees
            // either way
            (seed % 2 ? f.rowNoise : f.columnNoise) = uniform(2, 6);
            f.patternAngle = uniform(2, 4) * (gen() % 2 ? 1 : -1);
        } else if (has("-pit-cluster")) {
            // 3 to 10 pits (multimode 2 to 8) of 2.8 to 4.2 um, 50 to 90 levels dark, within 9 to
            // 14 um of a point of zone B (multimode: of the core zone), at least 4 um apart edge
            // to edge and 1.5 um clear of the zones' borders; zone B takes five such pits, the
            // multimode core zone four ("Low" leaves the cladding's particles out: zones C and D
            // are judged there)
            const int n = s.multimode ? 2 + int(gen() % 7) : 3 + int(gen() % 8);
            const double inner = s.multimode ? 0.0 : 12.5, outer = s.multimode ? 32.5 : 57.5;
            const double spread = uniform(9, 14);
            at(s.multimode ? uniform(0, 18) : uniform(27, 43), &x, &y);
            for (int placed = 0, tries = 0; placed < n && tries < 2000; ++tries) {
                const double d = uniform(2.8, 4.2), r = std::sqrt(uniform(0, 1)) * spread, a = uniform(0, 2 * M_PI);
                const double px = x + r * std::cos(a), py = y + r * std::sin(a), rc = std::hypot(px, py);
                bool clear = rc - d / 2 > inner + 1.5 && rc + d / 2 < outer - 1.5;
                for (const Defect &o : f.defects)
                    clear = clear && std::hypot(o.x - px, o.y - py) > (o.length + d) / 2 + 4;
                if (clear) {
                    f.defects.push_back(Disc(px, py, d, -uniform(50, 90)));
                    ++placed;
                }
            }
            const int allowed = s.multimode ? 4 : 5;
            s.high = int(f.defects.size()) > allowed ? (s.multimode ? "FPPP" : "PFPP") : "PPPP";
            s.low = "..PP";
        }
    } else if (has("-deep-halo")) {
        // a halo of 45 to 70 levels and 1.5 to 2.5 um whose peak lies 1.8 to 2.6 sigma inside the
        // edge (3 to 6.5 um); a bright ring at the bore every other seed
        f.halo = uniform(45, 70);
        f.haloUM = 2.3548 * uniform(1.5, 2.5);
        f.haloInset = uniform(1.8, 2.6);
        if (seed % 2) {
            f.boreRing = uniform(25, 60);
            f.boreRingUM = uniform(1.5, 4);
        }
    } else if (has("-wide-halo")) {
        // a halo of 35 to 70 levels, 1 to 2.5 um sigma, its peak 0.5 to 2.5 sigma inside the
        // edge (every third seed a glow about the edge that spills onto the epoxy ring); a bright
        // ring at the bore every other seed
        f.halo = uniform(35, 70);
        f.haloUM = 2.3548 * uniform(1, 2.5);
        f.haloInset = uniform(0.5, 2.5);
        if (seed % 3 == 0) {
            // a glow that spills over the edge onto the epoxy ring
            f.haloOutside = true;
            f.haloInset = uniform(-0.5, 1.0);
        }
        if (seed % 4 < 2) {
            f.boreRing = uniform(25, 60);
            f.boreRingUM = uniform(1.5, 4);
        }
        if (has("-noise"))
            f.noise = uniform(5, 7);
        if (has("-edge-chip")) {
            const double d = uniform(10, 14), r = 62.5 - d / 2 + 1, a = uniform(0, 2 * M_PI);
            f.defects = {Disc(r * std::cos(a), r * std::sin(a), d, gen() % 2 ? -uniform(40, 80) : uniform(40, 60))};
            s.high = "PFPP", s.low = "";
        }
    } else if (has("-row-noise")) {
        // rows or columns of the sensor a few levels apart
        (seed % 2 ? f.rowNoise : f.columnNoise) = uniform(2, 5);
        if (has("-turned")) {
            // the pattern's lines 0.5 to 5 degrees off the axes, either way, of sigma 2 to 6
            (seed % 2 ? f.rowNoise : f.columnNoise) = uniform(2, 6);
            f.patternAngle = uniform(0.5, 5) * (gen() % 2 ? 1 : -1);
        }
        if (has("-level-scratch")) {
            // a 4 um scratch across zone B along a row or a column of the sensor
            const double r = uniform(35, 40), a = (seed % 2 ? 0.0 : 90.0) + (gen() % 2 ? 180.0 : 0.0);
            const double rad = (a + 90) * M_PI / 180;
            f.defects = {ScratchLine(r * std::cos(rad), r * std::sin(rad), uniform(30, 40), 4, a, (gen() % 2 ? 1 : -1) * uniform(20, 30))};
            s.high = s.low = "PFPP";
        }
    } else if (has("-half-dark")) {
        // the fiber half out of the light: beyond an edge -25 to 20 um from the centre the picture
        // keeps 5 to 35 % of its light, the edge's fall 4 to 20 um wide: no result
        f.shade = uniform(0.05, 0.35);
        f.shadeAngle = uniform(0, 360);
        f.shadeAtUM = uniform(-25, 20);
        f.shadeUM = uniform(4, 20);
        s.high = s.low = "dark";
    } else if (has("-core-offset")) {
        // the core off the cladding's centre up to the concentricity a 50 um multimode fiber may
        // have (1 to 1.5 um; single-mode 0 to 1 um, past its standard's 0.6), multimode 14 to 20
        // levels brighter or darker than the cladding (darker every third seed), single-mode 10 to
        // 30 darker (15 to 30 brighter every third seed)
        const double off = s.multimode ? uniform(1, 1.5) : uniform(0, 1), a = uniform(0, 2 * M_PI);
        f.coreX = off * std::cos(a);
        f.coreY = off * std::sin(a);
        f.core = f.cladding + (s.multimode ? (seed % 3 == 0 ? -1 : 1) * uniform(14, 20)
                                           : seed % 3 == 0 ? uniform(15, 30) : -uniform(10, 30));
        if (has("-a-pit")) {
            at(uniform(0, 9), &x, &y);
            f.defects = {Disc(x, y, uniform(2.5, 3.5), -uniform(45, 80))};
            s.high = "FPPP", s.low = "";
        }
    } else if (has("-scratch-allowed-blur") || has("-scratch-over-blur")) {
        // a scratch across zone B under 2.2 to 3 px of blur (the lens's disc in odd seeds) and noise
        // of sigma 1.5 to 6: 2 to 2.7 um wide (zone B takes 3 um) or 3.8 to 5 um (it fails)
        const bool over = has("-over-");
        const double r = uniform(35, 40), a = uniform(0, 2 * M_PI);
        f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(30, 40), over ? uniform(3.8, 5) : uniform(2, 2.7),
                                 a * 180 / M_PI + 90, (gen() % 2 ? 1 : -1) * uniform(30, 70))};
        f.blur = uniform(2.2, 3);
        f.noise = uniform(1.5, 6);
        s.high = s.low = over ? "PFPP" : "PPPP";
    } else if (has("-ring-arc")) {
        // an arc 3.8 to 5 um wide round the single-mode core, bent about a point within 3 um of the
        // fiber's centre to a radius of 32.5 to 40 um, turning 40 to 340 degrees (270 to 330 in odd
        // seeds), faint (18 to 25 levels) or strong (30 to 60), dark or light: zone B takes no
        // scratch over 3 um
        const double bend = uniform(32.5, 40), turn = (seed % 2 ? uniform(270, 330) : uniform(40, 340)) * M_PI / 180;
        const double ox = uniform(-3, 3), oy = uniform(-3, 3), mid = uniform(0, 2 * M_PI);
        const double contrast = gen() % 2 ? uniform(18, 25) : uniform(30, 60);
        Defect arc = ScratchLine(ox + bend * std::cos(mid), oy + bend * std::sin(mid), bend * turn, uniform(3.8, 5),
                                 mid * 180 / M_PI + 90, (gen() % 2 ? 1 : -1) * contrast);
        arc.bend = bend;
        f.defects = {arc};
        s.high = s.low = "PFPP";
    } else if (has("-tight-arc")) {
        // a long arc 4 um wide tightly bent (a radius of 15 to 30 um, 35 to 55 um long, at most
        // three radians), faint (18 to 25 levels) or strong (30 to 60), dark or light, through
        // the multimode core zone
        at(uniform(0, 12), &x, &y);
        const double bend = uniform(15, 30), contrast = gen() % 2 ? uniform(18, 25) : uniform(30, 60);
        Defect arc = ScratchLine(x, y, std::min(uniform(35, 55), 3 * bend), 4, angle, (gen() % 2 ? 1 : -1) * contrast);
        arc.bend = bend * (gen() % 2 ? 1 : -1);
        f.defects = {arc};
        s.high = s.low = "F.PP";
    } else if (has("-curved-scratch-wide")) {
        // an arc 4 um wide bent to a radius of 15 to 60 um, 20 to 60 um long (at most three and a
        // half radians), faint (15 to 25 levels) or strong (30 to 60), dark or light, its middle 0
        // to 45 um from the centre: zone A (the multimode core zone takes no scratch over 3 um)
        // fails where it reaches it, zone B (none over 5 um) passes; none within 1.5 um of zone
        // A's edge
        Defect arc;
        Extent e;
        do {
            at(uniform(0, 45), &x, &y);
            const double bend = uniform(15, 60);
            const double contrast = gen() % 2 ? uniform(15, 25) : uniform(30, 60);
            arc = ScratchLine(x, y, std::min(uniform(20, 60), 3.5 * bend), 4, uniform(0, 360), (gen() % 2 ? 1 : -1) * contrast);
            arc.bend = bend * (gen() % 2 ? 1 : -1);
            e = f.ExtentOf(arc);
        } while (std::fabs(e.nearest - 32.5) < 1.5 || e.farthest > 58);
        f.defects = {arc};
        s.high = s.low = e.nearest < 32.5 ? "F.PP" : "PPPP";
    } else if (has("-curved-scratch")) {
        // an arc 4 um wide bent to a radius of 15 to 60 um, 25 to 40 um long, through the
        // multimode core zone (which takes no scratch over 3 um)
        at(uniform(0, 15), &x, &y);
        Defect arc = ScratchLine(x, y, uniform(25, 40), 4, angle, (gen() % 2 ? 1 : -1) * uniform(25, 50));
        arc.bend = uniform(15, 60) * (gen() % 2 ? 1 : -1);
        f.defects = {arc};
        s.high = s.low = "F.PP";
    } else if (has("-oil-smear")) {
        // a dark smear 70 to 90 um across, 20 to 40 levels, over the multimode core
        at(uniform(0, 8), &x, &y);
        f.defects = {Disc(x, y, uniform(70, 90), -uniform(20, 40))};
        s.high = "F.PP", s.low = "";
    } else if (has("-light-smudge")) {
        // a light smudge 20 to 35 um across, 20 to 35 levels, over the single-mode core
        at(uniform(0, 3), &x, &y);
        f.defects = {Disc(x, y, uniform(20, 35), uniform(20, 35))};
        s.high = "F.PP", s.low = "";
    } else if (has("-core-edge-pit")) {
        // a pit of 5.6 to 6.5 um on the edge of a multimode core 12 to 18 levels brighter than
        // the cladding: zone A takes none over 5 um
        f.core = f.cladding + uniform(12, 18);
        at(25 + uniform(-0.3, 0.3), &x, &y);
        f.defects = {Disc(x, y, uniform(5.6, 6.5), -uniform(50, 80))};
        s.high = "FPPP", s.low = "";
    } else if (has("-pit-outside-a")) {
        // a pit whose outline lies 0.5 to 0.8 um outside zone A: zone B's (single-mode: 3 to 4 um,
        // of which zone B allows five; multimode: 6 to 7 um, five allowed there)
        const double d = s.multimode ? uniform(6, 7) : uniform(3, 4), edge = s.multimode ? 32.5 : 12.5;
        at(edge + d / 2 + uniform(0.5, 0.8), &x, &y);
        f.defects = {Disc(x, y, d, -uniform(50, 80))};
        s.high = "PPPP", s.low = "";
    } else if (has("-scratch-2-defocus")) {
        // a 2 um scratch across zone B (allowed: at most 3 um) under 2.6 to 3 px of Gaussian defocus
        const double r = uniform(35, 40), a = uniform(0, 2 * M_PI);
        f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(30, 40), 2, a * 180 / M_PI + 90,
                                 (gen() % 2 ? 1 : -1) * uniform(40, 70))};
        f.kernel = Face::Kernel::Gaussian;
        f.blur = uniform(2.6, 3.0);
        s.high = s.low = "PPPP";
    } else if (has("-faint-wide-scratch-outer")) {
        // a light scratch about 6 um wide, 19 to 22 levels, 20 to 45 um long, its middle 48 to 52 um
        // from the centre, within 20 degrees of the rim's direction, flat across (a streak) or a
        // bell, wholly in the multimode zone B (none over 5 um)
        Defect d;
        Extent e;
        do {
            const double r = uniform(48, 52), a = uniform(0, 2 * M_PI), w = uniform(5.8, 6.5);
            const double along = a * 180 / M_PI + 90 + uniform(-20, 20), length = uniform(20, 45), c = uniform(19, 22);
            d = gen() % 2 ? Streak(r * std::cos(a), r * std::sin(a), length, w, along, c)
                          : ScratchLine(r * std::cos(a), r * std::sin(a), length, w, along, c);
            e = f.ExtentOf(d);
        } while (e.nearest < 34 || e.farthest > 57);
        f.defects = {d};
        s.high = s.low = "PFPP";
    } else if (has("-faint-wide-scratch")) {
        // a light scratch about 6 um wide, 20 levels, across the multimode zone B (none over 5 um)
        const double r = uniform(42, 46), a = uniform(0, 2 * M_PI);
        f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(25, 35), uniform(5.8, 6.5),
                                 a * 180 / M_PI + 90, uniform(19, 21))};
        s.high = s.low = "PFPP";
    } else if (has("-light-smudge-35")) {
        // a smudge about 35 um across, 27 to 33 levels lighter, 0 to 30 um from the centre of the
        // multimode core, its edge sharp or soft (three rings of a third of its contrast 4 um apart)
        at(uniform(0, 30), &x, &y);
        const double d = uniform(32, 38), c = uniform(27, 33);
        if (gen() % 2)
            f.defects = {Disc(x, y, d + 4, c / 3), Disc(x, y, d, c / 3), Disc(x, y, d - 4, c / 3)};
        else
            f.defects = {Disc(x, y, d, c)};
        s.high = "F.PP", s.low = "";
    } else if (has("-smudge-35")) {
        // a smudge about 35 um across, 28 to 32 levels darker, from the multimode core zone into
        // zone B
        at(uniform(18, 26), &x, &y);
        f.defects = {Disc(x, y, uniform(32, 38), -uniform(28, 32))};
        s.high = "F.PP", s.low = "";
    } else if (has("-mid-defocus")) {
        // beyond the limit of a defect the multimode core zone counts (2 um): no result
        f.blur = uniform(3.6, 7);
        s.high = s.low = "blur";
    } else if (has("-slight-defocus") || has("-far-defocus")) {
        // up to 3 px a face is judged; from 3.5 px on a defect of the smallest size the table
        // limits (2 um) is lost in the blur: no result
        // (the multimode table's too, whose core zone counts defects of any size: its mid defocus
        // class covers 3.6 to 7 px)
        f.blur = has("-slight") ? uniform(0, 3) : s.multimode ? uniform(9.5, 14) : uniform(3.5, 14);
        if (has("-a-pit")) {
            at(uniform(0, 6), &x, &y);
            f.defects = {Disc(x, y, 3, -uniform(60, 80))};
            s.high = "FPPP", s.low = "";
        }
        if (has("-far-"))
            s.high = s.low = "blur";
    } else if (has("-blur-noise")) {
        // a pit in zone B under blur up to 3 px and noise up to 9: its size its own
        at(uniform(25, 45), &x, &y);
        const bool over = has("-over-");
        f.defects = {Disc(x, y, over ? uniform(5.6, 6.5) : uniform(3, 4.4), -uniform(50, 80))};
        f.blur = uniform(0, 3);
        f.noise = uniform(0, 9);
        s.high = over ? "PFPP" : "PPPP", s.low = "";
    } else if (has("-short-faint-scratch")) {
        // 3 um wide, 16 to 30 um long, 14 to 16 levels over the glass, through the core zone (after
        // the pre-filter one of 12 or 13 shows about the particle contrast of the table, no more)
        at(uniform(0, 3), &x, &y);
        f.defects = {ScratchLine(x, y, uniform(16, 30), 3, angle, uniform(14, 16))};
        s.high = s.low = "F.PP";
    } else if (has("-heavy-noise")) {
        f.noise = uniform(9.5, 10.5);
    } else if (has("-hole-ramp")) {
        // 28 to 32 grey levels across the hole, either way, under sensor noise of sigma 5 to 6
        f.noise = uniform(5, 6);
        f.ramp = uniform(28, 32) / (f.cladding * 2 * (f.claddingUM / 2 + f.epoxyUM) / f.umPerPixel / (f.width - 1)) *
                 (gen() % 2 ? 1 : -1);
    } else if (has("-uneven-halo")) {
        // a halo of 35 to 80 levels, its brightest side 1.1 to 3 times its dimmest
        f.halo = uniform(35, 80);
        f.haloUM = uniform(2, 5);
        f.haloInset = uniform(0.8, 2);
        f.haloRatio = uniform(1.1, 3);
        f.haloAngle = uniform(0, 360);
        if (has("-b-pit-6")) {
            at(uniform(22, 48), &x, &y);
            f.defects = {Disc(x, y, uniform(6.5, 9), -uniform(40, 80))};
            s.high = "PFPP", s.low = "";
        }
    } else if (has("-hot-pixels")) {
        // 1 to 200 single pixels 30 to 255 levels over the picture (every fourth seed as far
        // below it: dead pixels), anywhere in the frame, within the cladding or within the core
        // zone
        f.hotPixels = int(uniform(1, 200));
        f.hotLevel = uniform(30, 200);
        f.hotSpread = uniform(0, 55);
        if (seed % 4 == 3)
            f.hotLevel = -f.hotLevel, f.hotSpread = -f.hotSpread;
        f.hotRadiusUM = seed % 3 == 0 ? 0.0 : seed % 3 == 1 ? 65.0 : 12.5;
        // (at most thirty in the core zone)
        if (seed % 3 == 2)
            f.hotPixels = 1 + f.hotPixels % 30;
        f.noise = uniform(1.5, 5);
        if (has("-a-pit")) {
            at(uniform(0, 9), &x, &y);
            f.defects = {Disc(x, y, uniform(2.5, 3.5), -uniform(45, 80))};
            s.high = "FPPP", s.low = "";
        }
    } else if (has("-banding")) {
        // every 6 to 20 rows (columns in even seeds) a line, square bands or a sine of 2 to 12
        // levels
        f.bandPeriod = std::floor(uniform(6, 21));
        f.bandPhase = uniform(0, f.bandPeriod);
        f.bandColumns = seed % 2 == 0;
        const int shape = int(gen() % 3);
        f.band = shape == 0 ? Face::Band::Line : shape == 1 ? Face::Band::Square : Face::Band::Sine;
        f.bandLevel = uniform(2, 12) * (f.band == Face::Band::Line && gen() % 2 ? -1 : 1);
        if (has("-level-scratch")) {
            // a 4 um scratch across zone B along the bands
            const double r = uniform(35, 40), a = (f.bandColumns ? 90.0 : 0.0) + (gen() % 2 ? 180.0 : 0.0);
            const double rad = (a + 90) * M_PI / 180;
            f.defects = {ScratchLine(r * std::cos(rad), r * std::sin(rad), uniform(30, 40), 4, a,
                                     (gen() % 2 ? 1 : -1) * uniform(20, 30))};
            s.high = s.low = "PFPP";
        }
    } else if (has("-a-pits-blur")) {
        // one to eight pits of 2.5 to 4 um in the core zone (at most four of up to 5 um allowed):
        // judged up to 3 px of blur, from 3.6 px on a defect the count rule counts is lost: no
        // result
        const int n = 1 + int(gen() % 8);
        const double a0 = uniform(0, 2 * M_PI);
        for (int i = 0; i < n; ++i) {
            const double r = uniform(8, 25), a = a0 + i * 2 * M_PI / n;
            f.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), uniform(2.5, 4), -uniform(60, 80)));
        }
        f.blur = gen() % 2 ? uniform(0, 2.5) : uniform(3.8, 9);
        if (f.kernel == Face::Kernel::Disc && f.blur < 3)
            f.blur = std::min(f.blur, 1.8); // the lens's disc no wider than the smallest pit
        s.high = f.blur > 3 ? "blur" : n > 4 ? "FPPP" : "PPPP";
        s.low = f.blur > 3 ? "blur" : "";
    } else if (has("-bore-offset")) {
        // the fiber 0.5 to 2 um off centre in a bore of 2 to 4 um more than its size
        f.epoxyUM = uniform(2, 4);
        const double off = uniform(0.5, 2), a = uniform(0, 2 * M_PI);
        f.boreX = off * std::cos(a);
        f.boreY = off * std::sin(a);
        if (has("-a-pit")) {
            // a pit whose outline reaches 0.4 to 1 um into zone A (25 um across)
            const double d = uniform(3, 4);
            at(12.5 + d / 2 - uniform(0.4, 1), &x, &y);
            f.defects = {Disc(x, y, d, -uniform(50, 80))};
            s.high = "FPPP", s.low = "";
        }
    } else if (has("-epoxy-defocus") || has("-epoxy-far-defocus")) {
        f.epoxyUM = uniform(0.3, 6);
        f.blur = has("-far-") ? uniform(3.8, 6) : uniform(1.5, 3);
        if (has("-far-"))
            s.high = s.low = "blur";
    } else if (has("-clean-elliptic-halo")) {
        // the cladding out of round by 0.96 to 0.995 (its area kept), its long axis at any angle,
        // a halo of 35 to 70 levels and 2 to 6 um along its rim, its peak 0.5 to 2.5 sigma inside
        // the edge
        f.aspect = uniform(0.96, 0.995);
        f.aspectKeepsArea = true;
        f.aspectAngle = angle;
        f.halo = uniform(35, 70);
        f.haloUM = uniform(2, 6);
        f.haloInset = uniform(0.5, 2.5);
    } else if (has("dust-cap")) {
        // a dust cap of grey 90 to 140, its marks 2 to 15 um apart
        capMarks(2, 15, 90, 140);
        capLight();
    } else if (has("backlit-bore")) {
        // an empty bore of 125 to 130 um lit from behind: a bright disc of 180 to 250 levels (in
        // three seeds of four its grey falling from the middle to 180 to 200 at the bore's edge)
        // in a ferrule 15 or more levels darker
        f.emptyBore = uniform(180, 250);
        f.epoxyUM = uniform(0, 2.5);
        if (seed % 4 != 1)
            f.emptyBoreFall = std::max(0.0, f.emptyBore - uniform(180, 200));
        f.ferrule = uniform(60, 210);
        s.high = s.low = "none";
    } else if (has("-clean-noise")) {
        f.noise = uniform(3, 10);
    } else if (has("-clean-ramp")) {
        f.ramp = uniform(0.2, 0.45) * (gen() % 2 ? 1.0 : -1.0);
    } else if (has("-clean-halo")) {
        f.halo = uniform(35, 60);
        f.haloUM = uniform(2, 4);
    } else if (has("-clean-defocus")) {
        f.blur = uniform(1.5, 3.0);
    } else if (has("-clean-apc")) {
        // an angled face: slightly elliptic, darker, lit from one side (the ferrule still brighter
        // than the glass: a bore that is no darker than the ferrule is not located)
        f.aspect = std::cos(8 * M_PI / 180);
        f.aspectAngle = angle;
        f.cladding = uniform(140, 170);
        f.core = f.cladding - uniform(5, 15);
        f.ferrule = f.cladding + uniform(20, 50);
        f.ramp = uniform(0.15, 0.3);
    } else if (has("-clean-bright-core")) {
        f.core = f.cladding + uniform(20, 55);
    } else if (has("-clean-speckled-ferrule")) {
        f.speckle = uniform(12, 30);
    } else if (has("-clean-offcentre")) {
        f.cx = uniform(140, 500);
        f.cy = uniform(140, 340);
        f.noise = uniform(2, 5);
    } else if (has("-clean-jpeg")) {
        f.jpegQuality = int(uniform(55, 85));
        f.noise = uniform(2, 6);
    } else if (has("-clean-vignetting")) {
        f.vignette = uniform(0.2, 0.45);
    } else if (has("-clean-tight-bore")) {
        // a dark fiber in a bore of its own size: no epoxy ring to be seen
        f.epoxyUM = uniform(0.2, 0.4);
        f.cladding = uniform(60, 95);
        f.core = f.cladding + (gen() % 2 ? 1.0 : -1.0) * uniform(8, 20);
        f.ferrule = 210;
    } else if (has("-clean-fine-particles")) {
        for (int i = 0; i < 30; ++i) {
            at(i % 2 ? uniform(59, 66) : uniform(72, 120), &x, &y);
            f.defects.push_back(Disc(x, y, uniform(1, 2), -uniform(40, 70)));
        }
    } else if (has("-b-pit-4-defocus") || has("-b-pit-4-halo")) {
        // within the limit (at most five of 2 to 5 um), blurred: its size stays its own (the
        // defocused lens's disc up to 4.4 pixels across: a pit smaller than the disc that blurs it
        // shows that disc, of any size)
        at(uniform(25, 45), &x, &y);
        f.defects = {Disc(x, y, uniform(3.8, 4.5), -uniform(50, 80))};
        f.blur = f.kernel == Face::Kernel::Disc ? uniform(1.5, 2.2) : uniform(2, 3);
        f.noise = uniform(0, 6);
        if (has("-halo")) {
            f.blur = uniform(0.5, 1.5);
            f.halo = uniform(35, 60);
        }
    } else if (has("-a-pit-6")) {
        at(uniform(0, 18), &x, &y);
        f.defects = {Disc(x, y, uniform(6.5, 9), -uniform(40, 80))};
        s.high = "FPPP", s.low = "";
    } else if (has("-a-pit")) {
        at(uniform(0, 9), &x, &y);
        f.defects = {Disc(x, y, uniform(2.2, 3.5), -uniform(35, 80))};
        f.noise = uniform(2, 7);
        s.high = "FPPP", s.low = "";
    } else if (has("-b-pit-6")) {
        at(uniform(22, 48), &x, &y);
        f.defects = {Disc(x, y, uniform(6.5, 9), -uniform(40, 80))};
        s.high = "PFPP", s.low = "";
        if (has("-defocus"))
            f.blur = f.kernel == Face::Kernel::Disc ? uniform(1.5, 2.2) : uniform(2, 3);
        if (has("-halo"))
            f.halo = uniform(35, 60);
    } else if (has("-b-six-pits")) {
        const double a0 = uniform(0, 2 * M_PI);
        for (int i = 0; i < 6; ++i) {
            const double r = uniform(24, 48), a = a0 + i * M_PI / 3;
            f.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), uniform(2.8, 4), -uniform(50, 80)));
        }
        s.high = "PFPP", s.low = "";
    } else if (has("-faint-scratch")) {
        // 5 um wide, 12 or 13 levels over or under the glass
        const double contrast = (gen() % 2 ? 1.0 : -1.0) * double(12 + gen() % 2);
        if (has("-a-faint-scratch") && s.multimode) {
            at(uniform(0, 6), &x, &y);
            f.defects = {ScratchLine(x, y, uniform(30, 40), 5, angle, contrast)};
            s.high = s.low = "FPPP";
        } else if (has("-a-faint-scratch")) {
            at(uniform(0, 6), &x, &y);
            f.defects = {ScratchLine(x, y, uniform(60, 80), 5, angle, contrast)};
            s.high = s.low = "FFPP";
        } else {
            // across zone B, clear of zone A and of the cladding's edge
            const double r = uniform(35, 40), a = uniform(0, 2 * M_PI);
            f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(30, 40), 5,
                                     a * 180 / M_PI + 90, contrast)};
            s.high = s.low = "PFPP";
        }
    } else if (has("-b-smudge")) {
        at(uniform(30, 38), &x, &y);
        f.defects = {Disc(x, y, 25, -uniform(12, 20))};
        s.high = "PFPP", s.low = "";
    } else if (has("-large-dark-chip")) {
        // a dark chip of 28 um up to zone B's width (single-mode: 45 um; multimode, whose zone B
        // is 25 um wide: up to 40 um, reaching into zone A) on the cladding's edge, reaching into
        // zone B, on a sharp face, 40 to 170 levels below the cladding; zone A's verdict by its
        // reach, none within 1.5 um of its border
        const double edgeA = s.multimode ? 32.5 : 12.5;
        double d = 0;
        do
            d = uniform(28, s.multimode ? 40 : 45);
        while (std::fabs(62.5 - d + 1 - edgeA) < 1.5);
        const double r = 62.5 - d / 2 + 1, a = uniform(0, 2 * M_PI);
        f.defects = {Disc(r * std::cos(a), r * std::sin(a), d, -uniform(40, std::min(170.0, f.cladding - 5)))};
        f.blur = uniform(0.5, 1.0);
        f.epoxyContrast = uniform(35, 90);
        s.high = std::string(62.5 - d + 1 < edgeA ? "F" : "P") + "FPP";
        // ("Low" leaves the cladding's particles out: a result, its zones C and D passed)
        s.low = "..PP";
    } else if (has("-edge-chip")) {
        // a chip of 10 to 14 um on the cladding's edge, reaching into zone B, beside a dark epoxy
        // ring blurred into the edge, a halo along it every third seed
        const double d = uniform(10, 14), r = 62.5 - d / 2 + 1, a = uniform(0, 2 * M_PI);
        f.defects = {Disc(r * std::cos(a), r * std::sin(a), d, has("-dark-") ? -uniform(40, 80) : uniform(40, 60))};
        f.blur = uniform(0.7, 2.5);
        f.epoxyContrast = uniform(35, 90);
        if (seed % 3 == 0)
            f.halo = uniform(35, 60);
        s.high = "PFPP", s.low = "";
    } else if (has("-a-crack")) {
        // a thin dark line through the core zone: a scratch where the core takes none
        at(uniform(0, 4), &x, &y);
        f.defects = {ScratchLine(x, y, uniform(20, 40), uniform(1, 1.5), angle, -uniform(35, 60))};
        s.high = s.low = "FPPP";
    } else if (has("-b-ramp-scratch")) {
        // a ramp of 8 to 16 levels across the hole under a 4 um scratch in zone B
        const double r = uniform(35, 40), a = uniform(0, 2 * M_PI);
        f.defects = {ScratchLine(r * std::cos(a), r * std::sin(a), uniform(30, 40), 4, a * 180 / M_PI + 90, -uniform(20, 30))};
        f.ramp = uniform(8, 16) / (f.cladding * 2 * 65.5 / f.umPerPixel / (f.width - 1)) * (gen() % 2 ? 1 : -1);
        s.high = s.low = "PFPP";
    } else if (has("empty-bore")) {
        f.emptyBore = uniform(30, 110);
        s.high = s.low = "none";
    } else if (has("ferrule-alone")) {
        f.emptyBore = f.ferrule;
        s.high = s.low = "none";
    } else if (has("black-frame")) {
        f.ferrule = f.emptyBore = uniform(0, 8);
        f.noise = uniform(0, 2);
        s.high = s.low = "none";
    } else if (has("white-frame")) {
        f.ferrule = f.emptyBore = uniform(245, 255);
        s.high = s.low = "none";
    } else if (has("noise-frame")) {
        f.ferrule = f.emptyBore = uniform(100, 150);
        f.noise = uniform(20, 40);
        s.high = s.low = "none";
    } else if (has("-border-")) {
        // the zone borders: single-mode zone A is 25 um across, multimode 65 um, zone C begins at
        // 115 um; a pit's outline 0.4 to 1.2 um from the border on either side
        f.blur = uniform(0.5, 3);
        boreOffEveryThird();
        const double gap = uniform(0.4, 1.2);
        // (Low leaves the cladding's particles out: a result, its zones C and D passed)
        s.low = "..PP";
        // A pit the due verdict counts (inside zone A, inside zone B) is drawn deep enough to be
        // seen under the drawn blur: its blurred dip (its contrast times the share of the kernel
        // it covers at its middle) at least 18 levels, 1.5 times the 12 the factory table's
        // middle level needs a dark particle to stand out by. A 2.6 um pit of 50 levels under
        // the lens's disc of 3 px keeps a dip of 9.4 levels and is not found at all; from 18
        // levels on every such pit was found whole. (The draws are those of the faces before:
        // only a pit below that depth is made darker.)
        auto seen = [&](double d, double contrast) {
            const double a = d / 2 / f.umPerPixel, k = 2 * f.blur;
            const double share = f.kernel == Face::Kernel::Disc ? (a >= k ? 1.0 : a * a / (k * k))
                                                                : 1 - std::exp(-a * a / (2 * f.blur * f.blur));
            return std::max(contrast, 18 / share);
        };
        if (has("-a-out") || has("-a-in")) {
            // single-mode: a 3 to 4 um pit (zone A takes none, zone B five); multimode: 5.6 to
            // 8 um (zone A none over 5 um, zone B five of 5 to 10 um)
            const double d = s.multimode ? uniform(5.6, 8) : uniform(3, 4), edge = s.multimode ? 32.5 : 12.5;
            at(edge + d / 2 + (has("-a-out") ? gap : -gap), &x, &y);
            const double contrast = uniform(50, 80);
            f.defects = {Disc(x, y, d, -(has("-a-in") ? seen(d, contrast) : contrast))};
            s.high = has("-a-out") ? "PPPP" : "FPPP";
        } else if (has("-b-in") || has("-c-in")) {
            // six pits round the rim, reaching into zone B from zone C (six of 2 um and more: zone
            // B fails) or just inside zone C (no limit); the glass's edge lies 5 um beyond zone
            // C's border, and pits 1 to 2 um from it under more than 1 px of blur read up to
            // twice their size: those just inside zone C are drawn under 0.5 to 1 px
            const bool inB = has("-b-in");
            if (!inB)
                f.blur = uniform(0.5, 1);
            const double a0 = uniform(0, 2 * M_PI);
            f.defects.clear();
            for (int i = 0; i < 6; ++i) {
                const double d = inB ? uniform(2.6, 3.4) : uniform(2.2, 3), r = 57.5 + d / 2 + (inB ? -gap : gap);
                const double a = a0 + i * M_PI / 3, contrast = uniform(50, 80);
                f.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), d, -(inB ? seen(d, contrast) : contrast)));
            }
            s.high = inB ? "PFPP" : "PPPP";
        } else if (has("-core-rim-pit")) {
            // a 5.6 to 8 um pit on the edge of a multimode core 20 levels darker to 20 brighter
            // than the cladding: zone A takes none over 5 um
            f.core = f.cladding + uniform(-20, 20);
            at(25 + uniform(-0.5, 0.5), &x, &y);
            f.defects = {Disc(x, y, uniform(5.6, 8), -uniform(30, 80))};
            s.high = "FPPP";
        } else if (has("-smear-in-b")) {
            // a dark smear of 25 to 40 um, 30 to 40 levels, its middle in multimode zone B and its
            // edge within the glass (zone B: none over 10 um); zone A by its reach, not judged
            // within 1.5 um of the border
            const double d = uniform(25, 40);
            at(uniform(38, 60 - d / 2), &x, &y);
            f.defects = {Disc(x, y, d, -uniform(30, 40))};
            const double nearest = std::hypot(x, y) - d / 2;
            s.high = std::string(nearest < 31 ? "F" : nearest < 34 ? "." : "P") + "FPP";
        }
    } else if (has("cap-texture-spread")) {
        // that cap of grey 80 to 160, its marks 1.5 to 25 um apart, under a blur of 0.5 to 3 px
        // and noise of sigma 1 to 8
        capMarks(1.5, 25, 80, 160);
        f.blur = uniform(0.5, 3);
        f.noise = uniform(1, 8);
        capLight();
    } else if (has("-zone-") && has("-rim-pits")) {
        // six pits round the rim, 1 to 2.5 um from the glass's edge, where a blurred pit's profile
        // holds the edge's step into the dark epoxy ring: just inside zone C (0.4 to 1.2 um from
        // its border, 57.5 um out; no limit there; single-mode 2.2 to 3 um, multimode 3 to 4 um,
        // their far side at least 0.3 um inside the edge), or multimode 5.6 to 6.5 um in zone B,
        // their far side 0.5 to 2 um from the edge (six of 5 um and more: zone B fails)
        f.blur = uniform(0.5, 3);
        boreOffEveryThird();
        const bool inB = has("-zone-b-");
        const double a0 = uniform(0, 2 * M_PI);
        f.defects.clear();
        for (int i = 0; i < 6; ++i) {
            double d = 0, r = 0;
            if (inB) {
                d = uniform(5.6, 6.5);
                r = 62.5 - uniform(0.5, 2) - d / 2;
            } else {
                const double gap = uniform(0.4, 1.2);
                d = s.multimode ? uniform(3, std::min(4.0, 4.7 - gap)) : uniform(2.2, 3);
                r = 57.5 + gap + d / 2;
            }
            const double a = a0 + i * M_PI / 3;
            f.defects.push_back(Disc(r * std::cos(a), r * std::sin(a), d, -uniform(50, 80)));
        }
        s.high = inB ? "PFPP" : "PPPP";
        // (Low leaves the cladding's particles out: a result, its zones C and D passed)
        s.low = "..PP";
    } else if (has("cap-marks-wide")) {
        // a turned cap of grey 60 to 200, marks of 1 to 15 levels 1.5 to 30 um apart about a point
        // up to 150 um off, a ramp of 0 to 60 % either way, in odd seeds vignetting of up to 40 %
        // too, in every other pair of seeds a grain of 5 to 25 levels over the whole cap, a blur
        // of 0.5 to 3.5 px and noise of sigma 1 to 8
        f.capRings = uniform(1, 15);
        f.capPeriodUM = uniform(1.5, 30);
        f.capX = uniform(-150, 150);
        f.capY = uniform(-150, 150);
        f.ferrule = f.emptyBore = uniform(60, 200);
        f.ramp = uniform(0, 0.6) * (gen() % 2 ? 1 : -1);
        if (seed % 2)
            f.vignette = uniform(0, 0.4);
        if (seed % 4 >= 2)
            f.speckle = uniform(5, 25);
        f.blur = uniform(0.5, 3.5);
        f.noise = uniform(1, 8);
        s.high = s.low = "none";
    } else if (has("lit-bore-wide")) {
        // an empty bore of 120 to 134 um: lit from behind (150 to 255 levels, falling by up to 100
        // towards its edge, the ferrule 15 to 150 darker) or, every fourth seed, dark (20 to 120,
        // the ferrule 30 to 150 brighter); a ramp of 0 to 60 % either way, in every other pair of
        // seeds a ferrule textured by 5 to 25 levels, a blur of 0.5 to 3.5 px, noise 1 to 8
        f.claddingUM = uniform(120, 128);
        f.epoxyUM = uniform(0, 3);
        if (seed % 4 == 0) {
            f.emptyBore = uniform(20, 120);
            f.ferrule = std::min(250.0, f.emptyBore + uniform(30, 150));
        } else {
            f.emptyBore = uniform(150, 255);
            f.emptyBoreFall = uniform(0, std::min(100.0, f.emptyBore - 100));
            f.ferrule = std::max(20.0, f.emptyBore - f.emptyBoreFall - uniform(15, 150));
        }
        f.ramp = uniform(0, 0.6) * (gen() % 2 ? 1 : -1);
        if (seed % 4 >= 2)
            f.speckle = uniform(5, 25);
        f.blur = uniform(0.5, 3.5);
        f.noise = uniform(1, 8);
        s.high = s.low = "none";
    } else if (has("-pale-core-wide-bore")) {
        // the fiber 0 to 2 um off centre in a bore 2 to 4 um wider than it, the ring 35 to 60
        // levels under the cladding, its core 4 levels darker to 4 brighter than the cladding,
        // under 0.5 to 3 px of either kernel: clean (even seeds) or a 5.6 to 8 um pit of 30 to 80
        // levels in zone A (odd seeds: zone A takes none over 5 um)
        f.core = f.cladding + uniform(-4, 4);
        f.epoxyUM = uniform(2, 4);
        f.epoxyContrast = uniform(35, 60);
        const double off = uniform(0, 2), a = uniform(0, 2 * M_PI);
        f.boreX = off * std::cos(a);
        f.boreY = off * std::sin(a);
        f.blur = uniform(0.5, 3);
        if (seed % 2) {
            at(uniform(0, 22), &x, &y);
            f.defects = {Disc(x, y, uniform(5.6, 8), -uniform(30, 80))};
            s.high = "FPPP";
            // (Low leaves the cladding's particles out: a result, its zones C and D passed)
            s.low = "..PP";
        }
    }
    return s;
}

} // namespace endfacefixtures
