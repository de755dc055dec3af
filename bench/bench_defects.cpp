// The defect detection steps on one drawn 640 x 480 end face with four particles (dark and
// bright) and two scratches (bright and dark): regions, core saturation, dark, light and ferrule
// particles, both catastrophe tests, the combination and clutter mask, the scratch search, the
// packaging into records and the three focus measures. Median milliseconds per step.
// Usage: bench_defects [runs] (default 11).
#include "defects/combineparticles.h"
#include "tests/defectfacetestutil.h"
#include "defects/focusquality.h"
#include "defects/masks.h"
#include "defects/packaging.h"
#include "defects/particles.h"
#include "defects/scratches.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace defects;

namespace {

typedef std::chrono::steady_clock Clock;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Engine : public CFiberFocusQuality<Engine>
{
    _bstr_t Microscope, FiberKind, Magnification;
    int32_t get_Microscope(BSTR *v) { return Copy(Microscope, v); }
    int32_t get_FiberKind(BSTR *v) { return Copy(FiberKind, v); }
    int32_t get_Magnification(BSTR *v) { return Copy(Magnification, v); }
    static int32_t Copy(const _bstr_t &s, BSTR *v)
    {
        SysFreeString(*v);
        *v = s.copy();
        return 0;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    endface::Face face;
    face.noise = 2.0;
    face.particles = {{face.gx + 40, face.gy - 30, 4, 60},
                      {face.gx - 60, face.gy + 20, 5, 70},
                      {face.gx - 70, face.gy - 50, 3, 250},
                      {face.gx + 180, face.gy, 5, 40}};
    const double a = 40 * M_PI / 180, b = 125 * M_PI / 180;
    face.scratches = {{face.gx - 110 * std::cos(a), face.gy - 110 * std::sin(a) + 30, face.gx + 110 * std::cos(a),
                       face.gy + 110 * std::sin(a) + 30, 3, 20},
                      {face.gx - 100 * std::cos(b) - 30, face.gy - 100 * std::sin(b), face.gx + 100 * std::cos(b) - 30,
                       face.gy + 100 * std::sin(b), 3, -20}};
    endface::ImagePtr image = face.Image8();
    ImageVpaPtr vpa(image);
    const double p = 0.5, R = face.R, r = face.r, hr = face.hr + 1.5;
    const int32_t area = int32_t(M_PI * R * R / 5.0);

    const char *names[] = {"regions (12 masks)", "core saturation", "dark particles (2 searches)",
                           "light particles", "ferrule particles", "catastrophe (share)", "catastrophe (histogram)",
                           "combination", "clutter mask", "scratches (bright + dark)", "particle records",
                           "scratch records", "focus (dark small)", "focus (edge measure)", "detection total"};
    const int steps = 15;
    std::vector<double> times[steps];
    int32_t particles = 0, scratches = 0;
    double focus = 0, edge = 0;
    Engine engine;
    engine.Microscope = "Vantor";
    engine.FiberKind = "Simplex";
    engine.put_Radius(R);
    Engine other;
    other.put_Radius(R);
    for (int i = 0; i < runs; ++i) {
        Clock::time_point t[steps + 1];
        t[0] = Clock::now();
        CMakeMasks masks(face.width, face.height, face.gx, face.gy, R, r, face.hx, face.hy, hr);
        t[1] = Clock::now();
        CMeasureSaturation saturation(image, masks[6], 250, 25.0);
        t[2] = Clock::now();
        BitmapPtr D, D2, L, F;
        CFindDarkParticles dark(image, nullptr, area, nullptr);
        dark.GetParticles(25.0, masks[0], &D);
        CFindDarkParticles inside(image, masks[0], area, nullptr);
        inside.GetParticles(25.0, masks[5], face.gx, face.gy, R, 0.0, &D2);
        BitmapProcessPtr(D)->OrEquals(D2);
        t[3] = Clock::now();
        CFindLightParticles light(image, nullptr, area, nullptr);
        light.GetParticles(25.0, masks[0], face.gx, face.gy, R, &L);
        t[4] = Clock::now();
        dark.GetParticles(25.0, masks[10], &F);
        t[5] = Clock::now();
        CDetectCatastrophe share(image, masks[0], D, L, nullptr);
        t[6] = Clock::now();
        CDetectCatastrophe histogram(image, masks[0], nullptr);
        ImageProcessBasePtr(image)->put_RegionOfInterest(nullptr);
        t[7] = Clock::now();
        CCombineParticles combination(p, face.gx, face.gy, R, r, D, L, face.hx, face.hy, hr, F, nullptr);
        t[8] = Clock::now();
        CMakeClutterMask clutter(combination.m_dirt, 5, nullptr);
        t[9] = Clock::now();
        CFindScratches finder(image, face.gx, face.gy, R, 9.0, p, 2.0, 20.0, 2.0, 15.0, 1.0, 20.0, 0.3, 15.0, false,
                              true, true, 10, clutter.m_clutterMask, nullptr);
        t[10] = Clock::now();
        CPackageParticles packaged(vpa, &combination, face.gx, face.gy, face.hx, face.hy, p);
        t[11] = Clock::now();
        CPackageScratches records(&finder, face.gx, face.gy, face.hx, face.hy, 9.0, p);
        t[12] = Clock::now();
        engine.GetFocusQuality(vpa, &focus);
        t[13] = Clock::now();
        other.GetFocusQuality(vpa, &edge);
        t[14] = Clock::now();
        for (int s = 0; s < steps - 1; ++s)
            times[s].push_back(Ms(t[s], t[s + 1]));
        times[steps - 1].push_back(Ms(t[0], t[12]));
        particles = packaged.m_particles.size();
        scratches = records.size();
    }
    std::printf("640x480 end face, %d runs, median milliseconds per step\n", runs);
    for (int s = 0; s < steps; ++s)
        std::printf("  %-28s %9.2f\n", names[s], Median(times[s]));
    std::printf("drawn: 4 particles (1 on the ferrule), 2 scratches; found %d particle records, %d scratch records;"
                " focus %.3f (dark small), %.3f (edge measure)\n",
                int(particles), int(scratches), focus, edge);
    return particles == 4 && scratches == 2 ? 0 : 1;
}
