// One drawn 640 x 480 end face through the steps of the inspection built so far: 8-bit
// conversion, hole and glass location, tuning table, pre-filter, masks, core saturation, dark and
// light particles, their combination, the clutter mask and the scratch search; a few particles
// and a scratch are drawn on the face. Median milliseconds per step over a number of runs.
// Usage: bench_inspection [runs] (default 15). The tuning table is the test fixture.
#include "combineparticles.h"
#include "configlocation.h"
#include "endfacetestutil.h"
#include "findglass.h"
#include "holefinders.h"
#include "imagepreparation.h"
#include "masks.h"
#include "particles.h"
#include "scratches.h"
#include "sensitivity.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace inspect;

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

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    EndFace face;
    // A 16-bit frame pair, as the probe delivers it: the drawn face times 2.
    EndFaceImagePtr eight = DrawEndFace(face);
    {
        void *data = nullptr;
        VPAEntry *e = nullptr;
        eight->VPA(0, &data, &e);
        unsigned char *p = static_cast<unsigned char *>(data);
        auto put = [&](int x, int y, int v) { p[e[x].x + e[y].y] = static_cast<unsigned char>(v); };
        // Three dark particles in the cladding, one on the ferrule.
        const int specks[4][3] = {{30, -10, 3}, {-25, 20, 2}, {5, 40, 4}, {120, 60, 5}};
        for (const auto &sp : specks)
            for (int dy = -sp[2]; dy <= sp[2]; ++dy)
                for (int dx = -sp[2]; dx <= sp[2]; ++dx)
                    if (dx * dx + dy * dy <= sp[2] * sp[2])
                        put(int(face.cx) + sp[0] + dx, int(face.cy) + sp[1] + dy, sp[0] > 100 ? 120 : 45);
        // A dark scratch two pixels wide across the cladding at 30 degrees.
        for (double t = -55; t <= 55; t += 0.25)
            for (int w = 0; w < 2; ++w)
                put(int(face.cx + t * 0.866 + 0.5), int(face.cy + t * 0.5 + 0.5) + w, 60);
    }
    EndFaceImagePtr frame(CLSID_FiberImage);
    frame->Create(face.width, face.height, 1, 16, 1);
    {
        void *src = nullptr, *dst = nullptr;
        VPAEntry *es = nullptr, *ed = nullptr;
        eight->VPA(0, &src, &es);
        frame->VPA(0, &dst, &ed);
        for (int y = 0; y < face.height; ++y)
            for (int x = 0; x < face.width; ++x)
                static_cast<unsigned short *>(dst)[ed[x].x + ed[y].y] =
                    static_cast<unsigned short>(2 * static_cast<unsigned char *>(src)[es[x].x + es[y].y]);
        ProcessPtr(frame)->PutLuminanceRange(0.0, 510.0);
    }
    SetConfigLocation(TUNING_FIXTURES "/");
    const double R = face.glassRadius, sR = 0.05 * R, r = 4.5;
    const char *names[] = {"8-bit conversion", "hole (simplex)", "glass (simplex)", "tuning table",
                           "pre-filter",       "masks",          "core saturation", "dark particles",
                           "light particles",  "combination",    "clutter mask",    "scratches",
                           "whole"};
    const int steps = 13;
    std::vector<double> times[steps];
    double hx = 0, hy = 0, hr = 0, gx = 0, gy = 0, gr = 0;
    int32_t darkCount = 0, lightCount = 0, scratchCount = 0;
    bool found = true;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point t[steps + 1];
        t[0] = Clock::now();
        CAverageToEightBit e(VpaPtr(frame), 2, false);
        t[1] = Clock::now();
        CSimplexFindHole hole(e.m_image, R, sR, nullptr);
        t[2] = Clock::now();
        CSimplexFindGlass glass(e.m_image, hole.m_x, hole.m_y, hole.m_r, R, nullptr);
        CFindGlass::AdjustGlassLocation(hole.m_x, hole.m_y, hole.m_r, glass.m_x, glass.m_y, R, &gx, &gy);
        t[3] = Clock::now();
        CParseSensitivity tuning("USB2", "PELK", "High", "Simplex", "MT9V022", 0.5, 0.5, 0.5, 0.5);
        t[4] = Clock::now();
        CPreFilter p(e.m_image, true);
        t[5] = Clock::now();
        CMakeMasks masks(face.width, face.height, gx, gy, R, r, hole.m_x, hole.m_y, hole.m_r);
        t[6] = Clock::now();
        CMeasureSaturation saturation(p.m_image, masks[6], 250, 0.0);
        t[7] = Clock::now();
        const int32_t area = int32_t(3.141592653589793 * R * R / 5.0);
        IBitmap *dark = nullptr, *light = nullptr;
        CFindDarkParticles darkFinder(p.m_image, nullptr, area, nullptr);
        darkFinder.GetParticles(tuning.CladdingDirtContrast, masks[0], &dark);
        t[8] = Clock::now();
        CFindLightParticles lightFinder(p.m_image, nullptr, area, nullptr);
        lightFinder.GetParticles(tuning.CladdingChipContrast, masks[0], gx, gy, R, &light);
        t[9] = Clock::now();
        CCombineParticles combination(1.0, gx, gy, R, r, dark, light, hole.m_x, hole.m_y, hole.m_r, nullptr, nullptr);
        t[10] = Clock::now();
        CMakeClutterMask clutter(dark, std::max(tuning.ClutterDilationSize, 1), nullptr);
        t[11] = Clock::now();
        CFindScratches scratches(frame, gx, gy, R, 9.0, 1.0, tuning.Smoothing, tuning.ThresholdingParameter,
                                 tuning.Phase1EdgeTimeConstant, tuning.Phase1Threshold, tuning.OrganizationalAgreement,
                                 std::max(tuning.DensityWindowLength, tuning.DensityWindowLengthUM),
                                 tuning.RequiredDensity, tuning.AngularAgreement, tuning.TopScratchLevel, true, true,
                                 2147483647, clutter.m_clutterMask, nullptr);
        t[12] = Clock::now();
        scratchCount = scratches.m_scratches.size();
        for (int s = 0; s < steps - 1; ++s)
            times[s].push_back(Ms(t[s], t[s + 1]));
        times[steps - 1].push_back(Ms(t[0], t[steps - 1]));
        found = found && hole.m_found && glass.m_found;
        hx = hole.m_x, hy = hole.m_y, hr = hole.m_r, gr = glass.m_r;
        InterfacePtr<IBitmapProcess, &IID_IBitmapProcess> d(dark), l(light);
        if (d)
            d->get_Count(&darkCount);
        if (l)
            l->get_Count(&lightCount);
        if (dark)
            dark->Release();
        if (light)
            light->Release();
    }
    std::printf("640x480 end face, %d runs, median milliseconds per step\n", runs);
    for (int s = 0; s < steps; ++s)
        std::printf("  %-18s %9.2f\n", names[s], Median(times[s]));
    std::printf("hole (%.2f, %.2f) r %.2f, glass (%.2f, %.2f) r %.2f; drawn (%.2f, %.2f) hole %.2f glass %.2f; %s\n",
                hx, hy, hr, gx, gy, gr, face.cx, face.cy, face.holeRadius, face.glassRadius,
                found ? "found" : "NOT FOUND");
    std::printf("dark particle pixels %d, light particle pixels %d, scratches %d\n", int(darkCount), int(lightCount),
                int(scratchCount));
    SetConfigLocation(nullptr);
    return found ? 0 : 1;
}
