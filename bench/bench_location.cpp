// Location of one drawn 640 x 480 end face: the time of each step (8-bit conversion, pre-filter,
// hole search, glass search, glass adjustment) and of the whole, as the median of a number of
// runs. Usage: bench_location [runs] (default 15).
#include "endfacetestutil.h"
#include "findglass.h"
#include "holefinders.h"
#include "imagepreparation.h"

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
    const double R = face.glassRadius, sR = 0.05 * R;
    const char *names[] = {"8-bit conversion", "pre-filter", "hole (simplex)", "glass (simplex)", "glass adjustment",
                           "whole location"};
    std::vector<double> times[6];
    double hx = 0, hy = 0, hr = 0, gx = 0, gy = 0, gr = 0;
    bool found = true;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        CAverageToEightBit e(VpaPtr(frame), 2, false);
        const Clock::time_point t1 = Clock::now();
        CPreFilter p(e.m_image, true);
        const Clock::time_point t2 = Clock::now();
        CSimplexFindHole hole(e.m_image, R, sR, nullptr);
        const Clock::time_point t3 = Clock::now();
        CSimplexFindGlass glass(e.m_image, hole.m_x, hole.m_y, hole.m_r, R, nullptr);
        const Clock::time_point t4 = Clock::now();
        double ax = 0, ay = 0;
        CFindGlass::AdjustGlassLocation(hole.m_x, hole.m_y, hole.m_r, glass.m_x, glass.m_y, R, &ax, &ay);
        const Clock::time_point t5 = Clock::now();
        times[0].push_back(Ms(t0, t1));
        times[1].push_back(Ms(t1, t2));
        times[2].push_back(Ms(t2, t3));
        times[3].push_back(Ms(t3, t4));
        times[4].push_back(Ms(t4, t5));
        times[5].push_back(Ms(t0, t5));
        found = found && hole.m_found && glass.m_found;
        hx = hole.m_x, hy = hole.m_y, hr = hole.m_r, gx = ax, gy = ay, gr = glass.m_r;
    }
    std::printf("640x480 end face, %d runs, median milliseconds per step\n", runs);
    for (int s = 0; s < 6; ++s)
        std::printf("  %-18s %9.2f\n", names[s], Median(times[s]));
    std::printf("hole (%.2f, %.2f) r %.2f, glass (%.2f, %.2f) r %.2f; drawn (%.2f, %.2f) hole %.2f glass %.2f; %s\n",
                hx, hy, hr, gx, gy, gr, face.cx, face.cy, face.holeRadius, face.glassRadius,
                found ? "found" : "NOT FOUND");
    return found ? 0 : 1;
}
