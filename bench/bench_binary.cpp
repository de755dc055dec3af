// Binary images of the analysis library against OpenCV, one thread each, on the same generated
// particle masks of 640 x 480, 1280 x 960 and 2592 x 1944 pixels (OpenCV gets them as 0/255
// bytes, the library as its one-bit bitmap):
//   - blob labelling with measurement (IBlobAnalyzer::Create: 8-connected labels, area,
//     bounding box, centroid, moments) against cv::connectedComponentsWithStats;
//   - 3 x 3 erosion and dilation (outside clear) against cv::erode / cv::dilate with a 3 x 3
//     square and a constant 0 border;
//   - disk erosion and dilation of radius 3 (chamfer distance 5-7-11, the outside not
//     background for the erosion) against cv::erode / cv::dilate with the kernel of the same
//     chamfer disk and the matching border.
// Every pair is checked equal before it is timed. The table gives the minimum and median time
// of the repetitions, and ours / OpenCV from the minima.
//
//   bench_binary [--repetitions=N]
#include "binary/bitmap.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

int g_repetitions = 21;

// A particle mask: discs, blobs of noise and a few lines, scaled with the width.
cv::Mat MakeMask(int w, int h)
{
    cv::Mat m = cv::Mat::zeros(h, w, CV_8UC1);
    std::mt19937 rng(uint32_t(w * 7 + h));
    const double s = w / 640.0;
    for (int i = 0; i < int(220 * s * s); ++i) {
        const cv::Point c(int(rng() % uint32_t(w)), int(rng() % uint32_t(h)));
        cv::circle(m, c, int(1 + rng() % uint32_t(12 * s)), cv::Scalar(255), cv::FILLED);
    }
    for (int i = 0; i < int(30 * s); ++i)
        cv::line(m, cv::Point(int(rng() % uint32_t(w)), int(rng() % uint32_t(h))),
                 cv::Point(int(rng() % uint32_t(w)), int(rng() % uint32_t(h))), cv::Scalar(255), 1 + int(rng() % 3));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rng() % 1000 < 8)
                m.at<uint8_t>(y, x) ^= 255;
    return m;
}

CComObject<CBITMAP> *ToBitmap(const cv::Mat &m)
{
    CComObject<CBITMAP> *b = CBITMAP::New();
    b->AddRef();
    b->Create(m.cols, m.rows, 1);
    for (int y = 0; y < m.rows; ++y) {
        unsigned char *row = b->GetRowPtrFast(y);
        for (int x = 0; x < m.cols; ++x)
            if (m.at<uint8_t>(y, x))
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        b->ResetRowRuns(y);
    }
    return b;
}

bool Equal(CBITMAP *b, const cv::Mat &m)
{
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            int32_t v;
            b->get_Bit(x, y, &v);
            if ((v != 0) != (m.at<uint8_t>(y, x) != 0)) {
                std::fprintf(stderr, "pixel (%d, %d) differs: ours %d, OpenCV %d\n", x, y, v, m.at<uint8_t>(y, x));
                return false;
            }
        }
    return true;
}

// The chamfer disk: offsets whose 5-7-11 distance from the origin is at most limit.
cv::Mat ChamferKernel(int limit)
{
    const int reach = limit / 5 + 1, side = 2 * reach + 1;
    std::vector<int> d(size_t(side * side), 1 << 30);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    d[size_t(reach * side + reach)] = 0;
    queue.push({0, reach * side + reach});
    const int moves[16][3] = {{1, 0, 5},   {-1, 0, 5},  {0, 1, 5},   {0, -1, 5},   {1, 1, 7},   {1, -1, 7},
                              {-1, 1, 7},  {-1, -1, 7}, {2, 1, 11},  {2, -1, 11},  {-2, 1, 11}, {-2, -1, 11},
                              {1, 2, 11},  {1, -2, 11}, {-1, 2, 11}, {-1, -2, 11}};
    while (!queue.empty()) {
        const Item it = queue.top();
        queue.pop();
        if (it.first > d[size_t(it.second)])
            continue;
        const int x = it.second % side, y = it.second / side;
        for (const auto &mv : moves) {
            const int nx = x + mv[0], ny = y + mv[1];
            if (nx < 0 || ny < 0 || nx >= side || ny >= side)
                continue;
            const int nd = it.first + mv[2];
            if (nd < d[size_t(ny * side + nx)]) {
                d[size_t(ny * side + nx)] = nd;
                queue.push({nd, ny * side + nx});
            }
        }
    }
    cv::Mat k = cv::Mat::zeros(side, side, CV_8UC1);
    for (int i = 0; i < side * side; ++i)
        if (d[size_t(i)] <= limit)
            k.at<uint8_t>(i / side, i % side) = 1;
    return k;
}

struct Timing
{
    double minimum, median;
};

Timing Time(const std::function<void()> &run)
{
    run();
    std::vector<double> t;
    for (int i = 0; i < g_repetitions; ++i) {
        const auto a = std::chrono::steady_clock::now();
        run();
        const auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::milli>(b - a).count());
    }
    std::sort(t.begin(), t.end());
    return {t.front(), t[t.size() / 2]};
}

void Row(const char *name, int w, int h, const Timing &ours, const Timing &theirs)
{
    std::printf("| %-22s | %4d x %-4d | %9.3f (%9.3f) | %9.3f (%9.3f) | %6.2f |\n", name, w, h, ours.minimum,
                ours.median, theirs.minimum, theirs.median, ours.minimum / theirs.minimum);
}

bool Labelling(const cv::Mat &mask, CComObject<CBITMAP> *bitmap)
{
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S) - 1;
    bitmap->Create();
    int32_t ours = 0;
    bitmap->get_NumberOfBlobs(&ours);
    if (ours != n) {
        std::fprintf(stderr, "blob count differs: ours %d, OpenCV %d\n", ours, n);
        return false;
    }
    std::vector<std::tuple<int, int, int, int, int, double, double>> a, b;
    for (int i = 0; i < n; ++i) {
        SBinaryMeasurements m;
        m.size = sizeof m;
        bitmap->get_BinaryMeasurements(i, &m);
        a.emplace_back(m.Left, m.Top, m.Right - m.Left + 1, m.Bottom - m.Top + 1, m.PixelCount,
                       std::round(m.XCentroid * 1e6) / 1e6, std::round(m.YCentroid * 1e6) / 1e6);
        const int *s = stats.ptr<int>(i + 1);
        const double *c = centroids.ptr<double>(i + 1);
        b.emplace_back(s[cv::CC_STAT_LEFT], s[cv::CC_STAT_TOP], s[cv::CC_STAT_WIDTH], s[cv::CC_STAT_HEIGHT],
                       s[cv::CC_STAT_AREA], std::round(c[0] * 1e6) / 1e6, std::round(c[1] * 1e6) / 1e6);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) {
        std::fprintf(stderr, "blob measurements differ\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0)
            g_repetitions = std::max(1, std::atoi(argv[i] + 14));
    cv::setNumThreads(1);
    const int radius = 3;
    const cv::Mat square = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    const cv::Mat erodeDisk = ChamferKernel(5 * radius - 1), dilateDisk = ChamferKernel(5 * radius);
    bool ok = true;
    std::printf("| operation              | size        | ours ms min (median) | OpenCV ms min (median) | ratio |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const auto &size : {std::make_pair(640, 480), std::make_pair(1280, 960), std::make_pair(2592, 1944)}) {
        const int w = size.first, h = size.second;
        const cv::Mat mask = MakeMask(w, h);
        CComObject<CBITMAP> *source = ToBitmap(mask);
        CComObject<CBITMAP> *target = CBITMAP::New();
        target->AddRef();
        IBitmap *src = static_cast<IBitmap *>(source);
        cv::Mat out;

        // labelling and measurement; the runs are rebuilt every time, as after a fresh mask
        ok = Labelling(mask, source) && ok;
        Row("label + measure", w, h, Time([&] {
                for (int y = 0; y < h; ++y)
                    source->ResetRowRuns(y);
                source->Create();
            }),
            Time([&] {
                cv::Mat labels, stats, centroids;
                cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
            }));

        struct Case
        {
            const char *name;
            std::function<void()> ours;
            std::function<void()> theirs;
        };
        const Case cases[] = {
            {"erode 3x3", [&] { target->Erode3x3(src); },
             [&] { cv::erode(mask, out, square, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0)); }},
            {"dilate 3x3", [&] { target->Dilate3x3(src); },
             [&] { cv::dilate(mask, out, square, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0)); }},
            {"erode disk r=3", [&] { target->ErodeDisk(radius, src); },
             [&] { cv::erode(mask, out, erodeDisk, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(255)); }},
            {"dilate disk r=3", [&] { target->DilateDisk(radius, src); },
             [&] { cv::dilate(mask, out, dilateDisk, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar(0)); }},
        };
        for (const Case &c : cases) {
            c.ours();
            c.theirs();
            if (!Equal(target, out)) {
                std::fprintf(stderr, "%s at %d x %d: outputs differ\n", c.name, w, h);
                ok = false;
                continue;
            }
            Row(c.name, w, h, Time(c.ours), Time(c.theirs));
        }
        target->Release();
        source->Release();
    }
    if (!ok)
        std::fprintf(stderr, "some outputs differed; their rows are missing\n");
    return ok ? 0 : 1;
}
