// One drawn 640 x 480 end face through the steps of the fiber inspection: 8-bit
// conversion, hole and glass location, tuning table, pre-filter, masks, core saturation, dark and
// light particles, their combination, the clutter mask and the scratch search; a few particles
// and a scratch are drawn on the face. Median milliseconds per step over a number of runs.
// Then the whole inspection through the engine (CInspectFiber2::Exec) on the same image.
// Usage: bench_endface [runs] (default 15). The tuning table is the one the installation ships.
#include "defects/combineparticles.h"
#include "runtime/configlocation.h"
#include "tests/defectfacetestutil.h"
#include "tests/endfacetestutil.h"
#include "endface/findglass.h"
#include "endface/holefinders.h"
#include "endface/imagepreparation.h"
#include "endface/fiberengine.h"
#include "profiles/rawresult.h"
#include "defects/masks.h"
#include "defects/particles.h"
#include "defects/scratches.h"
#include "defects/sensitivity.h"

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
    // The face of the engine test: bright ferrule, dark hole, grey cladding (radius 125 px at
    // 0.5 um per pixel), two dark particles, a bright chip and a bright scratch.
    endface::Face drawn;
    drawn.gx = drawn.hx = 318.4;
    drawn.gy = drawn.hy = 243.2;
    drawn.ferrule = 200;
    drawn.hole = 65;
    drawn.cladding = 90;
    drawn.core = 70;
    drawn.hr = 129;
    drawn.noise = 2.0;
    drawn.particles = {{drawn.gx + 40, drawn.gy - 30, 4, 45}, {drawn.gx - 60, drawn.gy + 20, 5, 50},
                       {drawn.gx - 70, drawn.gy - 50, 3, 250}};
    const double angle = 40 * 3.141592653589793 / 180;
    drawn.scratches = {{drawn.gx - 80 * std::cos(angle), drawn.gy - 80 * std::sin(angle) + 30,
                        drawn.gx + 80 * std::cos(angle), drawn.gy + 80 * std::sin(angle) + 30, 3, 20}};
    const double umPerPixel = 0.5;
    EndFace face; // the drawn geometry in the names the report below uses
    face.cx = drawn.gx;
    face.cy = drawn.gy;
    face.holeRadius = drawn.hr;
    face.glassRadius = drawn.R;
    // A 16-bit frame pair, as the probe delivers it: the drawn face times 2.
    endface::ImagePtr eight = drawn.Image8();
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
    const double R = face.glassRadius, sR = 0.05 * R, r = 9.0 / 2 / umPerPixel;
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
        CCombineParticles combination(umPerPixel, gx, gy, R, r, dark, light, hole.m_x, hole.m_y, hole.m_r, nullptr, nullptr);
        t[10] = Clock::now();
        CMakeClutterMask clutter(dark, tuning.ClutterDilationSize, nullptr);
        t[11] = Clock::now();
        CFindScratches scratches(frame, gx, gy, R, 9.0, umPerPixel, tuning.Smoothing, tuning.ThresholdingParameter,
                                 tuning.Phase1EdgeTimeConstant, tuning.Phase1Threshold, tuning.OrganizationalAgreement,
                                 std::max(tuning.DensityWindowLength, tuning.DensityWindowLengthUM / umPerPixel),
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
    // The whole inspection through the engine.
    CInspectFiber2 *engine = CInspectFiber2::New();
    InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> holder(static_cast<IInspectFiber2 *>(engine));
    auto text = [&](int32_t (IInspectFiber2::*put)(BSTR), const char *value) {
        BSTR b = SysAllocString(value);
        (engine->*put)(b);
        SysFreeString(b);
    };
    text(&IInspectFiber2::put_FiberKind, "Simplex");
    text(&IInspectFiber2::put_AcquisitionDevice, "USB2");
    text(&IInspectFiber2::put_Microscope, "PELK");
    text(&IInspectFiber2::put_Magnification, "High");
    text(&IInspectFiber2::put_Sensor, "MT9V022");
    engine->put_UMPerPixel(umPerPixel);
    engine->put_CladdingDiameterUM(2 * face.glassRadius * umPerPixel);
    engine->put_CoreDiameterUM(9.0);
    engine->put_ScratchSensitivity(0.5);
    engine->put_CladdingDirtSensitivity(0.5);
    engine->put_CladdingChipSensitivity(0.5);
    engine->put_FerruleDirtSensitivity(0.5);
    std::vector<double> whole;
    int32_t status = 0, particleCount = 0, scratchRecords = 0;
    double elapsed = 0.0;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point a = Clock::now();
        status = engine->Exec(VpaPtr(frame), 2);
        whole.push_back(Ms(a, Clock::now()));
    }
    IInspectionResult *result = nullptr;
    if (engine->get_InspectionResult(&result) == S_OK && result) {
        result->get_ParticleCount(&particleCount);
        result->get_ScratchCount(&scratchRecords);
        result->get_ElapsedTimeSec(&elapsed);
        result->Release();
    }
    std::printf("whole inspection (Exec) %9.2f ms median; status %d, %d particles, %d scratches, "
                "elapsed %.3f s in the result\n",
                Median(whole), int(status), int(particleCount), int(scratchRecords), elapsed);
    SetConfigLocation(nullptr);
    return found ? 0 : 1;
}
